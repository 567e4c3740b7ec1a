#include "modules/giftdesk/requests/uo_member_jfdh.hpp"

#include <algorithm>

#include "modules/base/functions/script_helpers.hpp"
#include "modules/base/pages/brow_page.hpp"
#include "modules/base/pages/transfer_lists.hpp"
#include "runtime/core/convert.hpp"
#include "runtime/ui/app.hpp"
#include "services/globals.hpp"

namespace ui = rt::ui;

uo_member_jfdh::uo_member_jfdh() : uo_brows("uo_member_jfdh") {
    iw_mk = "H1";
    set_size(3456, 1760);
    dw_1.set_dataobject("dw_jfdh_brow");
    dw_1.place(0, 340, 3401, 1420);
    dw_1.hscroll_bar = true;
    dw_1.vscroll_bar = true;
    dw_1.hsplit_scroll = true;
    dw_1.set_title("积分兑换记录");
    // A failed delete tells itself; a search that fails leaves the list empty.
    dw_1.dberror = base::silent_dberror;
    wf_place_bar();

    base::brow_connect(*this, {.resize = [this] { of_resize(); },
                               .initialize = [this](const std::string& dw,
                                                    const std::string& where) { of_initialize(dw, where); },
                               .keys = [this] { return of_shortcut_keys(); },
                               .file_menu = [this] { return of_files_menu(); },
                               .edit_menu = [this] { return dw_1_rbuttondown(); },
                               .no_double_click = true});
    extend("ue_delete", [this] { ue_delete(); });

    cb_query.clicked = [this] { cb_query_clicked(); };
    pb_1.clicked = [this] { base::open_calendar(ole_1, is_obj, "1"); };
    pb_2.clicked = [this] { base::open_calendar(ole_1, is_obj, "2"); };
    ole_1.date_clicked = [this](const std::string&) {
        base::take_calendar_date(ole_1, is_obj, sle_1, sle_2);
    };
}

void uo_member_jfdh::wf_place_bar() {
    uo_5.place(5, 316, 3456, 8);
    base::bar_edge(ln_1, ln_2, 216, 312);
    base::bar_caption(st_5, "店号：", 41, 169);
    base::bar_store_list(ddlb_1, 210, 10);
    ddlb_1.place(210, 224, 256, 952);
    base::bar_caption(st_3, "客户姓名：", 485, 274);
    base::bar_edit(sle_3, 759, 400, 20);
    base::bar_caption(st_4, "积分：", 1178, 169);
    em_1.place(1347, 224, 300, 80);
    em_1.set_mask("#########");
    em_1.set_tab_order(30);
    em_1.border = true;
    base::bar_caption(st_1, "开始日期：", 1665, 274);
    base::bar_edit(sle_1, 1939, 329, 40);
    base::bar_calendar_button(pb_1, 2186);
    base::bar_caption(st_2, "结束日期：", 2286, 274);
    base::bar_edit(sle_2, 2560, 329, 50);
    base::bar_calendar_button(pb_2, 2807);
    base::bar_query_button(cb_query, 2917, 60);
    base::bar_calendar(ole_1, 1665);
    for (ui::control* c : controls()) {
        if (c == &dw_1 || c == &dw_bar) continue;
        c->set_font({.face = "宋体", .size = 9, .charset = 134});
    }
}

// The page only lists: its add, modify and delete pictures stay greyed. The
// list keeps dw_jfdh_brow whatever the opener names.
void uo_member_jfdh::of_initialize(const std::string&, const std::string& ls_where) {
    for (ui::picture* p : {&p_add, &p_delete, &p_modify}) of_picture(*p, false);
    dw_1.set_read_only(true);
    base::brow_list_items(ddlb_1, "dw_cku_list", "ckdm");
    base::brow_open_list(*this, iw_syntax, ls_where);
    dw_1.trigger_event("rowfocuschanged");
    dw_1.set_focus();
}

void uo_member_jfdh::of_resize() {
    base::brow_fit_list(*this, uo_5, 10, 0, 8);
}

// The bar's conditions as typed (no blanks removed), each value bound: the
// store when one is chosen, the day of the start date or the range from it
// to the end date, any letters of the member's name (typed wildcards keep their
// meaning), and the points as a whole number.
void uo_member_jfdh::cb_query_clicked() {
    base::bound_conditions where;
    const std::string store = ddlb_1.text();
    if (!store.empty() && store != "全部") where.add("(ckdm = ?)", {store});
    if (!sle_1.text().empty()) {
        if (!sle_2.text().empty())
            where.add("(riqi >= ? AND riqi <= ?)", {sle_1.text(), sle_2.text()});
        else
            where.add("(riqi = ?)", {sle_1.text()});
    }
    if (!sle_3.text().empty()) where.add("(name LIKE ?)", {"%" + sle_3.text() + "%"});
    if (!em_1.text().empty()) where.add("(jfen = ?)", {rt::value(rt::to_long_or_zero(em_1.text()))});
    ib_queried = true;
    is_where = where.text;
    il_params = std::move(where.params);
    wf_retrieve();
}

void uo_member_jfdh::wf_retrieve() {
    base::retrieve_with(dw_1, iw_syntax, {is_where, il_params});
    dw_1.trigger_event("rowfocuschanged");
}

// No record item: the page neither adds nor changes, and deletes by key.
long uo_member_jfdh::dw_1_rbuttondown() {
    m_poput_menu& m = of_new_poput();
    for (const char* item : {"m_add", "m_copy", "m_modify", "m_delete", "m_replace", "m_see"})
        m.item(item).visible = false;
    m.item("m_edit").popmenu(x() + pointer_x(), y() + pointer_y());
    return ui::message().return_value;
}

// The selected exchanges leave hy_jfdh. A refused delete or COMMIT is rolled
// back and the list read again with the last search, so no delete stays
// pending for a later one.
void uo_member_jfdh::ue_delete() {
    if (!base::brow_may_delete(*this)) return;
    if (base::brow_delete_selected(*this, "赠品数据更新失败!!!")) return;
    dw_1.set_redraw(false);
    if (ib_queried) {
        wf_retrieve();
    } else {
        base::told_retrieve(dw_1);
        dw_1.trigger_event("rowfocuschanged");
    }
    dw_1.set_redraw(true);
}
