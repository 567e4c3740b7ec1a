// Tree view (`tv_`): items addressed by handles, with labels, pictures and,
// with check_boxes on, a check box per item whose state picture is 1 for
// unticked and 2 for ticked.
//
// A click on an item raises clicked(handle) first; unless it returns 2, a
// click on the check box then toggles the box (so a handler that wants the
// state after the click posts an event, as scripts do). The clicked item is
// selected afterwards.
//
// From the keyboard: Up and Down select the item above or below among those
// shown, Home and End the first and the last, Right expands the selected item
// (or goes to its first child), Left collapses it (or goes to its parent);
// Space and Enter raise the key event alone, where a script opens the item.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "runtime/core/value.hpp"
#include "runtime/ui/control.hpp"

namespace rt::ui {

struct tree_view_item {
    std::string label;
    rt::value data;
    int picture_index = 0;
    int selected_picture_index = 0;
    int state_picture_index = 0;  // check box: 1 unticked, 2 ticked
    bool children = false;        // shows an expand mark before children exist
    // Read only (get_item fills them):
    long handle = 0;
    int level = 0;  // 1 for a root item
    bool expanded = false;
    bool selected = false;
};

enum class tree_navigation { root, parent, child, next, previous, current };

class tree_view : public control {
  public:
    using control::control;

    bool check_boxes = false;
    bool lines_at_root = false;
    bool has_lines = true;

    // Appends an item under `parent` (0 for the root level): its handle, or
    // -1 for an unknown parent.
    long insert_item_last(long parent, const tree_view_item& item);
    long insert_item_last(long parent, std::string label, int picture_index);
    // Inserts after the sibling `after` (0: first under the parent).
    long insert_item(long parent, long after, const tree_view_item& item);
    // Deletes the item and its descendants; 0 deletes every item. 1 or -1.
    int delete_item(long handle);
    // 1 with the item filled, -1 for an unknown handle.
    int get_item(long handle, tree_view_item& out) const;
    // Sets label, data, pictures and state picture; 1 or -1.
    int set_item(long handle, const tree_view_item& item);
    // The item reached from `handle` (0 for root and current): 0 for none.
    long find_item(tree_navigation how, long handle = 0) const;
    std::vector<long> child_items(long parent) const;
    int expand_item(long handle);
    int expand_all(long handle);
    int collapse_item(long handle);
    // Selects the item (selectionchanged runs when the selection moves).
    int select_item(long handle);
    long selected_item() const { return selected_; }
    long item_count() const { return long(items_.size()); }

    // A click on an item (its handle); 2 stops a click on the check box from
    // toggling it.
    event<long> clicked;
    event<long> doubleclicked;
    event<long, long> selectionchanged;  // old, new
    event<long> itemexpanded;
    event<long> itemcollapsed;

    bool takes_focus() const override { return true; }
    bool handle_key(int key, int flags) override;
    void user_click_item(long handle, bool on_box);
    void user_double_click_item(long handle);
    void user_expand(long handle, bool expanded);

  private:
    struct node {
        tree_view_item item;
        long parent = 0;
        std::vector<long> children;
    };
    node* find(long h);
    const node* find(long h) const;
    void erase(long h);
    // The items shown, top to bottom: those under collapsed items are not.
    void shown_items(long parent, std::vector<long>& out) const;
    std::vector<long>& siblings(long parent);
    const std::vector<long>& siblings(long parent) const;

    std::map<long, node> items_;
    std::vector<long> roots_;
    long next_handle_ = 1;
    long selected_ = 0;
};

}  // namespace rt::ui
