/*
 * Holds the till's lock window open until the signed-in user's password is typed. OK verifies it
 * against gs_password without a database query and sets ib_unlocked, which closequery reads to let
 * a close through. The flag has to be set before the close is asked for, or the window would
 * refuse its own closing.
 */
#include "modules/base/signin/w_unlock.hpp"

#include "modules/base/signin/password.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/message_box.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

w_unlock::w_unlock() : window("w_unlock", ui::window_type::response) {
    set_title("系统锁定");
    control_menu = false;
    place(0, 0, 1600, 760);
    st_1.place(60, 60, 1480, 80);
    st_1.set_align(ui::alignment::center);
    st_1.set_font({.face = "", .size = 12, .bold = true});
    st_2.place(60, 240, 420, 64);
    st_2.set_text("密  码：");
    st_2.set_align(ui::alignment::right);
    sle_password.place(500, 228, 900, 84);
    sle_password.password = true;
    sle_password.set_tab_order(10);
    cb_ok.place(1040, 480, 360, 100);
    cb_ok.set_text("解锁(&O)");
    cb_ok.set_default(true);
    cb_ok.set_tab_order(20);
    cb_ok.clicked = [this] { cb_ok_clicked(); };
}

void w_unlock::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
    st_1.set_text("收银机已锁定，请" + gs_truename + "输入密码解锁");
    sle_password.set_focus();
}

long w_unlock::closequery() {
    // 1 refuses the close, 0 allows it.
    return ib_unlocked ? 0 : 1;
}

void w_unlock::cb_ok_clicked() {
    // Verified before the field is cleared, since the check reads its text. With an empty
    // gs_password no input unlocks, as verify_password refuses a stored form without its four
    // fields.
    const bool right = base::verify_password(sle_password.text(), gs_password);
    sle_password.set_text("");
    if (!right) {
        ui::message_box(box_title(), "密码错误，请重新输入!!!", ui::icon::exclamation);
        sle_password.set_focus();
        return;
    }
    ib_unlocked = true;
    ui::close(*this);
}
