/*
 * Keeps a window's properties and turns its named events into calls of the virtual methods that
 * derived windows override. Most setters store the value first and then call changed(). While the
 * window is open, a new title also goes to the title publisher and a visibility change to the
 * shared ui_state. The driver is reached only to set the timer and to unrealize the window on
 * destruction.
 */
#include "runtime/ui/window.hpp"

#include <cmath>

#include "runtime/ui/driver.hpp"
#include "runtime/ui/ui_state.hpp"
#include "runtime/ui/window_titles.hpp"

namespace rt::ui {

window::window(std::string class_name, window_type type) : object(class_name), type_(type) {
    set_class_name(std::move(class_name));
    // The window events by name, so that scripts can trigger them as any other.
    on("open", [this] { open(); });
    on("close", [this] { close(); });
    on("closequery", [this] { return closequery(); });
    on("activate", [this] { activate(); });
    on("deactivate", [this] { deactivate(); });
    on("timer", [this] { timer(); });
    on("clicked", [this] { clicked(); });
    // A trigger without arguments falls back to the current size.
    on("resize",
       [this](const event_args& a) { resize(int(arg_long(a, 0, width_)), int(arg_long(a, 1, height_))); });
    on("key", [this](const event_args& a) { return key(int(arg_long(a, 0)), int(arg_long(a, 1))); });
}

window::~window() {
    if (realized_) {
        if (driver* d = current_driver()) d->unrealize(*this);
        realized_ = false;
    }
}

bool window::is_open() const {
    // A closing window still counts as open, so find_top_level_window can still match its title.
    return phase_ == phase::opening || phase_ == phase::open || phase_ == phase::closing;
}

void window::set_icon(std::string picture) {
    icon_ = std::move(picture);
    changed();
}

void window::set_title(std::string t) {
    title_ = std::move(t);
    changed();
    if (is_open()) detail::window_titles_changed();
}

void window::move(int x, int y) {
    x_ = x;
    y_ = y;
    changed();
}

void window::set_size(int width, int height) {
    width_ = width;
    height_ = height;
    changed();
}

void window::place(int x, int y, int width, int height) {
    x_ = x;
    y_ = y;
    width_ = width;
    height_ = height;
    changed();
}

void window::set_visible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    changed();
    if (is_open()) detail::state().window_visibility_changed(*this);
}

void window::set_background_color(long c) {
    background_color_ = c;
    changed();
}

void window::start_timer(double seconds) {
    // A positive interval never becomes 0, which means stopped: 0.0004 s rounds to 0 ms and is
    // raised to 1. Zero or negative seconds give 0.
    int ms = seconds > 0 ? std::max(1, int(std::lround(seconds * 1000))) : 0;
    timer_ms_ = ms;
    if (realized_ && is_open()) {
        if (driver* d = current_driver()) d->set_timer(*this, ms);
    }
}

void window::set_redraw(bool on) {
    if (redraw_ == on) return;
    redraw_ = on;
    if (on) changed();
}

}  // namespace rt::ui
