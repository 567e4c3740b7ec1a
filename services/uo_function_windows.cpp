// Windows: finding one by its title across the user's programs, and centring.
#include "runtime/ui/app.hpp"
#include "runtime/ui/window.hpp"
#include "runtime/ui/window_titles.hpp"
#include "services/uo_function.hpp"

std::int64_t uo_function::f_findwindow(std::int64_t ll_class, std::string_view ls_title) const {
    if (ll_class != 0) return 0;
    return rt::ui::find_top_level_window(ls_title);
}

void uo_function::f_movetocenter(rt::ui::window& w_win) const {
    // The window layer gives the screen in window units already.
    const int screen_w = rt::ui::screen_width();
    const int screen_h = rt::ui::screen_height();
    if (screen_w <= 0 || screen_h <= 0) return;
    w_win.move((screen_w - w_win.width()) / 2, (screen_h - w_win.height()) / 2);
}
