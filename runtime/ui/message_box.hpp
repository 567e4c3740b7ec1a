// Message boxes: title, text, icon, buttons, default button; the result is
// the number of the button pressed, counted from 1 in the order the set
// names them (Yes 1, No 2, Cancel 3), as scripts compare it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rt::ui {

enum class icon { information, exclamation, question, stop, none };
enum class button_set { ok, ok_cancel, yes_no, yes_no_cancel, retry_cancel, abort_retry_ignore };

struct message_box_request {
    std::string title;
    std::string text;
    rt::ui::icon icon = icon::information;
    button_set buttons = button_set::ok;
    int default_button = 1;  // 1-based, within the set
};

// The buttons of a set, in order, as plain English names ("OK", "Yes", ...);
// front ends show their own captions.
std::vector<std::string> button_names(button_set b);
// The button that Esc or the close box answers, or 0 when the set has none
// (a Yes/No question must be answered).
int escape_button(button_set b);

const char* to_string(rt::ui::icon i);
const char* to_string(button_set b);

// The title of the box the runtime raises itself for a refused item: the
// program's own, asked for as each box shows (the services set it to the
// title of every box of the system); "提示" until set. A database error's
// box keeps "数据库错误" over the engine's own text.
void set_own_box_title(std::function<std::string()> title);
std::string own_box_title();

// Shows a box through the driver and waits for the answer. A box with only a
// title and a text shows the information icon and OK.
int message_box(std::string_view title, std::string_view text, icon i = icon::information,
                button_set b = button_set::ok, int default_button = 1);

}  // namespace rt::ui
