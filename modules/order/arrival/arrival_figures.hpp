// What has arrived of what was ordered, per colour and size, for one supplier
// and barcode from a start date on: the reminder's outstanding quantity of a
// line (w_order_wdh::wf_wdsl) and the arrival page's three panes
// (uo_order_ydwdmx) are this one computation.
//   ordered      the order size rows (dd_spmx) of the supplier and barcode
//                dated on or after the start date, summed per barcode and
//                colour (a colour's first row as it stands, nulls kept;
//                further rows added slot by slot, null as 0)
//   arrived      the stock-in size rows dated after the start date, summed
//                alike, less every size row of the supplier's returns of the
//                barcode dated after it, by the absolute value of each slot
//                (a return stored negative counts as the same return)
//   outstanding  per ordered barcode and colour, ordered minus arrived per
//                slot (negative when more arrived)
// Rows are matched by barcode and colour exactly; a row without a colour
// enters no set. Every value reaches the database bound.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/value.hpp"
#include "runtime/dw/datastore.hpp"

namespace order_lib {

// The start date of a line of supplier `cjdm` and barcode `barcode` whose
// own order date is `riqi`: the earliest order date among the rows of `list`
// (a list of order lines with cjdm, barcode and riqi) of the same supplier
// and barcode, compared exactly (a null matches nothing); `riqi` itself when
// no such row has a date.
rt::value earliest_order_date(const rt::dw::datastore& list, const rt::value& cjdm, const rt::value& barcode,
                              const rt::value& riqi);

class arrival_figures {
  public:
    // The readers of the order size rows, stock-ins, returns and return size
    // rows, on sqlca; one instance serves any number of computations.
    arrival_figures();

    // Fills the three sets (emptied first): `ordered` and `outstanding` of
    // the layout of dw_order_cmmx, `arrived` of dw_stock_sprk_size. Gives
    // the outstanding total, every slot of every colour added (over-delivered
    // slots offset missing ones). A failing read counts as no rows.
    std::int64_t compute(const rt::value& cjdm, const rt::value& barcode, const rt::value& start,
                         rt::dw::datastore& ordered, rt::dw::datastore& arrived,
                         rt::dw::datastore& outstanding);

  private:
    rt::dw::datastore ds_ddmx{"dw_order_cmmx_update"};
    rt::dw::datastore ds_rkmx{"dw_stock_size_update"};
    rt::dw::datastore ds_thsp{"dw_stock_spth_brow"};
    rt::dw::datastore ds_thmx{"dw_stock_spth_spmx"};
};

}  // namespace order_lib
