// The message form of the viewer and the unread-message pop-up: one copy of
// a message, nothing in it editable. Sender, recipient, subject and content
// (a box three lines high), the date and time of sending, the responsible
// person, whether a reply is asked (是/否) with its deadline (white when a
// reply is asked, grey otherwise) and the remark.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/message/dw/objects.hpp"

namespace message_lib {

rt::dw::dw_object dw_message_display() {
    rt::dw::dw_object d;
    d.name = "dw_message_display";
    d.sort = "bh A";
    d.style = rt::dw::presentation::freeform;
    auto m = message_columns({"bh", "sjr", "fjr", "zt", "nr", "rq", "sj", "at", "tag", "bz", "zrr", "sfhf",
                              "hfqx", "hfzt", "hfrq", "hfsj", "obh"},
                             4099);
    d.select = m.select;
    d.columns = std::move(m.columns);
    for (auto& c : d.columns) c.protect = true;
    const form_field fields[] = {
        {"fjr", "发 件 人：", 400, 12, 1255, 64, 10},    {"sjr", "收 件 人：", 400, 100, 1255, 64, 20},
        {"zt", "主    题：", 400, 188, 1255, 64, 30},    {"nr", "内    容：", 400, 276, 1255, 196, 40},
        {"rq", "日    期：", 400, 496, 440, 64, 50},     {"sj", "发送时间：", 1215, 496, 440, 64, 60},
        {"zrr", "指定责任人：", 400, 584, 1255, 64, 70}, {"sfhf", "是否回复：", 400, 672, 440, 64, 80},
        {"hfqx", "回复期限：", 1215, 672, 440, 64, 90},  {"bz", "备    注：", 400, 760, 1255, 196, 100}};
    place_fields(d, fields);
    colour_deadline(d);
    d.detail_height = 980;
    d.update = {.table = "sys_message", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    return d;
}

}  // namespace message_lib
