// The base of everything on screen: windows, pages and controls. An object
// has a name (`cb_ok`), the class name it was created by (`w_cktb_add`), a
// parent, the controls it holds in creation order, and its events and
// functions by name.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ui/event.hpp"

namespace rt::ui {

class control;
class window;

class object {
  public:
    explicit object(std::string name = {});
    virtual ~object();
    object(const object&) = delete;
    object& operator=(const object&) = delete;

    const std::string& name() const { return name_; }
    // The class the object was created by through the registry (or that its
    // constructor declared); "" for a plain control.
    const std::string& class_name() const { return class_name_; }
    void set_class_name(std::string c) { class_name_ = std::move(c); }

    object* parent() const { return parent_; }
    // The window that holds the object; the window itself for a window.
    virtual window* parent_window() const;

    // The controls held directly, in creation order.
    const std::vector<control*>& controls() const { return controls_; }
    // A control held directly or inside a held page, tab or tab page, by name.
    control* find_control(std::string_view name) const;

    // --- events by name -----------------------------------------------------
    // Defines the handler of the named event, replacing one set before (an
    // ancestor's): the descendant overrides it.
    template <class F>
    void on(std::string name, F f) {
        set_handler(std::move(name), make_handler(std::move(f)));
    }
    // Adds a handler after the one set before: the ancestor's runs first with
    // the same arguments and its result is dropped.
    template <class F>
    void extend(std::string name, F f) {
        extend_handler(std::move(name), make_handler(std::move(f)));
    }
    bool has_event(std::string_view name) const;
    // Runs the named event now and gives its result; nothing when the object
    // has no such event (which is not an error: the call does nothing).
    std::optional<long> trigger_event(std::string_view name, event_args args = {});
    // Runs the named event after the current script has finished (when the
    // event loop is next reached). Dropped if the object is gone by then.
    void post_event(std::string name, event_args args = {});
    // Runs f after the current script, if this object still exists then.
    void post(std::function<void()> f);

    // --- functions by name ----------------------------------------------------
    template <class F>
    void define_function(std::string name, F f) {
        functions_[std::move(name)] = make_function(std::move(f));
    }
    bool has_function(std::string_view name) const;
    // Calls the named function: its value (null for a function without one),
    // or nothing when the object has no such function.
    std::optional<rt::value> call_function(std::string_view name, event_args args = {});

    // A token that expires when the object is destroyed, for work that must
    // not outlive it (posted events, timers, driver callbacks).
    std::weak_ptr<const object*> life() const { return life_; }

    // True while the object belongs to a window that is shown by the driver.
    bool realized() const;

    // The mouse pointer's position relative to this object, in window units,
    // as of the last mouse event in its window.
    int pointer_x() const;
    int pointer_y() const;
    // The object's position relative to its window's client area.
    virtual int window_x() const { return 0; }
    virtual int window_y() const { return 0; }

    // Pages opened by class name into this holder are owned by it.
    control& adopt(std::unique_ptr<control> c);
    std::unique_ptr<control> release_owned(control* c);

  protected:
    // Tells the driver that a property changed, so that the screen follows.
    void changed();
    void set_handler(std::string name, handler h);
    void extend_handler(std::string name, handler h);

  private:
    friend class control;
    void attach_control(control* c);
    void detach_control(control* c);

    std::string name_;
    std::string class_name_;
    object* parent_ = nullptr;
    std::vector<control*> controls_;
    std::vector<std::unique_ptr<control>> owned_;
    std::map<std::string, handler, std::less<>> handlers_;
    std::map<std::string, function_handler, std::less<>> functions_;
    std::shared_ptr<const object*> life_;
};

}  // namespace rt::ui
