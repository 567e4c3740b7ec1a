// Event slots. A control's event is a member such as `cb_ok.clicked`; a
// window's or page's own events (`ue_add`, ...) are kept by name on the
// object (object::on). Both take the same kinds of handlers: with or without
// a result, and for events by name with or without the argument list.
//
// Inheritance of event scripts: an ancestor class sets a handler in its
// constructor; a descendant, constructed after it, either
//   - extends it: `cb_ok.clicked.extend(...)` / `extend("ue_add", ...)` — the
//     ancestor's handler runs first with the same arguments, its result is
//     dropped, and the descendant's result is the event's result; or
//   - overrides it: `cb_ok.clicked = ...` / `on("ue_message", ...)` — only the
//     descendant's handler runs.
// A handler without a result gives 0, the "no result of its own" of scripts;
// a script that must hand back the shared message object's return value says
// so: `return rt::ui::message().return_value;`.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/core/value.hpp"

namespace rt::ui {

// Arguments of an event raised by name, in the order the event declares them.
using event_args = std::vector<rt::value>;

// Argument i of an event raised by name, or the fallback when it was not given
// (scripts may trigger an event "by name alone", without its arguments).
inline std::int64_t arg_long(const event_args& a, std::size_t i, std::int64_t fallback = 0) {
    return i < a.size() ? a[i].long_or(fallback) : fallback;
}
inline std::string arg_string(const event_args& a, std::size_t i, std::string_view fallback = "") {
    return i < a.size() ? a[i].string_or(fallback) : std::string(fallback);
}

template <class... A>
class event {
  public:
    using function = std::function<long(A...)>;

    event() = default;

    template <class F>
    requires std::is_invocable_v<F&, A...> event& operator=(F f) {
        fn_ = wrap(std::move(f));
        return *this;
    }
    event& operator=(std::nullptr_t) {
        fn_ = nullptr;
        return *this;
    }

    // Runs the handler set so far first, then f; the event's result is f's.
    template <class F>
    requires std::is_invocable_v<F&, A...>
    void extend(F f) {
        function mine = wrap(std::move(f));
        if (!fn_) {
            fn_ = std::move(mine);
            return;
        }
        fn_ = [ancestor = std::move(fn_), mine = std::move(mine)](A... a) -> long {
            ancestor(a...);
            return mine(a...);
        };
    }

    // Raises the event: the handler's result, 0 without a handler.
    long operator()(A... a) const { return fn_ ? fn_(a...) : 0; }
    explicit operator bool() const { return bool(fn_); }

  private:
    template <class F>
    static function wrap(F f) {
        if constexpr (std::is_void_v<std::invoke_result_t<F&, A...>>) {
            return [f = std::move(f)](A... a) mutable -> long {
                f(a...);
                return 0;
            };
        } else {
            return [f = std::move(f)](A... a) mutable -> long { return static_cast<long>(f(a...)); };
        }
    }

    function fn_;
};

// Extends a plain function event (the data-window engine's events): the
// function set so far runs first with the same arguments, its result dropped;
// the result is g's.
template <class R, class... A, class G>
void extend_function(std::function<R(A...)>& f, G g) {
    if (!f) {
        f = std::move(g);
        return;
    }
    f = [ancestor = std::move(f), mine = std::move(g)](A... a) -> R {
        ancestor(a...);
        return mine(a...);
    };
}

// A handler of an event raised by name.
using handler = std::function<long(const event_args&)>;

// Adapts a callable taking nothing or the argument list, with or without a
// result, to a handler.
template <class F>
handler make_handler(F f) {
    if constexpr (std::is_invocable_v<F&, const event_args&>) {
        if constexpr (std::is_void_v<std::invoke_result_t<F&, const event_args&>>) {
            return [f = std::move(f)](const event_args& a) mutable -> long {
                f(a);
                return 0;
            };
        } else {
            return
                [f = std::move(f)](const event_args& a) mutable -> long { return static_cast<long>(f(a)); };
        }
    } else {
        static_assert(std::is_invocable_v<F&>, "a handler takes no argument or the event_args");
        if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
            return [f = std::move(f)](const event_args&) mutable -> long {
                f();
                return 0;
            };
        } else {
            return [f = std::move(f)](const event_args&) mutable -> long { return static_cast<long>(f()); };
        }
    }
}

// A function of a page or window called by name (`of_resize`,
// `of_initialize`): takes the argument list, gives a value (null for none).
using function_handler = std::function<rt::value(const event_args&)>;

template <class F>
function_handler make_function(F f) {
    if constexpr (std::is_invocable_v<F&, const event_args&>) {
        if constexpr (std::is_void_v<std::invoke_result_t<F&, const event_args&>>) {
            return [f = std::move(f)](const event_args& a) mutable -> rt::value {
                f(a);
                return {};
            };
        } else {
            return [f = std::move(f)](const event_args& a) mutable -> rt::value { return rt::value(f(a)); };
        }
    } else {
        static_assert(std::is_invocable_v<F&>, "a function takes no argument or the event_args");
        if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
            return [f = std::move(f)](const event_args&) mutable -> rt::value {
                f();
                return {};
            };
        } else {
            return [f = std::move(f)](const event_args&) mutable -> rt::value { return rt::value(f()); };
        }
    }
}

}  // namespace rt::ui
