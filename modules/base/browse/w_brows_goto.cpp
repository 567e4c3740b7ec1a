/*
 * Moves a list to a row whose number the user types. open() takes the list from the message
 * parameter and offers its current row as the first value; the OK handler checks the number
 * against the row count before it moves the list and closes.
 */
#include "modules/base/browse/w_brows_goto.hpp"

#include "runtime/core/convert.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

w_brows_goto::w_brows_goto() : window("w_brows_goto", ui::window_type::response) {
    set_title("定位");
    place(0, 0, 1300, 560);
    st_1.place(60, 92, 400, 64);
    st_1.set_align(ui::alignment::right);
    sle_row.place(480, 80, 600, 84);
    sle_row.set_tab_order(10);
    cb_ok.place(300, 300, 360, 100);
    cb_ok.set_text("确定(&O)");
    cb_ok.set_default(true);
    cb_ok.set_tab_order(20);
    cb_cancel.place(720, 300, 360, 100);
    cb_cancel.set_text("取消(&C)");
    cb_cancel.set_cancel(true);
    cb_cancel.set_tab_order(30);
    cb_ok.clicked = [this] { cb_ok_clicked(); };
    cb_cancel.clicked = [this] { ui::close(*this); };
}

void w_brows_goto::open() {
    iw_dw = dynamic_cast<ui::datawindow_control*>(ui::message().power_object_parm);
    if (uo_fun) uo_fun->f_movetocenter(*this);
    long rows = iw_dw ? iw_dw->row_count() : 0;
    st_1.set_text("行号(1-" + std::to_string(rows) + ")：");
    if (iw_dw && iw_dw->get_row() > 0) sle_row.set_text(std::to_string(iw_dw->get_row()));
    sle_row.set_focus();
}

void w_brows_goto::cb_ok_clicked() {
    // Spaces around the number are dropped first, so " 12 " is accepted as 12.
    std::string typed = rt::trim(sle_row.text());
    std::int64_t row = rt::to_long_or_zero(typed);
    // Turning the number back into text must give what was typed, so "007" (which would come back
    // as "7") and "3x" are refused. With an empty list every number is above the row count. A
    // refusal leaves the window open for another try.
    if (!iw_dw || typed.empty() || std::to_string(row) != typed || row < 1 || row > iw_dw->row_count()) {
        ui::message_box(box_title(), "没有这一行!!!", ui::icon::exclamation);
        sle_row.set_focus();
        return;
    }
    iw_dw->set_row(row);
    iw_dw->set_focus();
    ui::close(*this);
}
