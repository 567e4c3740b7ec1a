// uo_member_jfdh: the page of the member points exchanges that the tills
// record ("积分兑换记录", module code "H1", which it shares with the gift
// item page). It lists, searches and deletes them, never enters or changes
// them: the add, modify and delete pictures are greyed for good, the edit
// menu offers no record item, and the Delete key (delete right) deletes the
// selected rows. It always shows dw_jfdh_brow, whatever the opener names. The
// query bar searches by store, date, member name and points, every value
// bound, and puts the list's SELECT back after each search.
#pragma once

#include <string>
#include <vector>

#include "modules/base/browse/uo_brows.hpp"
#include "modules/base/controls/uo_hline.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/drop_down_list_box.hpp"
#include "runtime/ui/edit_mask.hpp"
#include "runtime/ui/line.hpp"
#include "runtime/ui/month_calendar.hpp"
#include "runtime/ui/picture_button.hpp"
#include "runtime/ui/single_line_edit.hpp"
#include "runtime/ui/static_text.hpp"

class uo_member_jfdh : public uo_brows {
  public:
    uo_member_jfdh();

    // The query bar, in creation order.
    uo_hline uo_5{this, "uo_5"};
    rt::ui::line ln_1{this, "ln_1"};
    rt::ui::line ln_2{this, "ln_2"};
    rt::ui::static_text st_1{this, "st_1"};
    rt::ui::static_text st_2{this, "st_2"};
    rt::ui::picture_button pb_2{this, "pb_2"};
    rt::ui::picture_button pb_1{this, "pb_1"};
    rt::ui::command_button cb_query{this, "cb_query"};
    rt::ui::drop_down_list_box ddlb_1{this, "ddlb_1"};
    rt::ui::static_text st_5{this, "st_5"};
    rt::ui::single_line_edit sle_2{this, "sle_2"};
    rt::ui::single_line_edit sle_1{this, "sle_1"};
    rt::ui::static_text st_3{this, "st_3"};
    rt::ui::single_line_edit sle_3{this, "sle_3"};
    rt::ui::static_text st_4{this, "st_4"};
    rt::ui::month_calendar ole_1{this, "ole_1"};
    rt::ui::edit_mask em_1{this, "em_1"};

    // The list's SELECT as of_initialize found it, before the opener's condition.
    std::string iw_syntax;
    // Which date box the calendar fills: "1" the start, else the end.
    std::string is_obj = "1";

    void of_initialize(const std::string& ls_dwname, const std::string& ls_where);
    void of_resize();

  private:
    void wf_place_bar();
    void cb_query_clicked();
    void wf_retrieve();
    long dw_1_rbuttondown();
    void ue_delete();

    bool ib_queried = false;
    std::string is_where;
    std::vector<rt::value> il_params;
};
