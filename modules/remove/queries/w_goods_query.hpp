// w_goods_query: the goods query over transfer lines that w_drsp_query,
// w_dcsp_query and w_drdcsp_query share. Two store lists, the beginning of a
// barcode and of a goods number, a start and an end date (a single day when
// only the start is given, no date condition without it); "查询(&Q)" lists the
// matching goods lines with their totals. Every typed value is bound (a
// pattern as one value of the trimmed text and "%", so "%" and "_" keep their
// LIKE meaning), and each search starts from the grid's own SELECT and puts it
// back afterwards. The grid is exported ("导出Excel") and previewed for printing
// ("打印(&P)"); "关闭(&C)" and Esc close the window.
#pragma once

#include <string>

#include "modules/base/controls/uo_dwsort.hpp"
#include "modules/base/controls/uo_hline.hpp"
#include "modules/base/pages/w_query_panel.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/group_box.hpp"
#include "runtime/ui/picture_button.hpp"
#include "runtime/ui/static_text.hpp"

// The columns the conditions test.
struct goods_columns {
    const char* first_store;   // ddlb_1
    const char* second_store;  // ddlb_2, the receiving store
    const char* barcode;       // sle_1
    const char* sphh;          // sle_2
    const char* date;          // sle_3, sle_4
};

class w_goods_query : public w_query_panel {
  public:
    // Created in this order: a control made later is drawn over those made
    // before it, so the calendar buttons come after their fields and the
    // calendar last.
    rt::ui::command_button cb_clean{this, "cb_clean"};
    rt::ui::command_button cb_query{this, "cb_query"};
    rt::ui::single_line_edit sle_4{this, "sle_4"};
    rt::ui::static_text st_4{this, "st_4"};
    rt::ui::single_line_edit sle_3{this, "sle_3"};
    rt::ui::static_text st_2{this, "st_2"};
    rt::ui::picture_button pb_2{this, "pb_2"};
    rt::ui::picture_button pb_1{this, "pb_1"};
    rt::ui::command_button cb_excel{this, "cb_excel"};
    rt::ui::single_line_edit sle_2{this, "sle_2"};
    rt::ui::single_line_edit sle_1{this, "sle_1"};
    rt::ui::command_button cb_print{this, "cb_print"};
    rt::ui::static_text st_7{this, "st_7"};
    rt::ui::drop_down_list_box ddlb_1{this, "ddlb_1"};
    rt::ui::static_text st_5{this, "st_5"};
    rt::ui::picture_button pb_cancel{this, "pb_cancel"};
    uo_hline uo_1{this, "uo_1"};
    rt::ui::drop_down_list_box ddlb_2{this, "ddlb_2"};
    rt::ui::static_text st_3{this, "st_3"};
    rt::ui::static_text st_1{this, "st_1"};
    uo_dwsort dw_1{this, "dw_1"};
    rt::ui::group_box gb_1{this, "gb_1"};
    rt::ui::month_calendar ole_1{this, "ole_1"};

  protected:
    // `left` moves the query fields right (room for direction buttons);
    // `grid_height` is the height of the result grid.
    w_goods_query(std::string class_name, const std::string& title, const char* dataobject, int left,
                  int height, int grid_height);
    void open() override;
    // Alt+K and Alt+N: the access keys of the two store lists.
    long key(int key, int keyflags) override;

    virtual goods_columns wf_columns() const = 0;
    // Whether a store list's text makes a store condition.
    virtual bool wf_store_given(const rt::ui::drop_down_list_box& ddlb) const;
    virtual void wf_add_store_items();
    // Runs after the grid is filled.
    virtual void wf_after_query() {}
    void cb_query_clicked();

  private:
    void place_controls(int left, int height, int grid_height);
    void cb_clean_clicked();
};
