// uo_drsp_brow: the page of the transfers that came into this store (module
// code "G1"). The list of transfers in (dw_1, the object the opener names:
// dw_drdj_brow) under a query bar, and below the splitter st_hs the goods lines
// of the current document (dw_2). Documents arrive only by importing a goods
// transfer file (the add action: Ctrl+A, the picture, the menus); the page
// lists, queries and deletes them.
//
// The main window opens it by class name, then calls of_resize and
// of_initialize(list object, extra condition). The list stays empty until
// the first query, which starts from the list's own SELECT (so the opener's
// extra condition applies only to a retrieve before it).
//
// Whatever raises them, ue_add and ue_delete act only for a user holding the
// right (the super user, or "G1" with "+" or "-" in gs_module).
#pragma once

#include <string>

#include "modules/base/uo_brows.hpp"
#include "modules/base/uo_dwsort.hpp"
#include "modules/base/uo_hline.hpp"
#include "modules/base/uo_st_splitbar.hpp"
#include "modules/remove/upper_case_edit.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/drop_down_list_box.hpp"
#include "runtime/ui/line.hpp"
#include "runtime/ui/month_calendar.hpp"
#include "runtime/ui/picture_button.hpp"
#include "runtime/ui/single_line_edit.hpp"
#include "runtime/ui/static_text.hpp"

class uo_drsp_brow : public uo_brows {
  public:
    uo_drsp_brow();

    rt::ui::datawindow_control dw_3{this, "dw_3"};
    uo_dwsort dw_2{this, "dw_2"};
    uo_st_splitbar st_hs{this, "st_hs"};
    rt::ui::static_text st_1{this, "st_1"};
    rt::ui::static_text st_2{this, "st_2"};
    rt::ui::static_text st_4{this, "st_4"};
    rt::ui::drop_down_list_box ddlb_1{this, "ddlb_1"};
    rt::ui::picture_button pb_2{this, "pb_2"};
    rt::ui::picture_button pb_1{this, "pb_1"};
    rt::ui::command_button cb_query{this, "cb_query"};
    rt::ui::static_text st_3{this, "st_3"};
    rt::ui::drop_down_list_box ddlb_2{this, "ddlb_2"};
    rt::ui::static_text st_5{this, "st_5"};
    uo_hline uo_5{this, "uo_5"};
    rt::ui::line ln_1{this, "ln_1"};
    rt::ui::line ln_2{this, "ln_2"};
    upper_case_edit sle_3{this, "sle_3"};
    rt::ui::single_line_edit sle_1{this, "sle_1"};
    rt::ui::single_line_edit sle_2{this, "sle_2"};
    rt::ui::month_calendar ole_1{this, "ole_1"};

    // The list's SELECT as loaded (set by of_initialize when the user may
    // view the page); every query starts from it.
    std::string iw_syntax1;
    // Which date box the calendar fills: "1" the start date, else the end.
    std::string is_obj;

    void of_initialize(const std::string& ls_dwname, const std::string& ls_where);
    void of_resize();

  private:
    void ue_add();
    void ue_delete();
    void wf_delete_selected();
    void wf_reread_list();
    void wf_query();
    void wf_show_imported(long first_new);
    void wf_calendar(const char* target);
    void dw_1_rowfocuschanged();
};

namespace remove_lib {

// Registers uo_drsp_brow and its data-window objects (again: no change).
void register_drsp_brow();

}  // namespace remove_lib
