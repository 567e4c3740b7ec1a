// What a program's main window does once it shows after sign-in: the steps
// that module libraries register for that moment (the unread-message pop-up,
// the overdue list). The back office's w_tavro_main and the till's
// w_sale_main both run them, so a user who may only use the till sees them too.
#pragma once

#include <functional>
#include <string>

namespace rt::ui {
class window;
}

namespace base {

// A step run after the steps registered before it; registering a name again
// replaces its step.
void register_after_sign_in(const std::string& name, std::function<void(rt::ui::window&)> step);

// Runs every step for the main window, each to its end (a step may open modal
// windows), and stops when the main window has closed meanwhile.
void run_after_sign_in(rt::ui::window& main);

}  // namespace base
