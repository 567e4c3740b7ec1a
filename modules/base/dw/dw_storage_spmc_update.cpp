// Colour stock rows for a posting: every column of kc_spmc in key order,
// narrowed by the save to the stores and barcodes it posts to.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/stock_objects.hpp"

namespace base {

rt::dw::dw_object dw_storage_spmc_update() {
    rt::dw::dw_object d;
    d.name = "dw_storage_spmc_update";
    d.select = "SELECT bh, ckdm, barcode, color" + slot_list() + " FROM kc_spmc ORDER BY bh";
    d.columns = {text_column("bh", 30, "编号"), text_column("ckdm", 30, "店号"),
                 text_column("barcode", 30, "条形码"), text_column("color", 20, "颜色")};
    for (int n = 1; n <= size_slot_count; ++n)
        d.columns.push_back(long_column(slot(n), "尺码" + slot(n).substr(2)));
    d.columns[0].key = true;
    d.update = {.table = "kc_spmc", .where = rt::dw::where_mode::key_and_modified, .key_in_place = true};
    return d;
}

}  // namespace base
