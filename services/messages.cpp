#include "services/messages.hpp"

#include "runtime/ui/app.hpp"
#include "services/globals.hpp"

namespace services {

namespace {

// The runtime's own box of a refused item is titled as every box of the
// system.
[[maybe_unused]] const bool own_titles = [] {
    rt::ui::set_own_box_title([] { return box_title(); });
    return true;
}();

}  // namespace

int show_message(std::string_view title, std::string_view text, rt::ui::icon i, rt::ui::button_set b) {
    return rt::ui::message_box(title, text, i, b);
}

void yield_events() {
    rt::ui::yield();
}

}  // namespace services
