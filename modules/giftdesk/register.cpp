#include "modules/giftdesk/register.hpp"

#include "modules/giftdesk/gift/uo_giftdesk_zpjh.hpp"
#include "modules/giftdesk/items/register_items.hpp"
#include "modules/giftdesk/pickup/dw/objects.hpp"
#include "modules/giftdesk/transfer/dw/transfer_objects.hpp"

namespace giftdesk {

void register_classes() {
    register_pickup_objects();
    register_items();
    register_zpjh();
    register_transfer_objects();
}

}  // namespace giftdesk
