// Drop-down list box (`ddlb_`): entries and a text. Without allow_edit the
// text is always one of the entries (or empty); with it the user may also
// type, through the text controls' edit protocol.
#pragma once

#include <string>
#include <string_view>

#include "runtime/ui/item_list.hpp"
#include "runtime/ui/text_edit.hpp"

namespace rt::ui {

class drop_down_list_box : public text_edit {
  public:
    using text_edit::text_edit;

    bool allow_edit() const { return allow_edit_; }
    void set_allow_edit(bool a);
    bool sorted() const { return items_.sorted; }
    void set_sorted(bool s);
    bool vscroll_bar = true;

    // --- entries (positions from 1) ----------------------------------------------------
    int add_item(std::string text);
    int insert_item(std::string text, int before);
    int delete_item(int index);
    void reset();  // removes every entry and the text
    int total_items() const { return items_.count(); }
    std::string item_text(int index) const { return items_.text(index); }
    // The first entry from `start` + 1 that begins with text; 0 when none.
    int find_item(std::string_view text, int start = 0) const { return items_.find(text, start); }
    const item_list& items() const { return items_; }

    // The position of the selected entry, 0 when the text is none of them.
    int selected_index() const { return selected_; }
    // Selects an entry by position (its text becomes the text): the position,
    // or -1 out of range. No event.
    int select_item(int index);
    // Selects the first entry from `start` + 1 beginning with the text.
    int select_item(std::string_view text, int start = 0);
    // As a script sets the text: it selects the entry equal to it, if any.
    void set_text(std::string t) override;

    // The user chose an entry (its position).
    event<int> selectionchanged;

    bool edits_text() const override { return allow_edit_ && !display_only(); }
    // The user's choice of an entry: the text changes, selectionchanged runs.
    void user_select(int index);
    bool user_edit(const std::string& text) override;

  private:
    item_list items_;
    bool allow_edit_ = false;
    int selected_ = 0;
};

}  // namespace rt::ui
