/*
 * Changes the entries and keeps the selection on the entry it stood on, then reports the change so
 * that the screen follows. The program selects through select_item, which raises no event; the
 * user's choice goes through user_select, which does.
 */
#include "runtime/ui/list_box.hpp"

namespace rt::ui {

void list_box::set_sorted(bool s) {
    items_.sorted = s;
    changed();
}

int list_box::add_item(std::string text) {
    std::string keep = selected_item();
    int at = items_.add(std::move(text));
    // The new entry may have pushed the selected one down, so its place is looked up again by the
    // text saved before.
    if (selected_ > 0) selected_ = items_.find_exact(keep);
    changed();
    return at;
}

int list_box::insert_item(std::string text, int before) {
    std::string keep = selected_item();
    int at = items_.insert(std::move(text), before);
    if (selected_ > 0) selected_ = items_.find_exact(keep);
    changed();
    return at;
}

int list_box::delete_item(int index) {
    int r = items_.remove(index);
    if (r == 1) {
        if (selected_ == index)
            selected_ = 0;
        else if (selected_ > index)
            --selected_;
        changed();
    }
    return r;
}

void list_box::reset() {
    items_.clear();
    selected_ = 0;
    changed();
}

int list_box::select_item(int index) {
    // Index 0 is accepted and clears the selection.
    if (index < 0 || index > items_.count()) return -1;
    selected_ = index;
    changed();
    return index;
}

void list_box::user_select(int index) {
    if (index < 1 || index > items_.count() || !usable()) return;
    select_item(index);
    selectionchanged(index);
}

}  // namespace rt::ui
