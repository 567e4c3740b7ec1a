/*
 * Opens one message copy for reading: view_current passes on the number in a list's current row,
 * and open() retrieves the copy by that number and completes the title.
 */
#include "modules/message/w_message_display.hpp"

#include "modules/message/message_form.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

namespace message_lib {

void view_current(const rt::dw::datawindow& list, ui::window* owner) {
    long row = list.get_row();
    if (row < 1) return;
    ui::open_with_parm("w_message_display", rt::trim(list.get_item(row, "bh").string_or("")), owner);
}

}  // namespace message_lib

w_message_display::w_message_display() : window("w_message_display", ui::window_type::response) {
    message_lib::set_up_window(*this, "沟通信息查看", 2263, 1180);
    message_lib::place_form(gb_1, dw_1, "dw_message_display", 990);
    dw_1.set_read_only(true);
    message_lib::cancel_button(cb_cancel, "关闭(&C)", 1824, 32, 20);
    message_lib::set_fonts(*this);
}

void w_message_display::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
    iw_bh = ui::message().string_parm;
    dw_1.set_transaction(sqlca);
    dw_1.add_condition("bh = ?", {iw_bh});
    long rows = dw_1.retrieve();
    // A copy deleted since the list was read leaves the window open with an empty form and its
    // plain title.
    if (rows < 1) return;
    // The title follows the sender, whichever copy and folder it came from.
    const std::string sender = rt::upper(dw_1.get_item(rows, "fjr").string_or(""));
    const std::string me = rt::upper(gs_username);
    // Testing for an empty sender keeps two empty names from matching as "sent by me"; such a copy
    // is titled as received.
    set_title(std::string(!sender.empty() && sender == me ? "\"发件箱\"" : "\"收件箱\"") + title());
}
