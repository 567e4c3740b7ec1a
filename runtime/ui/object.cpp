/*
 * Ties objects into a tree and runs their events and functions by name. A trigger looks the
 * handler up and runs it at once, while a posted event goes through the shared UI state and is
 * looked up only when its turn comes. Property changes climb to the window and reach the driver
 * only once that window is realized. The list of held controls merely points at them; ownership of
 * adopted ones is kept apart.
 */
#include "runtime/ui/object.hpp"

#include "runtime/ui/control.hpp"
#include "runtime/ui/ui_state.hpp"
#include "runtime/ui/window.hpp"

namespace rt::ui {

object::object(std::string name) : name_(std::move(name)), life_(std::make_shared<const object*>(this)) {}

object::~object() {
    // The controls still listed here are members being destroyed after this
    // base: let them forget their holder first.
    for (control* c : controls_) c->parent_ = nullptr;
}

// Climbs from parent to parent until a window answers for itself; null when the chain ends without
// one.
window* object::parent_window() const {
    return parent_ ? parent_->parent_window() : nullptr;
}

control* object::find_control(std::string_view name) const {
    for (control* c : controls_)
        if (c->name() == name) return c;
    // Direct children have all been compared by now, so a control held directly wins over a deeper
    // one of the same name.
    for (control* c : controls_)
        if (control* found = c->find_control(name)) return found;
    return nullptr;
}

void object::set_handler(std::string name, handler h) {
    handlers_[std::move(name)] = std::move(h);
}

void object::extend_handler(std::string name, handler h) {
    auto it = handlers_.find(name);
    if (it == handlers_.end() || !it->second) {
        handlers_[std::move(name)] = std::move(h);
        return;
    }
    // The earlier handler moves into the new one, so repeated extensions nest and run oldest
    // first; only the newest one's result is returned.
    it->second = [ancestor = std::move(it->second), mine = std::move(h)](const event_args& a) -> long {
        ancestor(a);
        return mine(a);
    };
}

bool object::has_event(std::string_view name) const {
    return handlers_.find(name) != handlers_.end();
}

std::optional<long> object::trigger_event(std::string_view name, event_args args) {
    auto it = handlers_.find(name);
    if (it == handlers_.end() || !it->second) return std::nullopt;
    detail::dispatch_scope scope;
    handler h = it->second;  // the handler may replace itself while it runs
    return h(args);
}

void object::post_event(std::string name, event_args args) {
    // The name is resolved when the call runs, so a handler replaced in the meantime is the one
    // that runs.
    post([this, name = std::move(name), args = std::move(args)] { trigger_event(name, args); });
}

void object::post(std::function<void()> f) {
    detail::state().post(this, std::move(f));
}

bool object::has_function(std::string_view name) const {
    return functions_.find(name) != functions_.end();
}

std::optional<rt::value> object::call_function(std::string_view name, event_args args) {
    auto it = functions_.find(name);
    if (it == functions_.end() || !it->second) return std::nullopt;
    detail::dispatch_scope scope;
    // Runs from a copy, so the function may redefine its own name while it is running.
    function_handler f = it->second;
    return f(args);
}

bool object::realized() const {
    window* w = parent_window();
    return w && w->is_realized();
}

int object::pointer_x() const {
    window* w = parent_window();
    // With the pointer at 300 in the window and the object at 120, the result is 180; it is
    // negative when the pointer is left of the object.
    return w ? w->pointer_window_x() - window_x() : 0;
}

int object::pointer_y() const {
    window* w = parent_window();
    return w ? w->pointer_window_y() - window_y() : 0;
}

void object::changed() {
    if (!realized()) return;
    if (driver* d = current_driver()) d->changed(*this);
}

void object::attach_control(control* c) {
    controls_.push_back(c);
}

// Takes ownership only; the control is not entered in the list of held controls here.
control& object::adopt(std::unique_ptr<control> c) {
    control& ref = *c;
    owned_.push_back(std::move(c));
    return ref;
}

std::unique_ptr<control> object::release_owned(control* c) {
    for (auto it = owned_.begin(); it != owned_.end(); ++it) {
        if (it->get() == c) {
            // Moved out before the erase, which would otherwise destroy the control. The caller
            // then owns it; a control not owned here gives null.
            std::unique_ptr<control> out = std::move(*it);
            owned_.erase(it);
            return out;
        }
    }
    return nullptr;
}

void object::detach_control(control* c) {
    std::erase(controls_, c);
}

}  // namespace rt::ui
