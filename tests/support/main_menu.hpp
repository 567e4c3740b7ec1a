// The back office's main window opened as a user finds it, and a page opened
// by a click on its menu item.
#pragma once

#include <gtest/gtest.h>

#include "modules/base/main/w_tavro_main.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/headless_driver.hpp"

namespace main_menu {

// The windows that a main window, the back office's or the till's, opens
// over itself after sign-in: the pop-up of the user's unread messages and the
// overdue list (the demo holds both for each of its users), closed as they
// show. The Qt tests' sign-in does the same (qt_site::sign_in_messages).
inline void close_sign_in_messages(rt::ui::headless_driver& ui) {
    for (const char* cls : {"w_message_popup", "w_message_bill"})
        ui.on_modal(cls, [](rt::ui::window& w) { rt::ui::close(w); });
}

// The main window opened as `main`, and a click on its menu item of that
// label: the page the item opened.
inline rt::ui::user_object* open_from_menu(rt::ui::headless_driver& ui, w_tavro_main*& main,
                                           const char* label) {
    rt::ui::open("w_tavro_main");
    main = rt::ui::find_window<w_tavro_main>();
    EXPECT_NE(main, nullptr);
    if (!main) return nullptr;
    for (long g : main->tv_menu.child_items(0))
        for (long h : main->tv_menu.child_items(g)) {
            rt::ui::tree_view_item item;
            main->tv_menu.get_item(h, item);
            if (item.label == label) ui.click_tree_item(main->tv_menu, h);
        }
    return main->page();
}

}  // namespace main_menu
