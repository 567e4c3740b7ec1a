// Purchase orders of a store to its suppliers: dd_dingdan one row per order
// (the header), dd_spxx one row per goods line, dd_spmx one row per goods line
// and colour with twenty size quantities. Lines and size rows hang on their
// order by ddbh, size rows on their line by spbh (and by barcode until the
// order is saved). The order's store, supplier and dates stand again on every
// line and size row, so that each table can be read without its header.
#include "schema/columns.hpp"
#include "schema/schema.hpp"

namespace schema {

using namespace schema::columns;

namespace {

void add_dd_dingdan(rt::db::table_registry& registry) {
    registry.add({
        .name = "dd_dingdan",
        .comment = "采购单",
        .tid = 0,
        .columns = {text("ddbh", 30, "采购单号", false), text("ckdm", 30, "仓库代码"),
                    text("cjdm", 30, "供应商"), text("ddmc", 100, "采购单名称"), text("riqi", 30, "采购日期"),
                    whole("amount", "数量"), text("jsr", 30, "经手人"), text("czy", 30, "操作员"),
                    text("yqdhr", 30, "预期到货日"), text("bz", 250, "备注")},
        .primary_key = {"ddbh"},
    });
}

void add_dd_spxx(rt::db::table_registry& registry) {
    registry.add({
        .name = "dd_spxx",
        .comment = "采购商品",
        .tid = 0,
        .columns = {text("spbh", 20, "明细编号", false), text("ckdm", 30, "仓库代码"),
                    text("cjdm", 30, "供应商"), text("riqi", 30, "采购日期"), text("sphh", 20, "货号"),
                    text("barcode", 20, "条形码"), text("name", 200, "商品名称"), whole("amount", "数量"),
                    text("yqdhr", 30, "预期到货日"), text("ddbh", 30, "采购单号"), text("bz", 200, "备注")},
        .primary_key = {"spbh"},
        // The order pages read an order's lines, and query lines by supplier
        // and order date.
        .indexes = {{.name = "", .columns = {"ddbh"}}, {.name = "", .columns = {"cjdm", "riqi"}}},
    });
}

// The goods name of a size row is copied from its line, so it is as wide.
void add_dd_spmx(rt::db::table_registry& registry) {
    rt::db::table_def t{.name = "dd_spmx", .comment = "采购尺码", .tid = 0, .columns = {}};
    t.columns = {
        text("mxbh", 20, "尺码编号", false), text("ddbh", 30, "采购单号"),  text("spbh", 30, "明细编号"),
        text("cjdm", 30, "供应商"),          text("ckdm", 30, "仓库代码"),  text("sphh", 30, "货号"),
        text("barcode", 30, "条形码"),       text("name", 200, "商品名称"), text("color", 20, "颜色")};
    for (int n = 1; n <= size_slot_count; ++n)
        t.columns.push_back(whole(slot(n), "尺码" + slot(n).substr(2)));
    t.columns.push_back(text("yqdhr", 30, "预期到货日"));
    t.columns.push_back(text("riqi", 30, "采购日期"));
    t.primary_key = {"mxbh"};
    // The arrival tracking reads the size rows of a supplier and barcode from
    // a date on.
    t.indexes = {{.name = "", .columns = {"ddbh"}}, {.name = "", .columns = {"cjdm", "barcode", "riqi"}}};
    registry.add(std::move(t));
}

}  // namespace

void add_order_tables(rt::db::table_registry& registry) {
    add_dd_dingdan(registry);
    add_dd_spxx(registry);
    add_dd_spmx(registry);
}

}  // namespace schema
