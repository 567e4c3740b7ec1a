// w_brows_size: the size tools of a browse page, "放大放小" (picture p_zoom,
// opened with the text "zoom": the list shown at 50% to 200% of its design)
// and "调整间距" (picture p_rowheight, opened with "rowheight": the rows 1 to
// 3 times their designed height). Opened with the page's list; OK applies the
// choice.
#pragma once

#include <string>

#include "runtime/ui/command_button.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/drop_down_list_box.hpp"
#include "runtime/ui/static_text.hpp"
#include "runtime/ui/window.hpp"

class w_brows_size : public rt::ui::window {
  public:
    w_brows_size();

    rt::ui::static_text st_1{this, "st_1"};
    rt::ui::drop_down_list_box ddlb_1{this, "ddlb_1"};
    rt::ui::command_button cb_ok{this, "cb_ok"};
    rt::ui::command_button cb_cancel{this, "cb_cancel"};

    rt::ui::datawindow_control* iw_dw = nullptr;  // the page's list, not owned
    bool ib_zoom = true;                          // false: the row height

  protected:
    void open() override;

  private:
    void cb_ok_clicked();
    int designed_height() const;
};
