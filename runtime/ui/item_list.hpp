// The entries of a drop-down list box or list box, numbered from 1 as scripts
// number them; optionally kept sorted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rt::ui {

class item_list {
  public:
    bool sorted = false;

    // Adds an entry (in order when sorted, else at the end): its position.
    int add(std::string text);
    // Inserts before position `before` (at the end when out of range).
    int insert(std::string text, int before);
    // 1, or -1 for a position out of range.
    int remove(int index);
    void clear() { items_.clear(); }
    int count() const { return int(items_.size()); }
    // The entry's text, "" out of range.
    std::string text(int index) const;
    // The first entry from `start` that begins with `text` (case-sensitive),
    // 0 when none.
    int find(std::string_view text, int start = 0) const;
    // The entry equal to `text`, 0 when none.
    int find_exact(std::string_view text) const;
    const std::vector<std::string>& all() const { return items_; }

  private:
    std::vector<std::string> items_;
};

}  // namespace rt::ui
