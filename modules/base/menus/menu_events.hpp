// How the items of the browse pages' menus reach the page: an item `m_xxx`
// raises the page's event `ue_xxx`.
#pragma once

#include <functional>

#include "runtime/ui/menu.hpp"
#include "runtime/ui/object.hpp"

namespace base {

// Wires every item below `top` to raise the event named after it on the
// object that `target` gives at the time of the choice (none: nothing).
void raise_page_events(rt::ui::menu_item& top, std::function<rt::ui::object*()> target);

}  // namespace base
