// uo_giftdesk_zpdc: the page of the gift transfers out (module code "H2").
// The list of documents (dw_1, the object the opener names:
// dw_giftdesk_zpdc) under a query bar (sending store, receiving store, goods
// number, start and end date with the calendar) and, below the splitter
// st_hs, the gifts of the current document (dw_2).
//
// The main window opens it by class name into its page area, then calls
// of_resize and of_initialize(list object, extra condition). The list stays
// empty until the query button (or a save in the document window) fills it.
// The user adds, copies, changes and views documents in w_giftdesk_zpdc
// (Ctrl+A, C, M; the add picture; the right-click menu; a double click
// views) and deletes the selected headers (Delete, the picture, the menu).
// p_modify stays greyed for good: changing is reached through Ctrl+M.
//
// Whatever raises them, ue_add, ue_copy, ue_modify and ue_delete act only for
// a user holding the right (the super user, or "H2" with "+", "*" or "-" in
// gs_module). A delete removes the headers only: their lines stay (the
// transfer queries list them) and no gift stock moves.
#pragma once

#include <string>

#include "modules/base/pages/uo_transfer_brow.hpp"

class uo_giftdesk_zpdc : public uo_transfer_brow {
  public:
    uo_giftdesk_zpdc();

    void of_initialize(const std::string& ls_dwname, const std::string& ls_where);
    void of_resize();

  private:
    void create_controls();
    void dw_1_rowfocuschanged();
    void ue_delete();
    void cb_query_clicked();
};

namespace giftdesk {

// Registers uo_giftdesk_zpdc (again: no change).
void register_zpdc_page();

}  // namespace giftdesk
