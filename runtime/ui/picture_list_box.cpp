/*
 * Keeps one picture number per entry in step with the base list box's entries. Insertions and
 * deletions run in the base first, and the result decides whether and where the parallel vector
 * changes. Lookups go from entry position to picture number to file name.
 */
#include "runtime/ui/picture_list_box.hpp"

namespace rt::ui {

int picture_list_box::add_picture(std::string name) {
    pictures_.push_back(std::move(name));
    changed();
    return int(pictures_.size());
}

// Entries keep their picture numbers, so item_picture gives "" for them until pictures are added
// again under those numbers.
void picture_list_box::delete_pictures() {
    pictures_.clear();
    changed();
}

int picture_list_box::add_item(std::string text, int picture_index) {
    int at = list_box::add_item(std::move(text));
    // Positions count from 1: an entry sorted in at 3 puts its number at offset 2 and shifts the
    // later ones.
    if (at >= 1) entry_pictures_.insert(entry_pictures_.begin() + (at - 1), picture_index);
    changed();
    return at;
}

int picture_list_box::insert_item(std::string text, int picture_index, int before) {
    int at = list_box::insert_item(std::move(text), before);
    if (at >= 1) entry_pictures_.insert(entry_pictures_.begin() + (at - 1), picture_index);
    changed();
    return at;
}

int picture_list_box::delete_item(int index) {
    int r = list_box::delete_item(index);
    if (r == 1) entry_pictures_.erase(entry_pictures_.begin() + (index - 1));
    changed();
    return r;
}

void picture_list_box::reset() {
    entry_pictures_.clear();
    list_box::reset();
}

int picture_list_box::item_picture_index(int index) const {
    if (index < 1 || index > int(entry_pictures_.size())) return 0;
    return entry_pictures_[std::size_t(index - 1)];
}

std::string picture_list_box::item_picture(int index) const {
    int p = item_picture_index(index);
    return p >= 1 && p <= int(pictures_.size()) ? pictures_[std::size_t(p - 1)] : std::string();
}

}  // namespace rt::ui
