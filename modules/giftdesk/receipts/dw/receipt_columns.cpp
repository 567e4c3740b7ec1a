/*
 * Holds the one column list that both receipt objects, the page's list and the entry form, are
 * built from, and registers the two. The SELECT list is derived from the same columns, so
 * definitions and result stay in step.
 */
#include "modules/base/dw/dw_columns.hpp"
#include "modules/giftdesk/receipts/dw/receipt_objects.hpp"
#include "runtime/dw/registry.hpp"

namespace giftdesk {

using base::money_column;
using base::text_column;

// The local object serves only to find columns by name; each caller gets its own copy to lay out
// and relabel.
std::vector<rt::dw::column_def> receipt_columns() {
    rt::dw::dw_object d;
    d.columns = {text_column("spbh", 30),
                 text_column("ckdm", 30, "店号"),
                 text_column("barcode", 30, "条形码"),
                 text_column("sphh", 30, "货号"),
                 text_column("name", 60, "商品名称"),
                 text_column("size", 30, "规格"),
                 text_column("unit", 30, "单位"),
                 money_column("price", "进价"),
                 money_column("nsprice", "零售价"),
                 money_column("amount", "进货数量"),
                 text_column("bz", 4099, "备注"),
                 text_column("riqi", 30, "入库日期"),
                 text_column("jsr", 30, "经 手 人"),
                 text_column("czy", 30, "操作员"),
                 money_column("jfed", "积分额度")};
    d.column("spbh")->key = true;
    // "yyyymmdd" reads yyyy-mm-dd.
    d.column("riqi")->format = "yyyy-mm-dd";
    return d.columns;
}

std::string receipt_select_list() {
    std::string list;
    // The separator is left out before the first name, giving "spbh, ckdm, barcode" and so on in
    // definition order.
    for (const auto& c : receipt_columns()) list += (list.empty() ? "" : ", ") + c.name;
    return list;
}

void register_receipt_objects() {
    rt::dw::register_object(dw_giftdesk_jhbrow());
    rt::dw::register_object(dw_giftdesk_jhadd());
}

}  // namespace giftdesk
