// w_brows_filter: "过滤", the filter of a browse page's list (Ctrl+F). Opened
// with the list as the object parameter: the user picks one of the list's
// shown columns and types a text; OK keeps in view the rows whose value in that
// column, as text, contains the text, "全部显示" shows every row again. The
// list's row-focus-changed event then runs, so the page follows its new
// current row. Cancel changes nothing.
#pragma once

#include <vector>

#include "runtime/ui/command_button.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/drop_down_list_box.hpp"
#include "runtime/ui/single_line_edit.hpp"
#include "runtime/ui/static_text.hpp"
#include "runtime/ui/window.hpp"

class w_brows_filter : public rt::ui::window {
  public:
    w_brows_filter();

    rt::ui::static_text st_1{this, "st_1"};
    rt::ui::drop_down_list_box ddlb_column{this, "ddlb_column"};
    rt::ui::static_text st_2{this, "st_2"};
    rt::ui::single_line_edit sle_text{this, "sle_text"};
    rt::ui::command_button cb_ok{this, "cb_ok"};
    rt::ui::command_button cb_all{this, "cb_all"};
    rt::ui::command_button cb_cancel{this, "cb_cancel"};

    rt::ui::datawindow_control* iw_dw = nullptr;  // the page's list, not owned

  protected:
    void open() override;

  private:
    void cb_ok_clicked();
    void wf_apply(rt::dw::row_predicate keep);

    std::vector<int> iw_columns;  // column index of each entry of ddlb_column
};
