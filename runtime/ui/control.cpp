/*
 * Keeps a control's place, state and text, its link to its holder, and its part in moving the
 * focus. The geometry and state setters store the new value before they call changed(), so
 * whatever reacts sees it. Answers that depend on the surroundings (window position, shown,
 * usable) are found by climbing the parent_ chain at each call, never cached. The focus is a
 * single pointer in the window, cleared here when a control leaves its holder and otherwise moved
 * through detail::state().
 */
#include "runtime/ui/control.hpp"

#include <algorithm>

#include "runtime/ui/app.hpp"
#include "runtime/ui/keys.hpp"
#include "runtime/ui/tab.hpp"
#include "runtime/ui/ui_state.hpp"
#include "runtime/ui/user_object.hpp"
#include "runtime/ui/window.hpp"

namespace rt::ui {

control::control(object* parent, std::string name) : object(std::move(name)) {
    if (parent) attach_to(*parent);
}

control::~control() {
    if (window* w = parent_window()) {
        if (w->focus_ == this) w->focus_ = nullptr;
    }
    detach();
}

// Leaving the old holder first keeps the control out of two lists at once.
void control::attach_to(object& holder) {
    detach();
    parent_ = &holder;
    holder.attach_control(this);
}

void control::detach() {
    if (!parent_) return;
    // The window is reached through parent_, so its focus pointer must be cleared before the link
    // is cut, or it would go on naming a control that has left.
    if (window* w = parent_window(); w && w->focus_ == this) w->focus_ = nullptr;
    parent_->detach_control(this);
    parent_ = nullptr;
}

window* control::parent_window() const {
    return parent_ ? parent_->parent_window() : nullptr;
}

int control::window_x() const {
    if (!parent_) return x_;
    // The window ends the sum and its own position is not added: a control at 10 on a page at 100
    // in the window gives 110.
    if (dynamic_cast<const window*>(parent_)) return x_;
    return parent_->window_x() + x_;
}

int control::window_y() const {
    if (!parent_) return y_;
    if (dynamic_cast<const window*>(parent_)) return y_;
    return parent_->window_y() + y_;
}

void control::move(int x, int y) {
    if (x == x_ && y == y_) return;
    x_ = x;
    y_ = y;
    changed();
}

void control::set_size(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    size_changed();
    changed();
}

void control::place(int x, int y, int width, int height) {
    const bool resized = width != width_ || height != height_;
    x_ = x;
    y_ = y;
    width_ = width;
    height_ = height;
    // All four values are stored by now, so size_changed() sees the final geometry.
    if (resized) size_changed();
    changed();
}

void control::set_visible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    if (!v) detail::state().drop_focus(*this);
    changed();
}

bool control::shown() const {
    // Visible itself, through every holder, and on the selected page of a tab.
    const object* o = this;
    // The climb ends at the first holder that is not a control.
    while (auto* c = dynamic_cast<const control*>(o)) {
        if (!c->visible_) return false;
        if (auto* t = dynamic_cast<const tab*>(c->parent())) {
            auto* page = dynamic_cast<const user_object*>(c);
            if (page && !t->page_shown(*page)) return false;
        }
        o = c->parent();
    }
    return true;
}

void control::set_enabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    if (!e) detail::state().drop_focus(*this);
    changed();
}

bool control::usable() const {
    if (!enabled_) return false;
    // Unlike shown(), this goes on past holders that are not controls, up to the top.
    for (object* p = parent(); p; p = p->parent()) {
        if (auto* c = dynamic_cast<control*>(p)) {
            if (!c->enabled_) return false;
        }
    }
    return true;
}

void control::set_tab_order(int t) {
    tab_order_ = t;
}

void control::set_text(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    changed();
}

void control::set_tip(std::string t) {
    tip_ = std::move(t);
    changed();
}

void control::set_mouse_pointer(pointer_shape p) {
    pointer_ = p;
    changed();
}

void control::set_font(font_spec f) {
    font_ = std::move(f);
    changed();
}

void control::set_text_color(long c) {
    text_color_ = c;
    changed();
}

void control::set_background_color(long c) {
    background_color_ = c;
    changed();
}

int control::set_focus() {
    window* w = parent_window();
    if (!w || !w->is_open() || !takes_focus() || !shown() || !usable()) return -1;
    detail::dispatch_scope scope;
    return detail::state().move_focus(*w, this) ? 1 : -1;
}

bool control::has_focus() const {
    window* w = parent_window();
    return w && w->focus_ == this;
}

bool control::handle_key(int key, int flags) {
    (void)flags;
    if (key != key::tab) return false;
    // Tab (or a Tab sent by a script) moves the focus along the Tab order.
    window* w = parent_window();
    if (!w) return true;
    auto seq = detail::state().tab_sequence(*w);
    if (seq.empty()) return true;
    auto it = std::find(seq.begin(), seq.end(), this);
    std::size_t i = 0;
    bool back = (flags & 1) != 0;
    // A control outside the Tab sequence enters it at the first entry, or at the last when going
    // back.
    if (it == seq.end()) {
        i = back ? seq.size() - 1 : 0;
    } else {
        std::size_t at = std::size_t(it - seq.begin());
        // The sequence wraps: with three entries, back from 0 gives (0 + 3 - 1) % 3 = 2.
        i = back ? (at + seq.size() - 1) % seq.size() : (at + 1) % seq.size();
    }
    // The key counts as taken whether or not the focus moved.
    detail::state().move_focus(*w, seq[i]);
    return true;
}

}  // namespace rt::ui
