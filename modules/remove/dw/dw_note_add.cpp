// The entry form of one note: its sixteen columns as labelled fields in two
// columns, the store, route, handler and operator as drop-downs, the pieces
// as a number, the marking's fields shown but never typed into (only the
// marking on the page sets them); the trips, POS number and transfer number
// are carried, not shown.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/remove/dw/note_objects.hpp"

namespace remove_lib {

namespace {

using base::drop_down;
using base::place_field;

constexpr int left = 420, right = 1340, wide = 520;

}  // namespace

rt::dw::dw_object dw_note_add(const note_kind& k) {
    rt::dw::dw_object d;
    d.name = k.add_object;
    d.style = rt::dw::presentation::freeform;
    std::string list;
    d.columns = note_columns(k);
    for (const auto& c : d.columns) list += (list.empty() ? "" : ", ") + c.name;
    d.select = "SELECT " + list + " FROM " + k.table + " WHERE " + k.number + " = :ls_" + k.number;
    d.arguments = {{"ls_" + k.number, rt::value_type::string}};
    auto col = [&d](const std::string& n) -> rt::dw::column_def& { return *d.column(n); };

    struct field {
        std::string column;
        std::string label;
        int x, y, width, tab;
    };
    const field fields[] = {
        {k.number, k.number_caption + "：", left, 16, wide, 10},
        {"ckdm", "店   号：", right, 16, wide, 20},
        {"amount", "件数：", left, 104, 238, 30},
        {"sfmd", "始发地目的地：", right, 104, wide, 40},
        {"jsr", "经 手 人：", left, 192, wide, 50},
        {"czy", "操 作 员：", right, 192, wide, 60},
        {"riqi", "日    期：", left, 280, 430, 70},
        {"times", "时    间：", right, 280, wide, 80},
        {k.flag, k.flag_caption + "：", left, 368, 238, 0},
        {k.person, k.person_label, right, 368, wide, 0},
        {k.person_date, k.person_date_caption + "：", left, 456, wide, 0},
        {k.person_time, k.person_time_caption + "：", right, 456, wide, 0},
        {"bz", "备    注：", left, 544, right + wide - left, 90},
    };
    for (const field& f : fields) {
        col(f.column).header = f.label;
        place_field(col(f.column), f.x, f.y, f.width, f.tab);
    }
    for (const std::string& hidden : {std::string("cs"), std::string("pos"), k.transfer}) {
        col(hidden).visible = false;
        col(hidden).tab_order = 0;
    }
    for (const std::string& marking : {k.flag, k.person, k.person_date, k.person_time})
        col(marking).protect = true;

    col("amount").initial = rt::value(1L);
    col("amount").edit.kind = rt::dw::edit_kind::edit_mask;
    col("amount").edit.mask = "#########";
    col("amount").edit.spin_min = 1;
    col("amount").edit.spin_max = 999999;
    col(k.flag).initial = rt::value(1L);
    col(k.flag).edit.kind = rt::dw::edit_kind::ddlb;
    col(k.flag).edit.codes = {{"是", rt::value(0L)}, {"否", rt::value(1L)}};
    drop_down(col("ckdm"), "dw_cku_list", "ckmc", "ckdm");
    drop_down(col("sfmd"), "dw_sfmd_list", "sfmd", "sfmd");
    drop_down(col("jsr"), "dw_ygxx_list", "name", "name");
    drop_down(col("czy"), "dw_alone_record", "pbc_cmnt", "pbc_cmnt");
    d.update = {.table = k.table, .where = rt::dw::where_mode::key_only, .key_in_place = true};
    d.detail_height = 640;
    return d;
}

}  // namespace remove_lib
