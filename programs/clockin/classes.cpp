// Every class the time clock opens by name. It loads no module library: the
// stand-ins of base, its own window and its own data-window objects.
#include "modules/base/main/register.hpp"
#include "programs/clockin/clockin.hpp"
#include "programs/clockin/dw/objects.hpp"
#include "programs/clockin/w_clockin.hpp"
#include "runtime/ui/registry.hpp"

void clockin_register_classes() {
    base::register_classes();
    clockin_dw::register_objects();
    rt::ui::register_window<w_clockin>("w_clockin");
}
