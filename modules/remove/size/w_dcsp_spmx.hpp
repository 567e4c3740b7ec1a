// w_dcsp_spmx ("商品尺码"): the quantities of one transfer-out line per colour
// and size, against the sending store's stock of the goods shown above them.
// Opened modally by w_dcsp_add with the line's barcode as text; it works on
// the one open w_dcsp_add directly (its dw_1, dw_2 with the current line,
// dw_3, iw_stat and iw_ckdm). Nothing reaches the database: OK writes the
// quantities into the entry window's size rows, the line's quantity and
// value and the header's totals; Cancel, Esc and the close box write nothing.
//
// A new document ("add", "copy", "pos") shows one row per colour the store
// keeps, with the quantities the window holds already; a saved one the
// line's own size rows, read-only when the header is, without OK in "see".
#pragma once

#include <string>

#include "modules/base/entry/w_size_dialog.hpp"

class w_dcsp_add;

class w_dcsp_spmx : public w_size_dialog {
  public:
    w_dcsp_spmx();

    std::string iw_dcdh;  // the sending store whose stock is shown

  protected:
    void open() override;

  private:
    void dw_1_retrieveend(long rows) override;
    void show_rows_of_line();
    void earlier_quantities();
    void pb_ok_clicked() override;
    void write_back();

    w_dcsp_add* entry_ = nullptr;
};
