// w_thgl_ygxz: the staff chooser, a small modal window that asks who
// collected ("提") or delivered ("送") a note's goods. The opener passes the
// word; the window gives back the chosen name, or "" when the user cancels
// or closes it. A staff number typed into the field puts that staff
// member's name there; any other non-empty text is taken as it stands, since
// the one who collects need not be on the staff list. It writes nothing.
#pragma once

#include <string>

#include "runtime/ui/command_button.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/group_box.hpp"
#include "runtime/ui/window.hpp"

class w_thgl_ygxz : public rt::ui::window {
  public:
    w_thgl_ygxz();

    rt::ui::datawindow_control dw_1{this, "dw_1"};
    rt::ui::command_button cb_yes{this, "cb_yes"};
    rt::ui::command_button cb_cancel{this, "cb_cancel"};
    rt::ui::group_box gb_1{this, "gb_1"};

    // The opener's word, without blanks around it.
    std::string iw_obj;

  protected:
    void open() override;

  private:
    void cb_yes_clicked();
    void dw_1_editchanged(const std::string& data);
};
