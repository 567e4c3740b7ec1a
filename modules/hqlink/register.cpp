#include "modules/hqlink/register.hpp"

#include "modules/hqlink/receive/w_receive_data.hpp"
#include "runtime/ui/registry.hpp"

namespace hqlink {

void register_classes() {
    rt::ui::register_window<w_receive_data>("w_receive_data");
}

}  // namespace hqlink
