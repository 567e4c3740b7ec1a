/*
 * Looks up notes of one kind by bound conditions and hands the current row on to the entry window.
 * open() must run first: it gives the list its connection, keeps the object's SELECT in iw_syntax
 * and fills the four boxes, but reads no notes. A query stores its conditions in last_query_, and
 * wf_retrieve() lays them over iw_syntax, so a later reread repeats the same query whatever the
 * boxes hold by then. After each read here, dw_1_rowfocuschanged() settles whether the current row
 * may be modified.
 */
#include "modules/remove/notes/w_note_query.hpp"

#include "modules/remove/notes/note_mark.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/ui/app.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

w_note_query::w_note_query(std::string class_name, const remove_lib::note_kind& k)
    : w_query_panel(std::move(class_name)), kind(k) {
    place_controls();
    dw_1.set_dataobject(kind.brow_object);
    dw_1.set_read_only(true);

    // Both date buttons share the one calendar and differ only in the "1" or "2" passed here. The
    // click on a date does not say which field it is for, so wf_take_date() gets both.
    pb_1.clicked = [this] { wf_show_calendar(ole_1, "1", ole_1.x(), ole_1.y()); };
    pb_2.clicked = [this] { wf_show_calendar(ole_1, "2", ole_1.x(), ole_1.y()); };
    ole_1.date_clicked = [this](const std::string&) { wf_take_date(ole_1, sle_1, sle_2); };
    cb_query.clicked = [this] { cb_query_clicked(); };
    cb_exit.clicked = [this] { ui::close(*this); };
    cb_add.clicked = [this] { wf_open_entry("add"); };
    cb_modify.clicked = [this] { wf_open_entry("modify"); };
    dw_1.rowfocuschanged = [this](long) -> long {
        dw_1_rowfocuschanged();
        return 0;
    };
    dw_1.clicked = [this](long row, const std::string& column) -> long {
        // The reread passed along uses last_query_, not the boxes, so text changed since the query
        // does not alter the list. The current row can differ afterwards or be gone, hence the
        // second call.
        remove_lib::mark_note(kind, dw_1, row, column, [this] {
            wf_retrieve();
            dw_1_rowfocuschanged();
        });
        return 0;
    };
    dw_1.doubleclicked = [](long, const std::string&) -> long { return 0; };
}

void w_note_query::place_controls() {
    set_title(kind.query_title);
    place(0, 0, 3420, 1900);
    set_background_color(ui::rgb(240, 240, 240));
    gb_2.place(20, 8, 3370, 268);
    wf_place_captions({{&st_5, "店    号：", 50, 56},
                       {&st_1, "开始日期：", 1000, 56},
                       {&st_2, "结束日期：", 1840, 56},
                       {&st_3, "经 手 人：", 1000, 164},
                       {&st_4, kind.person_label.c_str(), 1840, 164}});
    wf_place_captions({{&st_6, kind.query_place_label.c_str(), 50, 164}});
    st_6.set_width(400);
    wf_place_fields({{&ddlb_1, 450, 44, 10},
                     {&sle_1, 1270, 44, 20},
                     {&sle_2, 2110, 44, 40},
                     {&ddlb_2, 450, 152, 60},
                     {&ddlb_3, 1270, 152, 70},
                     {&ddlb_4, 2110, 152, 80}});
    wf_place_date_buttons({{&pb_1, &sle_1, 30}, {&pb_2, &sle_2, 50}});
    // The store box takes no typing because its text is compared with "="; the other three may
    // hold a typed fragment, which LIKE then finds.
    for (ui::drop_down_list_box* ddlb : {&ddlb_1, &ddlb_2, &ddlb_3, &ddlb_4}) {
        ddlb->set_size(ddlb == &ddlb_1 ? 420 : 520, 700);
        ddlb->set_sorted(true);
        ddlb->vscroll_bar = true;
        ddlb->set_allow_edit(ddlb != &ddlb_1);
    }
    wf_place_buttons({{&cb_query, "查询(&Q)", 2690, 40, 90},
                      {&cb_exit, "关闭(&C)", 3020, 40, 100},
                      {&cb_add, "添加(&A)", 3020, 320, 110},
                      {&cb_modify, "修改(&M)", 3020, 440, 120}});
    cb_query.set_width(320);
    cb_exit.set_width(320);
    cb_add.set_width(320);
    cb_modify.set_width(320);
    cb_exit.set_cancel(true);
    // No row is current before the first read, so there is nothing to modify yet.
    cb_modify.set_enabled(false);
    gb_1.place(20, 284, 2960, 1530);
    dw_1.place(40, 320, 2920, 1474);
    dw_1.hscroll_bar = true;
    dw_1.vscroll_bar = true;
    dw_1.set_tab_order(130);
    ole_1.place(1270, 132, 1239, 592);
    ole_1.set_tab_order(0);
    ole_1.hide();
}

