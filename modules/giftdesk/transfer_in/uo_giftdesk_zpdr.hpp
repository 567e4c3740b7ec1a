// uo_giftdesk_zpdr: the page of the gift transfers that came into this store
// (module code "H2"). The list of gift transfers in (dw_1, the object the
// opener names: dw_giftdesk_zpdr) under a query bar (sending and receiving
// store, goods number, start and end date), and below the splitter st_hs the
// lines of the current one (dw_2). Gift transfers in arrive only by importing
// a gift transfer file (the add action: the picture "导入赠品", Ctrl+A, the
// right-click menu); the page lists, queries and deletes them.
//
// The main window opens it by class name, then calls of_resize and
// of_initialize(list object, extra condition). The list stays empty until
// the first query, which starts from the list's own SELECT (so the opener's
// extra condition applies only to a retrieve before it). An import does not
// read the list again: its documents show at the next query.
//
// Whatever raises them, ue_add and ue_delete act only for a user holding the
// right (the super user, or "H2" with "+" or "-" in gs_module). A deletion
// takes the selected headers only: their lines, the gift stock the import
// raised and the record of the imported file stay.
#pragma once

#include <string>

#include "modules/base/pages/uo_transfer_brow.hpp"

class uo_giftdesk_zpdr : public uo_transfer_brow {
  public:
    uo_giftdesk_zpdr();

    void of_initialize(const std::string& ls_dwname, const std::string& ls_where);
    void of_resize();

  private:
    void ue_add();
    void ue_delete();
    void wf_query();
    void wf_reread_list();
    long wf_edit_menu();
    void dw_1_rowfocuschanged();
};

namespace giftdesk {

// Registers uo_giftdesk_zpdr, w_zpdrdc_query and their objects (again: no
// change).
void register_zpdr();

}  // namespace giftdesk
