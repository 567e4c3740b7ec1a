/*
 * Enters four window classes in the runtime's registry, each under a string spelled like its
 * class. A lookup by these names depends on register_classes() having run.
 */
#include "modules/base/register.hpp"

#include "modules/base/w_login.hpp"
#include "modules/base/w_set_database.hpp"
#include "modules/base/w_system_error.hpp"
#include "modules/base/w_tavro_main.hpp"
#include "runtime/ui/registry.hpp"

namespace base {

void register_classes() {
    rt::ui::register_window<w_set_database>("w_set_database");
    rt::ui::register_window<w_login>("w_login");
    rt::ui::register_window<w_tavro_main>("w_tavro_main");
    rt::ui::register_window<w_system_error>("w_system_error");
}

}  // namespace base
