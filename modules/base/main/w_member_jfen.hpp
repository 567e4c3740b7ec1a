// w_member_jfen: the member points window of the till. Opened with a member's
// card number as its text parameter (empty when the member has none on
// record), it shows the card and hands back "cancel" when the user calls the
// business off, else "" (OK). It records nothing: the points themselves are
// kept by the till's sales, which this system does not do.
#pragma once

#include "runtime/ui/command_button.hpp"
#include "runtime/ui/single_line_edit.hpp"
#include "runtime/ui/static_text.hpp"
#include "runtime/ui/window.hpp"

class w_member_jfen : public rt::ui::window {
  public:
    w_member_jfen();

    rt::ui::static_text st_1{this, "st_1"};
    rt::ui::single_line_edit sle_cardno{this, "sle_cardno"};
    rt::ui::command_button cb_ok{this, "cb_ok"};
    rt::ui::command_button cb_cancel{this, "cb_cancel"};

  protected:
    void open() override;
};
