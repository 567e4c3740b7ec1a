// uo_giftdesk_sale: the back office's page of the gifts given to members
// (kc_zpzs, module code "H1", which it shares with the gift item and the
// points-exchange pages), opened by the main window with of_resize and
// of_initialize(list object, extra condition). The list stays empty until the
// query strip reads it: store, a day or a range of days, customer name, card
// number and goods number, every value bound, the saved SELECT put back
// after. Gifts are given only in the giving window, so adding and changing
// are greyed for good; the selected records are deleted (delete right), and
// nothing goes back to the gift stock or to the member's points.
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

class uo_giftdesk_sale : public uo_brows {
  public:
    uo_giftdesk_sale();

    // The query strip, in creation order.
    uo_hline uo_5{this, "uo_5"};
    rt::ui::line ln_1{this, "ln_1"};
    rt::ui::line ln_2{this, "ln_2"};
    rt::ui::static_text st_1{this, "st_1"};
    rt::ui::static_text st_2{this, "st_2"};
    rt::ui::picture_button pb_2{this, "pb_2"};
    rt::ui::picture_button pb_1{this, "pb_1"};
    rt::ui::command_button cb_query{this, "cb_query"};
    rt::ui::drop_down_list_box ddlb_1{this, "ddlb_1"};
    rt::ui::single_line_edit sle_2{this, "sle_2"};
    rt::ui::single_line_edit sle_1{this, "sle_1"};
    rt::ui::static_text st_3{this, "st_3"};
    rt::ui::single_line_edit sle_3{this, "sle_3"};
    rt::ui::static_text st_4{this, "st_4"};
    rt::ui::drop_down_list_box ddlb_2{this, "ddlb_2"};
    rt::ui::single_line_edit sle_4{this, "sle_4"};
    rt::ui::static_text st_6{this, "st_6"};
    rt::ui::static_text st_5{this, "st_5"};
    rt::ui::month_calendar ole_1{this, "ole_1"};

    // The list's SELECT as of_initialize found it, before the opener's
    // condition; empty without the view right.
    std::string iw_syntax;
    // Which date box the calendar fills: "1" the start, else the end.
    std::string is_obj = "1";

    void of_initialize(const std::string& ls_dwname, const std::string& ls_where);
    void of_resize();

  private:
    void wf_place_strip();
    void cb_query_clicked();
    void wf_retrieve();
    void dw_1_rowfocuschanged();
    long p_files_clicked();
    long dw_1_rbuttondown();
    void ue_delete();

    std::string is_where;              // the last query's conditions
    std::vector<rt::value> il_params;  // and their bound values
};
