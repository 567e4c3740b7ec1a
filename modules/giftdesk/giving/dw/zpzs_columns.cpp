/*
 * Keeps one definition of the kc_zpzs columns and derives the SELECT from it, so the selected
 * fields and the column definitions stay in the same order.
 */
#include "modules/giftdesk/giving/dw/zpzs_columns.hpp"

#include "modules/base/dw/dw_columns.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/row_view.hpp"

namespace giftdesk {

using base::money_column;
using base::text_column;

std::vector<rt::dw::column_def> zpzs_columns() {
    std::vector<rt::dw::column_def> c = {
        text_column("mxbh", 30, "明细编号"),   text_column("ckdm", 30, "店号"),
        text_column("barcode", 30, "条形码"),  text_column("sphh", 30, "货号"),
        text_column("name", 60, "商品名称"),   text_column("size", 30, "规格"),
        text_column("unit", 30, "单位"),       money_column("amount", "数量"),
        text_column("cardno", 30, "会员卡号"), text_column("khxm", 30, "客户姓名"),
        text_column("lxdh", 30, "联系电话"),   text_column("zsrq", 30, "赠送日期"),
        text_column("zssj", 30, "赠送时间"),   text_column("syy", 30, "收银员"),
        text_column("dgy", 30, "导购员"),      text_column("pos", 30, "POS"),
        text_column("xsbh", 30, "销售编号"),   text_column("sybh", 30, "收银编号"),
        text_column("bz", 4099, "备注"),       money_column("jfed", "积分额度")};
    // The key is set by position, so mxbh must stay first in the list; the objects that write with
    // key_only rely on it.
    c[0].key = true;
    return c;
}

std::string zpzs_select() {
    std::string list;
    for (const auto& c : zpzs_columns()) list += (list.empty() ? "" : ", ") + c.name;
    return "SELECT " + list + " FROM kc_zpzs";
}

void show_as_time(rt::dw::dw_object& d, const char* column) {
    const int c = d.column_index(column);
    // The index is looked up once and captured by value, so d must already have its columns. Only
    // the display changes: "093005" shows as 09:30:05, and an empty time stays empty instead of
    // showing two colons.
    d.column(column)->display_expr = [c](const rt::dw::row_view& r) {
        const std::string t(r.text(c));
        if (t.empty()) return t;
        return rt::left(t, 2) + ":" + rt::mid(t, 3, 2) + ":" + rt::mid(t, 5, 2);
    };
}

}  // namespace giftdesk
