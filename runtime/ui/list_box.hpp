// List box (`lb_`): entries, one of which the user may select.
#pragma once

#include <string>

#include "runtime/ui/control.hpp"
#include "runtime/ui/item_list.hpp"

namespace rt::ui {

// The entries live in an item_list, and the selection is only a position in it, so the methods
// that add or remove entries must correct that position. Outsiders get the list read-only for the
// same reason.
class list_box : public control {
  public:
    using control::control;

    bool sorted() const { return items_.sorted; }
    void set_sorted(bool s);
    bool vscroll_bar = true;

    int add_item(std::string text);
    int insert_item(std::string text, int before);
    int delete_item(int index);
    void reset();
    int total_items() const { return items_.count(); }
    std::string item_text(int index) const { return items_.text(index); }
    int find_item(std::string_view text, int start = 0) const { return items_.find(text, start); }
    const item_list& items() const { return items_; }

    int selected_index() const { return selected_; }
    // The text of the selected entry, "" without one.
    std::string selected_item() const { return items_.text(selected_); }
    // Gives the index back, or -1 when it is out of range, which leaves the selection as it was.
    int select_item(int index);

    event<int> selectionchanged;
    event<int> doubleclicked;

    bool takes_focus() const override { return true; }
    void user_select(int index);
    // Passes 0 when nothing is selected, so a handler must expect it.
    void user_double_click() override { doubleclicked(selected_); }

  private:
    item_list items_;
    // Counted from 1; 0 means no selection, for which selected_item gives "".
    int selected_ = 0;
};

}  // namespace rt::ui
