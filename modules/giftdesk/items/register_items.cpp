/*
 * Makes the gift item objects, the page and its two windows known to the runtime by name, which is
 * how the page later opens "w_giftdesk_query" and loads its list object.
 */
#include "modules/giftdesk/items/register_items.hpp"

#include "modules/base/names/across_libraries.hpp"
#include "modules/giftdesk/items/dw/objects.hpp"
#include "modules/giftdesk/items/uo_giftdesk_brow.hpp"
#include "modules/giftdesk/items/w_giftdesk_add.hpp"
#include "modules/giftdesk/items/w_giftdesk_query.hpp"
#include "runtime/ui/registry.hpp"

namespace giftdesk {

void register_items() {
    register_item_objects();
    rt::ui::register_user_object<uo_giftdesk_brow>("uo_giftdesk_brow");
    rt::ui::register_window<w_giftdesk_add>("w_giftdesk_add");
    rt::ui::register_window<w_giftdesk_query>(base::names::w_giftdesk_query);
}

}  // namespace giftdesk
