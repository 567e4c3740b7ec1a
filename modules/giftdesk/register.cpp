/*
 * Calls the seven registration functions of the library's subsystems one after another and
 * registers nothing itself, so a class added to a subsystem belongs in that subsystem's function
 * and a new subsystem needs a call here.
 */
#include "modules/giftdesk/register.hpp"

#include "modules/giftdesk/giving/register_giving.hpp"
#include "modules/giftdesk/items/register_items.hpp"
#include "modules/giftdesk/pickup/dw/objects.hpp"
#include "modules/giftdesk/receipts/uo_giftdesk_zpjh.hpp"
#include "modules/giftdesk/requests/uo_tssp_brow.hpp"
#include "modules/giftdesk/transfer/register_transfer.hpp"
#include "modules/giftdesk/transfer_in/uo_giftdesk_zpdr.hpp"

namespace giftdesk {

void register_classes() {
    register_pickup_objects();
    register_items();
    register_zpjh();
    register_giving();
    register_requests();
    register_zpdc();
    register_zpdr();
}

}  // namespace giftdesk
