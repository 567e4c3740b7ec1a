/*
 * Builds a note's receipt as a list of text lines from one row of the entry form. It only reads
 * the form; the caller sends the lines to the port.
 */
#include "modules/remove/notes/note_slip.hpp"

#include "modules/base/slip/slip_printer.hpp"
#include "runtime/core/text.hpp"

namespace remove_lib {

// The decimals are the characters after the mask's point: "######.00" has 9 characters with the
// point at index 6, so 9 - 6 - 1 = 2. A null gives an empty string.
std::string slip_number(const rt::value& v, const std::string& mask) {
    if (v.is_null()) return {};
    const std::size_t point = mask.find('.');
    const int places = point == std::string::npos ? 0 : int(mask.size() - point - 1);
    std::string s = v.decimal_or(0).round(places).to_string(places);
    const bool negative = !s.empty() && s[0] == '-';
    const std::size_t whole = negative ? 1 : 0;
    // Only a zero directly before a point goes, after any minus sign: "-0.50" becomes "-.50",
    // while "10.50" stays, as does the "0" of a mask without decimals.
    if (s.compare(whole, 2, "0.") == 0) s.erase(whole, 1);
    return s;
}

std::vector<std::string> note_slip(const note_kind& kind, const rt::dw::datastore& form, long row,
                                   const std::string& company) {
    auto text = [&](const std::string& column) { return form.get_item(row, column).string_or(""); };
    const rt::value amount = form.get_item(row, "amount");
    const std::string number = text(kind.number), handler = text("jsr"), day = text("riqi"),
                      time = text("times");
    const std::string date = rt::dashed_day(day);
    // Positions count from 1, so "093005" prints as "09:30:05".
    const std::string clock = rt::mid(time, 1, 2) + ":" + rt::mid(time, 3, 2) + ":" + rt::mid(time, 5, 2);

    std::vector<std::string> out = {
        base::slip_blanks((40 - base::slip_width(company)) / 2) + company,
        base::slip_blanks(14) + kind.slip_title,
        base::slip_blank_line,
        "NO:" + base::slip_field(number, 20) + "店号:" + text("ckdm"),
        "件数:" + (amount.is_null() ? std::string() : std::to_string(amount.long_or(0))),
        "始发地-目的地:" + text("sfmd") +
            "    次数:" + slip_number(form.get_item(row, "cs"), kind.trips_mask),
        "经手人:" + base::slip_field(handler, 16) + "操作员:" + text("czy"),
        base::slip_rule,
    };
    base::append_remark_lines(text("bz"), out);
    out.push_back(base::slip_rule);
    out.push_back("日  期:" + base::slip_field(date, 16) + "时    间:" + clock);
    out.push_back(kind.signature);
    for (int i = 0; i < 6; ++i) out.push_back(base::slip_blank_line);
    return out;
}

}  // namespace remove_lib
