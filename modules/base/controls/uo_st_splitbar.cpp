#include "modules/base/controls/uo_st_splitbar.hpp"

#include <algorithm>
#include <limits>

uo_st_splitbar::uo_st_splitbar(rt::ui::object* parent, std::string name)
    : static_text(parent, std::move(name)) {
    set_class_name("uo_st_splitbar");
    set_mouse_pointer(rt::ui::pointer_shape::size_ns);
    // Dragged with the left button, the bar follows the pointer, its middle
    // under it, as far as the panes leave room.
    mousemove = [this](int, int y, bool left_down) -> long {
        if (left_down) of_moveto(this->y() + y - height() / 2);
        return 0;
    };
}

long uo_st_splitbar::of_register(rt::ui::control& pane, int position) {
    if (position == above) {
        iw_above.push_back(&pane);
        return 1;
    }
    if (position == below) {
        iw_below.push_back(&pane);
        return 1;
    }
    return -1;
}

int uo_st_splitbar::of_moveto(int y) {
    int lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
    for (rt::ui::control* c : iw_above) lowest = std::max(lowest, c->y() + min_pane_height);
    for (rt::ui::control* c : iw_below)
        highest = std::min(highest, c->y() + c->height() - min_pane_height - height());
    // Panes already lower than the minimum leave no room: the bar stays.
    if (lowest > highest) return this->y();
    y = std::clamp(y, lowest, highest);
    for (rt::ui::control* c : iw_above) c->set_height(y - c->y());
    for (rt::ui::control* c : iw_below) {
        int bottom = c->y() + c->height();
        c->move(c->x(), y + height());
        c->set_height(bottom - (y + height()));
    }
    set_y(y);
    return y;
}
