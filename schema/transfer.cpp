// Warehouse transfers: kc_tbdj one row per transfer (the header), kc_tbsp one
// row per goods line, kc_tbmx one row per goods line and colour with twenty
// size quantities. Lines hang on their transfer by tbbh, size rows on their
// line by mxbh.
#include "schema/columns.hpp"
#include "schema/schema.hpp"

namespace schema {

using namespace schema::columns;

namespace {

void add_kc_tbdj(rt::db::table_registry& registry) {
    registry.add({
        .name = "kc_tbdj",
        .comment = "仓库调拔单据",
        .tid = 0,
        .columns = {text("tbbh", 30, "调拔单号", false), text("ckc", 30, "调出店铺"),
                    text("tbrq", 30, "调拔日期"), text("dcr", 30, "经手人"), text("rkc", 30, "接收店铺"),
                    text("jsrq", 30, "接收日期"), text("jsr", 30, "接货人"), whole("jsbz", "接收标志"),
                    whole("scbz", "上传标志"), text("bz", 0, "备注")},
        .primary_key = {"tbbh"},
    });
}

void add_kc_tbsp(rt::db::table_registry& registry) {
    registry.add({
        .name = "kc_tbsp",
        .comment = "仓库调拔商品",
        .tid = 0,
        .columns = {text("mxbh", 30, "明细编号", false), text("tbbh", 30, "调拔单号"),
                    text("sphh", 30, "商品货号"), text("barcode", 30, "条形码"),
                    text("name", 100, "商品名称"), text("unit", 10, "单位"), text("brand", 30, "品牌"),
                    whole("tbsl", "调拔数量"), money("tbje", "调拔金额"), text("bz", 0, "备注"),
                    money("price", "零售价")},
        .primary_key = {"mxbh"},
        .indexes = {{.name = "", .columns = {"tbbh"}}},
    });
}

void add_kc_tbmx(rt::db::table_registry& registry) {
    rt::db::table_def t{.name = "kc_tbmx", .comment = "仓库调拔尺码", .tid = 0, .columns = {}};
    t.columns = {text("bh", 20, "编号", false), text("mxbh", 30, "明细编号"), text("ckdm", 30, "店号"),
                 text("barcode", 30, "条形码"), text("color", 20, "颜色")};
    for (int n = 1; n <= size_slot_count; ++n)
        t.columns.push_back(whole(slot(n), "尺码" + slot(n).substr(2)));
    t.primary_key = {"bh"};
    t.indexes = {{.name = "", .columns = {"mxbh"}}};
    registry.add(std::move(t));
}

}  // namespace

void add_transfer_tables(rt::db::table_registry& registry) {
    add_kc_tbdj(registry);
    add_kc_tbsp(registry);
    add_kc_tbmx(registry);
}

}  // namespace schema
