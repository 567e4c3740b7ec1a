/*
 * Shows a grid's rows in a second, read-only data window and prints from there. open() copies the
 * layout and shares the rows of the source; close() ends the sharing. The source must therefore
 * outlive the window.
 */
#include "modules/base/browse/w_preview.hpp"

#include "runtime/ui/app.hpp"
#include "runtime/ui/message_box.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

w_preview::w_preview() : window("w_preview", ui::window_type::response) {
    set_title("打印预览");
    place(0, 0, 3200, 2000);
    const ui::font_spec song{.face = "宋体", .size = 9};
    dw_1.place(18, 16, 3146, 1780);
    dw_1.hscroll_bar = true;
    dw_1.vscroll_bar = true;
    dw_1.set_read_only(true);
    dw_1.set_tab_order(30);
    cb_print.place(2360, 1820, 370, 96);
    cb_print.set_text("打印(&P)");
    cb_print.set_tab_order(10);
    cb_close.place(2790, 1820, 370, 96);
    cb_close.set_text("关闭(&C)");
    cb_close.set_tab_order(20);
    cb_close.set_cancel(true);
    for (ui::command_button* b : {&cb_print, &cb_close}) b->set_font(song);

    cb_print.clicked = [this] {
        // The title goes along with the print call, so a title taken from the grid in open() is
        // used there too.
        if (dw_1.print(title(), true) == -1)
            ui::message_box(box_title(), "打印失败：没有可用的打印机!!!", ui::icon::exclamation);
    };
    cb_close.clicked = [this] { ui::close(*this); };
}

void w_preview::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
    // Cast to datastore, the more general type, so a source that is not a visible control can be
    // previewed too. Only a control has a title to take over, hence the second cast below.
    iw_source = dynamic_cast<rt::dw::datastore*>(ui::message().power_object_parm);
    if (!iw_source) {
        ui::close(*this);
        return;
    }
    auto* grid = dynamic_cast<ui::datawindow_control*>(iw_source);
    if (grid && !grid->title().empty()) set_title(grid->title());
    dw_1.set_definition(iw_source->definition());
    iw_source->share_data(dw_1);
    cb_print.set_focus();
}

void w_preview::close() {
    // The grid keeps its rows; this window only looked at them.
    dw_1.share_data_off();
}