void w_note_query::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
    dw_1.set_transaction(sqlca);
    // Taken before any condition is added; wf_retrieve() starts from this text and returns to it.
    iw_syntax = dw_1.sql_select();
    rt::dw::datastore ds("dw_cku_list");
    struct source {
        const char* object;
        const char* column;
        ui::drop_down_list_box* into;
    };
    // One datastore serves the four boxes in turn. The staff list is read twice, for the handler
    // and for the person, and a null name becomes an empty entry.
    for (const source& s :
         {source{"dw_cku_list", "ckdm", &ddlb_1}, source{"dw_sfmd_list", "sfmd", &ddlb_2},
          source{"dw_ygxx_list", "name", &ddlb_3}, source{"dw_ygxx_list", "name", &ddlb_4}}) {
        ds.set_dataobject(s.object);
        ds.set_transaction(sqlca);
        ds.retrieve();
        for (long r = 1; r <= ds.row_count(); ++r) s.into->add_item(ds.get_item(r, s.column).string_or(""));
    }
    // Only adding is settled here, as it needs no row; the right to modify is checked with each
    // current row.
    if (!wf_right("+")) cb_add.set_enabled(false);
}

// A click on the window's background puts the calendar away.
void w_note_query::clicked() {
    ole_1.hide();
}

// The super user passes at once. For others the kind's module code directly followed by the sign
// must occur somewhere in gs_module.
bool w_note_query::wf_right(const char* sign) const {
    return gs_userstatus == "超级用户" || gs_module.find(kind.module_code + sign) != std::string::npos;
}

// The boxes filled become conditions with their values bound: the store as
// chosen, place, handler and person containing the text (a quote is a
// quote, "%" and "_" keep their LIKE meaning), the note's date a day or a
// range compared as text. The object's SELECT is put back after the read.
void w_note_query::cb_query_clicked() {
    base::bound_conditions where;
    if (!ddlb_1.text().empty()) where.add("ckdm = ?", {ddlb_1.text()});
    if (!ddlb_2.text().empty()) where.add("sfmd LIKE ?", {"%" + ddlb_2.text() + "%"});
    // A start date alone means that one day, and an end date alone adds no condition. Text order
    // follows the calendar only for year-first, zero-padded dates: "2024-01-09" sorts before
    // "2024-01-10", but "2024-1-9" would sort after it.
    if (!sle_1.text().empty()) {
        if (!sle_2.text().empty())
            where.add("riqi >= ? AND riqi <= ?", {sle_1.text(), sle_2.text()});
        else
            where.add("riqi = ?", {sle_1.text()});
    }
    if (!ddlb_3.text().empty()) where.add("jsr LIKE ?", {"%" + ddlb_3.text() + "%"});
    // A column name cannot be bound as a parameter, so it is joined into the text from the kind;
    // what the user typed stays bound.
    if (!ddlb_4.text().empty()) where.add((kind.person + " LIKE ?").c_str(), {"%" + ddlb_4.text() + "%"});
    // Stored before the read, which takes its conditions from here. With all boxes empty it is
    // empty too, and every note is read.
    last_query_ = where;
    if (wf_retrieve() < 1) ui::message_box(box_title(), "对不起，没有查询到符合条件的记录!!!");
    dw_1_rowfocuschanged();
}

// The list read with the last query's conditions; the SELECT then back to
// the object's own. The rows read, or -1.
long w_note_query::wf_retrieve() {
    // Starting from the bare SELECT keeps conditions of successive reads from piling up.
    dw_1.set_sql_select(iw_syntax);
    long rows = -1;
    // If the conditions cannot be added, nothing is retrieved and rows stays -1.
    if (last_query_.empty() || dw_1.add_condition(last_query_.text, last_query_.params) == 1)
        rows = dw_1.retrieve();
    // A failed read empties the list, so rows of an earlier query are not taken for the result of
    // this one.
    if (rows < 0) dw_1.reset();
    dw_1.set_sql_select(iw_syntax);
    return rows;
}

void w_note_query::dw_1_rowfocuschanged() {
    if (dw_1.get_row() < 1) {
        cb_modify.set_enabled(false);
        return;
    }
    wf_highlight(dw_1);
    cb_modify.set_enabled(wf_right("*"));
}

void w_note_query::wf_open_entry(const char* mode) {
    // Set before the open, because the entry window takes its mode from this global.
    gs_parm = mode;
    ui::open_with_parm(kind.entry_window, &dw_1, this);
}
