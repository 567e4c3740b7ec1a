#include "modules/hqlink/register.hpp"

#include "modules/hqlink/ftp/w_ftp_setup.hpp"
#include "runtime/ui/registry.hpp"

namespace hqlink {

void register_classes() {
    rt::ui::register_window<w_ftp_setup>("w_ftp_setup");
}

}  // namespace hqlink
