/*
 * Builds a captioned size panel and refits its grid on request; nothing here reacts to a new panel
 * size, so of_fit_grid has to be called after each change.
 */
#include "modules/order/arrival/uo_order_mx.hpp"

#include <algorithm>

namespace ui = rt::ui;

uo_order_mx::uo_order_mx(ui::object* parent, std::string name) : user_object(parent, std::move(name)) {
    set_class_name("uo_order_mx");
    set_size(2871, 740);
    set_background_color(title_colour);
    st_1.place(14, 16, 402, 48);
    st_1.set_text("采购尺码明细");
    st_1.set_font({.face = "宋体", .size = 9, .bold = true});
    st_1.set_text_color(ui::rgb(255, 255, 255));
    st_1.set_background_color(title_colour);
    // 664 is the panel's 740 less grid_top, the height of_fit_grid would give.
    dw_1.place(0, grid_top, 2871, 664);
    dw_1.set_dataobject("dw_order_cmmx");
    dw_1.set_title("采购尺码明细");
    dw_1.hscroll_bar = true;
    dw_1.vscroll_bar = true;
    dw_1.hsplit_scroll = true;
    // The grid keeps a plain white page under the panel's coloured strip.
    dw_1.set_background_color(ui::rgb(255, 255, 255));
    dw_1.set_text_color(ui::rgb(0, 0, 0));
}

void uo_order_mx::of_fit_grid() {
    dw_1.place(dw_1.x(), grid_top, width(), std::max(0, height() - grid_top));
}
