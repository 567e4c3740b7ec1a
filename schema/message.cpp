// Internal messages between the users of a site: sys_message holds one row per
// copy of a message. A message is two rows written together: the sender copy
// (tag "O", obh empty) and the recipient copy (tag "N", "ON" once
// acknowledged; obh the number of its sender copy). Both carry the recipient
// in sjr and the sender in fjr; the reply marks (hfzt, hfrq, hfsj) go on both.
#include "schema/columns.hpp"
#include "schema/schema.hpp"

namespace schema {

using namespace schema::columns;

namespace {

void add_sys_message(rt::db::table_registry& registry) {
    // Login names, as sys_user.username: the mailboxes compare them with the
    // signed-in name in capitals, whatever case they were stored in.
    rt::db::column_def sjr = text("sjr", 40, "收件人");
    sjr.nocase = true;
    rt::db::column_def fjr = text("fjr", 40, "发件人");
    fjr.nocase = true;
    registry.add({
        .name = "sys_message",
        .comment = "沟通信息",
        .tid = 0,
        .columns = {text("bh", 30, "编号", false), sjr, fjr, text("zt", 40, "主题"), text("nr", 0, "内容"),
                    text("rq", 30, "日期"), text("sj", 30, "时间"), whole("at", "是否"),
                    text("tag", 30, "标记"), text("zrr", 30, "指定责任人"), whole("sfhf", "是否需要回复"),
                    text("hfqx", 30, "回复期限"), whole("hfzt", "回复状态"), text("hfrq", 30, "回复日期"),
                    text("hfsj", 30, "回复时间"), text("bz", 0, "备注"), text("obh", 30, "原编号")},
        .primary_key = {"bh"},
        .indexes = {{.name = "", .columns = {"sjr"}},
                    {.name = "", .columns = {"fjr"}},
                    {.name = "", .columns = {"obh"}},
                    {.name = "", .columns = {"tag", "hfqx"}}},
    });
}

}  // namespace

void add_message_tables(rt::db::table_registry& registry) {
    add_sys_message(registry);
}

}  // namespace schema
