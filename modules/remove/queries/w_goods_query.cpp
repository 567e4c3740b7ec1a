/*
 * Builds, lays out and runs the goods search common to its derived windows. A derived class passes
 * the grid object and the measures to the constructor, and names the tested columns in wf_columns.
 * At opening the grid's own SELECT is kept in iw_syntax; a search restores it, adds a condition
 * for each filled field, retrieves, restores it again and then calls wf_after_query. A derived
 * class that changes the object of dw_1 must therefore renew iw_syntax too.
 */
#include "modules/remove/queries/w_goods_query.hpp"

#include "modules/base/browse/uf_save_dw_as_excel.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/keys.hpp"
#include "runtime/ui/pointer.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

w_goods_query::w_goods_query(std::string class_name, const std::string& title, const char* dataobject,
                             int left, int height, int grid_height)
    : w_query_panel(std::move(class_name)) {
    set_title(title);
    place_controls(left, height, grid_height);
    dw_1.set_title(title);
    dw_1.set_dataobject(dataobject);
    dw_1.set_read_only(true);

    pb_1.clicked = [this] { wf_show_calendar(ole_1, "1", sle_3.x(), sle_3.y() + sle_3.height() + 4); };
    // Aligns the calendar's right edge with that of the end date field; the start date's calendar
    // opens at its field's left edge.
    pb_2.clicked = [this] {
        wf_show_calendar(ole_1, "2", sle_4.x() + sle_4.width() - ole_1.width(),
                         sle_4.y() + sle_4.height() + 4);
    };
    ole_1.date_clicked = [this](const std::string&) { wf_take_date(ole_1, sle_3, sle_4); };
    cb_query.clicked = [this] { cb_query_clicked(); };
    cb_clean.clicked = [this] { cb_clean_clicked(); };
    cb_excel.clicked = [this] {
        ui::busy_pointer busy;
        uf_save_dw_as_excel(dw_1);
    };
    cb_print.clicked = [this] { ui::open_with_parm("w_preview", &dw_1, this); };
    pb_cancel.clicked = [this] { ui::close(*this); };
    // Extended rather than assigned, and derived windows can add their own step in the same way.
    ui::extend_function(dw_1.rowfocuschanged, [this](long) -> long {
        wf_highlight(dw_1);
        return 0;
    });
}

// The lower parts hang on height: with 2000 the group box ends at 8 + 1830 = 1838 and the bottom
// buttons start at 1860. A grid_height of 1420 ends the grid at 390 + 1420 = 1810, inside the box;
// a taller grid needs a taller window. Captions and fields are given left as an offset, while the
// two search buttons add it themselves: 440 puts them at 2230.
void w_goods_query::place_controls(int left, int height, int grid_height) {
    const int width = 3300;
    place(0, 0, width, height);
    gb_1.place(20, 8, width - 40, height - 170);
    wf_place_captions({{&st_7, "", 60, 48},
                       {&st_3, "接收店号：", 920, 48},
                       {&st_5, "商品货号：", 60, 158},
                       {&st_1, "条 形 码：", 920, 158},
                       {&st_2, "开始日期：", 60, 268},
                       {&st_4, "结束日期：", 920, 268}},
                      left);
    wf_place_fields({{&ddlb_1, 330, 36, 10},
                     {&ddlb_2, 1190, 36, 20},
                     {&sle_2, 330, 146, 30},
                     {&sle_1, 1190, 146, 40},
                     {&sle_3, 330, 256, 50},
                     {&sle_4, 1190, 256, 70}},
                    left);
    for (ui::drop_down_list_box* d : {&ddlb_1, &ddlb_2}) d->vscroll_bar = true;
    wf_place_date_buttons({{&pb_1, &sle_3, 60}, {&pb_2, &sle_4, 80}});
    wf_place_buttons({{&cb_query, "查询(&Q)", left + 1790, 30, 90},
                      {&cb_clean, "清除(&R)", left + 1790, 140, 100},
                      {&cb_print, "打印(&P)", 40, height - 140, 120},
                      {&cb_excel, "导出Excel", width - 800, height - 140, 130},
                      {&pb_cancel, "关闭(&C)", width - 420, height - 140, 140}});
    pb_cancel.set_cancel(true);
    uo_1.place(30, 370, width - 60, 8);
    dw_1.place(40, 390, width - 80, grid_height);
    dw_1.hscroll_bar = true;
    dw_1.vscroll_bar = true;
    dw_1.hsplit_scroll = true;
    dw_1.set_tab_order(110);
    ole_1.place(left + 330, 344, 1239, 592);
    ole_1.hide();
}

