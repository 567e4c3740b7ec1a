// w_zpdrdc_query ("赠品调入调出查询"): the lines of the gift transfers this
// store received ("调入商品", rb_1, at opening: dw_zpdrmx_brow) or sent
// ("调出商品", rb_2: dw_zpdcmx_brow), found by sending and receiving store,
// barcode, goods number and a date range. This store stands locked in the
// drop-down of its side (the receiver of a transfer in, the sender of a
// transfer out); "清除" empties both drop-downs, so that a search then covers
// every store. Each search builds its conditions anew from the saved SELECT
// (iw_syntax), every value bound, and puts the SELECT back after. A double
// click on a line of a transfer out opens it read-only in w_giftdesk_zpdc.
// The list exports to a spreadsheet; Esc closes the window.
#pragma once

#include "modules/base/controls/uo_dwsort.hpp"
#include "modules/base/controls/uo_hline.hpp"
#include "modules/base/controls/uo_vline.hpp"
#include "modules/base/pages/w_query_panel.hpp"
#include "runtime/ui/group_box.hpp"
#include "runtime/ui/radio_button.hpp"

class w_zpdrdc_query : public w_query_panel {
  public:
    w_zpdrdc_query();

    rt::ui::group_box gb_1{this, "gb_1"};
    rt::ui::radio_button rb_1{this, "rb_1"};
    rt::ui::radio_button rb_2{this, "rb_2"};
    uo_vline uo_2{this, "uo_2"};
    rt::ui::static_text st_7{this, "st_7"};
    rt::ui::drop_down_list_box ddlb_1{this, "ddlb_1"};
    rt::ui::static_text st_3{this, "st_3"};
    rt::ui::drop_down_list_box ddlb_2{this, "ddlb_2"};
    rt::ui::static_text st_5{this, "st_5"};
    rt::ui::single_line_edit sle_2{this, "sle_2"};
    rt::ui::static_text st_1{this, "st_1"};
    rt::ui::single_line_edit sle_1{this, "sle_1"};
    rt::ui::static_text st_2{this, "st_2"};
    rt::ui::single_line_edit sle_3{this, "sle_3"};
    rt::ui::picture_button pb_1{this, "pb_1"};
    rt::ui::static_text st_4{this, "st_4"};
    rt::ui::single_line_edit sle_4{this, "sle_4"};
    rt::ui::picture_button pb_2{this, "pb_2"};
    rt::ui::command_button cb_query{this, "cb_query"};
    rt::ui::command_button cb_clean{this, "cb_clean"};
    uo_hline uo_1{this, "uo_1"};
    uo_dwsort dw_1{this, "dw_1"};
    rt::ui::command_button cb_excel{this, "cb_excel"};
    rt::ui::command_button pb_cancel{this, "pb_cancel"};
    // Made last, so that it shows over the list.
    rt::ui::month_calendar ole_1{this, "ole_1"};

  protected:
    void open() override;

  private:
    void place_controls();
    void wf_switch(bool incoming);
    void cb_query_clicked();
    void cb_clean_clicked();
    void cb_excel_clicked();
    void dw_1_doubleclicked();
};
