// w_brows_sort: "排序", the sort tool of a browse page (picture p_sort).
// Opened with the page's list; the user picks up to three of its shown
// columns, each ascending or descending, and OK sorts the list by them.
#pragma once

#include <vector>

#include "modules/base/browse/brows_tools.hpp"
#include "runtime/ui/drop_down_list_box.hpp"
#include "runtime/ui/static_text.hpp"

class w_brows_sort : public base::w_brows_tool {
  public:
    w_brows_sort();

    rt::ui::static_text st_1{this, "st_1"};
    rt::ui::drop_down_list_box ddlb_1{this, "ddlb_1"};
    rt::ui::drop_down_list_box ddlb_4{this, "ddlb_4"};
    rt::ui::static_text st_2{this, "st_2"};
    rt::ui::drop_down_list_box ddlb_2{this, "ddlb_2"};
    rt::ui::drop_down_list_box ddlb_5{this, "ddlb_5"};
    rt::ui::static_text st_3{this, "st_3"};
    rt::ui::drop_down_list_box ddlb_3{this, "ddlb_3"};
    rt::ui::drop_down_list_box ddlb_6{this, "ddlb_6"};

  protected:
    void wf_open() override;
    void wf_ok() override;

  private:
    std::vector<int> il_columns;  // the columns offered, in the order of the lists' entries
};
