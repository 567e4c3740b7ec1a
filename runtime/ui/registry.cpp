/*
 * Maps class names to factories, with one static map per factory type, so a window and a menu may
 * share a name. Registration stores a factory; creation looks it up and runs it, then sets the
 * name on windows and user objects.
 */
#include "runtime/ui/registry.hpp"

#include <map>

#include "runtime/ui/menu.hpp"
#include "runtime/ui/user_object.hpp"
#include "runtime/ui/window.hpp"

namespace rt::ui {

namespace {

// Built on the first call, so registration does not depend on the order of static initialisation.
// std::less<> allows lookup by string_view without building a string.
template <class F>
std::map<std::string, F, std::less<>>& table() {
    static std::map<std::string, F, std::less<>> t;
    return t;
}

template <class F>
auto create(std::string_view class_name) -> decltype(std::declval<F>()()) {
    auto& t = table<F>();
    auto it = t.find(class_name);
    // Calling an empty std::function would throw, so an empty factory counts as an unknown class.
    if (it == t.end() || !it->second) return nullptr;
    return it->second();
}

}  // namespace

void register_window_class(std::string class_name, window_factory f) {
    // Registering a name again replaces its factory.
    table<window_factory>()[std::move(class_name)] = std::move(f);
}

void register_user_object_class(std::string class_name, user_object_factory f) {
    table<user_object_factory>()[std::move(class_name)] = std::move(f);
}

void register_menu_class(std::string class_name, menu_factory f) {
    table<menu_factory>()[std::move(class_name)] = std::move(f);
}

bool is_window_class(std::string_view class_name) {
    return table<window_factory>().count(class_name) > 0;
}

std::unique_ptr<window> create_window(std::string_view class_name) {
    auto w = create<window_factory>(class_name);
    if (w) w->set_class_name(std::string(class_name));
    return w;
}

std::unique_ptr<user_object> create_user_object(std::string_view class_name) {
    auto u = create<user_object_factory>(class_name);
    if (u) u->set_class_name(std::string(class_name));
    return u;
}

std::unique_ptr<menu> create_menu(std::string_view class_name) {
    return create<menu_factory>(class_name);
}

}  // namespace rt::ui
