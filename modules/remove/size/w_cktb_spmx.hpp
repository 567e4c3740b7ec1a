// w_cktb_spmx ("商品尺码"): the quantities of one warehouse transfer line per
// colour and size, against a store's stock of the goods shown above them.
// Opened modally by w_cktb_add with the line's barcode as text; it works on
// the one open w_cktb_add directly: its header dw_1, its lines dw_2 (the
// current line is the one concerned), its size rows dw_3, iw_stat and
// iw_ckdm. Nothing reaches the database: OK writes the quantities into the
// entry window's size rows and the line's quantity and amount; Cancel, Esc
// and the close box write nothing.
//
// For a new transfer ("add", and "copy", which is new as well) the store is
// the sending store the opener set in iw_ckdm and the rows are one per
// colour the store keeps, with the quantities the window already holds; for
// a saved transfer the store is the header's receiving store and the rows are
// the saved size rows of the line, read-only when the header is.
#pragma once

#include <string>

#include "modules/base/entry/w_size_dialog.hpp"

class w_cktb_spmx : public w_size_dialog {
  public:
    w_cktb_spmx();

    std::string iw_ckdm;  // the store whose stock is shown

  protected:
    void open() override;

  private:
    void dw_1_retrieveend(long rows) override;
    void earlier_quantities();
    void show_rows_of_line(rt::ui::datawindow_control& dw);
    void pb_ok_clicked() override;
    void write_back(long total);
};
