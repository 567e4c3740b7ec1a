// w_order_wdh: the purchase order reminder "采购单提醒", a modal window that
// lists every goods line of every order (every store's) with its ordered
// quantity, the quantity of its goods still outstanding from its supplier
// (arrival_figures, from the line's start date), its order and expected dates
// and the days from today to the expected date. Opened with nothing; with no
// order line at all it closes again at once.
//
// The start date of a line is the earliest order date of its supplier and
// barcode over all the order lines, its own included, found in one pass; a
// supplier, barcode and start date already computed is not read again (the
// lines of one supplier and barcode show the same outstanding figure).
//
// A double click on a line closes the reminder and w_today and shows the
// arrival page uo_order_ydwdmx in the main window, restricted to the line's
// barcode. "导出EXCEL" (enabled while the list has a current row) saves the
// list; "关闭(&C)" and Esc close the window.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "modules/base/controls/uo_dwsort.hpp"
#include "modules/order/arrival/arrival_figures.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/group_box.hpp"
#include "runtime/ui/window.hpp"

class w_order_wdh : public rt::ui::window {
  public:
    w_order_wdh();

    // Created in this order.
    rt::ui::command_button cb_excel{this, "cb_excel"};
    rt::ui::command_button cb_close{this, "cb_close"};
    uo_dwsort dw_1{this, "dw_1"};
    rt::ui::group_box gb_1{this, "gb_1"};

    // The start date of a line of supplier ls_cjdm and barcode ls_barcode
    // whose own order date is ls_riqi, among the rows of dw_1.
    rt::value wf_riqi(const rt::value& ls_cjdm, const rt::value& ls_barcode, const rt::value& ls_riqi) const;
    // The outstanding quantity of the supplier's barcode from the start date
    // ls_riqi; ls_ddbh takes no part.
    std::int64_t wf_wdsl(const rt::value& ls_ddbh, const rt::value& ls_barcode, const rt::value& ls_cjdm,
                         const rt::value& ls_riqi);

    // The extra condition that restricts the arrival page to a barcode:
    // "(barcode = '…')" with every quote doubled; "" for a null barcode.
    static std::string wf_barcode_condition(const rt::value& barcode);

  protected:
    void open() override;

  private:
    void place_controls();
    void dw_1_doubleclicked(long row);

    std::unique_ptr<order_lib::arrival_figures> iw_figures;
    // The three sets of one computation, made once for all the lines: a
    // reminder of 20,000 lines computes 10,000 figures.
    struct figure_sets {
        rt::dw::datastore ordered{"dw_order_cmmx"}, arrived{"dw_stock_sprk_size"},
            outstanding{"dw_order_cmmx"};
    };
    std::unique_ptr<figure_sets> iw_sets;
};

namespace order_lib {

// Days from today to a "yyyymmdd" date (negative when past); null for a null
// text or one that names no date.
rt::value days_to(const rt::value& yyyymmdd);

// Registers w_order_wdh (again: no change).
void register_order_wdh();

}  // namespace order_lib
