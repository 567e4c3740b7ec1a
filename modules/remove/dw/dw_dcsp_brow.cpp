// The goods lines of one transfer out (kc_dcsp rows of the number ls_dcbh),
// with the totals of quantity and value. The line's number, document, store
// and date are carried but not shown; store and date are never written.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/dw_totals.hpp"
#include "modules/remove/dw/dcsp_brow_objects.hpp"
#include "modules/remove/dw/dcsp_objects.hpp"

namespace remove_lib {

rt::dw::dw_object dw_dcsp_brow() {
    rt::dw::dw_object d;
    d.name = "dw_dcsp_brow";
    d.sort = "mxbh A";
    d.style = rt::dw::presentation::grid;
    d.select = std::string("SELECT ") + dcsp_line_list + " FROM kc_dcsp WHERE kc_dcsp.dcbh = :ls_dcbh";
    d.arguments = {{"ls_dcbh", rt::value_type::string}};
    d.columns = dcsp_line_columns();
    auto col = [&d](const char* n) -> rt::dw::column_def& { return *d.column(n); };
    for (const char* carried : {"mxbh", "dcbh", "ckdm", "dcrq"}) col(carried).visible = false;
    for (const char* fixed : {"ckdm", "dcrq"}) col(fixed).updatable = false;
    const std::pair<const char*, int> shown[] = {{"barcode", 400}, {"sphh", 300},  {"name", 500},
                                                 {"unit", 150},    {"brand", 250}, {"amount", 250},
                                                 {"money", 300},   {"bz", 600}};
    base::side_by_side(d, shown);
    d.texts = {base::total_label("t_total", 9, 400)};
    d.computed = {base::column_total("compute_1", col("amount")),
                  base::column_total("compute_2", col("money"))};
    d.summary_height = 72;
    d.update = {.table = "kc_dcsp", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    d.complete_layout();
    return d;
}

}  // namespace remove_lib
