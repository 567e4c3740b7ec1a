/*
 * Turns sys_menu into a two-level tree and opens what the user picks there. wf_menu reads the rows
 * into is_items and gives each leaf its index in that vector; a click or key turns the tree handle
 * back into the index and passes the item to wf_open. A window opens on its own, while a page
 * replaces the one held in iw_page, so at most one page is shown. wf_layout computes all positions
 * from the current window size and runs before a page is told to arrange itself.
 */
#include "modules/base/main/w_tavro_main.hpp"

#include <map>

#include "modules/base/main/after_sign_in.hpp"
#include "modules/base/pages/brow_page.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/keys.hpp"
#include "runtime/ui/message_box.hpp"
#include "runtime/ui/registry.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

namespace {

constexpr int menu_width = 800;
constexpr int title_height = 90;
constexpr int status_height = 80;

// The stored type decides when it is "w" or "uo". Any other value, an empty one included, leaves
// it to the registry: a registered window class is a window, everything else is taken for a page.
// The comparison is exact and relies on wf_menu having lowered the type.
bool is_window_item(const w_tavro_main::menu_item& m) {
    if (m.objecttype == "w") return true;
    if (m.objecttype == "uo") return false;
    return ui::is_window_class(m.objectname);
}

// Whether the program has the item's class: pages are made once to find out.
bool present(const w_tavro_main::menu_item& m) {
    if (m.objectname.empty()) return false;
    if (is_window_item(m)) return ui::is_window_class(m.objectname);
    // The object made here serves only the test, so each menu rebuild asks for an instance of
    // every page class listed.
    return ui::create_user_object(m.objectname) != nullptr;
}

}  // namespace

// A step of the back office alone, among the steps of every main window.
void w_tavro_main::register_after_open(const std::string& name, std::function<void(w_tavro_main&)> step) {
    base::register_after_sign_in(name, [step = std::move(step)](ui::window& w) {
        // The shared list of steps is run for the till's main window too; there the cast gives
        // null and the step is skipped.
        if (auto* main = dynamic_cast<w_tavro_main*>(&w)) step(*main);
    });
}

w_tavro_main::w_tavro_main() : window("w_tavro_main", ui::window_type::main) {
    set_title("服装分销管理系统 Ver " + gs_ver);
    place(0, 0, 4400, 2800);
    resizable = true;
    tv_menu.set_tab_order(10);
    tv_menu.has_lines = true;
    tv_menu.lines_at_root = true;
    st_title.set_font({.face = "", .size = 11, .bold = true});
    st_welcome.set_align(ui::alignment::center);
    st_welcome.set_font({.face = "", .size = 16, .bold = true});
    st_welcome.set_text("欢迎使用服装分销管理系统");
    tv_menu.clicked = [this](long handle) {
        tv_menu_clicked(handle);
        return 0;
    };
    tv_menu.doubleclicked = [this](long handle) {
        tv_menu_clicked(handle);
        return 0;
    };
    // From the keyboard: the arrows reach the item, Enter or Space opens it.
    tv_menu.keydown = [this](int key, int flags) -> long {
        // Other keys, and these two with any flag set, return 0 and do nothing here. A selected
        // group heading is harmless, because tv_menu_clicked acts on level 2 only.
        if (flags != 0 || (key != ui::key::enter && key != ui::key::space)) return 0;
        tv_menu_clicked(tv_menu.selected_item());
        return 1;
    };
    // Gives the controls their places before the first resize; iw_page is still null then, which
    // wf_layout allows for.
    wf_layout();
}

void w_tavro_main::open() {
    set_title("服装分销管理系统 Ver " + gs_ver);
    if (uo_fun) uo_fun->f_movetocenter(*this);
    st_status.set_text("店铺：" + gs_company + "(" + gs_ckdm + ")    操作员：" + gs_truename + "    机号：" +
                       gs_pos + "    日期：" + rt::today().iso());
    wf_menu();
    tv_menu.set_focus();
    // After the open event, so that the window shows behind what the steps open.
    post([this] { wf_after_open(); });
}

void w_tavro_main::wf_after_open() {
    base::run_after_sign_in(*this);
}

