#include "modules/remove/notes/uo_note_brow.hpp"

#include <algorithm>
#include <vector>

#include "modules/base/functions/gf_log.hpp"
#include "modules/base/pages/brow_page.hpp"
#include "modules/base/pages/transfer_lists.hpp"
#include "modules/remove/notes/note_mark.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/ui/app.hpp"
#include "services/globals.hpp"

namespace ui = rt::ui;

uo_note_brow::uo_note_brow(std::string class_name, const remove_lib::note_kind& k)
    : uo_brows(std::move(class_name)), kind(k) {
    iw_mk = kind.module_code;
    set_size(3600, 1864);
    create_controls();
    connect_events();
}

void uo_note_brow::create_controls() {
    dw_1.place(dw_1.x(), 344, dw_1.width(), 1500);
    dw_1.set_tab_order(70);
    dw_1.hscroll_bar = true;
    dw_1.vscroll_bar = true;
    dw_1.hsplit_scroll = true;
    uo_5.place(5, 320, 3584, uo_5.height());

    using namespace base;
    // The store's caption between the groove at the bar's left edge and its list.
    bar_caption(st_5, "店号：", 29, 147);
    bar_store_list(ddlb_2, 178, 10);
    bar_caption(st_4, "始发地目的地：", 410, 340);
    bar_caption(st_3, kind.bar_person_label.c_str(), 1255, 200);
    bar_caption(st_1, "开始日期：", 1810, 250);
    bar_caption(st_2, "结束日期：", 2410, 250);
    // The place and the person may also be typed.
    for (auto [ddlb, x, w, tab] : {std::tuple{&ddlb_1, 750, 480, 20}, std::tuple{&ddlb_3, 1455, 330, 30}}) {
        ddlb->place(x, 228, w, 952);
        ddlb->set_tab_order(tab);
        ddlb->set_font({.face = "宋体", .size = 9});
        ddlb->set_allow_edit(true);
        ddlb->vscroll_bar = true;
    }
    ddlb_1.add_item("全部");
    ddlb_1.set_text("全部");
    ddlb_3.set_sorted(true);
    bar_edit(sle_1, 2060, 329, 40);
    bar_edit(sle_2, 2660, 329, 50);
    bar_calendar_button(pb_1, 2307);
    bar_calendar_button(pb_2, 2907);
    bar_query_button(cb_query, 3010, 60);
    bar_calendar(ole_1, 2060);
    ln_1.set_ends(14, 212, 14, 316);
    ln_1.set_thickness(4);
    ln_2.set_ends(23, 212, 23, 316);
    ln_2.set_thickness(4);
    ln_2.set_line_color(ui::rgb(128, 128, 128));
}

void uo_note_brow::connect_events() {
    define_function("of_resize", [this] { of_resize(); });
    define_function("of_initialize", [this](const ui::event_args& a) {
        of_initialize(ui::arg_string(a, 0), ui::arg_string(a, 1));
    });
    on("ue_message", [] { base::brow_no_right(); });
    extend("ue_key", [this] { return base::brow_keys(*this); });
    extend("ue_add", [this] {
        if (of_right("+")) open_entry("add", false);
    });
    extend("ue_copy", [this] {
        if (of_right("+")) open_entry("copy", true);
    });
    extend("ue_modify", [this] { ue_modify(); });
    extend("ue_see", [this] { open_entry("see", true); });
    extend("ue_delete", [this] { ue_delete(); });
    p_files.clicked.extend([this] { return base::brow_file_menu(*this); });

    ui::extend_function(dw_1.clicked, [this](long row, const std::string& column) -> long {
        remove_lib::mark_note(kind, dw_1, row, column, [this] { wf_reread_list(); });
        return 0;
    });
    ui::extend_function(dw_1.doubleclicked, [this](long row, const std::string&) -> long {
        dw_1_doubleclicked(row);
        return ui::message().return_value;
    });
    ui::extend_function(dw_1.key, [this](int, int) -> long {
        trigger_event("ue_key");
        return ui::message().return_value;
    });
    ui::extend_function(dw_1.rbuttondown, [this](long, const std::string&) { return dw_1_rbuttondown(); });
    ui::extend_function(dw_1.rowfocuschanged, [this](long) -> long {
        dw_1_rowfocuschanged();
        return 0;
    });

    pb_1.clicked = [this] { base::open_calendar(ole_1, is_obj, "1"); };
    pb_2.clicked = [this] { base::open_calendar(ole_1, is_obj, "2"); };
    ole_1.date_clicked = [this](const std::string&) {
        base::take_calendar_date(ole_1, is_obj, sle_1, sle_2);
    };
    cb_query.clicked = [this] { cb_query_clicked(); };
}

// --- opening and layout ----------------------------------------------------------------------

void uo_note_brow::of_initialize(const std::string& ls_dwname, const std::string& ls_where) {
    fill_filters();
    dw_1.set_dataobject(ls_dwname);
    dw_1.set_read_only(true);
    base::brow_open_list(*this, iw_syntax1, ls_where);
    if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
    dw_1.set_focus();
}

// The stores in the order read after "全部"; the places after "全部" and
// the staff names, each sorted. Every value read goes in, empty and repeated
// ones too.
void uo_note_brow::fill_filters() {
    rt::dw::datastore ds("dw_cku_list");
    ds.set_transaction(sqlca);
    ds.retrieve();
    for (long r = 1; r <= ds.row_count(); ++r) ddlb_2.add_item(ds.get_item(r, "ckdm").string_or(""));

    ds.set_dataobject("dw_sfmd_list");
    ds.set_transaction(sqlca);
    ds.retrieve();
    std::vector<std::string> places;
    for (long r = 1; r <= ds.row_count(); ++r) places.push_back(ds.get_item(r, "sfmd").string_or(""));
    std::sort(places.begin(), places.end());
    for (std::string& place : places) ddlb_1.add_item(std::move(place));

    ds.set_dataobject("dw_ygxx_list");
    ds.set_transaction(sqlca);
    ds.retrieve();
    for (long r = 1; r <= ds.row_count(); ++r) ddlb_3.add_item(ds.get_item(r, "name").string_or(""));
}

