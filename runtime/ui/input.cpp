/*
 * Carries what the user does from a driver to the controls and windows it is meant for. Most entry
 * points follow one order: note the input with `state().user_input()`, drop it unless the window
 * is live and the control can be reached, open a `dispatch_scope`, move the focus where the action
 * calls for it, then call the control's own `user_` method. Moving the focus or firing an event
 * can run program code that closes the window or destroys the control, so a life token is taken
 * beforehand and checked before the object is touched again.
 */
#include "runtime/ui/input.hpp"

#include "runtime/ui/check_box.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/drop_down_list_box.hpp"
#include "runtime/ui/keys.hpp"
#include "runtime/ui/list_box.hpp"
#include "runtime/ui/month_calendar.hpp"
#include "runtime/ui/multi_line_edit.hpp"
#include "runtime/ui/radio_button.hpp"
#include "runtime/ui/tab.hpp"
#include "runtime/ui/tree_view.hpp"
#include "runtime/ui/ui_state.hpp"

namespace rt::ui::input {

using detail::alive;
// Each call here is a step of the event loop.
using dispatch_scope = detail::event_scope;
using detail::find_button;
using detail::state;

namespace {

// A window the user can reach: open, and not behind a modal window.
bool live(const window* w) {
    // The null test comes first because callers pass `parent_window()` unchecked.
    return w && w->is_open() && !state().blocked_by_modal(w);
}

// A key that types a character (letters, digits, the keypad's, punctuation,
// an input method's text).
bool is_character_key(int k) {
    return (k >= 48 && k <= 90) || (k >= 96 && k <= 111) || (k >= 186 && k <= 192) ||
           (k >= 219 && k <= 226) || k == 229;
}

// Tells whether the edit field should consume the key itself. Alt is tested before Ctrl, so
// Ctrl+Alt+C is not an editing key although Ctrl+C is. With Ctrl held, only the listed keys count;
// Ctrl+A goes on to the window.
bool is_editing_key(const control& c, int k, int flags) {
    if (flags & keyflag::alt) return false;
    bool multi = dynamic_cast<const multi_line_edit*>(&c) != nullptr;
    if (flags & keyflag::control) {
        return k == key::letter('C') || k == key::letter('V') || k == key::letter('X') || k == key::insert;
    }
    switch (k) {
        case key::left:
        case key::right: {
            // A grid's cell past the end (or start) of its text moves on.
            auto* dw = dynamic_cast<const datawindow_control*>(&c);
            // With `text_edge` set in a grid, Left and Right stop being editing keys and reach
            // `handle_key`; inside the text they stay with the edit.
            return !(dw && dw->is_grid() && (flags & keyflag::text_edge));
        }
        case key::back:
        case key::del:
        case key::home:
        case key::end:
        case key::space:
            return true;
        case key::enter:
        case key::up:
        case key::down:
        case key::page_up:
        case key::page_down:
            // In a single-line field these keys are not editing, so they go on to the window's key
            // event, `handle_key` and the button lookup.
            return multi;
        default:
            break;
    }
    return is_character_key(k);
}

// The letter after a single '&' in a caption, as a key code; 0 for none.
int access_key(const std::string& text) {
    // Writing `i + 1 < size()` keeps an empty caption from underflowing and ignores a trailing
    // '&'. For "R&&D &save" the pair at 1 and 2 is skipped as a literal '&', then the '&' before
    // "save" yields the code of S. The first single '&' decides: if no ASCII letter or digit
    // follows it, the result is 0 and later ones are not looked at.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        char ch = text[i + 1];
        if (ch >= 'a' && ch <= 'z') return key::letter(ch);
        if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) return ch;
        return 0;
    }
    return 0;
}

// Searches depth first in the order of `controls()`, so the first match wins when two captions
// share a letter. A hidden or unusable container rules out everything inside it. `k` must not be
// 0, which would match a button without an access key.
control* find_access(const object& holder, int k) {
    for (control* c : holder.controls()) {
        if (!c->shown() || !c->usable()) continue;
        bool clickable =
            dynamic_cast<command_button*>(c) || dynamic_cast<check_box*>(c) || dynamic_cast<radio_button*>(c);
        if (clickable && access_key(c->text()) == k) return c;
        if (control* inner = find_access(*c, k)) return inner;
    }
    return nullptr;
}

}  // namespace

void click(control& c) {
    state().user_input();
    window* w = c.parent_window();
    if (!live(w) || !c.shown() || !c.usable()) return;
    dispatch_scope scope;
    auto life = c.life();
    if (state().active != w && w->visible()) state().make_active(*w);
    if (c.takes_focus()) {
        // False means the focus did not move, and the click is dropped with it.
        if (!state().move_focus(*w, &c)) return;
        // Code run by the focus change may also have disabled the control, so `usable()` is asked
        // again.
        if (!alive(life) || !w->is_open() || !c.usable()) return;
    }
    c.user_click();
}

