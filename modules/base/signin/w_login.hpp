// w_login: the sign-in window. The user gives a login name and a password;
// OK checks them against sys_user (the name without regard to case, the
// password against its stored salted hash), sets the user globals
// (gs_username, gs_truename, gs_password, gs_userstatus, gs_module,
// gs_userright) and closes with "success". Cancel closes with nothing.
// gs_password gets the stored form, never the typed password.
#pragma once

#include "runtime/ui/command_button.hpp"
#include "runtime/ui/single_line_edit.hpp"
#include "runtime/ui/static_text.hpp"
#include "runtime/ui/window.hpp"

class w_login : public rt::ui::window {
  public:
    w_login();

    rt::ui::static_text st_company{this, "st_company"};
    rt::ui::static_text st_1{this, "st_1"};
    rt::ui::single_line_edit sle_username{this, "sle_username"};
    rt::ui::static_text st_2{this, "st_2"};
    rt::ui::single_line_edit sle_password{this, "sle_password"};
    rt::ui::command_button cb_ok{this, "cb_ok"};
    rt::ui::command_button cb_cancel{this, "cb_cancel"};

  protected:
    void open() override;

  private:
    void cb_ok_clicked();
};
