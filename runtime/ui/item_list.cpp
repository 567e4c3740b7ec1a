/*
 * Keeps entries that callers number from 1 in a vector that counts from 0, so positions shift by
 * one on the way in and out. Insertion without a usable position, or into a sorted list, ends in
 * add, which alone picks the place.
 */
#include "runtime/ui/item_list.hpp"

#include <algorithm>

namespace rt::ui {

int item_list::add(std::string text) {
    if (!sorted) {
        items_.push_back(std::move(text));
        return count();
    }
    // An entry equal to existing ones goes after them: "b" into a, b, c lands at position 3. The
    // position is taken before the insert, which invalidates the iterator.
    auto it = std::upper_bound(items_.begin(), items_.end(), text);
    int pos = int(it - items_.begin()) + 1;
    items_.insert(it, std::move(text));
    return pos;
}

int item_list::insert(std::string text, int before) {
    if (sorted || before < 1 || before > count()) return add(std::move(text));
    items_.insert(items_.begin() + (before - 1), std::move(text));
    return before;
}

int item_list::remove(int index) {
    if (index < 1 || index > count()) return -1;
    items_.erase(items_.begin() + (index - 1));
    return 1;
}

std::string item_list::text(int index) const {
    if (index < 1 || index > count()) return {};
    return items_[std::size_t(index - 1)];
}

int item_list::find(std::string_view text, int start) const {
    // The search begins after `start`, so passing the last hit finds the next one; 0 or less
    // begins at entry 1.
    for (int i = std::max(start, 0) + 1; i <= count(); ++i)
        if (std::string_view(items_[std::size_t(i - 1)]).substr(0, text.size()) == text) return i;
    return 0;
}

int item_list::find_exact(std::string_view text) const {
    for (int i = 1; i <= count(); ++i)
        if (items_[std::size_t(i - 1)] == text) return i;
    return 0;
}

}  // namespace rt::ui