void w_goods_query::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
    dw_1.set_transaction(sqlca);
    // Taken while the grid still has no search conditions, since each search begins with this
    // text.
    iw_syntax = dw_1.sql_select();
    wf_add_store_items();
}

long w_goods_query::key(int k, int keyflags) {
    // Returns 1 only when a list took the focus; other keys give 0.
    if (!(keyflags & ui::keyflag::alt)) return 0;
    ui::drop_down_list_box* list = k == ui::key::letter('K')   ? &ddlb_1
                                   : k == ui::key::letter('N') ? &ddlb_2
                                                               : nullptr;
    if (!list) return 0;
    list->set_focus();
    return 1;
}

void w_goods_query::wf_add_store_items() {
    for (ui::drop_down_list_box* d : {&ddlb_1, &ddlb_2}) {
        // The user may type a store code as well as choose one, so the search trims the text of
        // the list.
        d->set_allow_edit(true);
        d->set_sorted(true);
    }
    wf_add_stores(ddlb_1, ddlb_2);
}

bool w_goods_query::wf_store_given(const ui::drop_down_list_box& ddlb) const {
    return !ddlb.text().empty();
}

// Each condition goes to the grid's SELECT through the data window, with its
// values bound: a value typed never becomes statement text.
void w_goods_query::cb_query_clicked() {
    ui::busy_pointer busy;
    // Asked for at each search, because a derived window may change its columns with the
    // direction.
    const goods_columns c = wf_columns();
    auto column = [](const char* name, const char* test) { return std::string(name) + test; };
    // Drops the conditions of the previous search, which would otherwise narrow this one as well.
    dw_1.set_sql_select(iw_syntax);
    if (wf_store_given(ddlb_1)) dw_1.add_condition(column(c.first_store, " = ?"), {rt::trim(ddlb_1.text())});
    if (wf_store_given(ddlb_2)) dw_1.add_condition(column(c.second_store, " = ?"), {rt::trim(ddlb_2.text())});
    if (!sle_1.text().empty())
        dw_1.add_condition(column(c.barcode, " LIKE ?"), {rt::trim(sle_1.text()) + "%"});
    if (!sle_2.text().empty()) dw_1.add_condition(column(c.sphh, " LIKE ?"), {rt::trim(sle_2.text()) + "%"});
    // A start date alone tests for that day, and both dates give a range that includes its two
    // ends. An end date without a start date adds no condition.
    if (!sle_3.text().empty()) {
        const std::string start = rt::trim(sle_3.text());
        if (!sle_4.text().empty())
            dw_1.add_condition(column(c.date, " >= ? AND ") + column(c.date, " <= ?"),
                               {start, rt::trim(sle_4.text())});
        else
            dw_1.add_condition(column(c.date, " = ?"), {start});
    }
    dw_1.retrieve();
    // Put back before the hook runs, so wf_after_query finds the grid with its rows but without
    // the search conditions in its SELECT.
    dw_1.set_sql_select(iw_syntax);
    wf_after_query();
}

void w_goods_query::cb_clean_clicked() {
    for (ui::control* c :
         std::initializer_list<ui::control*>{&ddlb_1, &ddlb_2, &sle_1, &sle_2, &sle_3, &sle_4})
        c->set_text("");
    dw_1.reset();
}
