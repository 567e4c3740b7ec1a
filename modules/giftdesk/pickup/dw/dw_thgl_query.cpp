/*
 * Defines the updatable free form over kc_thgl and registers it by name. One loop turns the field
 * table into columns, and the key, date and update settings are added to the finished columns.
 */
#include "modules/base/dw/dw_columns.hpp"
#include "modules/giftdesk/pickup/dw/objects.hpp"
#include "runtime/dw/registry.hpp"

namespace giftdesk {

rt::dw::dw_object dw_thgl_query() {
    rt::dw::dw_object d;
    d.name = "dw_thgl_query";
    d.sort = "thdh A";
    d.style = rt::dw::presentation::freeform;
    d.select = "SELECT thdh, ckdm, sfmd, jsr, czy, riqi, dcbh FROM kc_thgl";
    struct field {
        const char* column;
        int length;
        const char* label;
    };
    int y = 16, tab = 10;
    // Each field sits 88 below the last, from 16 to 544, with tabs 10 to 70; y ends at 632, which
    // becomes the detail height.
    for (const field& f :
         {field{"thdh", 30, "提货单号："}, field{"ckdm", 30, "店    号："},
          field{"sfmd", 60, "始发地目的地："}, field{"jsr", 30, "经 手 人："}, field{"czy", 30, "操 作 员："},
          field{"riqi", 30, "日    期："}, field{"dcbh", 30, "调出编号："}}) {
        rt::dw::column_def c = base::text_column(f.column, f.length, f.label);
        base::place_field(c, 420, y, 600, tab);
        base::drop_down(c, "dw_alone_record", "pbc_cmnt", "pbc_cmnt");
        d.columns.push_back(std::move(c));
        y += 88;
        tab += 10;
    }
    // Looked up by name, so this has to follow the loop that adds the columns.
    d.column("thdh")->key = true;
    d.column("riqi")->edit.date_text = true;  // a day typed as one, kept as yyyymmdd
    // Rows are matched by thdh alone, so a change made by someone else since the read does not
    // stop the update.
    d.update = {.table = "kc_thgl", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    d.detail_height = y;
    return d;
}

void register_pickup_objects() {
    rt::dw::register_object(dw_thgl_query());
}

}  // namespace giftdesk
