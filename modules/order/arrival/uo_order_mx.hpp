// uo_order_mx: a size panel of the arrival page: the caption st_1 (white bold
// text on the active title colour, at the panel's top left) over the grid
// dw_1 (uo_dwsort, dw_order_cmmx, scroll bars both ways), which starts 76
// units below the panel's top and spans its width. The page sets the caption,
// the grid's object and the sizes; the grid stays as high as the panel less
// 76 (uo_order_mx::grid_top) because the page sets it so after every change.
#pragma once

#include <string>

#include "modules/base/controls/uo_dwsort.hpp"
#include "runtime/ui/static_text.hpp"
#include "runtime/ui/user_object.hpp"

class uo_order_mx : public rt::ui::user_object {
  public:
    static constexpr int grid_top = 76;
    // The colour of an active window's title bar, the panel's background.
    static constexpr long title_colour = rt::ui::rgb(10, 36, 106);

    uo_order_mx(rt::ui::object* parent, std::string name);

    // Created in this order.
    rt::ui::static_text st_1{this, "st_1"};
    uo_dwsort dw_1{this, "dw_1"};

    // The grid as high as the panel less grid_top (never negative), as wide
    // as the panel.
    void of_fit_grid();
};
