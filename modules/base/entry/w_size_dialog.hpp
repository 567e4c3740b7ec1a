// The size dialogs of the entry windows ("商品尺码"): the stock of one goods by
// colour and size above (dw_1, read-only), the quantities of the line below
// (dw_2), OK, Cancel and Help. What the dialogs share lives here: the
// controls and their places, a size cell that holds no number emptied at once,
// Enter moving on as Tab; each dialog reads and writes its own entry window.
#pragma once

#include <functional>
#include <string>

#include "modules/base/controls/uo_hline.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/group_box.hpp"
#include "runtime/ui/picture_button.hpp"
#include "runtime/ui/static_text.hpp"
#include "runtime/ui/window.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

class w_size_dialog : public rt::ui::window {
  public:
    rt::ui::static_text st_1{this, "st_1"};
    uo_hline uo_1{this, "uo_1"};
    rt::ui::datawindow_control dw_2{this, "dw_2"};  // the quantities
    rt::ui::picture_button pb_help{this, "pb_help"};
    rt::ui::picture_button pb_cancel{this, "pb_cancel"};
    rt::ui::picture_button pb_ok{this, "pb_ok"};
    rt::ui::datawindow_control dw_1{this, "dw_1"};  // the stock, read-only
    rt::ui::group_box gb_1{this, "gb_1"};

    std::string iw_barcode;                     // the line's barcode
    std::string iw_stat;                        // the entry window's mode
    rt::ui::datawindow_control* dw1 = nullptr;  // the entry window's panes
    rt::ui::datawindow_control* dw2 = nullptr;
    rt::ui::datawindow_control* dw3 = nullptr;

  protected:
    // `quantities` names the data-window object of the quantity rows.
    w_size_dialog(std::string class_name, const char* quantities);

    // Opening: the dialog centred and tied to the one open entry window of
    // type W, its panes (dw1, dw2, dw3) and mode taken over and both panes of
    // the dialog on the program's database. Null, the dialog closed, when no
    // such window is open.
    template <class W>
    W* attach_entry() {
        if (uo_fun) uo_fun->f_movetocenter(*this);
        auto* entry = rt::ui::find_window<W>();
        if (!entry) {
            rt::ui::close(*this);
            return nullptr;
        }
        dw1 = &entry->dw_1;
        dw2 = &entry->dw_2;
        dw3 = &entry->dw_3;
        iw_stat = entry->iw_stat;
        dw_1.set_transaction(sqlca);
        dw_2.set_transaction(sqlca);
        return entry;
    }

    // The end of the opening: the quantities take the focus on the first
    // cell of their row that takes a number, not on the locked colour.
    void focus_quantities();

    virtual void dw_1_retrieveend(long rows) = 0;
    virtual void pb_ok_clicked() = 0;

    // The store's size names of the goods (its first stock row in key order)
    // as both panes' captions; a size without a name is hidden, and the
    // quantities' total of it with it. Goods without sizes show their first
    // size, where they keep their pieces. Whether the goods is kept by size.
    bool size_captions(const std::string& store);
    // A quantities row for each colour of the stock.
    void rows_per_stock_colour();
    // Every quantity against the stock of its size in the stock row
    // `stock_row` gives for the quantities row (0: none, no stock); the first
    // one above it is reported and stops the check. `total` adds up the
    // quantities looked at.
    bool stock_checked(long& total, const std::function<long(long)>& stock_row);

  private:
    void place_controls();
};
