// Menus. A menu class (`m_poput_menu`) derives from rt::ui::menu, builds its
// item tree in its constructor and is registered by class name; scripts
// create a fresh instance at each click, switch items off by name and pop up
// an item's sub-items at a position.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ui/event.hpp"

namespace rt::ui {

class menu_item {
  public:
    menu_item(std::string name, std::string text);
    virtual ~menu_item();
    menu_item(const menu_item&) = delete;
    menu_item& operator=(const menu_item&) = delete;

    const std::string& name() const { return name_; }
    std::string text;
    bool visible = true;
    bool enabled = true;
    bool checked = false;
    // Chosen by the user.
    event<> clicked;

    // Appends a sub-item.
    menu_item& add(std::string name, std::string text);
    const std::vector<std::unique_ptr<menu_item>>& items() const { return items_; }
    menu_item* parent() const { return parent_; }
    // This item or one below it, by name; null when there is none.
    menu_item* find(std::string_view name);
    // As find(); a missing item is a programming error (std::logic_error).
    menu_item& item(std::string_view name);

    // Pops up the sub-items at (x, y), window units in the active window's
    // client area, and waits for the choice. The chosen item's clicked runs
    // after the current script, as a menu command does. 1, or -1 when no
    // window is active.
    int popmenu(int x, int y);

  private:
    std::string name_;
    menu_item* parent_ = nullptr;
    std::vector<std::unique_ptr<menu_item>> items_;
    std::shared_ptr<bool> life_;
};

// The root of a menu class.
class menu : public menu_item {
  public:
    explicit menu(std::string class_name) : menu_item(std::move(class_name), "") {}
};

}  // namespace rt::ui
