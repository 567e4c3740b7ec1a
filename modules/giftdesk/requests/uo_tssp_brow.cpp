#include "modules/giftdesk/requests/uo_tssp_brow.hpp"

#include <algorithm>

#include "modules/base/entry/entry_controls.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "modules/base/pages/brow_page.hpp"
#include "modules/base/pages/transfer_lists.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"
#include "services/globals.hpp"

namespace ui = rt::ui;

uo_tssp_brow::uo_tssp_brow() : uo_brows("uo_tssp_brow") {
    iw_mk = "H3";
    set_size(3456, 1700);
    dw_1.place(0, 340, 3401, 1308);
    dw_1.hscroll_bar = true;
    dw_1.vscroll_bar = true;
    dw_1.hsplit_scroll = true;
    dw_1.set_title("补 货 清 单");
    // A failed delete tells itself; a search that fails leaves the list empty.
    dw_1.dberror = base::silent_dberror;
    uo_2.set_x(9);
    wf_place_bar();

    base::brow_connect(*this, {.resize = [this] { of_resize(); },
                               .initialize = [this](const std::string& dw,
                                                    const std::string& where) { of_initialize(dw, where); },
                               .row_changed = [this] { dw_1_rowfocuschanged(); },
                               .keys = [this] { return of_shortcut_keys(); },
                               .file_menu = [this] { return of_files_menu(); },
                               .edit_menu = [this] { return dw_1_rbuttondown(); },
                               .double_click = [this](long row) -> long {
                                   if (row > 0) trigger_event(of_right("*") ? "ue_modify" : "ue_see");
                                   return 0;
                               }});
    base::brow_entry_events(*this, "w_tssp_add");
    extend("ue_delete", [this] { ue_delete(); });

    cb_query.clicked = [this] { cb_query_clicked(); };
    pb_1.clicked = [this] { base::open_calendar(ole_1, is_obj, "1"); };
    pb_2.clicked = [this] { base::open_calendar(ole_1, is_obj, "2"); };
    ole_1.date_clicked = [this](const std::string&) {
        base::take_calendar_date(ole_1, is_obj, sle_1, sle_2);
    };
}

void uo_tssp_brow::wf_place_bar() {
    uo_5.place(5, 316, 3456, 8);
    base::bar_edge(ln_1, ln_2, 216, 312);
    // The store list shows nothing until the user picks an entry.
    base::bar_store_list(ddlb_1, 210, 10);
    ddlb_1.place(210, 224, 256, 952);
    ddlb_1.set_text("");
    base::bar_caption(st_4, "店号：", 41, 169);
    base::bar_caption(st_3, "货号：", 485, 169);
    base::bar_caption(st_1, "开始日期：", 1147, 274);
    base::bar_caption(st_2, "结束日期：", 1774, 274);
    for (ui::static_text* st : {&st_4, &st_1, &st_2}) st->set_y(236);
    st_3.set_y(240);
    base::bar_edit(sle_3, 654, 475, 20);
    sle_3.set_height(84);
    base::bar_edit(sle_1, 1426, 329, 30);
    base::bar_edit(sle_2, 2057, 329, 40);
    base::bar_calendar_button(pb_1, 1673);
    base::bar_calendar_button(pb_2, 2304);
    base::bar_query_button(cb_query, 2414, 50);
    base::bar_calendar(ole_1, 1143);
    for (ui::control* c : controls()) {
        if (c == &dw_1 || c == &dw_bar) continue;
        c->set_font({.face = "宋体", .size = 9, .charset = 134});
    }
}

void uo_tssp_brow::of_initialize(const std::string& ls_dwname, const std::string& ls_where) {
    dw_1.set_dataobject(ls_dwname);
    dw_1.set_read_only(true);
    base::brow_list_items(ddlb_1, "dw_cku_list", "ckdm");
    base::brow_open_list(*this, iw_syntax, ls_where);
    if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
    dw_1.set_focus();
}

void uo_tssp_brow::of_resize() {
    base::brow_fit_list(*this, uo_5, 10, 4, 10);
}

// The bar's conditions, each value bound: the store when one is chosen, the
// goods number as typed (a part of it; typed wildcards keep their meaning)
// unless it is only blanks, and the day of the start date, or the range from
// it to the end date, both days included. The SELECT is the saved one again
// afterwards, so a later re-read by the entry window reads every request.
void uo_tssp_brow::cb_query_clicked() {
    base::bound_conditions where;
    const std::string store = rt::trim(ddlb_1.text());
    if (!store.empty() && store != "全部") where.add("(ckdm = ?)", {store});
    if (!rt::trim(sle_3.text()).empty()) where.add("(sphh LIKE ?)", {"%" + sle_3.text() + "%"});
    const std::string start = rt::trim(sle_1.text()), end = rt::trim(sle_2.text());
    if (!start.empty()) {
        if (!end.empty())
            where.add("(riqi >= ? AND riqi <= ?)", {start, end});
        else
            where.add("(riqi = ?)", {start});
    }
    ib_queried = true;
    is_where = where.text;
    il_params = std::move(where.params);
    wf_retrieve();
}

// The list read with the last search's conditions, its SELECT put back after.
// Without the view right there is no saved SELECT: the list stays empty.
void uo_tssp_brow::wf_retrieve() {
    base::retrieve_with(dw_1, iw_syntax, {is_where, il_params});
    if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
}

void uo_tssp_brow::dw_1_rowfocuschanged() {
    of_picture(p_add, of_right("+"));
    if (dw_1.get_row() > 0) {
        of_picture(p_modify, of_right("*"));
        of_picture(p_delete, of_right("-"));
    } else {
        of_picture(p_modify, false);
        of_picture(p_delete, false);
    }
}

long uo_tssp_brow::dw_1_rbuttondown() {
    return of_edit_menu({});
}

// The selected requests leave kc_tssp. A refused delete or COMMIT is rolled
// back and the list read again (the last search, or as it was read before
// the first), so no delete stays pending for a later one.
void uo_tssp_brow::ue_delete() {
    if (!base::brow_may_delete(*this)) return;
    if (base::brow_delete_selected(*this, "特殊商品数据更新失败!!!")) return;
    dw_1.set_redraw(false);
    if (ib_queried) {
        wf_retrieve();
    } else {
        base::told_retrieve(dw_1);
        if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
    }
    dw_1.set_redraw(true);
}