void double_click(control& c) {
    state().user_input();
    window* w = c.parent_window();
    if (!live(w) || !c.shown() || !c.usable()) return;
    dispatch_scope scope;
    auto life = c.life();
    if (c.takes_focus() && !state().move_focus(*w, &c)) return;
    if (!alive(life) || !w->is_open()) return;
    c.user_double_click();
}

void right_click(control& c, int x, int y) {
    state().user_input();
    window* w = c.parent_window();
    if (!live(w) || !c.shown() || !c.usable()) return;
    // Converts to window coordinates: x 5 in a control at window x 100 becomes 105. It is set
    // before the event so that the handler finds the pointer where the click was.
    w->set_pointer(c.window_x() + x, c.window_y() + y);
    dispatch_scope scope;
    c.user_right_click(x, y);
}

void mouse_move(control& c, int x, int y, bool left_down) {
    state().user_input();
    window* w = c.parent_window();
    if (!live(w) || !c.shown() || !c.usable()) return;
    w->set_pointer(c.window_x() + x, c.window_y() + y);
    dispatch_scope scope;
    c.mousemove(x, y, left_down);
}

void click_window(window& w) {
    state().user_input();
    if (!live(&w)) return;
    dispatch_scope scope;
    w.clicked();
}

void pointer_moved(window& w, int x, int y) {
    state().user_input();
    w.set_pointer(x, y);
}

void focus(control& c) {
    state().user_input();
    window* w = c.parent_window();
    if (!live(w) || !c.takes_focus() || !c.shown() || !c.usable()) return;
    // Returns before the scope opens, so focusing the same control again is no step of the event
    // loop.
    if (w->focused_control() == &c) return;
    dispatch_scope scope;
    state().move_focus(*w, &c);
}

// Returns true when the key is used up and false when the caller may still apply it, as with an
// editing key whose text change follows. The key passes through the focused control's event, the
// window's event, the control's `handle_key`, the Enter or Esc button and last the access keys;
// the first to take it ends the journey.
bool key_down(int k, int flags) {
    state().user_input();
    window* w = state().active;
    if (!live(w)) return false;
    dispatch_scope scope;
    auto wlife = w->life();
    // Checks the token before `w` is dereferenced, since a handler may have destroyed the window.
    // Once the window is gone the key counts as used up.
    auto gone = [&] { return !alive(wlife) || !w->is_open(); };
    control* c = w->focused_control();
    auto clife = c ? c->life() : std::weak_ptr<const object*>();
    // Settled before any handler runs, so it describes the control that had the focus when the key
    // went down.
    bool editing = c && c->edits_text() && is_editing_key(*c, k, flags);

    // Esc after a box refused the cell's text: the text gives way to the
    // item's value first, so that leaving the window does not raise the box
    // once more.
    if (k == key::escape && !(flags & (keyflag::control | keyflag::alt)))
        if (auto* dw = dynamic_cast<datawindow_control*>(c)) dw->drop_refused_text();
    // Enter commits the text typed so far before the key event of that Enter.
    if (c && k == key::enter && !dynamic_cast<multi_line_edit*>(c)) {
        // The commit can run program code, hence the checks of window and control that follow.
        if (auto* te = dynamic_cast<text_edit*>(c)) te->commit_modified();
        if (gone()) return true;
    }
    if (c && alive(clife)) {
        if (c->fire_key(k, flags) == 1) return true;
        if (gone()) return true;
    }
    // The window's key event does not see editing keys.
    if (!editing) {
        if (w->key(k, flags) == 1) return true;
        if (gone()) return true;
    }
    if (editing) return false;

    // Read again because the handlers above may have moved the focus or destroyed the earlier
    // control.
    c = w->focused_control();
    if (c && c->handle_key(k, flags)) return true;
    // With nothing focused, Tab enters at the first control of the sequence. The key is used up
    // even when the sequence is empty.
    if (!c && k == key::tab) {
        auto seq = state().tab_sequence(*w);
        if (!seq.empty()) state().move_focus(*w, seq.front());
        return true;
    }
    if (k == key::enter || k == key::escape) {
        if (command_button* b = find_button(*w, k == key::enter)) {
            // Calls the button directly rather than through `click()`, so no focus move is made
            // here first.
            b->user_click();
            return true;
        }
        return false;
    }
    if ((flags & keyflag::alt) && k != key::alt) {
        if (control* target = find_access(*w, k)) {
            // Unlike Enter and Esc, an access key takes the full click path, including the focus
            // move that can refuse it.
            click(*target);
            return true;
        }
        // Alt with a character is an access key, never text: one that no
        // control answers types nothing into the field with the focus.
        if (!(flags & keyflag::control) && k != key::space && k != 229 && is_character_key(k)) return true;
    }
    return false;
}

