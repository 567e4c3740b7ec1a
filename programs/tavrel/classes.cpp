// Every class the back office opens by name. A module library adds its
// register call here.
#include "modules/base/main/register.hpp"
#include "modules/giftdesk/register.hpp"
#include "modules/hqlink/register.hpp"
#include "modules/message/register.hpp"
#include "modules/order/register.hpp"
#include "modules/remove/register.hpp"
#include "programs/tavrel/tavrel.hpp"

void tavrel_register_classes() {
    base::register_classes();
    remove_lib::register_classes();
    message_lib::register_classes();
    order_lib::register_classes();
    giftdesk::register_classes();
    hqlink::register_classes();
}
