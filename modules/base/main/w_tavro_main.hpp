// w_tavro_main: the main window of the back office, titled
// "服装分销管理系统 Ver " + gs_ver (a second copy of the program looks for
// that title). On the left the menu of sys_menu (rows with show "T", by bh),
// grouped by groupname; an item opens its class by name: a page (objecttype
// "uo") into the page area, where it gets of_resize and then of_initialize
// with the item's data-window object and its initial condition; a window
// (objecttype "w") with Open, its initial condition handed over in gs_parm
// (an entry window's mode). Items whose class the program does not have
// are not listed, nor groups left without items.
//
// Once the window shows after sign-in it runs the steps that module libraries
// registered for that moment (the unread-message pop-up, the overdue list).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/ui/static_text.hpp"
#include "runtime/ui/tree_view.hpp"
#include "runtime/ui/user_object.hpp"
#include "runtime/ui/window.hpp"

class w_tavro_main : public rt::ui::window {
  public:
    w_tavro_main();

    rt::ui::tree_view tv_menu{this, "tv_menu"};
    rt::ui::static_text st_title{this, "st_title"};
    rt::ui::static_text st_welcome{this, "st_welcome"};
    rt::ui::static_text st_status{this, "st_status"};

    // One menu item as sys_menu gives it.
    struct menu_item {
        long bh = 0;
        std::string groupname, itemname, objectname, objecttype, dwname, parm;
    };
    const std::vector<menu_item>& items() const { return is_items; }
    // The page shown in the page area, or null.
    rt::ui::user_object* page() const { return iw_page; }

    // Rebuilds the menu from sys_menu.
    void wf_menu();
    // Opens the item's page or window.
    void wf_open(const menu_item& item);

    // A step run once the main window shows after sign-in, after the steps
    // registered before it; registering a name again replaces its step.
    static void register_after_open(const std::string& name, std::function<void(w_tavro_main&)> step);

  protected:
    void open() override;
    void resize(int width, int height) override;

  private:
    void wf_layout();
    void tv_menu_clicked(long handle);
    void wf_after_open();

    std::vector<menu_item> is_items;
    rt::ui::user_object* iw_page = nullptr;
};
