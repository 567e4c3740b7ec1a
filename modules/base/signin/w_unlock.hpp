// w_unlock: the lock window of the point-of-sale program, opened when the
// till has been left alone. It stays in front of the till's windows until the
// signed-in user types the password: checked against the stored form that the
// login kept (gs_password), as the login window checks it. It has no close
// box; a close asked for otherwise (Esc, the system) is refused while locked.
#pragma once

#include "runtime/ui/command_button.hpp"
#include "runtime/ui/single_line_edit.hpp"
#include "runtime/ui/static_text.hpp"
#include "runtime/ui/window.hpp"

class w_unlock : public rt::ui::window {
  public:
    w_unlock();

    rt::ui::static_text st_1{this, "st_1"};
    rt::ui::static_text st_2{this, "st_2"};
    rt::ui::single_line_edit sle_password{this, "sle_password"};
    rt::ui::command_button cb_ok{this, "cb_ok"};

  protected:
    void open() override;
    long closequery() override;

  private:
    void cb_ok_clicked();
    bool ib_unlocked = false;
};
