/*
 * Makes the order library's windows and data-window objects known to the runtime by name, so that
 * they can be created from a string. A single call runs through the shared base objects, the
 * library's own objects and pages, and last the two entry windows.
 */
#include "modules/order/register.hpp"

#include "modules/base/dw/order_lists.hpp"
#include "modules/base/dw/stock_in_objects.hpp"
#include "modules/base/dw/stock_objects.hpp"
#include "modules/base/dw/transfer_out_objects.hpp"
#include "modules/order/arrival/arrival_objects.hpp"
#include "modules/order/arrival/uo_order_ydwdmx.hpp"
#include "modules/order/arrival/w_order_wdh.hpp"
#include "modules/order/browse/uo_order_brow.hpp"
#include "modules/order/browse/uo_order_list.hpp"
#include "modules/order/dw/objects.hpp"
#include "modules/order/dw/page_objects.hpp"
#include "modules/order/entry/w_order_add.hpp"
#include "modules/order/entry/w_order_spmx.hpp"
#include "runtime/ui/registry.hpp"

namespace order_lib {

void register_classes() {
    base::register_stock_objects();
    base::register_transfer_out_objects();
    base::register_order_lists();
    base::register_stock_in_objects();
    register_objects();
    register_page_objects();
    register_order_brow();
    register_order_list();
    register_arrival_objects();
    register_order_ydwdmx();
    register_order_wdh();
    // On opening, w_order_spmx attaches itself to an open w_order_add, so the two windows are
    // registered together.
    rt::ui::register_window<w_order_add>("w_order_add");
    rt::ui::register_window<w_order_spmx>("w_order_spmx");
}

}  // namespace order_lib
