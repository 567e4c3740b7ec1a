// The runtime's own state behind app.hpp and input.hpp: the open windows, the
// queue of posted events, the depth of event dispatch, and the windows and
// pages that closed while a script of theirs may still be running. Internal to
// runtime/ui and its drivers.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/ui/app.hpp"
#include "runtime/ui/control.hpp"
#include "runtime/ui/driver.hpp"
#include "runtime/ui/pointer.hpp"
#include "runtime/ui/window.hpp"

namespace rt::ui {
class command_button;
}

namespace rt::ui::detail {

struct posted_call {
    const object* target = nullptr;
    std::weak_ptr<const object*> life;
    std::function<void()> fn;
};

struct ui_state {
    driver* drv = nullptr;
    std::vector<std::unique_ptr<window>> windows;  // open, in opening order
    std::vector<std::unique_ptr<window>> closed_windows;
    std::vector<std::unique_ptr<control>> closed_pages;
    std::deque<posted_call> posted;
    // Dispatch depth: every step of the event loop (user input, a posted
    // event, a call from outside any script) runs one level deeper. Posted
    // events run when the depth returns to the current loop's base; closed
    // objects are freed when it returns to 0.
    int depth = 0;
    int loop_base = 0;
    bool draining = false;
    message_object message;
    window* active = nullptr;
    // The idle time (0: off) and what runs once it has passed without input.
    int idle_ms = 0;
    std::function<void()> idle_handler;
    // The pointer shown, and the one the current event loop shows between
    // events (the arrow, but the hourglass in a yield of a long step).
    pointer_shape pointer = pointer_shape::arrow;
    pointer_shape loop_pointer = pointer_shape::arrow;
    // The folder of the last file or folder the user chose in a dialog.
    std::string dialog_folder;

    // The user did something: the idle countdown starts again.
    void user_input();

    long open_window(std::unique_ptr<window> w, window* owner);
    long close_window(window& w);
    long close_with_return(window& w, std::string result, object* obj);
    void finish_close(window& w);
    // Moves w's focus to target (null: nowhere), committing the edit of the
    // control that loses it; false when that control keeps the focus.
    bool move_focus(window& w, control* target);
    // The focus leaves a control that is hidden, disabled or going away.
    void drop_focus(control& c);
    void window_visibility_changed(window& w);
    // The user resized w: the new size, then its resize event.
    void window_resized(window& w, int width, int height);
    void window_moved(window& w, int x, int y);
    void make_active(window& w);
    void show_first_time(window& w);
    void drain_posted();
    void collect_garbage();
    void post(const object* target, std::function<void()> fn);
    // The controls of w in Tab order (shown, usable, taking the focus).
    std::vector<control*> tab_sequence(window& w) const;
    window* topmost_visible() const;
    bool is_open_window(const window* w) const;
    // Whether a modal window opened after w keeps the user from reaching it.
    bool blocked_by_modal(const window* w) const;
};

ui_state& state();

// The window's default (or cancel) button that can be pressed now, or null.
command_button* find_button(const object& holder, bool want_default);

// One level of event dispatch (an event, a triggered event, a script's call
// into the runtime).
class dispatch_scope {
  public:
    dispatch_scope() { ++state().depth; }
    ~dispatch_scope();
    dispatch_scope(const dispatch_scope&) = delete;
    dispatch_scope& operator=(const dispatch_scope&) = delete;
};

// One step of the event loop: user input, a posted event, a timer's tick.
// Each starts with the message object's return value at 0, as each message
// of the system does, so that an event that answers with that value answers
// for itself, never with what a script of an earlier event left there (a
// refused save's 1 would otherwise swallow every later key of a list).
class event_scope : public dispatch_scope {
  public:
    event_scope() {
        if (state().depth == state().loop_base + 1) state().message.return_value = 0;
    }
};

// A nested event loop (a modal window, yield): posted events run at its level.
// A modal window's loop waits for the user with the arrow; the pointer shown
// before comes back when the loop ends, and so does the message object's
// return value of the script that started the loop.
class loop_scope {
  public:
    explicit loop_scope(bool waits_for_user = false);
    ~loop_scope();
    loop_scope(const loop_scope&) = delete;
    loop_scope& operator=(const loop_scope&) = delete;

  private:
    int saved_base_;
    bool saved_draining_;
    long saved_return_value_;
    pointer_shape saved_pointer_;
    pointer_shape saved_loop_pointer_;
};

// Whether a token from object::life() still names a live object.
inline bool alive(const std::weak_ptr<const object*>& life) {
    return !life.expired();
}

}  // namespace rt::ui::detail
