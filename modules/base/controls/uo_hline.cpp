/*
 * Draws a rule from two lines that are stretched to the full width whenever its size changes.
 */
#include "modules/base/controls/uo_hline.hpp"

uo_hline::uo_hline(rt::ui::object* parent, std::string name) : user_object(parent, std::move(name)) {
    set_class_name("uo_hline");
    ln_1.set_line_color(rt::ui::rgb(128, 128, 128));
    ln_2.set_line_color(rt::ui::rgb(255, 255, 255));
    set_size(100, 8);
}

void uo_hline::size_changed() {
    ln_1.set_ends(0, 0, width(), 0);
    ln_2.set_ends(0, 4, width(), 4);
}
