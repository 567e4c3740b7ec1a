/*
 * Lays out the sign-in window and checks the name and password against sys_user. OK reads the
 * user's row, has the stored hash verified and fills the user globals only on a match; a refusal
 * returns with the window still open for another try. base::sign_in learns the outcome from the
 * text given to close_with_return. The globals outlive the window: w_unlock later checks against
 * the gs_password set here.
 */
#include "modules/base/signin/w_login.hpp"

#include "modules/base/signin/password.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/keys.hpp"
#include "runtime/ui/message_box.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

w_login::w_login() : window("w_login", ui::window_type::response) {
    set_title("用户登录");
    place(0, 0, 1500, 820);
    st_company.place(60, 40, 1380, 80);
    st_company.set_align(ui::alignment::center);
    st_company.set_font({.face = "", .size = 12, .bold = true});
    st_1.place(60, 212, 380, 64);
    st_1.set_text("用户名：");
    st_1.set_align(ui::alignment::right);
    sle_username.place(460, 200, 880, 84);
    sle_username.set_tab_order(10);
    st_2.place(60, 352, 380, 64);
    st_2.set_text("密  码：");
    st_2.set_align(ui::alignment::right);
    sle_password.place(460, 340, 880, 84);
    sle_password.set_tab_order(20);
    sle_password.password = true;
    cb_ok.place(560, 560, 360, 100);
    cb_ok.set_text("确定(&O)");
    cb_ok.set_default(true);
    cb_ok.set_tab_order(30);
    cb_cancel.place(980, 560, 360, 100);
    cb_cancel.set_text("取消(&C)");
    cb_cancel.set_cancel(true);
    cb_cancel.set_tab_order(40);

    // Enter in the user name goes on to the password, as Enter goes on from
    // field to field in the other windows; Enter in the password signs in.
    sle_username.keydown = [this](int key, int) -> long {
        // 1 reports the key as handled, so that Enter here does not also press the default button;
        // other keys are left to their usual handling.
        if (key != ui::key::enter) return 0;
        sle_password.set_focus();
        return 1;
    };
    cb_ok.clicked = [this] { cb_ok_clicked(); };
    cb_cancel.clicked = [this] { ui::close(*this); };
}

void w_login::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
    // gs_company stays empty when no store row could be read, and the general title stands in for
    // it.
    st_company.set_text(gs_company.empty() ? "服装分销管理系统" : gs_company);
    sle_username.set_focus();
}

void w_login::cb_ok_clicked() {
    const std::string title = box_title();
    // Only the name is trimmed. Blanks in the password count, as they go into the hash.
    const std::string name = rt::trim(sle_username.text());
    if (name.empty()) {
        ui::message_box(title, "用户名不能为空，请重新输入!!!", ui::icon::exclamation);
        sle_username.set_focus();
        return;
    }
    std::vector<rt::value> row;
    // The columns are read by position below, so a change of their order must be made in both
    // places. The name is bound as a parameter, so a quote in it stays data.
    long rc = sqlca.select_into(
        "SELECT username, truename, password, userstatus, module, userright FROM sys_user WHERE username = ?",
        {name}, row);
    // A failed query has no row to read, so it must leave here. The next test asks for "not found"
    // before it touches row[2] for the same reason.
    if (rc == rt::db::sql_error) {
        ui::message_box(title, "数据库错误：" + sqlca.sqlerrtext, ui::icon::exclamation);
        return;
    }
    // One message for an unknown name and a wrong password: the window does
    // not tell which names exist.
    if (rc == rt::db::sql_not_found || !base::verify_password(sle_password.text(), row[2].string_or(""))) {
        ui::message_box(title, "用户名或密码错误，请重新输入!!!", ui::icon::exclamation);
        sle_password.set_text("");
        sle_password.set_focus();
        return;
    }
    // Taken from the row, not from the field: gs_username gets the spelling of the table even
    // where the user typed another case.
    gs_username = row[0].string_or("");
    gs_truename = row[1].string_or("");
    gs_password = row[2].string_or("");
    gs_userstatus = row[3].string_or("");
    gs_module = row[4].string_or("");
    gs_userright = row[5].string_or("");
    // The typed password is cleared on success too; only its stored form lives on, in gs_password.
    sle_password.set_text("");
    ui::close_with_return(*this, "success");
}
