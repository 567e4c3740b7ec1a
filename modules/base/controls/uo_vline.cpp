/*
 * A vertical rule made of nothing but a grey background, 8 units wide until its holder resizes it.
 */
#include "modules/base/controls/uo_vline.hpp"

uo_vline::uo_vline(rt::ui::object* parent, std::string name) : user_object(parent, std::move(name)) {
    set_class_name("uo_vline");
    set_size(8, 100);
    set_background_color(rt::ui::rgb(160, 160, 160));
}
