/*
 * Gives a new rule its starting size and mid-grey background.
 */
#include "modules/base/uo_hline.hpp"

uo_hline::uo_hline(rt::ui::object* parent, std::string name) : user_object(parent, std::move(name)) {
    set_class_name("uo_hline");
    set_size(100, 8);
    set_background_color(rt::ui::rgb(160, 160, 160));
}