// The list reaches down to the page's bottom; the query bar stays as it is.
void uo_note_brow::of_resize() {
    for (ui::control* rule : std::initializer_list<ui::control*>{&uo_1, &uo_2, &uo_5})
        rule->set_width(width());
    dw_1.set_width(width() - 10);
    dw_1.set_height(std::max(0, height() - dw_1.y()));
    dw_bar.set_width(dw_1.width() + 8);
    dw_bar.set_x("p_3", dw_bar.width() - 46);
    dw_bar.set_width("p_2", dw_bar.width() - 92);
}

// --- the entry window ------------------------------------------------------------------------

void uo_note_brow::open_entry(const char* mode, bool needs_row) {
    if (needs_row && dw_1.get_row() < 1) return;
    gs_parm = mode;
    ui::open_with_parm(kind.entry_window, &dw_1, parent_window());
}

// A note already marked done opens for viewing only.
void uo_note_brow::ue_modify() {
    if (!of_right("*")) return;
    const long row = dw_1.get_row();
    if (row < 1) return;
    const rt::value flag = dw_1.get_item(row, kind.flag);
    open_entry(!flag.is_null() && flag.long_or(-1) == 0 ? "see" : "modify", true);
}

// --- the list's events -----------------------------------------------------------------------

// The pictures follow the rights and the current row.
void uo_note_brow::dw_1_rowfocuschanged() {
    if (!of_right("+")) of_picture(p_add, false);
    if (dw_1.get_row() > 0) {
        of_picture(p_modify, of_right("*"));
        of_picture(p_delete, of_right("-"));
    } else {
        of_picture(p_modify, false);
        of_picture(p_delete, false);
    }
}

void uo_note_brow::dw_1_doubleclicked(long row) {
    if (row < 1) return;
    trigger_event(of_right("*") ? "ue_modify" : "ue_see");
}

long uo_note_brow::dw_1_rbuttondown() {
    m_poput_menu& m = of_new_poput();
    m.item("m_copy").visible = false;
    if (!of_right("+")) m.item("m_add").enabled = false;
    if (!of_right("*")) {
        m.item("m_modify").enabled = false;
        m.item("m_replace").enabled = false;
    }
    if (!of_right("-")) m.item("m_delete").enabled = false;
    if (dw_1.row_count() < 1)
        for (const char* item : {"m_copy", "m_modify", "m_delete", "m_see", "m_replace"})
            m.item(item).enabled = false;
    m.item("m_edit").popmenu(x() + pointer_x(), y() + pointer_y());
    return ui::message().return_value;
}

// After a refused write the list shows what the database holds (with the
// last query's conditions) and keeps no change that a later update would
// send.
void uo_note_brow::wf_reread_list() {
    if (iw_syntax1.empty() || dw_1.retrieve() < 0) dw_1.reset();
    if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
}

// --- the delete ------------------------------------------------------------------------------

// The selected notes, last to first; the log names them in that order. Any
// user filter is dropped, as the list is left with every note it read.
void uo_note_brow::ue_delete() {
    if (!base::brow_may_delete(*this)) return;
    dw_1.set_redraw(false);
    dw_1.set_filter({});
    dw_1.filter();
    std::string numbers;
    for (long ii = dw_1.row_count(); ii >= 1; --ii) {
        if (!dw_1.is_selected(ii)) continue;
        numbers += dw_1.get_item(ii, kind.number).string_or("") + ";";
        dw_1.delete_row(ii);
    }
    dw_1.sort();
    if (dw_1.update(true, false) == 1 && sqlca.commit() == rt::db::sql_ok) {
        dw_1.reset_update();
        gf_log(kind.log_module, kind.log_deleted + numbers + " 的记录");
        if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
    } else {
        base::brow_delete_failed(kind.delete_failed.c_str());
        wf_reread_list();
    }
    dw_1.set_redraw(true);
}

// --- the query bar ---------------------------------------------------------------------------

// Store and place as chosen, the person's name containing the text typed,
// the note's date a day or a range compared as text; every value bound, so a
// quote is a quote and "%" and "_" keep their LIKE meaning. Nothing chosen
// lists every note. A user who may not view the page has no saved SELECT and
// no connection: the list stays empty.
void uo_note_brow::cb_query_clicked() {
    if (iw_syntax1.empty()) {
        dw_1.reset();
    } else {
        base::bound_conditions where;
        if (base::store_chosen(ddlb_2)) where.add("ckdm = ?", {ddlb_2.text()});
        if (base::store_chosen(ddlb_1)) where.add("sfmd = ?", {ddlb_1.text()});
        if (!ddlb_3.text().empty()) where.add((kind.person + " LIKE ?").c_str(), {"%" + ddlb_3.text() + "%"});
        if (!sle_1.text().empty()) {
            if (!sle_2.text().empty())
                where.add("riqi >= ? AND riqi <= ?", {sle_1.text(), sle_2.text()});
            else
                where.add("riqi = ?", {sle_1.text()});
        }
        dw_1.set_sql_select(iw_syntax1);
        if (!where.empty()) dw_1.add_condition(where.text, where.params);
        if (dw_1.retrieve() < 0) dw_1.reset();
    }
    if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
}
