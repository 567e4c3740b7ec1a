// w_brows_font: "设置字体", the font tool of a browse page (picture p_font).
// Opened with the page's list; the user picks a face, a size in points and
// bold, and OK sets the list's font.
#pragma once

#include "runtime/ui/check_box.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/drop_down_list_box.hpp"
#include "runtime/ui/static_text.hpp"
#include "runtime/ui/window.hpp"

class w_brows_font : public rt::ui::window {
  public:
    w_brows_font();

    rt::ui::static_text st_1{this, "st_1"};
    rt::ui::drop_down_list_box ddlb_1{this, "ddlb_1"};
    rt::ui::static_text st_2{this, "st_2"};
    rt::ui::drop_down_list_box ddlb_2{this, "ddlb_2"};
    rt::ui::check_box cbx_1{this, "cbx_1"};
    rt::ui::command_button cb_ok{this, "cb_ok"};
    rt::ui::command_button cb_cancel{this, "cb_cancel"};

    rt::ui::datawindow_control* iw_dw = nullptr;  // the page's list, not owned

  protected:
    void open() override;

  private:
    void cb_ok_clicked();
};
