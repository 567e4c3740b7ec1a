// Gift items and their stock (kc_zpxx): one row per store and gift, with the
// gift's barcode, goods number, descriptive fields, prices, points value and
// quantity on hand. The gift documents (receipts, transfers, gifts given) move
// kcsl; they find a store's row by store and barcode, so there is one such
// row: the unique index holds it against two computers saving at once.
#include "schema/columns.hpp"
#include "schema/schema.hpp"

namespace schema {

using namespace schema::columns;

void add_gift_tables(rt::db::table_registry& registry) {
    registry.add({
        .name = "kc_zpxx",
        .comment = "赠品资料",
        .tid = 0,
        .columns = {text("spbh", 30, "编号", false), text("ckdm", 30, "店号"), text("barcode", 30, "条形码"),
                    text("sphh", 30, "货号"), text("name", 60, "商品名称"), text("size", 30, "规格"),
                    text("unit", 30, "单位"), money("price", "进价"), money("nsprice", "零售价"),
                    money("kcsl", "库存数量"), text("bz", 4099, "备注"), money("jfed", "积分额度")},
        .primary_key = {"spbh"},
        .indexes = {{.name = "", .columns = {"ckdm", "barcode"}, .unique = true},
                    {.name = "", .columns = {"sphh"}}},
    });
}

}  // namespace schema
