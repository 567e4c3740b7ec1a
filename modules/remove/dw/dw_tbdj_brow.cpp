// The list of warehouse transfers: every kc_tbdj row, the columns side by side
// under their headers. Store codes and dates show as stored. Deleting a row and
// updating deletes the transfer's header row by its number.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/remove/dw/brow_objects.hpp"
#include "runtime/dw/registry.hpp"

namespace remove_lib {

rt::dw::dw_object dw_tbdj_brow() {
    rt::dw::dw_object d;
    d.name = "dw_tbdj_brow";
    d.sort = "tbbh A";
    d.style = rt::dw::presentation::grid;
    d.select = "SELECT tbbh, ckc, rkc, tbrq, jsr, bz FROM kc_tbdj";
    d.columns = {base::text_column("tbbh", 30, "调拔单号"), base::text_column("ckc", 30, "出 库 仓"),
                 base::text_column("rkc", 30, "入 库 仓"),  base::text_column("tbrq", 30, "调拔日期"),
                 base::text_column("jsr", 30, "经 手 人"),  base::text_column("bz", 32766, "备注")};
    d.column("tbbh")->key = true;
    const int widths[] = {480, 300, 300, 300, 300, 800};
    base::side_by_side(d, widths);
    d.update = {.table = "kc_tbdj", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    d.complete_layout();
    return d;
}

void register_brow_objects() {
    for (auto make : {dw_tbdj_brow, dw_tbsp_brow, dw_tbdj_query}) rt::dw::register_object(make());
}

}  // namespace remove_lib
