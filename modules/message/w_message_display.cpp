#include "modules/message/w_message_display.hpp"

#include "modules/message/w_message_send.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

namespace message_lib {

void place_message_form(ui::group_box& gb, ui::datawindow_control& dw) {
    gb.place(37, 8, 1733, 1060);
    dw.place(64, 60, 1673, 990);
    dw.set_dataobject("dw_message_display");
    dw.border = false;
    dw.vscroll_bar = false;
    dw.live_scroll = true;
    dw.set_read_only(true);
    dw.set_tab_order(10);
}

void view_current(const rt::dw::datawindow& list, ui::window* owner) {
    long row = list.get_row();
    if (row < 1) return;
    ui::open_with_parm("w_message_display", rt::trim(list.get_item(row, "bh").string_or("")), owner);
}

}  // namespace message_lib

w_message_display::w_message_display() : window("w_message_display", ui::window_type::response) {
    set_title("沟通信息查看");
    place(0, 0, 2263, 1180);
    set_background_color(message_lib::button_face);
    message_lib::place_message_form(gb_1, dw_1);
    cb_cancel.place(1824, 32, 357, 96);
    cb_cancel.set_text("关闭(&C)");
    cb_cancel.set_cancel(true);
    cb_cancel.set_tab_order(20);
    for (ui::control* c : controls()) c->set_font({.face = "宋体", .size = 9});
    cb_cancel.clicked = [this] { ui::close(*this); };
}

void w_message_display::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
    iw_bh = ui::message().string_parm;
    dw_1.set_transaction(sqlca);
    dw_1.add_condition("bh = ?", {iw_bh});
    long rows = dw_1.retrieve();
    if (rows < 1) return;
    // The title follows the sender, whichever copy and folder it came from.
    const std::string sender = rt::upper(dw_1.get_item(rows, "fjr").string_or(""));
    const std::string me = rt::upper(gs_username);
    set_title(std::string(!sender.empty() && sender == me ? "\"发件箱\"" : "\"收件箱\"") + title());
}
