// w_brows_graph: "制作统计图", the chart tool of a browse page (picture
// p_graph). Opened with the page's list; it sums a numeric column of the
// listed rows (or counts the rows) for each value of a text column and shows
// the sums as a bar chart or a pie.
#pragma once

#include <vector>

#include "runtime/ui/command_button.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/drop_down_list_box.hpp"
#include "runtime/ui/graph.hpp"
#include "runtime/ui/radio_button.hpp"
#include "runtime/ui/static_text.hpp"
#include "runtime/ui/window.hpp"

class w_brows_graph : public rt::ui::window {
  public:
    w_brows_graph();

    rt::ui::static_text st_1{this, "st_1"};
    rt::ui::drop_down_list_box ddlb_1{this, "ddlb_1"};
    rt::ui::static_text st_2{this, "st_2"};
    rt::ui::drop_down_list_box ddlb_2{this, "ddlb_2"};
    rt::ui::radio_button rb_1{this, "rb_1"};
    rt::ui::radio_button rb_2{this, "rb_2"};
    rt::ui::command_button cb_draw{this, "cb_draw"};
    rt::ui::command_button cb_close{this, "cb_close"};
    rt::ui::graph gr_1{this, "gr_1"};

    rt::ui::datawindow_control* iw_dw = nullptr;  // the page's list, not owned

    // Draws the chart of the columns chosen.
    void wf_draw();

  protected:
    void open() override;

  private:
    std::vector<int> il_categories;  // text columns offered, in list order
    std::vector<int> il_values;      // numeric columns offered after "（行数）"
};
