// The staff of the chain, by staff number: the people who send and take
// delivery of goods, and who sign in at the time clock; the stores' shifts
// and the attendance rows that the time clock records against them.
#include "schema/columns.hpp"
#include "schema/schema.hpp"

namespace schema {

using rt::db::column_type;
using namespace schema::columns;

namespace {

// The shifts of each store, with their start and end times as "hh:mm" (or
// "hhmm"), written by the back office and read by the time clock.
void add_yg_ban(rt::db::table_registry& registry) {
    registry.add({
        .name = "yg_ban",
        .comment = "班次",
        .tid = 0,
        .columns = {whole("bh", "编号", false), text("ckdm", 30, "店号"), text("bcname", 30, "班次"),
                    text("sbsj", 30, "上班时间"), text("xbsj", 30, "下班时间"), whole("xh", "序号"),
                    money("ts", "天数")},
        .primary_key = {"bh"},
        .indexes = {{.name = "", .columns = {"ckdm"}}},
    });
}

// One row per clock-in, closed by the clock-out that follows: the number is
// the store and POS number (base::key_prefix), the date "yymmdd" and a serial
// of four digits; rows numbered before carry the POS number alone.
void add_yg_kqgl(rt::db::table_registry& registry) {
    registry.add({
        .name = "yg_kqgl",
        .comment = "考勤管理",
        .tid = 0,
        .columns = {text("bh", 30, "编号", false), text("ygbh", 20, "员工编号"), text("name", 30, "姓名"),
                    text("kqrq", 20, "日期"), text("bc", 50, "班次"), text("sbsj", 15, "上班时间"),
                    text("xbsj", 15, "下班时间"), whole("sxb", "上下班"), money("cdfs", "迟到"),
                    money("ztfs", "早退"), money("jbfs", "加班"), text("ckdm", 30, "店号"),
                    text("pos", 30, "机号"), text("bz", 200, "备注"), money("ts", "天数"),
                    whole("issc", "是否上传"), whole("isdr", "是否导入")},
        .primary_key = {"bh"},
        .indexes = {{.name = "", .columns = {"pos", "kqrq"}},
                    {.name = "", .columns = {"ygbh", "kqrq"}},
                    {.name = "", .columns = {"ckdm", "kqrq"}}},
    });
}

}  // namespace

void add_staff_tables(rt::db::table_registry& registry) {
    registry.add({
        .name = "yg_ygxx",
        .comment = "员工",
        .tid = 0,
        .columns =
            {
                {.name = "ygbh",
                 .type = column_type::text,
                 .length = 20,
                 .nullable = false,
                 .label = "员工编号"},
                {.name = "name", .type = column_type::text, .length = 30, .label = "姓名"},
                {.name = "ckdm", .type = column_type::text, .length = 30, .label = "店号"},
                // The staff kind: "正式", "试用" or "借用".
                {.name = "char1", .type = column_type::text, .length = 10, .label = "类别"},
            },
        .primary_key = {"ygbh"},
        .indexes = {{.name = "", .columns = {"ckdm"}}},
    });
    add_yg_ban(registry);
    add_yg_kqgl(registry);
}

}  // namespace schema
