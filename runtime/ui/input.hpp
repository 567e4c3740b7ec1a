// User input, as the drivers report it. Both the Qt driver (from the widgets'
// signals) and the headless driver (from the test) call these, so a click,
// a key or a typed character runs the same events in the same order under
// both. Each call is one step of the event loop: events posted meanwhile run
// when it returns. Every call here but resized, activated, timer and idle
// counts as the user's input for the idle time (set_idle in app.hpp).
#pragma once

#include <string>

#include "runtime/core/value.hpp"

namespace rt::ui {

class control;
class window;
class tree_view;
class month_calendar;
class tab;
class datawindow_control;

namespace input {

// A mouse click on a control (button, picture, check box, radio button, static
// text, ...). Disabled or hidden controls ignore it. A click on a control that
// takes the focus gives it the focus first.
void click(control& c);
void double_click(control& c);
// A press of the right mouse button at (x, y) in the control (window units
// relative to it); the pointer moves there first.
void right_click(control& c, int x, int y);
// The mouse moved over c to (x, y), c's units; left_down while the left
// button pressed on c is held (a drag goes on reaching c until the release).
void mouse_move(control& c, int x, int y, bool left_down);
// A click on the window's background.
void click_window(window& w);
// The mouse pointer is at (x, y), window units of w's client area.
void pointer_moved(window& w, int x, int y);

// The user moved the focus to c (mouse or the front end's own navigation).
void focus(control& c);

// A key pressed in the active window, before the front end's control sees it.
// Runs, in order: a text control's `modified` (Enter with a changed text),
// the control's key event, the window's key event (not for the editing keys
// of a text control), and the key's own action (Enter: the default button;
// Esc: the cancel button; Tab: the next control; Space: a focused button; Alt
// with a letter: the button with that access key). True when the key was
// taken, so the front end's control must not act on it as well; false for the
// editing keys of a text control, which the front end applies and reports
// through text_edited.
bool key_down(int key, int flags);

// The user changed the text of an edit control (typing, pasting, deleting):
// editchanged runs, and modified follows at Enter or when the focus leaves.
// A change that the control refuses (an edit mask) gives false; the front end
// then shows the control's text again.
bool text_edited(control& c, const std::string& text);

// The user chose entry `index` (1-based) of a drop-down list box or list box.
void select_item(control& c, int index);
// The user chose tab page `index` (1-based).
void select_tab(tab& t, int index);
// A click on a tree item; on_box for a click on its check box.
void tree_click(tree_view& t, long handle, bool on_box);
void tree_double_click(tree_view& t, long handle);
void tree_expand(tree_view& t, long handle, bool expanded);
// A click on a day of a month calendar.
void calendar_click(month_calendar& m, const rt::date& d);

// A click on a cell of a data window (row 0: a header or the empty space);
// the data window takes the focus first.
void click_cell(datawindow_control& dw, long row, const std::string& column);
void double_click_cell(datawindow_control& dw, long row, const std::string& column);
// A press of the right mouse button on a cell, at (x, y) in the data window.
void right_click_cell(datawindow_control& dw, long row, const std::string& column, int x, int y);
// The user picked an entry of the current cell's drop-down list.
void choose(datawindow_control& dw, const std::string& shown);

// The title bar's close box (or the control menu's Close).
void close_window(window& w);
// The user resized w (window units of the client area).
void resized(window& w, int width, int height);
// The user (or the window manager) moved w to (x, y), window units on the
// screen: the window's position follows, no event runs.
void moved(window& w, int x, int y);
void activated(window& w);
// A tick of w's timer.
void timer(window& w);
// The idle countdown ran out (set_idle): the idle handler runs. Not input.
void idle();

}  // namespace input
}  // namespace rt::ui
