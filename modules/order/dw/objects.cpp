/*
 * Runs each maker in the list and hands its definition to the registry.
 */
#include "modules/order/dw/objects.hpp"

#include "runtime/dw/registry.hpp"

namespace order_lib {

void register_objects() {
    for (auto make : {dw_order_add, dw_order_spmx, dw_order_cmmx}) rt::dw::register_object(make());
}

}  // namespace order_lib
