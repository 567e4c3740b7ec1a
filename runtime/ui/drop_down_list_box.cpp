/*
 * Keeps three things in step: the entries, the text, and the position of the entry equal to that
 * text. Changes to the text look the position up again, and a choice by position sets the text
 * from the entry. Both end in the base class's text, and only the user's choice raises
 * selectionchanged.
 */
#include "runtime/ui/drop_down_list_box.hpp"

namespace rt::ui {

void drop_down_list_box::set_allow_edit(bool a) {
    allow_edit_ = a;
    changed();
}

void drop_down_list_box::set_sorted(bool s) {
    items_.sorted = s;
    changed();
}

int drop_down_list_box::add_item(std::string text) {
    int at = items_.add(std::move(text));
    // The new entry may push the selected one to another position or be the first to equal the
    // text, so the position is looked up afresh.
    selected_ = items_.find_exact(this->text());
    changed();
    return at;
}

int drop_down_list_box::insert_item(std::string text, int before) {
    int at = items_.insert(std::move(text), before);
    selected_ = items_.find_exact(this->text());
    changed();
    return at;
}

int drop_down_list_box::delete_item(int index) {
    int r = items_.remove(index);
    if (r == 1) {
        selected_ = items_.find_exact(this->text());
        changed();
    }
    return r;
}

void drop_down_list_box::reset() {
    items_.clear();
    selected_ = 0;
    text_edit::set_text("");
    changed();
}

int drop_down_list_box::select_item(int index) {
    if (index < 1 || index > items_.count()) return -1;
    selected_ = index;
    // The base's set_text is called because this class's own would search by text and could
    // replace the position just chosen when two entries read the same.
    text_edit::set_text(items_.text(index));
    changed();
    return index;
}

int drop_down_list_box::select_item(std::string_view text, int start) {
    int i = items_.find(text, start);
    return i > 0 ? select_item(i) : -1;
}

void drop_down_list_box::set_text(std::string t) {
    selected_ = items_.find_exact(t);
    text_edit::set_text(std::move(t));
}

void drop_down_list_box::user_select(int index) {
    if (index < 1 || index > items_.count() || !usable()) return;
    select_item(index);
    selectionchanged(index);
}

bool drop_down_list_box::user_edit(const std::string& text) {
    if (!allow_edit_) return false;
    if (!text_edit::user_edit(text)) return false;
    selected_ = items_.find_exact(this->text());
    return true;
}

}  // namespace rt::ui
