// w_brows_column: "显示隐藏列", the column tool of a browse page (picture
// p_column). Opened with the page; it lists the columns the page shows and
// those the user hid with it before, each with a check box, and OK shows the
// ticked ones and hides the others. A column the page itself hides (a cost
// column the user may not see) is never offered.
#pragma once

#include <vector>

#include "runtime/ui/command_button.hpp"
#include "runtime/ui/tree_view.hpp"
#include "runtime/ui/window.hpp"

class uo_brows;

class w_brows_column : public rt::ui::window {
  public:
    w_brows_column();

    rt::ui::tree_view tv_1{this, "tv_1"};
    rt::ui::command_button cb_ok{this, "cb_ok"};
    rt::ui::command_button cb_cancel{this, "cb_cancel"};

    uo_brows* iw_page = nullptr;  // not owned

  protected:
    void open() override;

  private:
    void cb_ok_clicked();
    std::vector<std::pair<long, int>> il_items;  // tree item, column
};
