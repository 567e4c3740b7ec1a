/*
 * Refuses any edit whose text is not a beginning of the mask, on top of what the single-line edit
 * itself refuses.
 */
#include "runtime/ui/edit_mask.hpp"

#include <cctype>

namespace rt::ui {

namespace {

// The length in bytes of the UTF-8 character starting at s[i].
std::size_t char_len(const std::string& s, std::size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    return i + n <= s.size() ? n : 1;
}

}  // namespace

void edit_mask::set_mask(std::string m) {
    mask_ = std::move(m);
    changed();
}

// Walks text and mask together, one whole UTF-8 character at a time. With the mask "##-a", "12-"
// fits, "1a" fails at its second character and "12-45" fails because the mask has run out. An
// empty mask therefore fits only an empty text.
bool edit_mask::fits(const std::string& text) const {
    std::size_t t = 0, m = 0;
    while (t < text.size()) {
        if (m >= mask_.size()) return false;
        std::size_t tl = char_len(text, t);
        std::size_t ml = char_len(mask_, m);
        unsigned char c = static_cast<unsigned char>(text[t]);
        char k = mask_[m];
        bool ok = false;
        if (ml == 1 && k == '#') {
            ok = tl == 1 && std::isdigit(c);
        } else if (ml == 1 && k == 'a') {
            ok = tl == 1 && std::isalnum(c);
        } else if (ml == 1 && k == 'x') {
            ok = true;
        } else {
            ok = text.compare(t, tl, mask_, m, ml) == 0;
        }
        if (!ok) return false;
        t += tl;
        m += ml;
    }
    return true;
}

bool edit_mask::accepts(const std::string& text) const {
    return single_line_edit::accepts(text) && fits(text);
}

}  // namespace rt::ui
