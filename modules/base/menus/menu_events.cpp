/*
 * Connects menu entries to page events purely by name, going down through submenus.
 */
#include "modules/base/menus/menu_events.hpp"

#include <string>

namespace base {

void raise_page_events(rt::ui::menu_item& top, std::function<rt::ui::object*()> target) {
    for (const auto& item : top.items()) {
        // Cuts the first two characters, so "m_delrow" gives "ue_delrow"; substr throws for a name
        // shorter than two.
        std::string event = "ue_" + item->name().substr(2);
        // Both are captured by copy, since the handler runs long after this call has returned.
        item->clicked = [target, event] {
            if (rt::ui::object* page = target()) page->trigger_event(event);
        };
        raise_page_events(*item, target);
    }
}

}  // namespace base
