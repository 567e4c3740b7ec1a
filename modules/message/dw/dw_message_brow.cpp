// The message list: one row per copy of a message, every column of
// sys_message, no WHERE and no order of its own (the mailbox, the overdue list
// and the page add their conditions). The user sees the names, subject,
// content, date and time, responsible person, whether a reply is asked and by
// when, the remark and the reply state with its date and time; dates and times
// as yyyy-mm-dd and hh:mm:ss, the two flags as 是/否 and 已回复/未回复.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/message/dw/objects.hpp"

namespace message_lib {

rt::dw::dw_object dw_message_brow() {
    rt::dw::dw_object d;
    d.name = "dw_message_brow";
    d.sort = "bh A";
    d.style = rt::dw::presentation::grid;
    auto m = message_columns({"bh", "sjr", "fjr", "zt", "nr", "rq", "sj", "at", "tag", "zrr", "sfhf", "hfqx",
                              "hfzt", "hfrq", "hfsj", "bz", "obh"},
                             32766);
    d.select = m.select;
    d.columns = std::move(m.columns);
    for (const char* hidden : {"bh", "at", "tag", "obh"}) d.column(hidden)->visible = false;
    d.column("obh")->updatable = false;
    const std::pair<const char*, int> shown[] = {
        {"sjr", 260},  {"fjr", 260},  {"zt", 500}, {"nr", 800},   {"rq", 280},   {"sj", 240},  {"zrr", 300},
        {"sfhf", 300}, {"hfqx", 280}, {"bz", 500}, {"hfzt", 260}, {"hfrq", 280}, {"hfsj", 240}};
    base::side_by_side(d, shown);
    d.update = {.table = "sys_message", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    d.complete_layout();
    return d;
}

}  // namespace message_lib
