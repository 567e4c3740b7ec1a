// uo_order_list: the page of ordered goods (module code "C1"), which only
// views. The goods lines of the orders (dw_1, the object the opener names:
// dw_order_spxx) under the query bar and, below the splitter, the colour rows
// by size of the current line (dw_2, dw_order_cmmx), captioned with the
// goods' size names at the line's store.
//
// The list stays empty until the query bar's button fills it; each query
// starts from the object's own SELECT and puts it back afterwards. The add,
// modify and delete pictures are greyed for every user; a double click and
// the menu's see item open the line's order in w_order_add to view; nothing
// on the page adds, changes or deletes.
#pragma once

#include <string>

#include "modules/order/browse/uo_order_frame.hpp"

class uo_order_list : public uo_order_frame {
  public:
    uo_order_list();

    void of_initialize(const std::string& ls_dwname, const std::string& ls_where) override;

  private:
    void wf_before_object() override;
    void dw_1_doubleclicked(long row) override;
    void dw_1_rbuttondown() override;
    void dw_1_rowfocuschanged() override;
    void cb_query_clicked() override;
    void wf_size_captions(const std::string& ls_ckdm, const std::string& ls_barcode);
};

namespace order_lib {

// Registers uo_order_list (again: no change).
void register_order_list();

}  // namespace order_lib
