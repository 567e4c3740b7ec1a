// w_brows_goto: "定位", the go-to of a browse page's list (Ctrl+G). Opened
// with the list as the object parameter; OK makes the row of the number typed
// current and shows it, a number outside the list is refused with a message.
// Cancel leaves the list as it was.
#pragma once

#include "runtime/ui/command_button.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/single_line_edit.hpp"
#include "runtime/ui/static_text.hpp"
#include "runtime/ui/window.hpp"

class w_brows_goto : public rt::ui::window {
  public:
    w_brows_goto();

    rt::ui::static_text st_1{this, "st_1"};
    rt::ui::single_line_edit sle_row{this, "sle_row"};
    rt::ui::command_button cb_ok{this, "cb_ok"};
    rt::ui::command_button cb_cancel{this, "cb_cancel"};

    rt::ui::datawindow_control* iw_dw = nullptr;  // the page's list, not owned

  protected:
    void open() override;

  private:
    void cb_ok_clicked();
};
