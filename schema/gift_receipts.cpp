// Gift receipts (kc_zpjh): one row per quantity of one gift received into the
// gift stock of one store, with its prices, points value, date and the staff
// who took it in and entered it. A receipt finds its gift stock row (kc_zpxx)
// by store and barcode only; its own number comes from its own series.
#include "schema/columns.hpp"
#include "schema/schema.hpp"

namespace schema {

using namespace schema::columns;

void add_gift_receipt_tables(rt::db::table_registry& registry) {
    registry.add({
        .name = "kc_zpjh",
        .comment = "赠品进货",
        .tid = 0,
        .columns = {text("spbh", 30, "编号", false), text("ckdm", 30, "店号"), text("barcode", 30, "条形码"),
                    text("sphh", 30, "货号"), text("name", 60, "商品名称"), text("size", 30, "规格"),
                    text("unit", 30, "单位"), money("price", "进价"), money("nsprice", "零售价"),
                    money("amount", "进货数量"), text("bz", 4099, "备注"), text("riqi", 30, "入库日期"),
                    text("jsr", 30, "经手人"), text("czy", 30, "操作员"), money("jfed", "积分额度")},
        .primary_key = {"spbh"},
        .indexes = {{.name = "", .columns = {"ckdm", "riqi"}}, {.name = "", .columns = {"sphh"}}},
    });
}

}  // namespace schema
