// Size rows of a transfer out: the colour and the pieces of each of twenty
// sizes, a row total heji, and per size and overall the totals of the rows in
// view (the pane shows one line's rows at a time).
#include "modules/base/dw/dw_columns.hpp"
#include "modules/remove/dw/dcsp_objects.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/dw/row_view.hpp"

namespace remove_lib {

namespace {

using base::slot;

rt::dw::computed_def summary(std::string name, std::function<rt::value(const rt::dw::datastore&)> f, int x) {
    return {.name = std::move(name),
            .summary = true,
            .row_expr = {},
            .summary_expr = std::move(f),
            .format = "",
            .box = {.band = rt::dw::band::summary, .x = x, .y = 4, .width = 150, .height = 64}};
}

std::int64_t column_total(const rt::dw::datastore& ds, const std::string& column) {
    std::int64_t sum = 0;
    for (long r = 1; r <= ds.row_count(); ++r) sum += ds.get_item(r, column).long_or(0);
    return sum;
}

}  // namespace

rt::dw::dw_object dw_dcsp_spmx() {
    rt::dw::dw_object d;
    d.name = "dw_dcsp_spmx";
    d.style = rt::dw::presentation::grid;
    d.select = "SELECT bh, dcbh, dcrq, mxbh, ckdm, barcode, color" + base::slot_list() +
               " FROM kc_dcmx WHERE dcbh = :ls_dcbh ORDER BY bh";
    d.arguments = {{"ls_dcbh", rt::value_type::string}};
    d.columns = {base::text_column("bh", 30),           base::text_column("dcbh", 30),
                 base::text_column("dcrq", 30),         base::text_column("mxbh", 30),
                 base::text_column("ckdm", 30),         base::text_column("barcode", 30),
                 base::text_column("color", 20, "颜色")};
    for (const char* hidden : {"bh", "dcbh", "dcrq", "mxbh", "ckdm", "barcode"})
        d.column(hidden)->visible = false;
    d.column("bh")->key = true;
    d.column("color")->box = {.band = rt::dw::band::detail, .x = 10, .y = 4, .width = 240, .height = 64};
    int x = 260;
    for (int n = 1; n <= 20; ++n, x += 160) {
        d.columns.push_back(base::long_column(slot(n), "尺码" + slot(n).substr(2)));
        d.columns.back().box = {.band = rt::dw::band::detail, .x = x, .y = 4, .width = 150, .height = 64};
        d.computed.push_back(summary(
            "compute_" + std::to_string(n),
            [n](const rt::dw::datastore& ds) { return rt::value(column_total(ds, slot(n))); }, x));
    }
    d.computed.push_back({.name = "heji",
                          .summary = false,
                          .row_expr =
                              [](const rt::dw::row_view& r) {
                                  std::int64_t sum = 0;
                                  for (int n = 1; n <= 20; ++n) sum += r.get(slot(n)).long_or(0);
                                  return rt::value(sum);
                              },
                          .summary_expr = {},
                          .format = "",
                          .box = {.band = rt::dw::band::detail, .x = x, .y = 4, .width = 180, .height = 64}});
    d.computed.push_back(summary(
        "compute_21", [](const rt::dw::datastore& ds) { return rt::value(column_total(ds, "heji")); }, x));
    d.texts = {{.name = "heji_t",
                .text = "合计",
                .box = {.band = rt::dw::band::header, .x = x, .y = 4, .width = 180, .height = 64}}};
    d.summary_height = 72;
    d.update = {.table = "kc_dcmx", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    return d;
}

}  // namespace remove_lib
