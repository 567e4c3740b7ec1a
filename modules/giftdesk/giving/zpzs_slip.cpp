/*
 * Lays out the gift slip as a list of text lines and sends it to the direct printing port. The
 * layout reads only the datastores, the phone passed in and the globals for store and operator, so
 * it needs neither printer nor database. Printing finds the port first, then the store's phone,
 * and hands both to the layout and the port writer.
 */
#include "modules/giftdesk/giving/zpzs_slip.hpp"

#include "modules/base/slip/slip_printer.hpp"
#include "runtime/core/text.hpp"
#include "runtime/db/transaction.hpp"
#include "services/globals.hpp"

namespace giftdesk {

namespace {

// A value followed by blanks to 15 columns; never cut.
std::string padded(const std::string& s) {
    return base::slip_field(s, 15);
}

// Width is counted in slip columns, not bytes: a text 10 wide gets (40 - 10) / 2 = 15 blanks
// before it, and one 11 wide gets 14, the half column dropped.
std::string centred(const std::string& s) {
    return base::slip_blanks((40 - base::slip_width(s)) / 2) + s;
}

}  // namespace

std::vector<std::string> zpzs_slip_text(const rt::dw::datastore& header, long h,
                                        const rt::dw::datastore& lines, const std::string& phone) {
    auto item = [&](const char* c) { return header.get_item(h, c).string_or(""); };
    const std::string day = item("zsrq");
    const std::string date = rt::dashed_day(day);
    std::vector<std::string> out = {base::slip_blanks(16) + "赠品小票",
                                    centred(gs_company),
                                    centred(phone),
                                    base::slip_blank_line,
                                    "店号:" + padded(gs_ckdm) + "操作员:" + gs_truename,
                                    "日期:" + padded(date) + "导购员:" + item("dgy"),
                                    base::slip_rule,
                                    "会员卡号:" + padded(item("cardno")) + "客户姓名:" + item("khxm"),
                                    "联系电话:" + padded(item("lxdh"))};
    for (long n = 1; n <= lines.row_count(); ++n) {
        // Since padding never cuts, a goods number wider than 15 columns pushes the name to the
        // right instead of losing characters.
        out.push_back("货号:" + padded(lines.get_item(n, "sphh").string_or("")) +
                      "商品名称:" + lines.get_item(n, "name").string_or(""));
        out.push_back("规格:" + padded(lines.get_item(n, "size").string_or("")) +
                      "    数量:" + std::to_string(lines.get_item(n, "amount").long_or(0)));
    }
    out.push_back(base::slip_rule);
    base::append_remark_lines(item("bz"), out);
    out.push_back(base::slip_blank_line);
    out.push_back(base::slip_blanks(16) + "客户签名:");
    for (int i = 0; i < 6; ++i) out.push_back(base::slip_blank_line);
    return out;
}

void print_zpzs_slip(rt::db::transaction& t, const rt::dw::datastore& header, long h,
                     const rt::dw::datastore& lines) {
    // With direct printing off it ends here, before the phone is queried.
    const auto port = base::direct_print_port(t);
    if (!port) return;
    std::vector<rt::value> row;
    std::string phone;
    // A failed read, no row or a null phone leaves the text empty, and the slip is still printed.
    if (t.select_into("SELECT phone FROM sys_company WHERE company = ?", {gs_company}, row) == rt::db::sql_ok)
        phone = row[0].string_or("");
    base::write_port(*port, zpzs_slip_text(header, h, lines, phone));
}

}  // namespace giftdesk
