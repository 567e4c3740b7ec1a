#include "modules/giftdesk/register.hpp"

#include "modules/giftdesk/pickup/dw/objects.hpp"

namespace giftdesk {

void register_classes() {
    register_pickup_objects();
}

}  // namespace giftdesk
