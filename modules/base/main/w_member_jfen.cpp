/*
 * Lays the window out once in the constructor and fills in the card when it opens. Both buttons
 * leave through close_with_return, so the caller learns the choice from the returned text alone.
 */
#include "modules/base/main/w_member_jfen.hpp"

#include "runtime/ui/app.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

w_member_jfen::w_member_jfen() : window("w_member_jfen", ui::window_type::response) {
    set_title("会员积分");
    place(0, 0, 1300, 560);
    st_1.place(60, 92, 340, 64);
    st_1.set_text("会员卡号：");
    st_1.set_align(ui::alignment::right);
    sle_cardno.place(420, 80, 700, 84);
    sle_cardno.set_display_only(true);
    cb_ok.place(300, 300, 360, 100);
    cb_ok.set_text("确定(&O)");
    cb_ok.set_default(true);
    cb_ok.set_tab_order(10);
    cb_cancel.place(720, 300, 360, 100);
    cb_cancel.set_text("取消(&C)");
    cb_cancel.set_cancel(true);
    cb_cancel.set_tab_order(20);
    cb_ok.clicked = [this] { ui::close_with_return(*this, ""); };
    cb_cancel.clicked = [this] { ui::close_with_return(*this, "cancel"); };
}

void w_member_jfen::open() {
    // uo_fun may be null; the window then stays at 0, 0, where the constructor placed it.
    if (uo_fun) uo_fun->f_movetocenter(*this);
    sle_cardno.set_text(ui::message().string_parm);
    cb_ok.set_focus();
}
