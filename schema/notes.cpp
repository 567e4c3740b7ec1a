// Pickup notes (kc_thgl): one row per consignment a store has to have
// collected on a route, marked once collected with who collected it and when;
// arrival notes (kc_dhgl) the same for goods delivered to the store. A note
// has no lines and moves no stock. The store upload copies a store's
// rows by store and date, and head office merges them by the note number. The
// places list (kc_sfmd) holds the routes that the notes copy their text and
// trips from; a note keeps no reference to the place's row.
#include "schema/columns.hpp"
#include "schema/schema.hpp"

namespace schema {

using namespace schema::columns;

namespace {

void add_kc_thgl(rt::db::table_registry& registry) {
    registry.add({
        .name = "kc_thgl",
        .comment = "提货管理",
        .tid = 0,
        .columns = {text("thdh", 30, "提货单号", false), text("ckdm", 30, "店号"), whole("amount", "件数"),
                    text("sfmd", 60, "始发地目的地"), money("cs", "次数"), text("jsr", 30, "经手人"),
                    text("czy", 30, "操作员"), text("riqi", 30, "日期"), text("times", 20, "时间"),
                    text("pos", 10, "POS"), text("bz", 4099, "备注"), text("dcbh", 30, "调出单号"),
                    whole("isth", "是否提货"), text("thr", 30, "提货人"), text("thrq", 30, "提货日期"),
                    text("thsj", 30, "提货时间")},
        .primary_key = {"thdh"},
        .indexes = {{.name = "", .columns = {"ckdm", "riqi"}}, {.name = "", .columns = {"riqi"}}},
    });
}

// Arrival notes (kc_dhgl): the same shape for goods delivered to a store,
// marked once delivered with who brought them and when.
void add_kc_dhgl(rt::db::table_registry& registry) {
    registry.add({
        .name = "kc_dhgl",
        .comment = "到货管理",
        .tid = 0,
        .columns = {text("dhdh", 30, "到货单号", false), text("ckdm", 30, "店号"), whole("amount", "件数"),
                    text("sfmd", 60, "始发地目的地"), money("cs", "次数"), text("jsr", 30, "经手人"),
                    text("czy", 30, "操作员"), text("riqi", 30, "日期"), text("times", 20, "时间"),
                    text("pos", 10, "POS"), text("bz", 4099, "备注"), text("drbh", 30, "调入单号"),
                    whole("isdh", "是否到货"), text("shr", 30, "送货人"), text("shrq", 30, "送货日期"),
                    text("shsj", 30, "送货时间")},
        .primary_key = {"dhdh"},
        .indexes = {{.name = "", .columns = {"ckdm", "riqi"}}, {.name = "", .columns = {"riqi"}}},
    });
}

void add_kc_sfmd(rt::db::table_registry& registry) {
    registry.add({
        .name = "kc_sfmd",
        .comment = "始发目的地",
        .tid = 0,
        .columns = {whole("bh", "编号", false), text("sfmd", 60, "始发地目的地"), money("cs", "次数"),
                    text("bz", 100, "备注")},
        .primary_key = {"bh"},
        .indexes = {},
    });
}

}  // namespace

void add_note_tables(rt::db::table_registry& registry) {
    add_kc_thgl(registry);
    add_kc_dhgl(registry);
    add_kc_sfmd(registry);
}

}  // namespace schema
