// uo_order_ydwdmx: the page of ordered against arrived goods (module code
// "C1"). The list dw_1 shows order goods lines (dw_order_spxx, whatever
// object name the opener gives); under it, between splitter bars, three size
// panels for the current line: what was ordered (uo_6), what has arrived
// (uo_7, dw_stock_sprk_size) and what has not (uo_8), per colour and size,
// over every store, from the line's start date (arrival_figures). The panels
// are captioned with the goods' size names at the line's store, up to the
// first slot without one.
//
// The query bar: the store (ddlb_1, "全部" then the store codes), the goods
// number (sle_5, capitals, with the type-ahead list lb_1 of the listed goods
// numbers), the order dates (sle_1, sle_2) and the expected dates (sle_3,
// sle_4), each with its picker opening the one calendar ole_1. Every query
// starts from the list's own SELECT (iw_syntax1), every value bound.
//
// The page only views: add and delete are greyed for everybody; modify (by
// the modify right) and see open the line's whole order in w_order_add. The
// list is read at opening only with the opener's condition (the reminder's
// barcode). Keys: Ctrl+F (in the list only for the super user or while
// gl_rate is 100), Ctrl+G and Ctrl+P.
#pragma once

#include <memory>
#include <string>

#include "modules/base/browse/uo_brows.hpp"
#include "modules/base/controls/uo_hline.hpp"
#include "modules/base/controls/uo_st_splitbar.hpp"
#include "modules/base/pages/upper_case_edit.hpp"
#include "modules/order/arrival/arrival_figures.hpp"
#include "modules/order/arrival/uo_order_mx.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/drop_down_list_box.hpp"
#include "runtime/ui/line.hpp"
#include "runtime/ui/list_box.hpp"
#include "runtime/ui/month_calendar.hpp"
#include "runtime/ui/picture_button.hpp"
#include "runtime/ui/single_line_edit.hpp"
#include "runtime/ui/static_text.hpp"

class uo_order_ydwdmx : public uo_brows {
  public:
    uo_order_ydwdmx();

    // Created in this order, after the ancestor's controls.
    uo_hline uo_5{this, "uo_5"};
    rt::ui::static_text st_4{this, "st_4"};
    rt::ui::line ln_1{this, "ln_1"};
    rt::ui::line ln_2{this, "ln_2"};
    uo_st_splitbar st_hs1{this, "st_hs1"};
    rt::ui::static_text st_5{this, "st_5"};
    rt::ui::single_line_edit sle_1{this, "sle_1"};
    rt::ui::picture_button pb_1{this, "pb_1"};
    rt::ui::single_line_edit sle_2{this, "sle_2"};
    rt::ui::picture_button pb_2{this, "pb_2"};
    rt::ui::static_text st_6{this, "st_6"};
    rt::ui::month_calendar ole_1{this, "ole_1"};
    rt::ui::command_button cb_query{this, "cb_query"};
    rt::ui::static_text st_1{this, "st_1"};
    upper_case_edit sle_5{this, "sle_5"};
    rt::ui::static_text st_2{this, "st_2"};
    rt::ui::drop_down_list_box ddlb_1{this, "ddlb_1"};
    rt::ui::single_line_edit sle_3{this, "sle_3"};
    rt::ui::single_line_edit sle_4{this, "sle_4"};
    rt::ui::picture_button pb_3{this, "pb_3"};
    rt::ui::picture_button pb_4{this, "pb_4"};
    rt::ui::static_text st_3{this, "st_3"};
    uo_st_splitbar st_hs3{this, "st_hs3"};
    uo_st_splitbar st_hs2{this, "st_hs2"};
    uo_order_mx uo_6{this, "uo_6"};
    uo_order_mx uo_8{this, "uo_8"};
    rt::ui::list_box lb_1{this, "lb_1"};
    uo_order_mx uo_7{this, "uo_7"};

    // The list's own SELECT, saved at opening for a user who may view the
    // page, before the opener's condition; every query starts from it.
    std::string iw_syntax1;
    // The date field the calendar fills: "1" .. "4" for sle_1 .. sle_4.
    std::string is_obj = "1";
    // The grids of the ordered, arrived and not-arrived panels.
    rt::ui::datawindow_control* dw2 = nullptr;
    rt::ui::datawindow_control* dw3 = nullptr;
    rt::ui::datawindow_control* dw4 = nullptr;

    void of_initialize(const std::string& ls_dwname, const std::string& ls_where);
    void of_resize();
    // The start date of a line of the supplier and barcode whose own order
    // date is ls_riqi: the earliest order date of the listed lines of that
    // supplier and barcode.
    rt::value wf_riqi(const rt::value& ls_cjdm, const rt::value& ls_barcode, const rt::value& ls_riqi) const;

  private:
    void create_controls();
    void ue_key();
    long dw_1_key();
    void dw_1_rowfocuschanged();
    void dw_1_doubleclicked(long row);
    void dw_1_rbuttondown();
    void wf_size_captions(const rt::value& ls_ckdm, const rt::value& ls_barcode);
    void wf_fit_grids(std::initializer_list<uo_order_mx*> panels);
    void cb_query_clicked();
    void sle_5_editchanged();

    std::unique_ptr<order_lib::arrival_figures> iw_figures;
};

namespace order_lib {

// Registers uo_order_ydwdmx (again: no change).
void register_order_ydwdmx();

}  // namespace order_lib
