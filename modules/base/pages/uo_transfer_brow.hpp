// uo_transfer_brow: what the two pages of transfers between stores (transfers
// out, transfers in) hold alike. Below the list, behind the splitter st_hs,
// the goods lines of the current document (dw_2); above it a query bar: the
// sending and the receiving store (ddlb_2, ddlb_1), the goods number (sle_3,
// typed in capitals), the start and end dates (sle_1, sle_2) with a calendar
// (ole_1) behind their buttons, and the query button. Each page places the
// bar's pieces and writes its own query; the calendar behaves the same.
#pragma once

#include <string>

#include "modules/base/browse/uo_brows.hpp"
#include "modules/base/controls/uo_dwsort.hpp"
#include "modules/base/controls/uo_hline.hpp"
#include "modules/base/controls/uo_st_splitbar.hpp"
#include "modules/base/pages/upper_case_edit.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/drop_down_list_box.hpp"
#include "runtime/ui/line.hpp"
#include "runtime/ui/month_calendar.hpp"
#include "runtime/ui/picture_button.hpp"
#include "runtime/ui/single_line_edit.hpp"
#include "runtime/ui/static_text.hpp"

class uo_transfer_brow : public uo_brows {
  public:
    // Created in this order, after the ancestor's controls.
    uo_dwsort dw_2{this, "dw_2"};
    uo_st_splitbar st_hs{this, "st_hs"};
    uo_hline uo_5{this, "uo_5"};
    rt::ui::static_text st_1{this, "st_1"};
    rt::ui::static_text st_2{this, "st_2"};
    rt::ui::static_text st_4{this, "st_4"};
    rt::ui::drop_down_list_box ddlb_1{this, "ddlb_1"};
    rt::ui::picture_button pb_2{this, "pb_2"};
    rt::ui::picture_button pb_1{this, "pb_1"};
    rt::ui::command_button cb_query{this, "cb_query"};
    rt::ui::month_calendar ole_1{this, "ole_1"};
    rt::ui::line ln_1{this, "ln_1"};
    rt::ui::line ln_2{this, "ln_2"};
    rt::ui::single_line_edit sle_2{this, "sle_2"};
    rt::ui::single_line_edit sle_1{this, "sle_1"};
    upper_case_edit sle_3{this, "sle_3"};
    rt::ui::static_text st_3{this, "st_3"};
    rt::ui::drop_down_list_box ddlb_2{this, "ddlb_2"};
    rt::ui::static_text st_5{this, "st_5"};

    // The list's SELECT as its object defines it, taken at start-up (for a
    // user who may view the page) before the opener's condition is added;
    // every query starts from it.
    std::string iw_syntax1;
    // The date edit the calendar fills: "1" the start date, else the end date.
    std::string is_obj = "1";

  protected:
    explicit uo_transfer_brow(std::string class_name);

    // The start of of_initialize: the store codes in both lists, the panes
    // opened (see brow_open) and, for a user who may view the page, the saved
    // SELECT, the columns the user chose, the cost rule and the opener's
    // extra condition. False for a user who may not view the page.
    bool wf_open(const std::string& ls_dwname, const std::string& ls_where);
};
