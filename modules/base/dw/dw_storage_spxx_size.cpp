// A store's stock of one barcode by colour and size: one row per colour the
// store keeps of it (kc_spmc, in key order), the pieces of each size slot.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/stock_objects.hpp"

namespace base {

rt::dw::dw_object dw_storage_spxx_size() {
    rt::dw::dw_object d;
    d.name = "dw_storage_spxx_size";
    d.select = "SELECT color" + slot_list() +
               " FROM kc_spmc WHERE ckdm = :ls_ckdm AND barcode = :ls_barcode ORDER BY bh";
    d.arguments = {{"ls_ckdm", rt::value_type::string}, {"ls_barcode", rt::value_type::string}};
    d.columns = {text_column("color", 20, "颜色")};
    d.columns[0].box.width = 240;
    for (int n = 1; n <= size_slot_count; ++n) {
        d.columns.push_back(long_column(slot(n), "尺码" + slot(n).substr(2)));
        d.columns.back().box.width = 150;
    }
    return d;
}

}  // namespace base
