// w_drdc_query ("调入调出查询"): this store's transfer documents, those it sent
// ("本店调出(&O)", rb_1, at opening: kc_dcdj) or those it received ("本店调入(&I)",
// rb_2: kc_drdj), with the goods lines of the current document (dw_2) and the
// colour-by-size rows of the current line (dw_3). The search finds the
// documents of this store by date (the start date is today at opening), the
// other store's code and a goods number contained in one of its lines; the
// documents are then read by their numbers, given to the database as a
// sub-query with the same bound values, so any count of documents takes one
// statement. A direction button searches again at once with the conditions as
// they stand. Users with "zz" in their rights, other than the super user, see
// no cost column. A double click shows the current transfer out in w_dcsp_add
// ("see").
#pragma once

#include "modules/base/controls/uo_dwsort.hpp"
#include "modules/base/controls/uo_hline.hpp"
#include "modules/base/controls/uo_vline.hpp"
#include "modules/base/pages/w_query_panel.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/group_box.hpp"
#include "runtime/ui/picture_button.hpp"
#include "runtime/ui/radio_button.hpp"
#include "runtime/ui/static_text.hpp"

class w_drdc_query : public w_query_panel {
  public:
    w_drdc_query();

    rt::ui::radio_button rb_1{this, "rb_1"};
    rt::ui::radio_button rb_2{this, "rb_2"};
    rt::ui::static_text st_3{this, "st_3"};
    rt::ui::single_line_edit sle_3{this, "sle_3"};
    rt::ui::static_text st_4{this, "st_4"};
    rt::ui::single_line_edit sle_4{this, "sle_4"};
    rt::ui::static_text st_2{this, "st_2"};
    rt::ui::single_line_edit sle_1{this, "sle_1"};
    rt::ui::picture_button pb_1{this, "pb_1"};
    rt::ui::static_text st_1{this, "st_1"};
    rt::ui::single_line_edit sle_2{this, "sle_2"};
    rt::ui::picture_button pb_2{this, "pb_2"};
    rt::ui::command_button cb_query{this, "cb_query"};
    rt::ui::command_button cb_clean{this, "cb_clean"};
    rt::ui::command_button cb_exit{this, "cb_exit"};
    uo_dwsort dw_1{this, "dw_1"};
    uo_dwsort dw_2{this, "dw_2"};
    rt::ui::datawindow_control dw_3{this, "dw_3"};
    uo_vline uo_1{this, "uo_1"};
    uo_hline uo_2{this, "uo_2"};
    uo_hline uo_3{this, "uo_3"};
    uo_hline uo_4{this, "uo_4"};
    rt::ui::group_box gb_2{this, "gb_2"};
    // Made last, so that it shows over the documents list.
    rt::ui::month_calendar ole_1{this, "ole_1"};

  protected:
    void open() override;
    void clicked() override;

  private:
    void place_controls();
    void wf_switch(bool outgoing);
    void wf_cost_rule();
    void cb_query_clicked();
    void cb_clean_clicked();
    void dw_1_rowfocuschanged();
    void dw_1_doubleclicked();
};
