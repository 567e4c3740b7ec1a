#include "modules/hqlink/register.hpp"

namespace hqlink {

void register_classes() {}

}  // namespace hqlink
