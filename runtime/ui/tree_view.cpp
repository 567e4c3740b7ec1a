/*
 * Stores the tree as a map from handle to node; each node names its parent and lists its children
 * by handle, with 0 standing for the root level. Insertion and deletion keep the map, the sibling
 * lists and the selection in step. Handles count upwards and are not reused, so the handle of a
 * deleted item is simply not found. Keys and clicks go through the same select, expand and
 * collapse methods that scripts call, and so raise the same events.
 */
#include "runtime/ui/tree_view.hpp"

#include <algorithm>

#include "runtime/ui/keys.hpp"

namespace rt::ui {

tree_view::node* tree_view::find(long h) {
    auto it = items_.find(h);
    return it == items_.end() ? nullptr : &it->second;
}

const tree_view::node* tree_view::find(long h) const {
    auto it = items_.find(h);
    return it == items_.end() ? nullptr : &it->second;
}

// at() throws for an unknown handle, so callers must have checked that the parent exists or have
// taken it from a live node.
std::vector<long>& tree_view::siblings(long parent) {
    return parent == 0 ? roots_ : items_.at(parent).children;
}

const std::vector<long>& tree_view::siblings(long parent) const {
    return parent == 0 ? roots_ : items_.at(parent).children;
}

long tree_view::insert_item(long parent, long after, const tree_view_item& item) {
    if (parent != 0 && !find(parent)) return -1;
    long h = next_handle_++;
    node n;
    n.item = item;
    n.item.handle = h;
    n.item.level = parent == 0 ? 1 : find(parent)->item.level + 1;
    // Expansion and selection belong to the tree: values the caller left in the item, perhaps from
    // get_item, are not taken over.
    n.item.expanded = false;
    n.item.selected = false;
    n.parent = parent;
    items_.emplace(h, std::move(n));
    auto& sib = siblings(parent);
    // Among siblings 4, 7, 9, after = 7 gives 4, 7, new, 9, and after = 0 puts the new item first.
    // An `after` that is not a sibling leaves `at` at the end, so the item is appended.
    auto at = after == 0 ? sib.begin() : std::find(sib.begin(), sib.end(), after);
    if (after != 0 && at != sib.end()) ++at;
    sib.insert(at, h);
    if (parent != 0) find(parent)->item.children = true;
    changed();
    return h;
}

long tree_view::insert_item_last(long parent, const tree_view_item& item) {
    if (parent != 0 && !find(parent)) return -1;
    const auto& sib = siblings(parent);
    return insert_item(parent, sib.empty() ? 0 : sib.back(), item);
}

long tree_view::insert_item_last(long parent, std::string label, int picture_index) {
    tree_view_item i;
    i.label = std::move(label);
    i.picture_index = picture_index;
    i.selected_picture_index = picture_index;
    return insert_item_last(parent, i);
}

// Removes the item and its descendants from the map only; the caller unlinks the top item from its
// sibling list. A selection inside the subtree falls back to 0 without a selectionchanged event.
void tree_view::erase(long h) {
    node* n = find(h);
    if (!n) return;
    for (long c : std::vector<long>(n->children)) erase(c);
    if (selected_ == h) selected_ = 0;
    items_.erase(h);
}

int tree_view::delete_item(long handle) {
    if (handle == 0) {
        items_.clear();
        roots_.clear();
        selected_ = 0;
        changed();
        return 1;
    }
    node* n = find(handle);
    if (!n) return -1;
    // Unlink before erasing: erase destroys the node that n points to, and with it the parent
    // handle needed here.
    std::erase(siblings(n->parent), handle);
    erase(handle);
    changed();
    return 1;
}

int tree_view::get_item(long handle, tree_view_item& out) const {
    const node* n = find(handle);
    if (!n) return -1;
    out = n->item;
    // The selection lives in selected_ alone; the flag in the stored item stays false and is
    // filled in here.
    out.selected = handle == selected_;
    return 1;
}

int tree_view::set_item(long handle, const tree_view_item& item) {
    node* n = find(handle);
    if (!n) return -1;
    n->item.label = item.label;
    n->item.data = item.data;
    n->item.picture_index = item.picture_index;
    n->item.selected_picture_index = item.selected_picture_index;
    n->item.state_picture_index = item.state_picture_index;
    // An item that has children keeps its expand mark even if the caller passes false. Handle,
    // level and expansion are left as they are.
    n->item.children = item.children || !n->children.empty();
    changed();
    return 1;
}

std::vector<long> tree_view::child_items(long parent) const {
    if (parent != 0 && !find(parent)) return {};
    return siblings(parent);
}

long tree_view::find_item(tree_navigation how, long handle) const {
    switch (how) {
        // Root and current ignore the handle, so they are answered before the lookup that would
        // reject 0.
        case tree_navigation::root:
            return roots_.empty() ? 0 : roots_.front();
        case tree_navigation::current:
            return selected_;
        default:
            break;
    }
    const node* n = find(handle);
    if (!n) return 0;
    switch (how) {
        case tree_navigation::parent:
            return n->parent;
        case tree_navigation::child:
            return n->children.empty() ? 0 : n->children.front();
        case tree_navigation::next:
        case tree_navigation::previous: {
            const auto& sib = siblings(n->parent);
            auto it = std::find(sib.begin(), sib.end(), handle);
            // Among siblings 4, 7, 9, next of 7 is 9 and next of 9 is 0. A live node is in its
            // sibling list, so `it` is not the end.
            if (how == tree_navigation::next) return it + 1 == sib.end() ? 0 : *(it + 1);
            return it == sib.begin() ? 0 : *(it - 1);
        }
        default:
            return 0;
    }
}

int tree_view::expand_item(long handle) {
    node* n = find(handle);
    if (!n) return -1;
    if (!n->item.expanded) {
        n->item.expanded = true;
        changed();
        // The flag is set before the event, so a handler that expands the same item again raises
        // no second event.
        itemexpanded(handle);
    }
    return 1;
}

int tree_view::expand_all(long handle) {
    if (expand_item(handle) != 1) return -1;
    // Children are read after the expansion, so those that an itemexpanded handler has just added
    // are included. child_items returns a copy, so handlers may change the tree during the loop.
    for (long c : child_items(handle)) expand_all(c);
    return 1;
}

int tree_view::collapse_item(long handle) {
    node* n = find(handle);
    if (!n) return -1;
    if (n->item.expanded) {
        n->item.expanded = false;
        changed();
        itemcollapsed(handle);
    }
    return 1;
}

// Handle 0 clears the selection. The event runs after the move, so its handler already finds the
// new item selected.
int tree_view::select_item(long handle) {
    if (handle != 0 && !find(handle)) return -1;
    if (handle == selected_) return 1;
    long old = selected_;
    selected_ = handle;
    changed();
    selectionchanged(old, handle);
    return 1;
}

void tree_view::user_click_item(long handle, bool on_box) {
    if (!find(handle)) return;
    // The clicked handler may destroy this control or delete the item, so both are checked again
    // before use.
    auto life = this->life();
    long r = clicked(handle);
    if (life.expired()) return;
    node* n = find(handle);
    if (!n) return;
    if (on_box && check_boxes && r != 2) {
        // State 2 becomes 1, and anything else, including the initial 0, becomes 2.
        n->item.state_picture_index = n->item.state_picture_index == 2 ? 1 : 2;
        changed();
    }
    if (find(handle)) select_item(handle);
}

void tree_view::user_double_click_item(long handle) {
    if (find(handle)) doubleclicked(handle);
}

void tree_view::user_expand(long handle, bool expanded) {
    if (expanded)
        expand_item(handle);
    else
        collapse_item(handle);
}

}  // namespace rt::ui

