// Transfers in: kc_drdj one row per document received from another store (the
// header), kc_drsp one row per goods line, kc_drmx one row per goods line and
// colour with twenty size quantities. They mirror the transfers out column for
// column; the store and the date stand again on every line and size row, so
// that each table can be selected by store and date on its own (the upload
// does so).
//
// kc_import keeps one row per exchange-file document a store has taken in
// (file kind, sending store, the sender's document number), and at head office
// one row per table of a store upload merged (kind "SALE", the store, the
// upload's day, time, computer and the table). Its key is what refuses a
// second import of the same document or table: a copy of a file taken before
// its mark, a file written again, two computers importing at once.
#include "schema/columns.hpp"
#include "schema/schema.hpp"

namespace schema {

using namespace schema::columns;

namespace {

void add_kc_drdj(rt::db::table_registry& registry) {
    registry.add({
        .name = "kc_drdj",
        .comment = "调入单据",
        .tid = 0,
        .columns = {text("drbh", 30, "调入单号", false), text("drdh", 30, "调入店号"),
                    whole("amount", "调入数量"), money("money", "零售总价"), text("drrq", 30, "调入日期"),
                    text("jsr", 30, "经 手 人"), text("shy", 30, "送 货 员"), text("ckdm", 30, "接收店号"),
                    text("pos", 10, "机器号"), text("bz", 4099, "备注"), money("jhje", "进货金额")},
        .primary_key = {"drbh"},
        .indexes = {{.name = "", .columns = {"ckdm", "drrq"}}, {.name = "", .columns = {"drdh", "drrq"}}},
    });
}

void add_kc_drsp(rt::db::table_registry& registry) {
    registry.add({
        .name = "kc_drsp",
        .comment = "调入商品",
        .tid = 0,
        .columns = {text("mxbh", 30, "明细编号", false), text("drbh", 30, "调入单号"),
                    text("barcode", 30, "条 形 码"), text("sphh", 30, "商品货号"),
                    text("name", 100, "商品名称"), text("unit", 10, "单位"), text("brand", 30, "品牌"),
                    whole("amount", "数量"), money("money", "金额"), text("bz", 4099, "备注"),
                    text("ckdm", 30, "接收店号"), text("drrq", 30, "调入日期")},
        .primary_key = {"mxbh"},
        .indexes = {{.name = "", .columns = {"drbh"}},
                    {.name = "", .columns = {"sphh"}},
                    {.name = "", .columns = {"ckdm", "drrq"}},
                    {.name = "", .columns = {"drrq"}}},
    });
}

void add_kc_drmx(rt::db::table_registry& registry) {
    rt::db::table_def t{.name = "kc_drmx", .comment = "调入尺码", .tid = 0, .columns = {}};
    t.columns = {text("bh", 30, "编号", false), text("drbh", 30, "调入单号"), text("drrq", 30, "调入日期"),
                 text("mxbh", 30, "明细编号"),  text("ckdm", 30, "仓库代码"), text("barcode", 30, "条型码"),
                 text("color", 20, "颜色")};
    for (int n = 1; n <= size_slot_count; ++n)
        t.columns.push_back(whole(slot(n), "尺码" + slot(n).substr(2)));
    t.primary_key = {"bh"};
    t.indexes = {{.name = "", .columns = {"drbh"}},
                 {.name = "", .columns = {"mxbh"}},
                 {.name = "", .columns = {"ckdm", "drrq"}}};
    registry.add(std::move(t));
}

void add_kc_import(rt::db::table_registry& registry) {
    registry.add({
        .name = "kc_import",
        .comment = "已导入单据",
        .tid = 0,
        .columns = {text("kind", 10, "文件类别", false), text("dcdh", 30, "调出店号", false),
                    text("dcbh", 60, "调出单号", false), text("drbh", 30, "调入单号"),
                    text("drrq", 30, "导入日期")},
        .primary_key = {"kind", "dcdh", "dcbh"},
    });
}

}  // namespace

void add_transfer_in_tables(rt::db::table_registry& registry) {
    add_kc_drdj(registry);
    add_kc_drsp(registry);
    add_kc_drmx(registry);
    add_kc_import(registry);
}

}  // namespace schema
