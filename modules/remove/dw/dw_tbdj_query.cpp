// A one-record query form over the warehouse transfer header fields, each
// edited through a drop-down on the general code list dw_alone_record.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/remove/dw/brow_objects.hpp"

namespace remove_lib {

rt::dw::dw_object dw_tbdj_query() {
    rt::dw::dw_object d;
    d.name = "dw_tbdj_query";
    d.sort = "tbbh A";
    d.style = rt::dw::presentation::freeform;
    d.select = "SELECT tbbh, ckc, rkc, tbrq, jsr FROM kc_tbdj";
    struct field {
        const char* name;
        const char* label;
    };
    const field fields[] = {{"tbbh", "调拔单号："},
                            {"ckc", "出 库 仓："},
                            {"rkc", "入 库 仓："},
                            {"tbrq", "调拔日期："},
                            {"jsr", "经 手 人："}};
    int y = 20;
    for (const field& f : fields) {
        rt::dw::column_def c = base::text_column(f.name, 30, f.label);
        c.edit.kind = rt::dw::edit_kind::dddw;
        c.edit.dddw_name = "dw_alone_record";
        c.edit.display_column = "pbc_cmnt";
        c.edit.data_column = "pbc_cmnt";
        c.box = {.band = rt::dw::band::detail, .x = 400, .y = y, .width = 600, .height = 72};
        d.columns.push_back(std::move(c));
        y += 96;
    }
    d.column("tbbh")->key = true;
    d.column("tbrq")->edit.date_text = true;  // a day typed as one, kept as yyyymmdd
    d.header_height = 0;
    d.detail_height = y;
    d.update = {.table = "kc_tbdj", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    d.complete_layout();
    return d;
}

}  // namespace remove_lib
