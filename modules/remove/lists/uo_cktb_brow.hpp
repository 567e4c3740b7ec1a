// uo_cktb_brow: the page of warehouse transfers (module code "G3"). The list
// of transfers (dw_1, the object the opener names: dw_tbdj_brow) on top and,
// below the splitter st_hs, the goods lines of the current transfer (dw_2).
//
// The main window opens it by class name into its page area, then calls
// of_resize and of_initialize(list object, extra condition). From the page
// the user adds (Ctrl+A, the menu) and views (double click, the menu)
// transfers in w_cktb_add, and deletes the selected ones (Delete, the menu)
// with their lines and size rows in one unit of work. Copying and modifying
// are events that nothing on the page offers: p_modify stays greyed, the
// menu hides their items, no key raises them.
//
// Whatever raises them, ue_add, ue_copy, ue_modify and ue_delete act only
// for a user holding the right (the super user, or "G3" with "+", "*" or "-"
// in gs_module).
#pragma once

#include <string>

#include "modules/base/browse/uo_brows.hpp"
#include "modules/base/controls/uo_dwsort.hpp"
#include "modules/base/controls/uo_st_splitbar.hpp"

class uo_cktb_brow : public uo_brows {
  public:
    uo_cktb_brow();

    uo_dwsort dw_2{this, "dw_2"};
    uo_st_splitbar st_hs{this, "st_hs"};

    // The lines pane's SELECT as its object defines it (set by of_initialize
    // when the user may view the page).
    std::string iw_syntax;

    void of_initialize(const std::string& ls_dwname, const std::string& ls_where);
    void of_resize();

  private:
    void ue_delete();
    void wf_delete_selected();
    void wf_reread_list();
    void dw_1_rowfocuschanged();
};

namespace remove_lib {

// Registers uo_cktb_brow and its data-window objects (again: no change).
void register_cktb_brow();

}  // namespace remove_lib
