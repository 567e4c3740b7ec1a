/*
 * Sets up an empty reminder window and lets other code close it by name without holding a pointer.
 */
#include "modules/base/main/w_today.hpp"

#include "runtime/ui/app.hpp"

namespace ui = rt::ui;

w_today::w_today() : window("w_today", ui::window_type::popup) {
    set_title("今日提醒");
    place(0, 0, 1600, 600);
    st_1.place(40, 40, 1520, 480);
}

void gf_close_today() {
    if (ui::window* w = ui::find_window("w_today"); w && w->is_open()) ui::close(*w);
}
