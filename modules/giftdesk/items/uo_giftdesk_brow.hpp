// uo_giftdesk_brow: the gift item page (module code "H1"), opened by the main
// window into its page area with of_resize and of_initialize(list object,
// extra condition). It lists the gift items with their stock per store in
// dw_1 (dw_giftdesk_brow); the list stays empty until the query bar reads it
// (store, goods number and name, every value bound). The user adds, copies,
// changes and views an item in w_giftdesk_add (shortcut keys, the modify
// picture, the right-click menu; the add picture and the menu's add item stay
// greyed, Ctrl+A with the add right opens it), looks a row's gift stock up in
// w_giftdesk_query (double click) and deletes the selected items (Delete, the
// delete picture, the menu). Each action tests its own right.
#pragma once

#include <string>
#include <vector>

#include "modules/base/browse/uo_brows.hpp"
#include "modules/base/controls/uo_hline.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/drop_down_list_box.hpp"
#include "runtime/ui/line.hpp"
#include "runtime/ui/static_text.hpp"

class uo_giftdesk_brow : public uo_brows {
  public:
    uo_giftdesk_brow();

    // The query bar, in creation order.
    uo_hline uo_5{this, "uo_5"};
    rt::ui::drop_down_list_box ddlb_1{this, "ddlb_1"};
    rt::ui::static_text st_4{this, "st_4"};
    rt::ui::static_text st_1{this, "st_1"};
    rt::ui::static_text st_2{this, "st_2"};
    rt::ui::command_button cb_query{this, "cb_query"};
    rt::ui::drop_down_list_box ddlb_3{this, "ddlb_3"};
    rt::ui::drop_down_list_box ddlb_2{this, "ddlb_2"};
    rt::ui::line ln_1{this, "ln_1"};
    rt::ui::line ln_2{this, "ln_2"};

    // The list's SELECT as of_initialize found it, before the opener's
    // condition; empty for a user without the view right.
    std::string iw_syntax;

    void of_initialize(const std::string& ls_dwname, const std::string& ls_where);
    void of_resize();

  private:
    void place_bar();
    void fill_boxes();
    void cb_query_clicked();
    void dw_1_rowfocuschanged();
    long dw_1_rbuttondown();
    void ue_delete();
    // Retrieves with the last query's conditions; the SELECT is the saved one
    // again afterwards.
    void wf_retrieve();

    std::string is_where;              // the last query's conditions
    std::vector<rt::value> il_params;  // and their bound values
};
