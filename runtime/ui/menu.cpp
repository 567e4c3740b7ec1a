/*
 * Builds a tree of items in which each parent owns its sub-items, finds items by name, and hands a
 * subtree to the driver to pop up. The user's choice is not run inside popmenu but posted, guarded
 * by the chosen item's life token.
 */
#include "runtime/ui/menu.hpp"

#include <stdexcept>

#include "runtime/ui/app.hpp"
#include "runtime/ui/ui_state.hpp"

namespace rt::ui {

menu_item::menu_item(std::string name, std::string text)
    : text(std::move(text)), name_(std::move(name)), life_(std::make_shared<bool>(true)) {}

menu_item::~menu_item() = default;

menu_item& menu_item::add(std::string name, std::string text) {
    auto item = std::make_unique<menu_item>(std::move(name), std::move(text));
    item->parent_ = this;
    items_.push_back(std::move(item));
    return *items_.back();
}

// The item itself is tested first, then each sub-item with everything below it, so the first match
// in tree order wins.
menu_item* menu_item::find(std::string_view name) {
    if (name_ == name) return this;
    for (auto& i : items_)
        if (menu_item* f = i->find(name)) return f;
    return nullptr;
}

menu_item& menu_item::item(std::string_view name) {
    if (menu_item* f = find(name)) return *f;
    throw std::logic_error("menu " + name_ + " has no item " + std::string(name));
}

int menu_item::popmenu(int x, int y) {
    driver* d = current_driver();
    window* w = active_window();
    if (!d || !w) return -1;
    menu_item* chosen = d->popup_menu(*this, *w, x, y);
    // Closing the menu without a choice, or choosing a disabled or hidden item, also gives 1, but
    // no event follows.
    if (!chosen || !chosen->enabled || !chosen->visible) return 1;
    // The choice arrives as a command after the script that popped the menu
    // up has finished, as the window's own menu commands do.
    std::weak_ptr<bool> life = chosen->life_;
    // The script may destroy the menu before the posted call runs; the weak token then has expired
    // and the bare pointer is not touched.
    post([chosen, life] {
        if (!life.expired()) chosen->clicked();
    });
    return 1;
}

}  // namespace rt::ui
