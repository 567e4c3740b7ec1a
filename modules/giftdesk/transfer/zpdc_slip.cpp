/*
 * Lays out one gift transfer as lines of text and sends them to a printer port. zpdc_slip_text
 * only reads the two datastores and returns the lines; print_zpdc_slip calls it once it has a
 * port, so without one no text is built.
 */
#include "modules/giftdesk/transfer/zpdc_slip.hpp"

#include <optional>

#include "modules/base/slip/slip_printer.hpp"
#include "runtime/core/text.hpp"

namespace giftdesk {

namespace {

using text_or_null = std::optional<std::string>;

}  // namespace

std::vector<std::string> zpdc_slip_text(const rt::dw::datastore& header, long h,
                                        const rt::dw::datastore& lines) {
    std::vector<std::string> out;
    auto item = [&](const char* c) { return base::slip_text(header.get_item(h, c)); };
    const text_or_null number = item("dcbh"), from = item("dcck"), to = item("drck"), day = item("riqi");
    const std::string handler = item("jsr").value_or(""), delivery = item("shy").value_or("");

    out.push_back(base::slip_blanks(14) + "赠品调拔单据");
    if (from && to) {
        const std::string route = "调拔：" + *from + " 店 至 " + *to + " 店";
        // Centres the route: with stores A1 and B2 it is 20 columns wide and gets 10 blanks.
        out.push_back(base::slip_blanks((40 - base::slip_width(route)) / 2) + route);
    }
    out.push_back(base::slip_blank_line);
    if (number && day) {
        const std::string date = rt::dashed_day(*day);
        // The 8 is the width of "NO:" (3) and "日期:" (5). A number of 12 and a date of 10 leave 10
        // blanks, which ends the line at column 40.
        out.push_back("NO:" + *number +
                      base::slip_blanks(40 - base::slip_width(date) - base::slip_width(*number) - 8) +
                      "日期:" + date);
    }
    out.push_back(base::slip_rule);
    out.push_back("  货  号       商品名称    规格    数量 ");
    std::int64_t total = 0;
    for (long n = 1; n <= lines.row_count(); ++n) {
        // A null quantity prints and counts as 0.
        const std::int64_t q = lines.get_item(n, "amount").long_or(0);
        total += q;
        out.push_back(base::slip_field(lines.get_item(n, "sphh").string_or(""), 15) +
                      base::slip_field(lines.get_item(n, "name").string_or(""), 12) +
                      base::slip_field(lines.get_item(n, "size").string_or(""), 10) + std::to_string(q));
    }
    out.push_back(base::slip_rule);
    const std::string t = std::to_string(total);
    // The label's 5 columns and the 33 shared by blanks and digits end the total at column 38,
    // where the quantities start when no field overflows.
    out.push_back("合计:" + base::slip_blanks(33 - base::slip_width(t)) + t);
    out.push_back("经手人:" + base::slip_field(handler, 16) + "送货员:" + delivery);
    out.push_back(base::slip_rule);

    base::append_remark_lines(item("bz").value_or(""), out);
    for (int i = 0; i < 6; ++i) out.push_back(base::slip_blank_line);
    return out;
}

void print_zpdc_slip(rt::db::transaction& t, const rt::dw::datastore& header, long header_row,
                     const rt::dw::datastore& lines) {
    if (auto port = base::direct_print_port(t))
        base::write_port(*port, zpdc_slip_text(header, header_row, lines));
}

}  // namespace giftdesk
