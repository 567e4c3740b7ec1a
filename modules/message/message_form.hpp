// What the message windows share: their frame (title, size, the button-face
// background), the message form inside its group box at the left, and a
// Cancel button in the column of buttons at the right that closes the window.
#pragma once

#include "runtime/ui/command_button.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/group_box.hpp"
#include "runtime/ui/window.hpp"

namespace message_lib {

// The windows' background and that of a locked field: the system's button face.
inline constexpr long button_face = 240 + 256 * 240 + 65536 * 240;

void set_up_window(rt::ui::window& w, const char* title, int width, int height);

// The form `dataobject` without a border, scrolling live, `height` high, framed
// by the group box.
void place_form(rt::ui::group_box& gb, rt::ui::datawindow_control& dw, const char* dataobject, int height);

// A button of the column of buttons at the right, at (x, y).
void place_button(rt::ui::command_button& cb, const char* text, int x, int y, int tab);
// Such a button as the window's Cancel button (Esc presses it), closing it.
void cancel_button(rt::ui::command_button& cb, const char* text, int x, int y, int tab);

// Every control of the window in the windows' font, 宋体 9 points.
void set_fonts(rt::ui::window& w);

}  // namespace message_lib
