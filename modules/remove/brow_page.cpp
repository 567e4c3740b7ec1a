/*
 * Gives transfer pages their common behaviour as free functions over a uo_brows page: sizing,
 * picture states, shortcut keys and menus. They keep no state of their own; rights are asked of
 * the page at each call, and keys act by triggering the page's named events.
 */
#include "modules/remove/brow_page.hpp"

#include <algorithm>

#include "runtime/ui/app.hpp"
#include "runtime/ui/keys.hpp"
#include "services/globals.hpp"

namespace ui = rt::ui;

namespace remove_lib {

void brow_layout(uo_brows& page, ui::control& splitter, ui::control& pane) {
    auto& dw_1 = page.dw_1;
    page.uo_1.set_width(page.width());
    page.uo_2.set_width(page.width());
    dw_1.set_width(page.width() - 10);
    pane.set_width(dw_1.width());
    splitter.set_width(dw_1.width());
    // With a page height of 1000 and the list at y 170, 800 units remain: the list gets 600 and
    // the pane 200. The splitter and pane are placed from the list's new height, so it must be set
    // first.
    int list_height = static_cast<int>((page.height() - dw_1.y() - 30) * 0.25 * 3);
    dw_1.set_height(std::max(0, list_height));
    splitter.set_y(dw_1.y() + dw_1.height());
    pane.set_y(splitter.y() + splitter.height());
    pane.set_height(dw_1.height() / 3);
    page.dw_bar.set_width(dw_1.width() + 8);
    // The pictures are placed from the bar's new width: at 1998, p_3 starts at 1952 and p_2 is
    // 1906 wide.
    page.dw_bar.set_x("p_3", page.dw_bar.width() - 46);
    page.dw_bar.set_width("p_2", page.dw_bar.width() - 92);
}

void brow_toolbar(uo_brows& page) {
    if (!page.of_right("+")) uo_brows::of_picture(page.p_add, false);
    if (page.dw_1.get_row() > 0) {
        uo_brows::of_picture(page.p_delete, page.of_right("-"));
    } else {
        uo_brows::of_picture(page.p_modify, false);
        uo_brows::of_picture(page.p_delete, false);
    }
}

long brow_keys(uo_brows& page) {
    auto down = [](int key) { return ui::key_down(key); };
    // While Ctrl is held the Delete key is ignored, and the letters are tested independently, so
    // several held at once trigger several events.
    if (down(ui::key::control)) {
        if (down(ui::key::letter('A')) && page.of_right("+")) page.trigger_event("ue_add");
        if (down(ui::key::letter('F'))) page.trigger_event("ue_filter");
        if (down(ui::key::letter('H')) && page.of_right("*")) page.trigger_event("ue_replace");
        if (down(ui::key::letter('G'))) page.trigger_event("ue_goto");
        if (down(ui::key::letter('P'))) page.trigger_event("ue_print");
    } else if (down(ui::key::del) && page.of_right("-")) {
        page.trigger_event("ue_delete");
    }
    return ui::message().return_value;
}

long brow_file_menu(uo_brows& page) {
    m_public_menu& m = page.of_new_popmenu();
    if (!page.of_right("+")) m.item("m_import").enabled = false;
    if (page.dw_1.row_count() < 1) m.item("m_output").enabled = false;
    const ui::picture& p = page.p_files;
    // The picture's position is relative to the page, so the page's own offset is added; the menu
    // opens 16 units below the picture.
    m.item("m_files").popmenu(page.x() + p.x(), page.y() + p.y() + p.height() + 16);
    return ui::message().return_value;
}

long brow_edit_menu(uo_brows& page) {
    m_poput_menu& m = page.of_new_poput();
    m.item("m_copy").visible = false;
    m.item("m_modify").visible = false;
    if (!page.of_right("+")) m.item("m_add").enabled = false;
    if (!page.of_right("*")) m.item("m_replace").enabled = false;
    if (!page.of_right("-")) m.item("m_delete").enabled = false;
    // An empty list overrides the rights for the items that need a row; adding stays possible.
    if (page.dw_1.row_count() < 1)
        for (const char* item : {"m_copy", "m_modify", "m_delete", "m_see", "m_replace"})
            m.item(item).enabled = false;
    m.item("m_edit").popmenu(page.x() + page.pointer_x(), page.y() + page.pointer_y());
    return ui::message().return_value;
}

void brow_no_right() {
    ui::message_box(gs_inc + "软件", "对不起，你没有权限查看!!!");
}

}  // namespace remove_lib
