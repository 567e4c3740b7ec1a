// uo_giftdesk_zpjh: the page of the gift receipts (module code "H4"), opened
// by the main window into its page area with of_resize and
// of_initialize(list object, extra condition). Its list dw_1
// (dw_giftdesk_jhbrow) stays empty until the query bar reads it: store,
// goods number, name and a range of receipt dates, typed or picked from the
// calendar, every typed value bound. The user adds, copies, changes and views
// a receipt in w_giftdesk_jhadd (each with its right), looks up the gift
// stock of a row with a double click (w_giftdesk_query), and deletes the
// current receipt, whose quantity leaves the gift stock in the same unit of
// work.
#pragma once

#include <string>
#include <vector>

#include "modules/base/browse/uo_brows.hpp"
#include "modules/base/controls/uo_hline.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/drop_down_list_box.hpp"
#include "runtime/ui/line.hpp"
#include "runtime/ui/month_calendar.hpp"
#include "runtime/ui/picture_button.hpp"
#include "runtime/ui/single_line_edit.hpp"
#include "runtime/ui/static_text.hpp"

class uo_giftdesk_zpjh : public uo_brows {
  public:
    uo_giftdesk_zpjh();

    // The query bar, in creation order.
    uo_hline uo_5{this, "uo_5"};
    rt::ui::drop_down_list_box ddlb_1{this, "ddlb_1"};
    rt::ui::static_text st_4{this, "st_4"};
    rt::ui::static_text st_1{this, "st_1"};
    rt::ui::static_text st_2{this, "st_2"};
    rt::ui::command_button cb_query{this, "cb_query"};
    rt::ui::line ln_1{this, "ln_1"};
    rt::ui::line ln_2{this, "ln_2"};
    rt::ui::picture_button pb_2{this, "pb_2"};
    rt::ui::month_calendar ole_1{this, "ole_1"};
    rt::ui::static_text st_3{this, "st_3"};
    rt::ui::picture_button pb_1{this, "pb_1"};
    rt::ui::single_line_edit sle_4{this, "sle_4"};
    rt::ui::single_line_edit sle_3{this, "sle_3"};
    rt::ui::static_text st_5{this, "st_5"};
    rt::ui::drop_down_list_box ddlb_2{this, "ddlb_2"};
    rt::ui::drop_down_list_box ddlb_3{this, "ddlb_3"};

    // The list's SELECT as of_initialize found it, before the opener's condition.
    std::string iw_syntax;
    // Which date box the calendar fills: "1" the start, "2" the end.
    std::string is_obj = "1";

    void of_initialize(const std::string& ls_dwname, const std::string& ls_where);
    void of_resize();

  private:
    void wf_place_bar();
    void wf_fill_boxes();
    void cb_query_clicked();
    void wf_retrieve();
    void dw_1_rowfocuschanged();
    long dw_1_rbuttondown();
    void ue_delete();

    std::string is_where;              // the last query's condition
    std::vector<rt::value> il_params;  // and its bound values
};

namespace giftdesk {

// Registers uo_giftdesk_zpjh and the receipt window (again: no change).
void register_zpjh();

}  // namespace giftdesk
