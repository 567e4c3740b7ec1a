// The lines of the gift documents that copy a gift item's barcode, goods
// number, name, model (规格) and unit: receipts (kc_zpjh), transfer-out and
// transfer-in lines (kc_zpdcmx, kc_zpdrmx) and gifts given to customers
// (kc_zpzs). Each row names its store (ckdm); a changed barcode of a gift
// item is carried into the rows of its store. The gifts given are read by
// store and day (the store upload), by member and by goods number. The gift transfers out have
// their headers (kc_zpdc): sending and receiving store, total, date, people.
#include "schema/columns.hpp"
#include "schema/schema.hpp"

namespace schema {

using namespace schema::columns;

namespace {

void add_kc_zpjh(rt::db::table_registry& registry) {
    registry.add({
        .name = "kc_zpjh",
        .comment = "赠品进货",
        .tid = 0,
        .columns = {text("spbh", 30, "编号", false), text("ckdm", 30, "店号"), text("barcode", 30, "条形码"),
                    text("sphh", 30, "货号"), text("name", 60, "商品名称"), text("size", 30, "规格"),
                    text("unit", 30, "单位"), money("price", "进价"), money("nsprice", "零售价"),
                    money("amount", "进货数量"), text("bz", 4099, "备注"), text("riqi", 30, "进货日期"),
                    text("jsr", 30, "经手人"), text("czy", 30, "操作员"), money("jfed", "积分额度")},
        .primary_key = {"spbh"},
        .indexes = {{.name = "", .columns = {"ckdm", "barcode"}},
                    {.name = "", .columns = {"ckdm", "riqi"}},
                    {.name = "", .columns = {"sphh"}}},
    });
}

// The header of a gift transfer out: read by sending store and date (the
// pages' queries and the store upload) and by receiving store.
void add_kc_zpdc(rt::db::table_registry& registry) {
    registry.add({
        .name = "kc_zpdc",
        .comment = "赠品调出",
        .tid = 0,
        .columns = {text("dcbh", 30, "调出编号", false), text("dcck", 30, "调出店号"),
                    text("drck", 30, "接收店号"), money("amount", "调出数量"), text("riqi", 30, "调出日期"),
                    text("jsr", 30, "经手人"), text("pos", 10, "机器号"), text("shy", 30, "送货员"),
                    text("bz", 4099, "备注")},
        .primary_key = {"dcbh"},
        .indexes = {{.name = "", .columns = {"dcck", "riqi"}}, {.name = "", .columns = {"drck"}}},
    });
}

// The header of a gift transfer in, made by the receiving store from a gift
// transfer file: read by receiving store and date (the store upload), by
// sending store and date (the page's query) and by document number (head
// office's import).
void add_kc_zpdr(rt::db::table_registry& registry) {
    registry.add({
        .name = "kc_zpdr",
        .comment = "赠品调入",
        .tid = 0,
        .columns = {text("drbh", 30, "调入编号", false), text("dcck", 30, "调出店号"),
                    text("drck", 30, "接收店号"), money("amount", "调入数量"), text("riqi", 30, "调入日期"),
                    text("jsr", 30, "经手人"), text("pos", 10, "机器号"), text("shy", 30, "送货员"),
                    text("bz", 4099, "备注")},
        .primary_key = {"drbh"},
        .indexes = {{.name = "", .columns = {"drck", "riqi"}}, {.name = "", .columns = {"dcck", "riqi"}}},
    });
}

// The transfer lines: `link` is the document's number (dcbh or drbh).
void add_transfer_lines(rt::db::table_registry& registry, const char* table, const char* comment,
                        const char* link, const char* amount_label) {
    registry.add({
        .name = table,
        .comment = comment,
        .tid = 0,
        .columns = {text("mxbh", 30, "明细编号", false), text("barcode", 30, "条形码"),
                    text("sphh", 30, "货号"), text("name", 60, "商品名称"), text("size", 30, "规格"),
                    text("unit", 30, "单位"), money("price", "进价"), money("nsprice", "零售价"),
                    money("amount", amount_label), text(link, 30, "单号"), text("ckdm", 30, "店号"),
                    text("riqi", 30, "日期")},
        .primary_key = {"mxbh"},
        .indexes = {{.name = "", .columns = {link}},
                    {.name = "", .columns = {"ckdm", "barcode"}},
                    {.name = "", .columns = {"sphh"}},
                    {.name = "", .columns = {"ckdm", "riqi"}}},
    });
}

void add_kc_zpzs(rt::db::table_registry& registry) {
    registry.add({
        .name = "kc_zpzs",
        .comment = "赠品赠送",
        .tid = 0,
        .columns = {text("mxbh", 30, "明细编号", false),
                    text("ckdm", 30, "店号"),
                    text("barcode", 30, "条形码"),
                    text("sphh", 30, "货号"),
                    text("name", 60, "商品名称"),
                    text("size", 30, "规格"),
                    text("unit", 30, "单位"),
                    money("amount", "数量"),
                    text("cardno", 30, "会员卡号"),
                    text("khxm", 30, "客户姓名"),
                    text("lxdh", 30, "联系电话"),
                    text("zsrq", 30, "赠送日期"),
                    text("zssj", 30, "赠送时间"),
                    text("syy", 30, "收银员"),
                    text("dgy", 30, "导购员"),
                    text("pos", 30, "POS"),
                    text("xsbh", 30, "销售编号"),
                    text("sybh", 30, "收银编号"),
                    text("bz", 4099, "备注"),
                    money("jfed", "积分额度")},
        .primary_key = {"mxbh"},
        .indexes = {{.name = "", .columns = {"ckdm", "zsrq"}},
                    {.name = "", .columns = {"ckdm", "barcode"}},
                    {.name = "", .columns = {"cardno"}},
                    {.name = "", .columns = {"sphh"}}},
    });
}

}  // namespace

void add_gift_document_tables(rt::db::table_registry& registry) {
    add_kc_zpjh(registry);
    add_kc_zpdc(registry);
    add_kc_zpdr(registry);
    add_transfer_lines(registry, "kc_zpdcmx", "赠品调出明细", "dcbh", "调出数量");
    add_transfer_lines(registry, "kc_zpdrmx", "赠品调入明细", "drbh", "调入数量");
    add_kc_zpzs(registry);
}

}  // namespace schema
