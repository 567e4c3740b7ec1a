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

#include "modules/base/pages/transfer_lists.hpp"
#include "modules/base/pages/uo_transfer_brow.hpp"

class uo_dcsp_brow : public uo_transfer_brow {
  public:
    uo_dcsp_brow();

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
    void cb_query_clicked();
    base::bound_conditions wf_conditions() const;
};

namespace remove_lib {

// Registers uo_dcsp_brow and its data-window objects (again: no change).
void register_dcsp_brow();

}  // namespace remove_lib