// False also covers an edit that was dropped because the control could not be reached.
bool text_edited(control& c, const std::string& text) {
    state().user_input();
    window* w = c.parent_window();
    if (!live(w) || !c.shown() || !c.usable()) return false;
    dispatch_scope scope;
    return c.user_edit(text);
}

void select_item(control& c, int index) {
    state().user_input();
    window* w = c.parent_window();
    if (!live(w) || !c.shown() || !c.usable()) return;
    dispatch_scope scope;
    auto life = c.life();
    if (c.takes_focus() && !state().move_focus(*w, &c)) return;
    if (!alive(life)) return;
    // For any other kind of control only the focus moves.
    if (auto* d = dynamic_cast<drop_down_list_box*>(&c))
        d->user_select(index);
    else if (auto* l = dynamic_cast<list_box*>(&c))
        l->user_select(index);
}

void select_tab(tab& t, int index) {
    state().user_input();
    if (!live(t.parent_window()) || !t.shown() || !t.usable()) return;
    dispatch_scope scope;
    t.select_tab(index);
}

void tree_click(tree_view& t, long handle, bool on_box) {
    state().user_input();
    window* w = t.parent_window();
    if (!live(w) || !t.shown() || !t.usable()) return;
    dispatch_scope scope;
    auto life = t.life();
    if (!state().move_focus(*w, &t) || !alive(life)) return;
    t.user_click_item(handle, on_box);
}

void tree_double_click(tree_view& t, long handle) {
    state().user_input();
    if (!live(t.parent_window()) || !t.shown() || !t.usable()) return;
    dispatch_scope scope;
    t.user_double_click_item(handle);
}

void tree_expand(tree_view& t, long handle, bool expanded) {
    state().user_input();
    // `usable()` is not required here, so a disabled tree can still be expanded and collapsed.
    if (!live(t.parent_window()) || !t.shown()) return;
    dispatch_scope scope;
    t.user_expand(handle, expanded);
}

void calendar_click(month_calendar& m, const rt::date& d) {
    state().user_input();
    window* w = m.parent_window();
    if (!live(w) || !m.shown() || !m.usable()) return;
    dispatch_scope scope;
    auto life = m.life();
    if (!state().move_focus(*w, &m) || !alive(life)) return;
    m.user_click_date(d);
}

void click_cell(datawindow_control& dw, long row, const std::string& column) {
    state().user_input();
    window* w = dw.parent_window();
    if (!live(w) || !dw.shown() || !dw.usable()) return;
    dispatch_scope scope;
    auto life = dw.life();
    if (!state().move_focus(*w, &dw) || !alive(life)) return;
    dw.user_click_cell(row, column);
}

void double_click_cell(datawindow_control& dw, long row, const std::string& column) {
    state().user_input();
    window* w = dw.parent_window();
    if (!live(w) || !dw.shown() || !dw.usable()) return;
    dispatch_scope scope;
    dw.user_double_click_cell(row, column);
}

void right_click_cell(datawindow_control& dw, long row, const std::string& column, int x, int y) {
    state().user_input();
    window* w = dw.parent_window();
    if (!live(w) || !dw.shown() || !dw.usable()) return;
    w->set_pointer(dw.window_x() + x, dw.window_y() + y);
    dispatch_scope scope;
    dw.user_right_click_cell(row, column);
}

void choose(datawindow_control& dw, const std::string& shown) {
    state().user_input();
    if (!live(dw.parent_window()) || !dw.shown()) return;
    dispatch_scope scope;
    dw.user_choose(shown);
}

void close_window(window& w) {
    state().user_input();
    if (!live(&w)) return;
    dispatch_scope scope;
    state().close_window(w);
}

// Not counted as user input, as with `moved`, `activated`, `idle` and `timer`.
void resized(window& w, int width, int height) {
    if (!live(&w)) return;
    dispatch_scope scope;
    state().window_resized(w, width, height);
}

void moved(window& w, int x, int y) {
    // Needs only an open window, so a move is recorded even behind a modal one, and opens no event
    // scope.
    if (w.is_open()) state().window_moved(w, x, y);
}

void activated(window& w) {
    // A report for the window that is already active does nothing.
    if (!live(&w) || state().active == &w) return;
    dispatch_scope scope;
    state().make_active(w);
}

void idle() {
    // The handler may switch the idle time off or set another one.
    auto handler = state().idle_ms > 0 ? state().idle_handler : nullptr;
    // `handler` is a copy, so replacing the one in the state during the call leaves the running
    // one intact.
    if (!handler) return;
    dispatch_scope scope;
    handler();
}

void timer(window& w) {
    // Timers tick behind a modal window as well.
    if (!w.is_open() || w.timer_ms() <= 0) return;
    dispatch_scope scope;
    w.timer();
}

}  // namespace rt::ui::input
