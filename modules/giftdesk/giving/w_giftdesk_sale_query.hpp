// w_giftdesk_sale_query: "赠品赠送记录查询", the till's look-up of the gifts
// given to members (kc_zpzs) of every store. Opened with a plain open: it
// reads no parameter and no mode. A query narrows the list's own SELECT by
// the boxes filled (barcode, goods number and card number and customer name
// as parts, the day of the start date or the range from it to the end date),
// every value bound, reads, says when nothing was found and puts the SELECT
// back. Add (the fixed right "E6+" or the super user) opens the giving window
// w_giftdesk_sale; the list is not read again when it closes. Esc closes.
#pragma once

#include <string>

#include "runtime/ui/command_button.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/group_box.hpp"
#include "runtime/ui/month_calendar.hpp"
#include "runtime/ui/picture_button.hpp"
#include "runtime/ui/single_line_edit.hpp"
#include "runtime/ui/static_text.hpp"
#include "runtime/ui/window.hpp"

class w_giftdesk_sale_query : public rt::ui::window {
  public:
    w_giftdesk_sale_query();

    rt::ui::static_text st_5{this, "st_5"};
    rt::ui::single_line_edit sle_5{this, "sle_5"};
    rt::ui::static_text st_1{this, "st_1"};
    rt::ui::single_line_edit sle_1{this, "sle_1"};
    rt::ui::picture_button pb_1{this, "pb_1"};
    rt::ui::static_text st_2{this, "st_2"};
    rt::ui::single_line_edit sle_2{this, "sle_2"};
    rt::ui::picture_button pb_2{this, "pb_2"};
    rt::ui::command_button cb_query{this, "cb_query"};
    rt::ui::command_button cb_exit{this, "cb_exit"};
    rt::ui::static_text st_6{this, "st_6"};
    rt::ui::single_line_edit sle_6{this, "sle_6"};
    rt::ui::static_text st_3{this, "st_3"};
    rt::ui::single_line_edit sle_3{this, "sle_3"};
    rt::ui::static_text st_4{this, "st_4"};
    rt::ui::single_line_edit sle_4{this, "sle_4"};
    rt::ui::group_box gb_2{this, "gb_2"};
    rt::ui::group_box gb_1{this, "gb_1"};
    rt::ui::datawindow_control dw_1{this, "dw_1"};
    rt::ui::command_button cb_add{this, "cb_add"};
    // Made last, so that it shows above the boxes and the list.
    rt::ui::month_calendar ole_1{this, "ole_1"};

    std::string iw_syntax;  // the list's SELECT at opening, where every query starts
    std::string iw_obj;     // the date box the calendar fills: "1" start, "2" end

  protected:
    void open() override;
    void clicked() override;

  private:
    void place_controls();
    void cb_query_clicked();
    void ole_1_dateclick();
};
