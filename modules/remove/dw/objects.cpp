/*
 * Calls each builder once and hands the finished object to the registry.
 */
#include "modules/remove/dw/objects.hpp"

#include "runtime/dw/registry.hpp"

namespace remove_lib {

void register_objects() {
    for (auto make : {dw_tbdj_add, dw_tbdj_spxx, dw_tbdj_spmx}) rt::dw::register_object(make());
}

}  // namespace remove_lib
