/*
 * Lays out the gift item page and runs its query, delete and picture states, leaving the common
 * work to the base::brow_ helpers. The constructor places the controls and connects the events;
 * of_initialize then loads the list object and has its SELECT saved in iw_syntax, which each query
 * starts from. The query button turns the boxes into is_where and il_params, and wf_retrieve
 * applies them. Because these stay stored, a failed delete can read the same list again.
 */
#include "modules/giftdesk/items/uo_giftdesk_brow.hpp"

#include "modules/base/functions/script_helpers.hpp"
#include "modules/base/pages/brow_page.hpp"
#include "modules/base/pages/transfer_lists.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/keys.hpp"
#include "services/globals.hpp"

namespace ui = rt::ui;

uo_giftdesk_brow::uo_giftdesk_brow() : uo_brows("uo_giftdesk_brow") {
    iw_mk = "H1";
    set_size(3456, 1652);
    dw_1.place(0, 340, 3401, 1308);
    dw_1.set_title("补 货 清 单");
    dw_1.hscroll_bar = true;
    dw_1.vscroll_bar = true;
    dw_1.hsplit_scroll = true;
    // A failed delete reports itself; a query that fails leaves the list empty.
    dw_1.dberror = base::silent_dberror;
    place_bar();

    // The callbacks hold a bare pointer to this page, so they are valid only as long as it lives.
    base::brow_connect(*this, {.resize = [this] { of_resize(); },
                               .initialize = [this](const std::string& dw,
                                                    const std::string& where) { of_initialize(dw, where); },
                               .row_changed = [this] { dw_1_rowfocuschanged(); },
                               .keys = [this] { return of_shortcut_keys(); },
                               .file_menu = [this] { return of_files_menu(); },
                               .edit_menu = [this] { return dw_1_rbuttondown(); },
                               .double_click = [this](long row) -> long {
                                   // A double click that hits no row comes with a number below 1
                                   // and opens nothing. gs_parm is set before the call, so it
                                   // already holds "query" while the window opens.
                                   if (row < 1) return 0;
                                   gs_parm = "query";
                                   ui::open_with_parm("w_giftdesk_query", "query", parent_window());
                                   return 0;
                               }});
    base::brow_entry_events(*this, "w_giftdesk_add");
    extend("ue_delete", [this] { ue_delete(); });
    cb_query.clicked = [this] { cb_query_clicked(); };
}

void uo_giftdesk_brow::place_bar() {
    uo_5.place(5, 316, 3456, 8);
    base::bar_edge(ln_1, ln_2, 216, 312);
    struct label {
        ui::static_text& st;
        const char* text;
        int x;
    };
    for (const label& l :
         {label{st_4, "店号：", 41}, label{st_1, "货号：", 517}, label{st_2, "名称：", 1202}}) {
        l.st.set_text(l.text);
        l.st.place(l.x, 236, 169, 48);
        l.st.set_background_color(base::bar_face);
    }
    ddlb_1.place(210, 220, 279, 952);
    // Sorting stays off so that "全部" remains the first choice, with the stores after it in the
    // order read.
    ddlb_1.set_sorted(false);
    ddlb_1.add_item("全部");
    ddlb_1.set_text("全部");
    ddlb_1.set_tab_order(70);
    ddlb_2.place(686, 224, 498, 984);
    ddlb_3.place(1371, 224, 489, 984);
    // Typing is allowed here because the query also accepts a part of a goods number or name that
    // is no item of the box.
    for (ui::drop_down_list_box* d : {&ddlb_2, &ddlb_3}) {
        d->set_allow_edit(true);
        d->set_sorted(true);
    }
    // By rising tab number the focus goes from the store (70) to the query button (80), then to
    // the name (160) and the goods number (170).
    ddlb_3.set_tab_order(160);
    ddlb_2.set_tab_order(170);
    cb_query.place(1883, 220, 274, 88);
    cb_query.set_text("查询(&Q)");
    cb_query.set_tab_order(80);
    // The element type is spelled out because pointers to different control classes would not
    // deduce a common one.
    for (ui::control* c :
         std::initializer_list<ui::control*>{&st_1, &st_2, &st_4, &ddlb_1, &ddlb_2, &ddlb_3, &cb_query})
        c->set_font({.face = "宋体", .size = 9});
}

