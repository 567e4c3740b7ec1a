// The one way the services object shows a message box or lets events run
// while it waits. Until the window layer offers its own message box, both
// go to hooks that a program (or a test) installs; without a hook a message
// box answers with its first button and yielding does nothing.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace services {

enum class icon { information, stop, exclamation, question, none };
enum class buttons { ok, ok_cancel, yes_no, yes_no_cancel, retry_cancel, abort_retry_ignore };

// A message box as it was asked for.
struct message_box {
    std::string title;
    std::string text;
    services::icon icon = icon::information;
    services::buttons buttons = buttons::ok;
};

// Answers a message box: the number of the button pressed, 1 for the first.
using message_hook = std::function<int(const message_box&)>;
using yield_hook = std::function<void()>;

// Shows a message box and returns the number of the button pressed (1 for the
// first button, as scripts count).
int show_message(std::string_view title, std::string_view text, icon i = icon::information,
                 buttons b = buttons::ok);

// Lets pending user-interface events run; called repeatedly while a service
// waits for something (a program it started, say).
void yield_events();

// Replaces the hooks; an empty function restores the default. Returns the
// hook that was installed before, so a caller can put it back.
message_hook set_message_hook(message_hook hook);
yield_hook set_yield_hook(yield_hook hook);

}  // namespace services
