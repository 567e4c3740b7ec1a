#include "runtime/ui/text_edit.hpp"

#include "runtime/core/text.hpp"

namespace rt::ui {

void text_edit::set_display_only(bool d) {
    display_only_ = d;
    changed();
}

void text_edit::set_limit(int n) {
    limit_ = n;
    changed();
}

void text_edit::set_text(std::string t) {
    // A script's text is no change of the user's: nothing is left to commit.
    pending_ = false;
    control::set_text(std::move(t));
}

bool text_edit::accepts(const std::string& text) const {
    return limit_ <= 0 || rt::len(text) <= limit_;
}

// Typing past the limit stops and a paste is cut to it, as a line edit does.
bool text_edit::user_edit(const std::string& typed) {
    if (display_only_ || !usable()) return false;
    const std::string text = limit_ > 0 ? rt::left(typed, limit_) : typed;
    if (!accepts(text)) return false;
    if (text == this->text()) return true;
    set_text_silently(text);
    pending_ = true;
    changed();
    editchanged();
    return true;
}

void text_edit::commit_modified() {
    if (!pending_) return;
    pending_ = false;
    modified();
}

bool text_edit::commit_edit() {
    commit_modified();
    return true;
}

}  // namespace rt::ui
