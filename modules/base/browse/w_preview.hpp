// w_preview: the print preview of a grid. Opened modally with OpenWithParm and
// the grid (a data window) as the object parameter, it shows the grid's rows in
// the grid's own layout (the columns the grid shows, its header texts and
// totals) and prints them on the printer with "打印(&P)"; "关闭(&C)" or Esc
// closes it. It shows the grid's own rows, so nothing is read again and the
// grid is left as it was.
#pragma once

#include "runtime/ui/command_button.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/window.hpp"

class w_preview : public rt::ui::window {
  public:
    w_preview();

    rt::ui::datawindow_control dw_1{this, "dw_1"};
    rt::ui::command_button cb_print{this, "cb_print"};
    rt::ui::command_button cb_close{this, "cb_close"};

  protected:
    void open() override;
    void close() override;

  private:
    rt::dw::datastore* iw_source = nullptr;  // the grid shown, not owned
};
