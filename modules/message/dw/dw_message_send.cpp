// The compose form: one row of sys_message by its number (:ls_bh), every
// column written. The user fills the recipient (a login name from the users'
// list), subject, content, date, responsible person, whether a reply is asked
// (是/否) with its deadline, and the remark; the save fills the rest. The
// deadline can be typed only while a reply is asked, and shows white then,
// grey otherwise. The labels are dark blue but the remark's.
#include "modules/base/dw/colours.hpp"
#include "modules/base/dw/dw_columns.hpp"
#include "modules/message/dw/objects.hpp"
#include "runtime/dw/row_view.hpp"

namespace message_lib {

rt::dw::dw_object dw_message_send() {
    rt::dw::dw_object d;
    d.name = "dw_message_send";
    d.style = rt::dw::presentation::freeform;
    auto m = message_columns({"bh", "sjr", "fjr", "zt", "nr", "rq", "sj", "at", "tag", "zrr", "sfhf", "hfqx",
                              "hfzt", "bz", "hfrq", "hfsj", "obh"},
                             4099);
    d.select = m.select + " WHERE bh = :ls_bh";
    d.arguments = {{"ls_bh", rt::value_type::string}};
    d.columns = std::move(m.columns);
    // The subject and the responsible person take no more than their columns
    // hold: a longer text could never be stored on the network database.
    const form_field fields[] = {{"sjr", "收 件 人：", 302, 12, 1353, 64, 10, 0},
                                 {"zt", "主    题：", 302, 116, 1353, 64, 20, 40},
                                 {"nr", "内    容：", 302, 220, 1353, 196, 30, 4099},
                                 {"rq", "日    期：", 302, 456, 494, 64, 40, 30},
                                 {"zrr", "指定责任人：", 1161, 456, 494, 64, 50, 30},
                                 {"sfhf", "是否回复：", 302, 560, 494, 64, 60, 0},
                                 {"hfqx", "回复期限：", 1161, 560, 494, 64, 70, 0},
                                 {"bz", "备    注：", 302, 664, 1353, 196, 80, 200}};
    place_fields(d, fields);
    // The labels are dark blue, the remark's in the window text's colour.
    for (const form_field& f : fields)
        if (std::string(f.name) != "bz") d.column(f.name)->label_color = base::label_navy;
    base::drop_down(*d.column("sjr"), "dw_user_username", "username", "username");
    d.column("at")->initial = rt::value(0L);
    d.column("sfhf")->initial = rt::value(1L);
    d.column("hfzt")->initial = rt::value(0L);
    const int sfhf = d.column_index("sfhf");
    d.column("hfqx")->protect_expr = [sfhf](const rt::dw::row_view& r) {
        return r.get(sfhf).long_or(0) != 1;
    };
    colour_deadline(d);
    d.detail_height = 880;
    d.update = {.table = "sys_message", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    return d;
}

}  // namespace message_lib
