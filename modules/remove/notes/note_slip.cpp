#include "modules/remove/notes/note_slip.hpp"

#include "modules/base/slip/slip_printer.hpp"
#include "modules/remove/notes/w_note_add.hpp"
#include "runtime/core/text.hpp"
#include "services/globals.hpp"

namespace remove_lib {

namespace {

std::string spaces(std::int64_t n) {
    return n > 0 ? std::string(std::size_t(n), ' ') : std::string();
}

// A value followed by blanks up to `columns`; never cut.
std::string field(const std::string& s, std::int64_t columns) {
    return s + spaces(columns - base::slip_width(s));
}

// The remark in lines: a piece per carriage return (a line feed after it
// stays at the head of the next piece), a piece wider than the slip cut into
// lines of 20 characters until what is left fits.
void remark_lines(std::string rest, std::vector<std::string>& out) {
    while (!rest.empty()) {
        std::string piece;
        if (const std::size_t cr = rest.find('\r'); cr != std::string::npos) {
            piece = rest.substr(0, cr);
            rest = rest.substr(cr + 1);
        } else {
            piece = std::move(rest);
            rest.clear();
        }
        while (base::slip_width(piece) > 40) {
            out.push_back(rt::left(piece, 20));
            piece = rt::mid(piece, 21);
        }
        out.push_back(piece);
    }
}

}  // namespace

std::string slip_number(const rt::value& v, const std::string& mask) {
    if (v.is_null()) return {};
    const std::size_t point = mask.find('.');
    const int places = point == std::string::npos ? 0 : int(mask.size() - point - 1);
    std::string s = v.decimal_or(0).round(places).to_string(places);
    const bool negative = !s.empty() && s[0] == '-';
    const std::size_t whole = negative ? 1 : 0;
    if (s.compare(whole, 2, "0.") == 0) s.erase(whole, 1);
    return s;
}

std::vector<std::string> note_slip(const note_kind& kind, const rt::dw::datastore& form, long row,
                                   const std::string& company) {
    auto text = [&](const std::string& column) { return form.get_item(row, column).string_or(""); };
    const rt::value amount = form.get_item(row, "amount");
    const std::string number = text(kind.number), handler = text("jsr"), day = text("riqi"), time = text("times");
    const std::string date = rt::mid(day, 1, 4) + "-" + rt::mid(day, 5, 2) + "-" + rt::mid(day, 7, 2);
    const std::string clock = rt::mid(time, 1, 2) + ":" + rt::mid(time, 3, 2) + ":" + rt::mid(time, 5, 2);
    const std::string rule(40, '='), blank(40, ' ');

    std::vector<std::string> out = {
        spaces((40 - base::slip_width(company)) / 2) + company,
        spaces(14) + kind.slip_title,
        blank,
        "NO:" + field(number, 20) + "店号:" + text("ckdm"),
        "件数:" + (amount.is_null() ? std::string() : std::to_string(amount.long_or(0))),
        "始发地-目的地:" + text("sfmd") + "    次数:" + slip_number(form.get_item(row, "cs"), kind.trips_mask),
        "经手人:" + field(handler, 16) + "操作员:" + text("czy"),
        rule,
    };
    remark_lines(text("bz"), out);
    out.push_back(rule);
    out.push_back("日  期:" + field(date, 16) + "时    间:" + clock);
    out.push_back(kind.signature);
    for (int i = 0; i < 6; ++i) out.push_back(blank);
    return out;
}

}  // namespace remove_lib

// Direct printing is read afresh at every slip: off, or no port, prints
// nothing, and a port that cannot be opened takes nothing, silently.
void w_note_add::wf_print() {
    const auto port = base::direct_print_port(sqlca);
    if (!port || dw_1.row_count() < 1) return;
    base::write_port(*port, remove_lib::note_slip(kind, dw_1, std::max(1L, dw_1.get_row()), gs_company));
}
