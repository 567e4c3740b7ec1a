// w_tssp_query: the query window of this store's special-goods requests
// ("特殊商品查询"), opened by class name (the till's main window offers it).
// A search lists the requests of this store by barcode, goods number, a range
// of dates, customer name and phone or mobile, every value bound; the search
// is kept, so the entry window's re-read after a change repeats it. Add opens
// w_tssp_add in "pos"; See, Modify ("H3*") and Delete ("H3-") act on the
// current request.
#pragma once

#include <string>

#include "modules/base/controls/uo_dwsort.hpp"
#include "modules/base/controls/uo_hline.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/group_box.hpp"
#include "runtime/ui/month_calendar.hpp"
#include "runtime/ui/picture_button.hpp"
#include "runtime/ui/single_line_edit.hpp"
#include "runtime/ui/static_text.hpp"
#include "runtime/ui/window.hpp"

class w_tssp_query : public rt::ui::window {
  public:
    w_tssp_query();

    rt::ui::month_calendar ole_1{this, "ole_1"};
    rt::ui::command_button cb_query{this, "cb_query"};
    rt::ui::command_button cb_cancel{this, "cb_cancel"};
    rt::ui::command_button cb_add{this, "cb_add"};
    rt::ui::command_button cb_modify{this, "cb_modify"};
    rt::ui::command_button cb_delete{this, "cb_delete"};
    rt::ui::command_button cb_see{this, "cb_see"};
    rt::ui::static_text st_1{this, "st_1"};
    rt::ui::single_line_edit sle_1{this, "sle_1"};
    rt::ui::static_text st_2{this, "st_2"};
    rt::ui::single_line_edit sle_2{this, "sle_2"};
    rt::ui::static_text st_5{this, "st_5"};
    rt::ui::single_line_edit sle_5{this, "sle_5"};
    rt::ui::static_text st_3{this, "st_3"};
    rt::ui::single_line_edit sle_3{this, "sle_3"};
    rt::ui::picture_button pb_1{this, "pb_1"};
    rt::ui::static_text st_4{this, "st_4"};
    rt::ui::single_line_edit sle_4{this, "sle_4"};
    rt::ui::picture_button pb_2{this, "pb_2"};
    rt::ui::static_text st_6{this, "st_6"};
    rt::ui::single_line_edit sle_6{this, "sle_6"};
    uo_hline uo_1{this, "uo_1"};
    uo_dwsort dw_1{this, "dw_1"};
    rt::ui::group_box gb_1{this, "gb_1"};

    std::string iw_syntax;        // the list's own SELECT, where every search starts
    std::string iw_column = "1";  // which date box the calendar fills

  protected:
    void open() override;

  private:
    void place_controls();
    void cb_query_clicked();
    void dw_1_rowfocuschanged();
    void open_entry(const char* mode, bool with_list);
    void cb_delete_clicked();
};

namespace giftdesk {

void register_tssp_query();

}  // namespace giftdesk
