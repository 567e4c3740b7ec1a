#include "services/messages.hpp"

#include "runtime/ui/app.hpp"

namespace services {

int show_message(std::string_view title, std::string_view text, rt::ui::icon i, rt::ui::button_set b) {
    return rt::ui::message_box(title, text, i, b);
}

void yield_events() { rt::ui::yield(); }

}  // namespace services
