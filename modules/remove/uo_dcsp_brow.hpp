// uo_dcsp_brow: the page of transfers out (module code "G2"): documents that
// send goods from a store to another. The list of documents (dw_1, the object
// the opener names: dw_dcdj_brow) under a query bar and, below the splitter
// st_hs, the goods lines of the current document (dw_2).
//
// The main window opens it by class name into its page area, then calls
// of_resize and of_initialize(list object, extra condition). The list stays
// empty until the query bar's button (or a save in the entry window) fills
// it. From the page the user adds (Ctrl+A, the picture, the menu) and views
// (double click, the menu) documents in w_dcsp_add, and deletes the selected
// ones (Delete, the picture, the menu) with their lines and size rows in one
// unit of work. Copying and modifying are events that nothing on the page
// offers: p_modify stays greyed, the menu hides their items, no key raises
// them.
//
// Whatever raises them, ue_add, ue_copy, ue_modify and ue_delete act only for
// a user holding the right (the super user, or "G2" with "+", "*" or "-" in
// gs_module). A user whose rights hold "zz" in any case, other than the
// super user, sees no cost figures.
#pragma once

#include <string>
#include <vector>

#include "modules/base/uo_brows.hpp"
#include "modules/base/uo_dwsort.hpp"
#include "modules/base/uo_hline.hpp"
#include "modules/base/uo_st_splitbar.hpp"
#include "modules/remove/transfer_lists.hpp"
#include "modules/remove/upper_case_edit.hpp"
#include "runtime/core/value.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/drop_down_list_box.hpp"
#include "runtime/ui/line.hpp"
#include "runtime/ui/month_calendar.hpp"
#include "runtime/ui/picture_button.hpp"
#include "runtime/ui/single_line_edit.hpp"
#include "runtime/ui/static_text.hpp"

class uo_dcsp_brow : public uo_brows {
  public:
    uo_dcsp_brow();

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

    void of_initialize(const std::string& ls_dwname, const std::string& ls_where);
    void of_resize();

  private:
    void create_controls();
    void dw_1_rowfocuschanged();

    // The delete.
    void ue_delete();
    void wf_delete_selected();
    void wf_reread_list();

    // The query bar.
    void pb_clicked(const char* obj);
    void ole_1_dateclick();
    void cb_query_clicked();
    remove_lib::bound_conditions wf_conditions() const;
};

namespace remove_lib {

// Registers uo_dcsp_brow and its data-window objects (again: no change).
void register_dcsp_brow();

}  // namespace remove_lib
