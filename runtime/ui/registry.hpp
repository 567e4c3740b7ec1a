// Creation by class name: windows, pages (user objects) and menus register a
// factory under their class name; openers create them by that name alone.
// Modules register their classes from an init function that their program
// calls at start-up.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace rt::ui {

class window;
class user_object;
class menu;

using window_factory = std::function<std::unique_ptr<window>()>;
using user_object_factory = std::function<std::unique_ptr<user_object>()>;
using menu_factory = std::function<std::unique_ptr<menu>()>;

void register_window_class(std::string class_name, window_factory f);
void register_user_object_class(std::string class_name, user_object_factory f);
void register_menu_class(std::string class_name, menu_factory f);

template <class W>
void register_window(std::string class_name) {
    register_window_class(std::move(class_name), [] { return std::unique_ptr<window>(new W()); });
}
template <class U>
void register_user_object(std::string class_name) {
    register_user_object_class(std::move(class_name), [] { return std::unique_ptr<user_object>(new U()); });
}
template <class M>
void register_menu(std::string class_name) {
    register_menu_class(std::move(class_name), [] { return std::unique_ptr<menu>(new M()); });
}

bool is_window_class(std::string_view class_name);
// A new instance, its class name set; null for an unknown class.
std::unique_ptr<window> create_window(std::string_view class_name);
std::unique_ptr<user_object> create_user_object(std::string_view class_name);
std::unique_ptr<menu> create_menu(std::string_view class_name);
template <class M>
std::unique_ptr<M> create_menu_as(std::string_view class_name) {
    auto m = create_menu(class_name);
    if (auto* t = dynamic_cast<M*>(m.get())) {
        m.release();
        return std::unique_ptr<M>(t);
    }
    return nullptr;
}

}  // namespace rt::ui
