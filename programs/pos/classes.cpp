// Every class the point-of-sale program opens by name. A module library adds
// its register call here.
#include "modules/base/main/register.hpp"
#include "modules/base/main/w_sale_main.hpp"
#include "modules/base/signin/w_unlock.hpp"
#include "modules/giftdesk/register.hpp"
#include "modules/hqlink/register.hpp"
#include "modules/message/register.hpp"
#include "modules/order/register.hpp"
#include "modules/remove/register.hpp"
#include "programs/pos/pos.hpp"
#include "runtime/ui/registry.hpp"

void pos_register_classes() {
    base::register_classes();
    rt::ui::register_window<w_sale_main>("w_sale_main");
    rt::ui::register_window<w_unlock>("w_unlock");
    remove_lib::register_classes();
    message_lib::register_classes();
    order_lib::register_classes();
    giftdesk::register_classes();
    hqlink::register_classes();
}
