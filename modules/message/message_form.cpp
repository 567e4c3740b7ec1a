/*
 * Places and styles controls that the message windows own, keeping no state; set_fonts reaches
 * just the controls the window holds when it is called.
 */
#include "modules/message/message_form.hpp"

#include "runtime/ui/app.hpp"

namespace message_lib {

void set_up_window(rt::ui::window& w, const char* title, int width, int height) {
    w.set_title(title);
    w.place(0, 0, width, height);
    w.set_background_color(button_face);
}

void place_form(rt::ui::group_box& gb, rt::ui::datawindow_control& dw, const char* dataobject, int height) {
    // The box ends at 8 + height + 72, which is 20 below the form's end at 60 + height.
    gb.place(37, 8, 1733, height + 72);
    dw.place(64, 60, 1673, height);
    dw.set_dataobject(dataobject);
    dw.border = false;
    dw.vscroll_bar = false;
    dw.live_scroll = true;
    dw.set_tab_order(10);
}

void place_button(rt::ui::command_button& cb, const char* text, int x, int y, int tab) {
    cb.place(x, y, 357, 96);
    cb.set_text(text);
    cb.set_tab_order(tab);
}

void cancel_button(rt::ui::command_button& cb, const char* text, int x, int y, int tab) {
    place_button(cb, text, x, y, tab);
    cb.set_cancel(true);
    // The handler refers to the button itself, and looks up its window at the click, not now.
    cb.clicked = [&cb] {
        if (auto* w = cb.parent_window()) rt::ui::close(*w);
    };
}

void set_fonts(rt::ui::window& w) {
    for (rt::ui::control* c : w.controls()) c->set_font({.face = "宋体", .size = 9});
}

}  // namespace message_lib