void w_tavro_main::wf_menu() {
    // Tree and vector are emptied together, since the leaves hold indexes into is_items and an old
    // leaf would point at a different item. If the query below fails, the menu stays empty.
    tv_menu.delete_item(0);
    is_items.clear();
    auto cur = sqlca.open_cursor(
        "SELECT bh, groupname, itemname, objectname, objecttype, dwname, parm FROM sys_menu WHERE show = ? "
        "ORDER BY bh",
        std::vector<rt::value>{"T"});
    if (!cur) {
        ui::message_box(box_title(), "数据库错误：" + sqlca.sqlerrtext, ui::icon::exclamation);
        return;
    }
    while (cur->fetch()) {
        menu_item m;
        // Null columns become 0 or an empty text, and blanks around the texts are cut, so that
        // class names and group names compare equal whatever padding the database returns.
        m.bh = cur->get(0).long_or(0);
        m.groupname = rt::trim(cur->get(1).string_or(""));
        m.itemname = rt::trim(cur->get(2).string_or(""));
        m.objectname = rt::trim(cur->get(3).string_or(""));
        m.objecttype = rt::lower(rt::trim(cur->get(4).string_or("")));
        m.dwname = rt::trim(cur->get(5).string_or(""));
        m.parm = rt::trim(cur->get(6).string_or(""));
        // Filtering happens before the tree is built, so indexes count only the items kept and a
        // group without any is never created.
        if (present(m)) is_items.push_back(std::move(m));
    }
    // Groups in the order of their first item.
    std::map<std::string, long> groups;
    // The map only finds a group's handle again; the order in the tree comes from the insertions.
    // Rows in bh order with groups A, B, A give A with two items, then B with one.
    for (std::size_t i = 0; i < is_items.size(); ++i) {
        const menu_item& m = is_items[i];
        auto g = groups.find(m.groupname);
        if (g == groups.end())
            g = groups.emplace(m.groupname, tv_menu.insert_item_last(0, m.groupname, 1)).first;
        ui::tree_view_item item;
        item.label = m.itemname;
        item.data = rt::value(static_cast<long>(i));
        item.picture_index = 2;
        item.selected_picture_index = 2;
        tv_menu.insert_item_last(g->second, item);
    }
    for (const auto& [name, handle] : groups) tv_menu.expand_item(handle);
}

void w_tavro_main::tv_menu_clicked(long handle) {
    ui::tree_view_item item;
    // Group headings are level 1 and end here, as does a handle the tree does not know.
    if (tv_menu.get_item(handle, item) != 1 || item.level != 2) return;
    auto i = item.data.as_long();
    if (!i || *i < 0 || static_cast<std::size_t>(*i) >= is_items.size()) return;
    wf_open(is_items[static_cast<std::size_t>(*i)]);
}

void w_tavro_main::wf_open(const menu_item& m) {
    // A window takes the item's initial condition as its mode.
    if (is_window_item(m)) {
        // Has to be set before the open, as the window looks for its mode there.
        gs_parm = m.parm;
        ui::open(m.objectname, this);
        return;
    }
    // The old page goes first and the pointer is cleared, so a failed open below leaves null,
    // which resize and wf_layout test for, and not a page already closed.
    if (iw_page) {
        ui::close_user_object(*iw_page);
        iw_page = nullptr;
    }
    iw_page = ui::open_user_object(*this, m.objectname, menu_width + 20, title_height);
    if (!iw_page) return;
    st_title.set_text(m.itemname);
    st_welcome.hide();
    // The order matters: wf_layout gives the page its size, of_resize lets it arrange its controls
    // within that size, and of_initialize then hands it the data-window object and condition.
    wf_layout();
    iw_page->call_function("of_resize");
    iw_page->call_function("of_initialize", {m.dwname, m.parm});
    if (auto* page = dynamic_cast<uo_brows*>(iw_page)) {
        base::brow_bar_tab_order(*page);
        base::brow_bar_hands_on_to_list(*page);
    }
}

void w_tavro_main::resize(int, int) {
    wf_layout();
    // Called after wf_layout, so that the page sees its new size.
    if (iw_page) iw_page->call_function("of_resize");
}

void w_tavro_main::wf_layout() {
    const int w = width(), h = height();
    // The area starts at 820. A width of 4400 and height of 2800 leave the page 3560 by 2610; a
    // width of 500 would give -340, which max turns into 0.
    const int area_x = menu_width + 20, area_w = std::max(0, w - area_x - 20);
    const int area_h = std::max(0, h - title_height - status_height - 20);
    tv_menu.place(10, 10, menu_width, std::max(0, h - status_height - 30));
    st_title.place(area_x, 20, area_w, title_height - 30);
    st_welcome.place(area_x, h / 3, area_w, 120);
    st_status.place(10, h - status_height - 10, std::max(0, w - 20), status_height - 10);
    if (iw_page) iw_page->place(area_x, title_height, area_w, area_h);
}
