/*
 * Shows one centred line of status, first the text given at opening, later whatever wf_text puts
 * in its place.
 */
#include "modules/base/main/w_stat.hpp"

#include "runtime/ui/app.hpp"
#include "services/globals.hpp"

namespace ui = rt::ui;

w_stat::w_stat() : window("w_stat", ui::window_type::popup) {
    set_title(box_title());
    place(0, 0, 1400, 300);
    st_1.place(40, 100, 1320, 80);
    st_1.set_align(ui::alignment::center);
}

void w_stat::open() {
    st_1.set_text(ui::message().string_parm);
}

void w_stat::wf_text(const std::string& text) {
    st_1.set_text(text);
}

void gf_close_stat() {
    // The window is found by name, so callers need no pointer to it.
    if (ui::window* w = ui::find_window("w_stat"); w && w->is_open()) ui::close(*w);
}
