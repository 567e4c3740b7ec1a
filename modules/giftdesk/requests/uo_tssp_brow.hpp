// uo_tssp_brow: the page of the special-goods requests (module code "H3"),
// the store's restocking list "补 货 清 单", opened by the main window with
// of_resize and of_initialize(list object, extra condition). The list stays
// empty until the query bar reads it (store, goods number, a day or a range
// of days, every value bound) or the entry window reads it again after a
// save. The user adds, copies, changes and views a request in w_tssp_add
// (each with its right; a double click changes, or views without the right)
// and deletes the selected requests.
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

class uo_tssp_brow : public uo_brows {
  public:
    uo_tssp_brow();

    // The query bar, in creation order.
    uo_hline uo_5{this, "uo_5"};
    rt::ui::drop_down_list_box ddlb_1{this, "ddlb_1"};
    rt::ui::static_text st_4{this, "st_4"};
    rt::ui::static_text st_1{this, "st_1"};
    rt::ui::static_text st_2{this, "st_2"};
    rt::ui::picture_button pb_1{this, "pb_1"};
    rt::ui::picture_button pb_2{this, "pb_2"};
    rt::ui::command_button cb_query{this, "cb_query"};
    rt::ui::month_calendar ole_1{this, "ole_1"};
    rt::ui::line ln_1{this, "ln_1"};
    rt::ui::line ln_2{this, "ln_2"};
    rt::ui::single_line_edit sle_2{this, "sle_2"};
    rt::ui::single_line_edit sle_1{this, "sle_1"};
    rt::ui::static_text st_3{this, "st_3"};
    rt::ui::single_line_edit sle_3{this, "sle_3"};

    // The list's SELECT as of_initialize found it, before the opener's condition.
    std::string iw_syntax;
    // Which date box the calendar fills: "1" the start, "2" the end.
    std::string is_obj = "1";

    void of_initialize(const std::string& ls_dwname, const std::string& ls_where);
    void of_resize();

  private:
    void wf_place_bar();
    void cb_query_clicked();
    void wf_retrieve();
    void dw_1_rowfocuschanged();
    long dw_1_rbuttondown();
    void ue_delete();

    bool ib_queried = false;           // a search has been made
    std::string is_where;              // the last search's condition
    std::vector<rt::value> il_params;  // and its bound values
};

namespace giftdesk {

// Registers the special-goods page, entry window, query window and the
// points-exchange page with their objects (again: no change).
void register_requests();

}  // namespace giftdesk