// The list object has to be set before brow_open_list, which takes the SELECT to save from it.
void uo_giftdesk_brow::of_initialize(const std::string& ls_dwname, const std::string& ls_where) {
    of_picture(p_add, false);
    dw_1.set_dataobject(ls_dwname);
    dw_1.set_read_only(true);
    fill_boxes();
    base::brow_open_list(*this, iw_syntax, ls_where);
    // Triggered by hand so that the modify and delete pictures fit the list as it now stands, even
    // when it is empty and no row gets the focus.
    dw_1.trigger_event("rowfocuschanged");
    dw_1.set_focus();
}

// The stores after "全部", the distinct goods numbers and names of the gift
// items, each in the order read.
void uo_giftdesk_brow::fill_boxes() {
    base::brow_list_items(ddlb_1, "dw_cku_list", "ckdm");
    base::brow_list_items(ddlb_2, "dw_zpxx_sphh", "sphh");
    base::brow_list_items(ddlb_3, "dw_zpxx_name", "name");
}

void uo_giftdesk_brow::of_resize() {
    base::brow_fit_list(*this, uo_5, 10, 4, 10);
}

// The store chosen, and the goods number and name contained in theirs, as
// typed ("%" and "_" keep their meaning), every value bound.
void uo_giftdesk_brow::cb_query_clicked() {
    // Each text is added together with its value, which keeps the marks and the values in the same
    // order. Store "01" and name "杯" give "(ckdm = ?)" and "(name LIKE ?)" with "01" and "%杯%";
    // empty boxes and "全部" add nothing, so the whole list is read.
    base::bound_conditions where;
    const std::string store = rt::trim(ddlb_1.text());
    if (!store.empty() && store != "全部") where.add("(ckdm = ?)", {store});
    if (const std::string sphh = rt::trim(ddlb_2.text()); !sphh.empty())
        where.add("(sphh LIKE ?)", {"%" + sphh + "%"});
    if (const std::string name = rt::trim(ddlb_3.text()); !name.empty())
        where.add("(name LIKE ?)", {"%" + name + "%"});
    is_where = where.text;
    il_params = std::move(where.params);
    wf_retrieve();
}

void uo_giftdesk_brow::wf_retrieve() {
    if (!dw_1.transaction()) return;
    // Starting from the saved SELECT keeps the conditions of successive queries from piling up.
    // The opener's condition is not part of iw_syntax, so a query from the bar runs without it.
    dw_1.set_sql_select(iw_syntax);
    if (!is_where.empty()) dw_1.add_condition(is_where, il_params);
    base::told_retrieve(dw_1);
    // The rows have been replaced, so the pictures are set anew; after an empty result modify and
    // delete are greyed.
    dw_1.trigger_event("rowfocuschanged");
    dw_1.set_sql_select(iw_syntax);
}

void uo_giftdesk_brow::dw_1_rowfocuschanged() {
    // The add picture is greyed at every row change, whatever the rights; the other two need both
    // a current row and their right.
    of_picture(p_add, false);
    const bool row = dw_1.get_row() > 0;
    of_picture(p_modify, row && of_right("*"));
    of_picture(p_delete, row && of_right("-"));
}

long uo_giftdesk_brow::dw_1_rbuttondown() {
    // Names the menu's add item as the one to be greyed, to match the add picture.
    return of_edit_menu({"m_add"});
}

// The selected items leave kc_zpxx in one unit of work; nothing else moves.
// A failed delete (the COMMIT too) is rolled back and the list read again, so
// that no row stays pending for a later delete.
void uo_giftdesk_brow::ue_delete() {
    if (!base::brow_may_delete(*this)) return;
    // A successful delete returns here and keeps the list without reading it again; only a failure
    // goes on to the lines below.
    if (base::brow_delete_selected(*this, "赠品数据更新失败!!!", {.filter_first = true})) return;
    // Drawing is held back during the reread, so the list appears once in its final state. Both
    // calls belong together: without the second the list would stay undrawn.
    dw_1.set_redraw(false);
    wf_retrieve();
    dw_1.set_redraw(true);
}
