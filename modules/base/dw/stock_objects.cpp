/*
 * Registers the stock documents' objects in one pass, each built afresh and filed under the name
 * its own definition carries.
 */
#include "modules/base/dw/stock_objects.hpp"

#include "runtime/dw/registry.hpp"

namespace base {

void register_stock_objects() {
    for (auto make : {dw_storage_spxx_brow, dw_storage_spxx_counts, dw_storage_spmc_update, dw_spxx_list,
                      dw_storage_spxx_size, dw_cku_list, dw_ygxx_list, dw_ygxx_ddlblist, dw_ygxx_number_list,
                      dw_report_tbd})
        rt::dw::register_object(make());
}

}  // namespace base
