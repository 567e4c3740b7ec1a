/*
 * Turns the global error_info into read-only text at the moment the window opens, so error_info
 * has to be filled before that; later changes to it do not show.
 */
#include "modules/base/main/w_system_error.hpp"

#include "runtime/ui/app.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

w_system_error::w_system_error() : window("w_system_error", ui::window_type::response) {
    set_title("系统错误");
    place(0, 0, 2000, 1000);
    st_1.place(60, 40, 1880, 64);
    st_1.set_text("程序运行时发生错误，请与系统管理员联系：");
    mle_1.place(60, 130, 1880, 600);
    mle_1.set_display_only(true);
    cb_ok.place(1580, 800, 360, 100);
    cb_ok.set_text("确定(&O)");
    cb_ok.set_default(true);
    // One button is both default and cancel, as there is nothing to choose.
    cb_ok.set_cancel(true);
    cb_ok.clicked = [this] { ui::close(*this); };
}

void w_system_error::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
    // Number and message appear even when they are 0 and empty; object and event get a line only
    // when known. With number 5, text "x" and object "w_a" the box holds three lines.
    std::string text = "错误号：" + std::to_string(error_info.number) + "\n错误信息：" + error_info.text;
    if (!error_info.object.empty()) text += "\n对象：" + error_info.object;
    if (!error_info.objectevent.empty()) text += "\n事件：" + error_info.objectevent;
    mle_1.set_text(text);
    cb_ok.set_focus();
}
