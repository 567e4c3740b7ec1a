// Transfers out: kc_dcdj one row per document sent to another store (the
// header), kc_dcsp one row per goods line, kc_dcmx one row per goods line and
// colour with twenty size quantities. Lines hang on their document by dcbh,
// size rows on the document by dcbh and on their line by mxbh. The sending
// store and the date stand again on every line and size row, so that each
// table can be selected by store and date on its own.
#include "schema/columns.hpp"
#include "schema/schema.hpp"

namespace schema {

using namespace schema::columns;

namespace {

void add_kc_dcdj(rt::db::table_registry& registry) {
    registry.add({
        .name = "kc_dcdj",
        .comment = "调出单据",
        .tid = 0,
        .columns = {text("dcbh", 30, "调出单号", false), text("dcdh", 30, "调出店号"),
                    whole("amount", "调出数量"), money("money", "零售总价"), text("dcrq", 30, "调出日期"),
                    text("jsr", 30, "经 手 人"), text("shy", 30, "送 货 员"), text("jsdh", 30, "接收店号"),
                    text("pos", 10, "机器号"), text("bz", 4099, "备注"), money("jhje", "进货金额")},
        .primary_key = {"dcbh"},
        .indexes = {{.name = "", .columns = {"dcdh", "dcrq"}},
                    {.name = "", .columns = {"dcrq"}},
                    {.name = "", .columns = {"jsdh"}}},
    });
}

void add_kc_dcsp(rt::db::table_registry& registry) {
    registry.add({
        .name = "kc_dcsp",
        .comment = "调出商品",
        .tid = 0,
        .columns = {text("mxbh", 30, "明细编号", false), text("dcbh", 30, "调出单号"),
                    text("barcode", 30, "条 形 码"), text("sphh", 30, "商品货号"),
                    text("name", 100, "商品名称"), text("unit", 10, "单位"), text("brand", 30, "品牌"),
                    whole("amount", "数量"), money("money", "金额"), text("bz", 4099, "备注"),
                    text("ckdm", 30, "调出店号"), text("dcrq", 30, "调出日期")},
        .primary_key = {"mxbh"},
        .indexes = {{.name = "", .columns = {"dcbh"}},
                    {.name = "", .columns = {"sphh"}},
                    {.name = "", .columns = {"ckdm", "dcrq"}},
                    {.name = "", .columns = {"dcrq"}}},
    });
}

void add_kc_dcmx(rt::db::table_registry& registry) {
    rt::db::table_def t{.name = "kc_dcmx", .comment = "调出尺码", .tid = 0, .columns = {}};
    t.columns = {text("bh", 30, "编号", false), text("dcbh", 30, "调出单号"), text("dcrq", 30, "调出日期"),
                 text("mxbh", 30, "明细编号"),  text("ckdm", 30, "仓库代码"), text("barcode", 30, "条型码"),
                 text("color", 20, "颜色")};
    for (int n = 1; n <= size_slot_count; ++n)
        t.columns.push_back(whole(slot(n), "尺码" + slot(n).substr(2)));
    t.primary_key = {"bh"};
    t.indexes = {{.name = "", .columns = {"dcbh"}},
                 {.name = "", .columns = {"mxbh"}},
                 {.name = "", .columns = {"ckdm", "dcrq"}}};
    registry.add(std::move(t));
}

}  // namespace

void add_transfer_out_tables(rt::db::table_registry& registry) {
    add_kc_dcdj(registry);
    add_kc_dcsp(registry);
    add_kc_dcmx(registry);
}

}  // namespace schema
