// w_giftdesk_query: the gift stock lookup, a modal window opened with its
// mode as the text: "query" (the gift pages' double click), "pos" (the till)
// or any other (an unrestricted lookup). A search lists the gift rows of the
// barcode and goods number typed (exactly, or containing them), of the store
// typed or chosen, with stock only while the stock box is ticked; in "query"
// and "pos" a search beyond this store needs a barcode or a goods number.
// Every value typed is bound. OK hands back the current row's barcode without
// blanks around it; Cancel, Esc and the close box hand back nothing.
#pragma once

#include <string>

#include "modules/base/controls/uo_dwsort.hpp"
#include "modules/base/controls/uo_hline.hpp"
#include "runtime/ui/check_box.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/drop_down_list_box.hpp"
#include "runtime/ui/group_box.hpp"
#include "runtime/ui/radio_button.hpp"
#include "runtime/ui/single_line_edit.hpp"
#include "runtime/ui/static_text.hpp"
#include "runtime/ui/window.hpp"

class w_giftdesk_query : public rt::ui::window {
  public:
    w_giftdesk_query();

    // Created in this order.
    rt::ui::static_text st_3{this, "st_3"};
    rt::ui::drop_down_list_box ddlb_1{this, "ddlb_1"};
    rt::ui::radio_button rb_1{this, "rb_1"};
    rt::ui::radio_button rb_2{this, "rb_2"};
    rt::ui::check_box cbx_1{this, "cbx_1"};
    rt::ui::command_button pb_cancel{this, "pb_cancel"};
    rt::ui::command_button pb_ok{this, "pb_ok"};
    rt::ui::command_button cb_excel{this, "cb_excel"};
    rt::ui::command_button cb_query{this, "cb_query"};
    uo_hline uo_1{this, "uo_1"};
    rt::ui::single_line_edit sle_2{this, "sle_2"};
    rt::ui::single_line_edit sle_1{this, "sle_1"};
    rt::ui::static_text st_2{this, "st_2"};
    rt::ui::static_text st_1{this, "st_1"};
    uo_dwsort dw_1{this, "dw_1"};
    rt::ui::group_box gb_1{this, "gb_1"};

    std::string iw_stat;    // the mode, for the window's life
    std::string iw_syntax;  // the list's own SELECT, where every search starts

  protected:
    void open() override;

  private:
    void place_controls();
    void cb_query_clicked();
    void pb_ok_clicked();
};
