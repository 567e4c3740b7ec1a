// w_drdcsp_query ("调入调出商品查询"): the goods lines of transfers in ("调入商品",
// rb_1, at opening) or out ("调出商品", rb_2), searched as w_drsp_query and
// w_dcsp_query search them; "全部" in a store list means every store. Under the
// goods grid the size pane dw_3 shows the colour-by-size rows of the current
// line. A direction button empties both grids and keeps the typed conditions;
// in the goods-out view a double click shows the current line's transfer out
// in w_dcsp_add ("see").
#pragma once

#include "modules/base/controls/uo_vline.hpp"
#include "modules/remove/queries/w_goods_query.hpp"
#include "runtime/ui/radio_button.hpp"

class w_drdcsp_query : public w_goods_query {
  public:
    w_drdcsp_query();

    rt::ui::radio_button rb_1{this, "rb_1"};
    rt::ui::radio_button rb_2{this, "rb_2"};
    uo_vline uo_2{this, "uo_2"};
    uo_hline uo_3{this, "uo_3"};
    rt::ui::datawindow_control dw_3{this, "dw_3"};

  protected:
    void open() override;
    goods_columns wf_columns() const override;
    bool wf_store_given(const rt::ui::drop_down_list_box& ddlb) const override;
    void wf_add_store_items() override;
    void wf_after_query() override;

  private:
    void wf_switch(bool transfers_in);
    void dw_1_doubleclicked();
};
