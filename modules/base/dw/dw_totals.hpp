// Makers of the totals that the lists and entry grids show: a column's sum
// under it in the summary band, and the size-row grids with their totals.
// Many objects show the same totals the same way, so they are made here once
// beside the column makers.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "modules/base/dw/dw_columns.hpp"
#include "runtime/core/value.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/dw/dw_object.hpp"
#include "runtime/dw/row_view.hpp"

namespace base {

// A summary field under `under`: the sum of its column over the rows in view
// (a null counts as 0), a money sum for a money column and a whole one
// otherwise, shown in the column's own format.
inline rt::dw::computed_def column_total(const char* name, const rt::dw::column_def& under) {
    const bool money = under.type == rt::value_type::decimal;
    return {
        .name = name,
        .summary = true,
        .row_expr = {},
        .summary_expr =
            [column = under.name, money](const rt::dw::datastore& ds) {
                int c = ds.column_index(column);
                if (money) {
                    rt::decimal sum;
                    for (long r = 1; r <= ds.row_count(); ++r) sum += ds.get_item(r, c).decimal_or(0);
                    return rt::value(sum);
                }
                std::int64_t sum = 0;
                for (long r = 1; r <= ds.row_count(); ++r) sum += ds.get_item(r, c).long_or(0);
                return rt::value(sum);
            },
        .format = under.format,
        .box = {
            .band = rt::dw::band::summary, .x = under.box.x, .y = 4, .width = under.box.width, .height = 64}};
}

// The label "合  计" in the summary band, left of the totals.
inline rt::dw::text_def total_label(const char* name, int x, int width) {
    return {.name = name,
            .text = "合  计",
            .box = {.band = rt::dw::band::summary, .x = x, .y = 4, .width = width, .height = 64}};
}

// The sum of a whole-number column over the rows in view, in the summary
// band at `x`.
inline rt::dw::computed_def slot_total(std::string name, std::string column, int x) {
    return {.name = std::move(name),
            .summary = true,
            .row_expr = {},
            .summary_expr =
                [column = std::move(column)](const rt::dw::datastore& ds) {
                    std::int64_t sum = 0;
                    for (long r = 1; r <= ds.row_count(); ++r) sum += ds.get_item(r, column).long_or(0);
                    return rt::value(sum);
                },
            .format = "",
            .box = {.band = rt::dw::band::summary, .x = x, .y = 4, .width = 150, .height = 64}};
}

// The size-row grids of every transfer lay out alike: the colour, the twenty
// size slots side by side (added as whole-number columns headed by their
// number unless the object has them already), and the row total heji headed
// "合计". With `totals`, each slot and heji has its sum over the rows in view
// in the summary band.
inline void lay_out_size_grid(rt::dw::dw_object& d, bool totals) {
    d.column("color")->box = {.band = rt::dw::band::detail, .x = 10, .y = 4, .width = 240, .height = 64};
    int x = 260;
    for (int n = 1; n <= size_slot_count; ++n, x += 160) {
        if (!d.column(slot(n))) d.columns.push_back(long_column(slot(n), "尺码" + slot(n).substr(2)));
        d.column(slot(n))->box = {.band = rt::dw::band::detail, .x = x, .y = 4, .width = 150, .height = 64};
        if (totals) d.computed.push_back(slot_total("compute_" + std::to_string(n), slot(n), x));
    }
    d.computed.push_back({.name = "heji",
                          .summary = false,
                          .row_expr =
                              [](const rt::dw::row_view& r) {
                                  std::int64_t sum = 0;
                                  for (int n = 1; n <= size_slot_count; ++n) sum += r.get(slot(n)).long_or(0);
                                  return rt::value(sum);
                              },
                          .summary_expr = {},
                          .format = "",
                          .box = {.band = rt::dw::band::detail, .x = x, .y = 4, .width = 180, .height = 64}});
    if (totals) d.computed.push_back(slot_total("compute_21", "heji", x));
    d.texts = {{.name = "heji_t",
                .text = "合计",
                .box = {.band = rt::dw::band::header, .x = x, .y = 4, .width = 180, .height = 64}}};
}

}  // namespace base
