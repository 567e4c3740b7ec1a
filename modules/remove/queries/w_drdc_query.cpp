/*
 * Drives a three-level view of this store's transfers: a search fills the documents grid dw_1, its
 * current row fills the lines grid dw_2, and that grid's current row sets the size pane dw_3. The
 * state of rb_1 is shared by the search, the choice of number column and the double click, while
 * wf_switch loads the matching grid objects. iw_syntax holds the SELECT of dw_1 without search
 * conditions; each search starts from it, so it must be read again whenever dw_1 gets another
 * object.
 */
#include "modules/remove/queries/w_drdc_query.hpp"

#include <vector>

#include "modules/base/pages/transfer_lists.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/ui/app.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

namespace {

// What the two views read.
struct view {
    const char* store;        // this store's column
    const char* date;         // the documents' date column
    const char* other_store;  // sle_3
    const char* sphh;         // sle_4, a column of the lines
    const char* numbers;      // the object of the first step
    const char* number;       // the documents' number column
};

// Documents sent: this store stands in dcdh, the receiving store in jsdh.
const view outgoing{"kc_dcdj.dcdh", "kc_dcdj.dcrq", "kc_dcdj.jsdh",
                    "kc_dcsp.sphh", "dw_dcdj_dcbh", "kc_dcdj.dcbh"};
// Documents received: this store stands in ckdm, the store they came from in drdh.
const view incoming{"kc_drdj.ckdm", "kc_drdj.drrq", "kc_drdj.drdh",
                    "kc_drsp.sphh", "dw_drdj_drbh", "kc_drdj.drbh"};

}  // namespace

w_drdc_query::w_drdc_query() : w_query_panel("w_drdc_query") {
    place_controls();
    // The checked button and the three objects below must agree on the direction, since the
    // handlers choose by rb_1.
    rb_1.set_checked(true);
    dw_1.set_dataobject("dw_dcdj_brow");
    dw_2.set_dataobject("dw_dcsp_brow");
    dw_3.set_dataobject("dw_dcsp_spmx");
    dw_3.set_read_only(true);

    pb_1.clicked = [this] { wf_show_calendar(ole_1, "1", ole_1.x(), ole_1.y()); };
    pb_2.clicked = [this] { wf_show_calendar(ole_1, "2", ole_1.x(), ole_1.y()); };
    ole_1.date_clicked = [this](const std::string&) { wf_take_date(ole_1, sle_1, sle_2); };
    rb_1.clicked = [this] { wf_switch(true); };
    rb_2.clicked = [this] { wf_switch(false); };
    cb_query.clicked = [this] { cb_query_clicked(); };
    cb_clean.clicked = [this] { cb_clean_clicked(); };
    cb_exit.clicked = [this] { ui::close(*this); };
    ui::extend_function(dw_1.rowfocuschanged, [this](long) -> long {
        dw_1_rowfocuschanged();
        return 0;
    });
    ui::extend_function(dw_1.doubleclicked, [this](long, const std::string&) -> long {
        dw_1_doubleclicked();
        return 0;
    });
    // The last argument is true for transfers in; rb_1 means out in this window, hence the
    // negation.
    ui::extend_function(dw_2.rowfocuschanged, [this](long) -> long {
        wf_size_pane(dw_2, dw_3, !rb_1.checked());
        return 0;
    });
    dw_3.rowfocuschanged = [this](long) -> long {
        wf_highlight(dw_3);
        return 0;
    };
}

void w_drdc_query::place_controls() {
    set_title("调入调出查询");
    place(0, 0, 3300, 2300);
    const ui::font_spec song{.face = "宋体", .size = 9};
    gb_2.place(20, 8, 3260, 2190);
    rb_1.place(60, 56, 380, 72);
    rb_1.set_text("本店调出(&O)");
    rb_2.place(60, 160, 380, 72);
    rb_2.set_text("本店调入(&I)");
    uo_1.place(470, 36, 8, 220);
    wf_place_captions({{&st_3, "接收店号：", 510, 60},
                       {&st_4, "货    号：", 1370, 60},
                       {&st_2, "开始日期：", 510, 164},
                       {&st_1, "结束日期：", 1370, 164}});
    wf_place_fields(
        {{&sle_3, 780, 48, 10}, {&sle_4, 1640, 48, 20}, {&sle_1, 780, 152, 30}, {&sle_2, 1640, 152, 50}});
    wf_place_date_buttons({{&pb_1, &sle_1, 40}, {&pb_2, &sle_2, 60}});
    wf_place_buttons({{&cb_query, "查询(&Q)", 2300, 40, 70},
                      {&cb_exit, "退出(&X)", 2680, 40, 90},
                      {&cb_clean, "清除(&C)", 2300, 150, 80}});
    cb_exit.set_cancel(true);
    for (ui::radio_button* rb : {&rb_1, &rb_2}) rb->set_font(song);
    uo_2.place(30, 276, 3240, 8);
    dw_1.place(40, 296, 3220, 760);
    uo_3.place(30, 1066, 3240, 8);
    dw_2.place(40, 1086, 3220, 620);
    uo_4.place(30, 1716, 3240, 8);
    dw_3.place(40, 1736, 3220, 440);
    int tab = 100;
    // The list type is spelled out because the pointers differ in type and a bare braced list
    // could not be deduced. The orders become 110 for dw_3, 120 for dw_1 and 130 for dw_2, so the
    // calendar's 115 falls between the first two.
    for (ui::datawindow_control* dw : std::initializer_list<ui::datawindow_control*>{&dw_3, &dw_1, &dw_2}) {
        dw->hscroll_bar = true;
        dw->vscroll_bar = true;
        dw->set_tab_order(tab += 10);
    }
    ole_1.place(780, 240, 1239, 592);
    ole_1.set_tab_order(115);
    ole_1.hide();
}

