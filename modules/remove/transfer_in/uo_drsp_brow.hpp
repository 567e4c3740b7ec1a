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

#include "modules/base/pages/uo_transfer_brow.hpp"
#include "runtime/ui/datawindow_control.hpp"

class uo_drsp_brow : public uo_transfer_brow {
  public:
    uo_drsp_brow();

    // Hidden; takes the size rows of the documents imported here.
    rt::ui::datawindow_control dw_3{this, "dw_3"};

    void of_initialize(const std::string& ls_dwname, const std::string& ls_where);
    void of_resize();

  private:
    void ue_add();
    void ue_delete();
    void wf_delete_selected();
    void wf_reread_list();
    void wf_query();
    void wf_show_imported(long first_new);
    void dw_1_rowfocuschanged();
};

namespace remove_lib {

// Registers uo_drsp_brow and its data-window objects (again: no change).
void register_drsp_brow();

}  // namespace remove_lib
