// How the order pages' objects place their columns: each at its own x and
// width in the detail band, and dates held as yyyymmdd shown as yyyy-mm-dd.
#pragma once

#include <initializer_list>
#include <string>

#include "runtime/core/text.hpp"
#include "runtime/dw/dw_object.hpp"
#include "runtime/dw/row_view.hpp"

namespace order_lib {

struct column_place {
    const char* name;
    int x;
    int width;
};

inline void place_columns(rt::dw::dw_object& d, std::initializer_list<column_place> places) {
    for (const column_place& p : places)
        d.column(p.name)->box = {
            .band = rt::dw::band::detail, .x = p.x, .y = 4, .width = p.width, .height = 64};
}

// A date kept as "yyyymmdd" (and so typed as a date) shown as
// yyyy-mm-dd (rt::dashed_day): an empty text shows "--", a null
// nothing.
inline void show_as_date(rt::dw::dw_object& d, const char* name) {
    d.column(name)->format = "yyyy-mm-dd";
    const int at = d.column_index(name);
    d.column(name)->display_expr = [at](const rt::dw::row_view& r) {
        if (r.is_null(at)) return std::string();
        std::string t(r.text(at));
        return rt::dashed_day(t);
    };
}

}  // namespace order_lib