void w_drdc_query::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
    sle_1.set_text(rt::today().yyyymmdd());
    dw_1.set_transaction(sqlca);
    // Read before any search has added conditions, which would otherwise be carried into the next
    // search.
    iw_syntax = dw_1.sql_select();
    dw_1.set_read_only(true);
    dw_2.set_transaction(sqlca);
    dw_2.set_read_only(true);
    dw_3.set_transaction(sqlca);
    dw_3.set_read_only(true);
    wf_cost_rule();
}

void w_drdc_query::clicked() {
    ole_1.hide();
}

// A new object brings back its whole layout (the cost column included), so
// the rule runs again after the search has refilled the grids.
void w_drdc_query::wf_switch(bool out) {
    st_3.set_text(out ? "接收店号：" : "调入店号：");
    dw_1.set_dataobject(out ? "dw_dcdj_brow" : "dw_drdj_brow");
    dw_1.set_transaction(sqlca);
    dw_1.set_read_only(true);
    dw_2.set_dataobject(out ? "dw_dcsp_brow" : "dw_drsp_brow");
    dw_2.set_transaction(sqlca);
    dw_2.set_read_only(true);
    dw_3.set_dataobject(out ? "dw_dcsp_spmx" : "dw_drmx_brow");
    dw_3.set_transaction(sqlca);
    dw_3.set_read_only(true);
    // Must precede the search below, which puts iw_syntax into dw_1; the old text would read the
    // other direction's documents.
    iw_syntax = dw_1.sql_select();
    cb_query.clicked();
    if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
    wf_cost_rule();
}

// Cost figures are hidden from users restricted by "zz" in their rights; the
// super user sees them whatever the rights say.
void w_drdc_query::wf_cost_rule() {
    base::apply_cost_rule(dw_1);
}

// Step one narrows this store's documents by the panel (a goods number through
// the documents' lines); step two reads those documents, the numbers going to
// the database as step one's own statement with the same bound values.
void w_drdc_query::cb_query_clicked() {
    const view& v = rb_1.checked() ? outgoing : incoming;
    std::string conditions;
    std::vector<rt::value> values;
    // Brackets each condition, joins it with AND and appends its values in the order of the
    // question marks. In the outgoing view, a start date alone and goods number A1 give
    // (kc_dcdj.dcdh = ?) AND (kc_dcdj.dcrq = ?) AND (kc_dcsp.sphh LIKE ?), bound to gs_ckdm, the
    // date and %A1%.
    auto add = [&](const std::string& condition, std::initializer_list<rt::value> bound) {
        conditions += (conditions.empty() ? "(" : " AND (") + condition + ")";
        values.insert(values.end(), bound);
    };
    add(std::string(v.store) + " = ?", {gs_ckdm});
    // An end date counts only together with a start date; a start date alone means that single
    // day.
    if (!sle_1.text().empty()) {
        if (sle_2.text().empty())
            add(std::string(v.date) + " = ?", {sle_1.text()});
        else
            add(std::string(v.date) + " >= ? AND " + v.date + " <= ?", {sle_1.text(), sle_2.text()});
    }
    if (!sle_3.text().empty()) add(std::string(v.other_store) + " = ?", {sle_3.text()});
    if (!sle_4.text().empty()) add(std::string(v.sphh) + " LIKE ?", {"%" + sle_4.text() + "%"});

    // This datastore is not retrieved; it only builds the text of the sub-query.
    rt::dw::datastore numbers(v.numbers);
    numbers.add_condition(conditions, values);
    dw_1.set_sql_select(iw_syntax);
    // The sub-query brings its question marks along, so the same values are passed in the same
    // order. A failed condition skips the retrieve, and either failure empties the grid, so no
    // rows of an earlier search remain.
    if (dw_1.add_condition(std::string(v.number) + " IN (" + numbers.sql_select() + ")", values) != 1 ||
        dw_1.retrieve() < 0)
        dw_1.reset();
    if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
}

void w_drdc_query::cb_clean_clicked() {
    // The start date and the rows already found stay.
    for (ui::single_line_edit* sle : {&sle_2, &sle_3, &sle_4}) sle->set_text("");
    sle_3.set_focus();
}

void w_drdc_query::dw_1_rowfocuschanged() {
    long row = dw_1.get_row();
    if (row < 1) {
        dw_2.reset();
        return;
    }
    wf_highlight(dw_1);
    // The number column differs by direction, and a null number is read as empty text.
    dw_2.retrieve({rt::trim(dw_1.get_item(row, rb_1.checked() ? "dcbh" : "drbh").string_or(""))});
    if (dw_2.rowfocuschanged) dw_2.rowfocuschanged(dw_2.get_row());
}

void w_drdc_query::dw_1_doubleclicked() {
    if (dw_1.get_row() < 1) return;
    // Only documents sent open from here; in the incoming view a double click does nothing.
    if (!rb_1.checked()) return;
    gs_parm = "see";
    ui::open_with_parm("w_dcsp_add", &dw_1, this);
}
