/*
 * Supplies the column definitions and the SELECT that the list, entry and lookup objects over
 * kc_zpxx start from, and registers all the item objects. Each of these builders takes both from
 * gift_columns and then makes its own changes, such as the entry form's WHERE.
 */
#include <string>
#include <vector>

#include "modules/base/dw/dw_columns.hpp"
#include "modules/giftdesk/items/dw/objects.hpp"
#include "runtime/dw/registry.hpp"

namespace giftdesk {

std::vector<rt::dw::column_def> gift_columns(std::string& select) {
    std::vector<rt::dw::column_def> c = {
        base::text_column("spbh", 30, "编号"),      base::text_column("ckdm", 30, "店号"),
        base::text_column("barcode", 30, "条形码"), base::text_column("sphh", 30, "货号"),
        base::text_column("name", 60, "商品名称"),  base::text_column("size", 30, "规格"),
        base::text_column("unit", 30, "单位"),      base::money_column("price", "进价"),
        base::money_column("nsprice", "零售价"),    base::money_column("kcsl", "库存数量"),
        base::text_column("bz", 4099, "备注"),      base::money_column("jfed", "积分额度")};
    // Only price keeps the format that money_column gives; a builder may set another one
    // afterwards, as the entry form does for kcsl.
    for (const char* plain : {"nsprice", "kcsl", "jfed"}) {
        for (auto& col : c)
            if (col.name == plain) col.format.clear();
    }
    // The key is marked by position, so spbh has to stay first in the list.
    c[0].key = true;
    select =
        "SELECT spbh, ckdm, barcode, sphh, name, size, unit, price, nsprice, kcsl, bz, jfed FROM kc_zpxx";
    return c;
}

void register_item_objects() {
    for (auto make :
         {dw_giftdesk_brow, dw_giftdesk_add, dw_giftdesk_query, dw_zpxx_sphh, dw_zpxx_name, dw_zpxx_query})
        rt::dw::register_object(make());
}

}  // namespace giftdesk
