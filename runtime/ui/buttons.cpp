// The small controls: buttons, pictures, static text, check and radio
// buttons, lines and progress bars.
#include <algorithm>

#include "runtime/ui/check_box.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/group_box.hpp"
#include "runtime/ui/keys.hpp"
#include "runtime/ui/line.hpp"
#include "runtime/ui/picture.hpp"
#include "runtime/ui/picture_button.hpp"
#include "runtime/ui/progress_bar.hpp"
#include "runtime/ui/radio_button.hpp"
#include "runtime/ui/static_text.hpp"

namespace rt::ui {

void command_button::set_default(bool d) {
    default_ = d;
    changed();
}

void command_button::set_cancel(bool c) {
    cancel_ = c;
    changed();
}

// Space presses the button with the focus, and so does Enter: a focused
// push button is the one Enter presses, the window's default or not.
bool command_button::handle_key(int key, int flags) {
    // Shift does not stop the press. With Ctrl or Alt the key goes to the base class, which takes
    // nothing but Tab.
    if ((key == key::space || key == key::enter) && !(flags & (keyflag::control | keyflag::alt))) {
        user_click();
        return true;
    }
    return control::handle_key(key, flags);
}

void picture_button::set_picture_name(std::string p) {
    picture_name_ = std::move(p);
    changed();
}

void picture_button::set_disabled_name(std::string p) {
    disabled_name_ = std::move(p);
    changed();
}

void picture::set_picture_name(std::string p) {
    if (p == picture_name_) return;
    picture_name_ = std::move(p);
    changed();
}

void static_text::set_align(alignment a) {
    align_ = a;
    changed();
}

void check_box::set_checked(bool c) {
    if (c == checked_) return;
    checked_ = c;
    changed();
}

// The mark flips before clicked is raised, so a handler reads the new state. set_checked() called
// from a script changes the mark without raising the event.
void check_box::user_click() {
    set_checked(!checked_);
    clicked();
}

bool check_box::handle_key(int key, int flags) {
    if (key == key::space && !(flags & (keyflag::control | keyflag::alt))) {
        user_click();
        return true;
    }
    return control::handle_key(key, flags);
}

namespace {

// The top left corner of c alone decides, and the far edges are outside: a frame at x 100 with
// width 50 holds corners from 100 to 149. Both positions must be relative to the same holder.
bool encloses(const control& frame, const control& c) {
    return c.x() >= frame.x() && c.y() >= frame.y() && c.x() < frame.x() + frame.width() &&
           c.y() < frame.y() + frame.height();
}

// The group box of the holder that encloses c, or null.
const group_box* frame_of(const control& c) {
    // When boxes overlap or nest, the first one in the holder's control list wins.
    if (!c.parent()) return nullptr;
    for (control* o : c.parent()->controls())
        if (auto* g = dynamic_cast<const group_box*>(o); g && encloses(*g, c)) return g;
    return nullptr;
}

}  // namespace

// The group is worked out from positions at each call and not stored, so moving a button or a box
// can change it. Buttons outside any box share a null frame and so form one group; a button
// without a holder is alone.
std::vector<radio_button*> radio_button::group() const {
    std::vector<radio_button*> out;
    if (!parent()) {
        out.push_back(const_cast<radio_button*>(this));
        return out;
    }
    const group_box* mine = frame_of(*this);
    for (control* o : parent()->controls())
        if (auto* r = dynamic_cast<radio_button*>(o); r && frame_of(*r) == mine) out.push_back(r);
    return out;
}

void radio_button::set_checked(bool c) {
    if (c) {
        // This runs even when the button is already checked. The marks are cleared directly, and
        // no clicked event is raised for the buttons that lose theirs.
        for (radio_button* r : group())
            if (r != this && r->checked_) {
                r->checked_ = false;
                r->changed();
            }
    }
    if (c == checked_) return;
    checked_ = c;
    changed();
}

void radio_button::user_click() {
    set_checked(true);
    clicked();
}

bool radio_button::handle_key(int key, int flags) {
    if (flags & (keyflag::control | keyflag::alt)) return control::handle_key(key, flags);
    if (key == key::space) {
        user_click();
        return true;
    }
    // The arrows choose the next or the previous button of the group, as a
    // click on it would, round from the last to the first.
    const bool back = key == key::up || key == key::left;
    if (back || key == key::down || key == key::right) {
        std::vector<radio_button*> choices;
        // This button stays in the list even when hidden or disabled, because its place is where
        // the step starts.
        for (radio_button* r : group())
            if (r == this || (r->shown() && r->usable())) choices.push_back(r);
        const auto at = std::find(choices.begin(), choices.end(), this);
        if (choices.size() < 2 || at == choices.end()) return true;
        const std::size_t i = std::size_t(at - choices.begin());
        // Adding size - 1 steps back without an unsigned underflow: with three choices and i = 0,
        // back gives (0 + 2) % 3 = 2, the last.
        radio_button* next = choices[(i + (back ? choices.size() - 1 : 1)) % choices.size()];
        // Moving the focus can run event code that destroys the button, so its life is checked
        // before the click.
        auto life = next->life();
        next->set_focus();
        if (!life.expired()) next->user_click();
        return true;
    }
    return control::handle_key(key, flags);
}

void line::set_ends(int begin_x, int begin_y, int end_x, int end_y) {
    bx_ = begin_x;
    by_ = begin_y;
    ex_ = end_x;
    ey_ = end_y;
    // Ends (10, 40) and (50, 20) with thickness 4 give a box at (10, 20), 44 wide and 24 high.
    // Adding the thickness keeps a level or upright line from having no size.
    place(std::min(bx_, ex_), std::min(by_, ey_), std::abs(ex_ - bx_) + thickness_,
          std::abs(ey_ - by_) + thickness_);
}

void line::set_thickness(int t) {
    // At least 1; the box includes the thickness, so it is worked out again from the stored ends.
    thickness_ = std::max(1, t);
    set_ends(bx_, by_, ex_, ey_);
}

void line::set_line_color(long c) {
    color_ = c;
    changed();
}

void progress_bar::set_range(int min, int max) {
    min_ = min;
    // A reversed range shrinks to its minimum: (10, 5) becomes 10 to 10. std::clamp needs the low
    // bound not above the high one.
    max_ = std::max(min, max);
    position_ = std::clamp(position_, min_, max_);
    changed();
}

void progress_bar::set_position(int p) {
    position_ = std::clamp(p, min_, max_);
    changed();
}

}  // namespace rt::ui
