/*
 * Draws a bar from two empty texts that show only their background colours; there is no SELECT and
 * no column, and the header height is 0, so the detail band carries it all.
 */
#include "modules/base/dw/objects.hpp"

namespace base::dw {

rt::dw::dw_object dw_title_bar() {
    rt::dw::dw_object d;
    d.name = "dw_title_bar";
    d.style = rt::dw::presentation::freeform;
    d.header_height = 0;
    d.detail_height = 96;
    d.texts.push_back({.name = "p_2",
                       .text = "",
                       .box = {.band = rt::dw::band::detail, .x = 46, .y = 8, .width = 3317, .height = 80},
                       .visible = true,
                       .background = 0xA05000});
    // Starts where the first strip ends, 46 + 3317 = 3363, so the two meet without a gap.
    d.texts.push_back({.name = "p_3",
                       .text = "",
                       .box = {.band = rt::dw::band::detail, .x = 3363, .y = 8, .width = 40, .height = 80},
                       .visible = true,
                       .background = 0xC08040});
    return d;
}

}  // namespace base::dw
