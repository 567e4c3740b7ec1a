/*
 * Registers the giving objects, windows and page; it must run before the giving window is created,
 * whose constructor sets dw_zpzs_add and dw_zpzs_add_spxx by name.
 */
#include "modules/giftdesk/giving/register_giving.hpp"

#include "modules/base/names/across_libraries.hpp"
#include "modules/giftdesk/giving/dw/giving_objects.hpp"
#include "modules/giftdesk/giving/uo_giftdesk_sale.hpp"
#include "modules/giftdesk/giving/w_giftdesk_sale.hpp"
#include "modules/giftdesk/giving/w_giftdesk_sale_query.hpp"
#include "runtime/ui/registry.hpp"

namespace giftdesk {

void register_giving() {
    register_giving_objects();
    rt::ui::register_window<w_giftdesk_sale>("w_giftdesk_sale");
    // This name comes from a shared constant, the other two are literals.
    rt::ui::register_window<w_giftdesk_sale_query>(base::names::w_giftdesk_sale_query);
    rt::ui::register_user_object<uo_giftdesk_sale>("uo_giftdesk_sale");
}

}  // namespace giftdesk
