// The one way the services object shows a message box or lets events run
// while it waits: both go to the window layer's driver (the Qt front end in
// the programs, the headless driver in tests).
#pragma once

#include <string_view>

#include "runtime/ui/message_box.hpp"

namespace services {

// Shows a message box and returns the number of the button pressed (1 for the
// first button, as scripts count); -1 when no driver is installed.
int show_message(std::string_view title, std::string_view text, rt::ui::icon i = rt::ui::icon::information,
                 rt::ui::button_set b = rt::ui::button_set::ok);

// Lets pending user-interface events run; called repeatedly while a service
// waits for something (a program it started, say).
void yield_events();

}  // namespace services
