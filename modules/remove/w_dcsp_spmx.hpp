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

#include "modules/base/uo_hline.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/group_box.hpp"
#include "runtime/ui/picture_button.hpp"
#include "runtime/ui/static_text.hpp"
#include "runtime/ui/window.hpp"

class w_dcsp_add;

class w_dcsp_spmx : public rt::ui::window {
  public:
    w_dcsp_spmx();

    rt::ui::static_text st_1{this, "st_1"};
    uo_hline uo_1{this, "uo_1"};
    rt::ui::datawindow_control dw_2{this, "dw_2"};  // the quantities
    rt::ui::picture_button pb_help{this, "pb_help"};
    rt::ui::picture_button pb_cancel{this, "pb_cancel"};
    rt::ui::picture_button pb_ok{this, "pb_ok"};
    rt::ui::datawindow_control dw_1{this, "dw_1"};  // the stock, read-only
    rt::ui::group_box gb_1{this, "gb_1"};

    std::string iw_dcdh;                        // the sending store whose stock is shown
    std::string iw_barcode;                     // the line's barcode
    std::string iw_stat;                        // the entry window's mode
    rt::ui::datawindow_control* dw1 = nullptr;  // the entry window's panes
    rt::ui::datawindow_control* dw2 = nullptr;
    rt::ui::datawindow_control* dw3 = nullptr;

  protected:
    void open() override;

  private:
    void place_controls();
    void dw_1_retrieveend(long rows);
    void size_captions();
    void show_rows_of_line();
    void earlier_quantities();
    void pb_ok_clicked();
    bool stock_checked(long& total);
    void write_back();

    w_dcsp_add* entry_ = nullptr;
};
