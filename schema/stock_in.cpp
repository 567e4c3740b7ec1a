// Goods taken into stock from suppliers and goods sent back to them, as the
// stock module keeps them: kc_sprkmx one row per stock-in, barcode and
// colour with twenty size quantities; kc_spth one row per return to a
// supplier and barcode; kc_spthmx one row per return, barcode and colour with
// twenty size quantities (a return may store them negative).
// The arrival tracking reads them by supplier, barcode and date, and the size
// rows of a return by its number; the indexes serve those reads.
#include "schema/columns.hpp"
#include "schema/schema.hpp"

namespace schema {

using namespace schema::columns;

namespace {

void add_sizes(rt::db::table_def& t) {
    for (int n = 1; n <= size_slot_count; ++n)
        t.columns.push_back(whole(slot(n), "尺码" + slot(n).substr(2)));
}

void add_kc_sprkmx(rt::db::table_registry& registry) {
    rt::db::table_def t{.name = "kc_sprkmx", .comment = "进货尺码", .tid = 0, .columns = {}};
    t.columns = {text("bh", 30, "编号", false), text("rkdh", 30, "进货单号"), text("ckdm", 30, "店号"),
                 text("cjdm", 30, "供应商"),    text("riqi", 30, "进货日期"), text("sphh", 30, "货号"),
                 text("barcode", 30, "条形码"), text("color", 20, "颜色")};
    add_sizes(t);
    t.primary_key = {"bh"};
    t.indexes = {{.name = "", .columns = {"cjdm", "barcode", "riqi"}}, {.name = "", .columns = {"rkdh"}}};
    registry.add(std::move(t));
}

void add_kc_spth(rt::db::table_registry& registry) {
    registry.add({
        .name = "kc_spth",
        .comment = "供应商退货",
        .tid = 0,
        .columns = {text("bh", 30, "编号", false), text("thdh", 30, "退货单号"), text("ckdm", 30, "店号"),
                    text("cjdm", 30, "供应商"), text("thrq", 30, "退货日期"), text("sphh", 30, "货号"),
                    text("barcode", 30, "条形码"), whole("amount", "数量")},
        .primary_key = {"bh"},
        .indexes = {{.name = "", .columns = {"cjdm", "barcode", "thrq"}}, {.name = "", .columns = {"thdh"}}},
    });
}

void add_kc_spthmx(rt::db::table_registry& registry) {
    rt::db::table_def t{.name = "kc_spthmx", .comment = "退货尺码", .tid = 0, .columns = {}};
    t.columns = {text("bh", 30, "编号", false), text("thdh", 30, "退货单号"), text("barcode", 30, "条形码"),
                 text("color", 20, "颜色")};
    add_sizes(t);
    t.primary_key = {"bh"};
    t.indexes = {{.name = "", .columns = {"thdh"}}};
    registry.add(std::move(t));
}

}  // namespace

void add_stock_in_tables(rt::db::table_registry& registry) {
    add_kc_sprkmx(registry);
    add_kc_spth(registry);
    add_kc_spthmx(registry);
}

}  // namespace schema
