// Goods stock per store: kc_spxx per store and barcode (with the goods'
// description, prices, size names and quantity counters) and kc_spmc per
// store, barcode and colour with twenty size quantities. A store holds one row
// of a barcode and one of a barcode and colour (unique indexes): two saves
// that each make the row a store lacks cannot both make it, and the later
// one fails instead of leaving pieces on a second row that no posting finds.
// Every document's save and every store's day rewrites their counters: their
// pages keep room for the rewritten rows (stock_fill).
#include "schema/columns.hpp"
#include "schema/schema.hpp"

namespace schema {

using namespace schema::columns;

namespace {

// The share of a stock table's page that new rows fill: a posting's
// rewritten row stays on its page, and no index of the table changes.
constexpr int stock_fill = 85;

void add_kc_spxx(rt::db::table_registry& registry) {
    rt::db::table_def t{.name = "kc_spxx", .comment = "商品库存", .tid = 0, .columns = {}};
    t.columns = {text("code", 30, "编号", false), text("ckdm", 30, "店号"),     text("barcode", 30, "条形码"),
                 text("sphh", 30, "货号"),        text("name", 60, "商品名称"), text("unit", 10, "单位"),
                 text("brand", 30, "品牌"),       money("price", "进价"),       money("nsprice", "零售价"),
                 whole("qcsl", "期初数量"),       whole("bqjh", "本期进货"),    whole("bqxs", "本期销售"),
                 whole("bqth", "本期退货"),       whole("bqtb", "本期调出"),    whole("bqdr", "本期调入"),
                 whole("kcsl", "库存数量")};
    // In kc_spxx the size slots hold the captions of the goods' sizes.
    for (int n = 1; n <= size_slot_count; ++n)
        t.columns.push_back(text(slot(n), 10, "尺码" + slot(n).substr(2)));
    t.primary_key = {"code"};
    t.indexes = {{.name = "", .columns = {"ckdm", "barcode"}, .unique = true},
                 {.name = "", .columns = {"sphh"}},
                 {.name = "", .columns = {"ckdm", "sphh"}}};
    t.fill_percent = stock_fill;
    registry.add(std::move(t));
}

void add_kc_spmc(rt::db::table_registry& registry) {
    rt::db::table_def t{.name = "kc_spmc", .comment = "商品颜色尺码库存", .tid = 0, .columns = {}};
    t.columns = {text("bh", 30, "编号", false), text("ckdm", 30, "店号"), text("barcode", 30, "条形码"),
                 text("color", 20, "颜色")};
    for (int n = 1; n <= size_slot_count; ++n)
        t.columns.push_back(whole(slot(n), "尺码" + slot(n).substr(2)));
    t.primary_key = {"bh"};
    t.indexes = {{.name = "", .columns = {"ckdm", "barcode", "color"}, .unique = true}};
    t.fill_percent = stock_fill;
    registry.add(std::move(t));
}

}  // namespace

void add_stock_tables(rt::db::table_registry& registry) {
    add_kc_spxx(registry);
    add_kc_spmc(registry);
}

}  // namespace schema
