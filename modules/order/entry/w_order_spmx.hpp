// w_order_spmx ("尺码明细"): the quantities of one purchase order line per
// colour and size, below the chain's stock of the goods by colour and size.
// Opened modally by w_order_add with the line's barcode as text (in every
// mode but "add" the barcode of the entry window's current line counts); it
// works on the one open w_order_add directly. Nothing reaches the database:
// OK writes a size row per colour into the entry window, sets the line's
// quantity to the total of its size rows and the order's quantity to the
// total of its lines; Cancel, Esc and the close box write nothing.
//
// The quantity list has one row per colour the chain keeps of the goods
// (dw_storage_query_size), with the quantities the line holds already; sizes
// the goods has no name for are hidden, and quantities are not held to the
// stock: an order buys what the store has not got.
#pragma once

#include <string>

#include "modules/base/entry/w_size_dialog.hpp"

class w_order_add;

class w_order_spmx : public w_size_dialog {
  public:
    w_order_spmx();

  protected:
    void open() override;

  private:
    void dw_1_retrieveend(long rows) override;
    void size_captions();
    void rows_per_colour();
    void entered_quantities();
    void pb_ok_clicked() override;
    void write_back();
    void narrow_entry_rows();

    w_order_add* entry_ = nullptr;
};