namespace rt::ui {

void tree_view::shown_items(long parent, std::vector<long>& out) const {
    // Each item comes before its children: with 1 expanded over 2 and 3, and 4 as the next root,
    // the list is 1, 2, 3, 4. With 1 collapsed it is 1, 4.
    for (long h : siblings(parent)) {
        out.push_back(h);
        if (find(h)->item.expanded) shown_items(h, out);
    }
}

bool tree_view::handle_key(int k, int flags) {
    if (k != key::up && k != key::down && k != key::home && k != key::end && k != key::left &&
        k != key::right)
        return control::handle_key(k, flags);
    std::vector<long> shown;
    shown_items(0, shown);
    if (shown.empty()) return true;
    auto at = std::find(shown.begin(), shown.end(), selected_);
    const node* n = find(selected_);
    long to = 0;
    // Nothing is selected, or the selected item is hidden under a collapsed one: End starts from
    // the bottom, the other keys from the top.
    if (at == shown.end() || !n) {
        to = k == key::end ? shown.back() : shown.front();
    } else if (k == key::up) {
        to = at == shown.begin() ? selected_ : *(at - 1);
    } else if (k == key::down) {
        to = at + 1 == shown.end() ? selected_ : *(at + 1);
    } else if (k == key::home) {
        to = shown.front();
    } else if (k == key::end) {
        to = shown.back();
    } else if (k == key::right) {
        // An item marked as having children expands even while it has none, which lets an
        // itemexpanded handler fill it.
        if (!n->item.expanded && n->item.children) {
            expand_item(selected_);
            return true;
        }
        to = n->children.empty() ? selected_ : n->children.front();
    } else {
        if (n->item.expanded) {
            collapse_item(selected_);
            return true;
        }
        // A root item has parent 0, and passing that on would clear the selection, so it stays
        // selected.
        to = n->parent ? n->parent : selected_;
    }
    select_item(to);
    return true;
}

}  // namespace rt::ui
