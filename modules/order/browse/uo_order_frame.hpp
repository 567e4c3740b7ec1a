// uo_order_frame: what the two order pages (the orders, uo_order_brow, and the
// ordered goods lines, uo_order_list) hold and do alike, module code "C1".
// Below the list, behind the splitter st_hs, a pane (dw_2) that follows the
// current row; above it the query bar: the supplier (ddlb_1, sorted, a code
// may be typed), the goods number (sle_5, typed in capitals), the order dates
// (sle_1, sle_2) and the expected arrival dates (sle_3, sle_4), each date with
// its picker (pb_1 .. pb_4) opening the one calendar ole_1, and cb_query.
//
// The frame's behaviour, which the arrival tracking page shares through the
// free functions below: the rights (uo_brows::of_right), the no-right box, the
// key map, the files-picture menu and the layout. Each page gives its own
// double click, right-click menu, row change and query.
#pragma once

#include <string>

#include "modules/base/browse/uo_brows.hpp"
#include "modules/base/controls/uo_dwsort.hpp"
#include "modules/base/controls/uo_hline.hpp"
#include "modules/base/controls/uo_st_splitbar.hpp"
#include "modules/base/pages/transfer_lists.hpp"
#include "modules/base/pages/upper_case_edit.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/drop_down_list_box.hpp"
#include "runtime/ui/line.hpp"
#include "runtime/ui/month_calendar.hpp"
#include "runtime/ui/picture_button.hpp"
#include "runtime/ui/single_line_edit.hpp"
#include "runtime/ui/static_text.hpp"

namespace order_lib {

// The query bar's working, shared with the arrival tracking page
// (uo_order_ydwdmx), which has the same bar over panes of its own; both make
// it with base's bar pieces.
// The date fields sle_1 .. sle_4 (order dates, expected dates) and their
// pickers pb_1 .. pb_4: a picker opens the one calendar for its field
// (is_obj "1" .. "4"), and a day clicked fills that field and hides it.
struct bar_dates {
    rt::ui::single_line_edit &sle_1, &sle_2, &sle_3, &sle_4;
    rt::ui::picture_button &pb_1, &pb_2, &pb_3, &pb_4;
    rt::ui::month_calendar& ole_1;
    std::string& is_obj;
};
void wire_calendar(const bar_dates& d);
// The bar's conditions after the page's own first one: the goods number
// (sphh) containing sle_5 as typed, the order dates (riqi) and the
// expected dates (yqdhr) without blanks; a start date alone is that day, an
// end date alone nothing.
void add_goods_and_dates(base::bound_conditions& where, const rt::ui::single_line_edit& sle_5,
                         const rt::ui::single_line_edit& sle_1, const rt::ui::single_line_edit& sle_2,
                         const rt::ui::single_line_edit& sle_3, const rt::ui::single_line_edit& sle_4);
// A field of the bar holds something other than blanks.
bool filled(const rt::ui::text_edit& t);

}  // namespace order_lib

class uo_order_frame : public uo_brows {
  public:
    // Created in this order, after the ancestor's controls.
    uo_dwsort dw_2{this, "dw_2"};
    uo_st_splitbar st_hs{this, "st_hs"};
    rt::ui::static_text st_4{this, "st_4"};
    rt::ui::static_text st_5{this, "st_5"};
    rt::ui::single_line_edit sle_1{this, "sle_1"};
    rt::ui::picture_button pb_1{this, "pb_1"};
    rt::ui::single_line_edit sle_2{this, "sle_2"};
    rt::ui::picture_button pb_2{this, "pb_2"};
    rt::ui::static_text st_6{this, "st_6"};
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
    uo_hline uo_5{this, "uo_5"};
    rt::ui::month_calendar ole_1{this, "ole_1"};
    rt::ui::line ln_1{this, "ln_1"};
    rt::ui::line ln_2{this, "ln_2"};

    // The list's SELECT as its object defines it, saved at opening for a user
    // who may view the page, before the opener's condition; every query
    // starts from it.
    std::string iw_syntax1;
    // The date field the calendar fills: "1" .. "4" for sle_1 .. sle_4.
    std::string is_obj;

    void of_resize();

  protected:
    uo_order_frame(std::string class_name, const char* list_title, const char* pane_object,
                   const char* pane_title);

    // The start of of_initialize: the splitter's panes, the supplier codes
    // (whatever the rights), `before_object` (a page's own step), the list's
    // object, both panes read-only. A user without the view right gets the
    // no-right box (posted) and false; otherwise both panes read through
    // sqlca, iw_syntax1 is saved, the user's columns are chosen and the
    // opener's condition added.
    bool wf_open(const std::string& ls_dwname, const std::string& ls_where);
    virtual void wf_before_object() {}

    // The query bar's conditions on goods lines (cjdm, sphh, riqi, yqdhr),
    // joined with AND, every value bound: the supplier and goods number as
    // typed, the dates without blanks; a start date alone is that day, an end
    // date alone nothing.
    base::bound_conditions wf_conditions() const;

    // The page's own handling, wired by the constructor.
    virtual void of_initialize(const std::string& ls_dwname, const std::string& ls_where) = 0;
    virtual void dw_1_doubleclicked(long row) = 0;
    virtual void dw_1_rbuttondown() = 0;
    virtual void dw_1_rowfocuschanged() = 0;
    virtual void cb_query_clicked() = 0;

  private:
    void create_controls();
};

namespace order_lib {

// The order pages' key map, from the keys held now: with Ctrl, A (add right)
// add, C (add right) copy, M (modify right) modify, F filter, H (modify right)
// replace, G go to, P print, each key held raising its event; without Ctrl,
// Delete (delete right) delete. Gives the message object's return value.
long order_keys(uo_brows& page);

// The order page's right-click menu: add and copy by the add right, modify
// and replace by the modify right, delete by the delete right; on an empty
// list copy, modify, delete, see and replace disabled. Items are only ever
// disabled.
long order_edit_menu(uo_brows& page);

}  // namespace order_lib
