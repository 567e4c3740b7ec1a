/*
 * Lets the user tick which columns of a page's list are shown. open() turns the columns on offer
 * into tree items and notes each item's column index in il_items; OK walks those pairs and carries
 * the ticks over to dw_1 and the page's is_user_hidden.
 */
#include "modules/base/browse/w_brows_column.hpp"

#include <algorithm>

#include "modules/base/browse/brows_tools.hpp"
#include "modules/base/browse/uo_brows.hpp"
#include "runtime/ui/app.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

w_brows_column::w_brows_column() : window("w_brows_column", ui::window_type::response) {
    set_title("显示隐藏列");
    place(0, 0, 1500, 1700);
    tv_1.place(60, 60, 1380, 1280);
    tv_1.check_boxes = true;
    tv_1.has_lines = false;
    tv_1.set_tab_order(10);
    tv_1.set_font(rt::song_9());
    base::place_ok_cancel(*this, cb_ok, cb_cancel);
    cb_ok.clicked = [this] { cb_ok_clicked(); };
    cb_cancel.clicked = [this] { ui::close(*this); };
}

void w_brows_column::open() {
    iw_page = dynamic_cast<uo_brows*>(ui::message().power_object_parm);
    if (uo_fun) uo_fun->f_movetocenter(*this);
    // Without a page the tree stays empty and OK merely closes the window.
    if (!iw_page) return;
    const auto& dw = iw_page->dw_1;
    const auto& cols = dw.definition().columns;
    for (int c = 0; c < int(cols.size()); ++c) {
        bool hidden_by_user = iw_page->is_user_hidden.count(cols[std::size_t(c)].name) > 0;
        // A column skipped here gets no entry in il_items, so OK can't reveal it.
        if (!cols[std::size_t(c)].visible && !hidden_by_user) continue;
        ui::tree_view_item item;
        item.label = base::column_label(dw, c);
        // State picture 2 is ticked, 1 unticked; cb_ok_clicked reads the same numbers back.
        item.state_picture_index = cols[std::size_t(c)].visible ? 2 : 1;
        il_items.emplace_back(tv_1.insert_item_last(0, item), c);
    }
    tv_1.set_focus();
}

void w_brows_column::cb_ok_clicked() {
    if (iw_page) {
        auto& dw = iw_page->dw_1;
        for (const auto& [handle, c] : il_items) {
            ui::tree_view_item item;
            tv_1.get_item(handle, item);
            const std::string& name = dw.definition().columns[std::size_t(c)].name;
            bool show = item.state_picture_index == 2;
            dw.set_visible(name, show);
            // The set must follow the visibility: a hidden column missing from it would pass for
            // one the page hid and not be offered next time.
            if (show)
                iw_page->is_user_hidden.erase(name);
            else
                iw_page->is_user_hidden.insert(name);
        }
    }
    ui::close(*this);
}
