/*
 * Runs the arrival page: the query bar fills a list of order lines, and the list's current line
 * decides what the three size grids below it show. The constructor wires the events; of_initialize
 * then points dw2, dw3 and dw4 at the panels' grids and, if the user has the right, sets up
 * reading. From there cb_query_clicked refills dw_1, and dw_1_rowfocuschanged derives a start date
 * from the listed lines and lets iw_figures fill the grids. iw_syntax1 keeps the list's SELECT
 * without conditions, and its being empty means that reading was not set up.
 */
#include "modules/order/arrival/uo_order_ydwdmx.hpp"

#include <algorithm>
#include <set>

#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/entry/size_pane.hpp"
#include "modules/base/functions/gf_add_where.hpp"
#include "modules/base/functions/gf_showcolumn.hpp"
#include "modules/base/pages/brow_page.hpp"
#include "modules/base/pages/transfer_lists.hpp"
#include "modules/order/browse/uo_order_frame.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/keys.hpp"
#include "runtime/ui/registry.hpp"
#include "services/globals.hpp"

namespace ui = rt::ui;

namespace {

// The list starts 28 units below uo_5, which create_controls puts at 420.
constexpr int list_top = 448;

bool super_user() {
    return gs_userstatus == "超级用户";
}

}  // namespace

uo_order_ydwdmx::uo_order_ydwdmx() : uo_brows("uo_order_ydwdmx") {
    iw_mk = "C1";
    set_size(3411, 3244);
    dw_1.set_dataobject("dw_order_spxx");
    dw_1.set_title("采购单明细");
    dw_1.vscroll_bar = true;
    dw_1.place(dw_1.x(), list_top, dw_1.width(), 624);
    dw_1.set_tab_order(100);
    create_controls();

    define_function("of_resize", [this] { of_resize(); });
    define_function("of_initialize", [this](const ui::event_args& a) {
        of_initialize(ui::arg_string(a, 0), ui::arg_string(a, 1));
    });
    on("ue_message", [] { base::brow_no_right(); });
    extend("ue_key", [this] { ue_key(); });
    // The right and the row are tested here too, because the event can be triggered by name
    // without passing through the double click. gs_parm is set before the window opens, so that
    // the mode is in place when it starts.
    extend("ue_modify", [this] {
        if (!of_right("*") || dw_1.get_row() < 1) return;
        gs_parm = "modify";
        ui::open_with_parm("w_order_add", &dw_1, parent_window());
    });
    extend("ue_see", [this] {
        if (dw_1.get_row() < 1) return;
        gs_parm = "see";
        ui::open_with_parm("w_order_add", &dw_1, parent_window());
    });
    p_files.clicked.extend([this] { return base::brow_file_menu(*this); });
    ui::extend_function(dw_1.key, [this](int, int) -> long { return dw_1_key(); });
    ui::extend_function(dw_1.rowfocuschanged, [this](long) -> long {
        dw_1_rowfocuschanged();
        return 0;
    });
    ui::extend_function(dw_1.doubleclicked, [this](long row, const std::string&) -> long {
        dw_1_doubleclicked(row);
        return 0;
    });
    ui::extend_function(dw_1.rbuttondown, [this](long, const std::string&) -> long {
        dw_1_rbuttondown();
        return ui::message().return_value;
    });
    // The calendar and the goods list lie over the top of dw_1, so a click on the list puts both
    // away.
    ui::extend_function(dw_1.clicked, [this](long, const std::string&) -> long {
        ole_1.hide();
        lb_1.hide();
        return 0;
    });

    // After every move of a bar the grids of the panels beside it fill them.
    st_hs1.mousemove.extend([this](int, int, bool) { wf_fit_grids({&uo_6}); });
    // A bar between two panels changes the height of both, so both grids are refitted. st_hs1
    // needs only uo_6, because the pane above it is the list itself.
    st_hs2.mousemove.extend([this](int, int, bool) { wf_fit_grids({&uo_6, &uo_7}); });
    st_hs3.mousemove.extend([this](int, int, bool) { wf_fit_grids({&uo_7, &uo_8}); });

    order_lib::wire_calendar({sle_1, sle_2, sle_3, sle_4, pb_1, pb_2, pb_3, pb_4, ole_1, is_obj});
    cb_query.clicked = [this] { cb_query_clicked(); };
    sle_5.editchanged = [this] { sle_5_editchanged(); };
    // The text is read before anything changes lb_1, and hiding comes last, so the list ends
    // closed even if setting the text should open it again through sle_5_editchanged.
    lb_1.selectionchanged = [this](int index) {
        sle_5.set_text(lb_1.item_text(index));
        lb_1.hide();
    };
}

void uo_order_ydwdmx::create_controls() {
    using namespace base;
    uo_5.place(5, 420, 5179, uo_5.height());
    bar_caption(st_4, "货  号：", 41, 336, 219);
    bar_edge(ln_1, ln_2, 212, 416);
    st_hs1.place(0, 1072, 3401, 24);
    bar_caption(st_5, "采购开始日期：", 686, 248, 393);
    bar_edit(sle_1, 1079, 228, 329, 80, 30);
    bar_calendar_button(pb_1, 1326, 236);
    bar_edit(sle_2, 1819, 228, 329, 80, 40);
    bar_calendar_button(pb_2, 2066, 236);
    bar_caption(st_6, "采购结束日期：", 1431, 248, 384);
    ole_1.place(946, 420, 1239, 632);
    ole_1.hide();
    cb_query.place(2181, 228, 347, 172);
    cb_query.set_text("查询(&Q)");
    cb_query.set_font(bar_font);
    cb_query.set_tab_order(70);
    bar_caption(st_1, "店  号：", 41, 244, 219);
    bar_edit(sle_5, 261, 324, 407, 80, 20);
    bar_caption(st_2, "预期到货日期：", 686, 340, 393);
    base::bar_store_list(ddlb_1, 261, 10);
    ddlb_1.place(261, 228, 407, 824);
    bar_edit(sle_3, 1079, 324, 329, 80, 50);
    bar_edit(sle_4, 1819, 324, 329, 80, 60);
    bar_calendar_button(pb_3, 1326, 332);
    bar_calendar_button(pb_4, 2066, 332);
    bar_caption(st_3, "预期到货日期：", 1431, 340, 384);
    st_hs3.place(0, 2460, 3401, 24);
    st_hs2.place(0, 1764, 3401, 24);
    uo_6.place(0, 1100, 3401, 664);
    uo_8.place(0, 2488, 3401, 664);
    lb_1.place(261, 420, 407, 652);
    lb_1.vscroll_bar = true;
    lb_1.set_sorted(true);
    lb_1.set_font(bar_font);
    lb_1.hide();
    uo_7.place(0, 1796, 3401, 664);
    // The panels were built 740 high and are now 664, so their grids must shrink from 664 to 664 -
    // 76 = 588.
    for (uo_order_mx* p : {&uo_6, &uo_7, &uo_8}) p->of_fit_grid();
}

// The first argument is ignored; the second is an optional condition for the opening read. When it
// is empty nothing is read, and the list waits for a query.
void uo_order_ydwdmx::of_initialize(const std::string&, const std::string& ls_where) {
    of_picture(p_add, false);
    of_picture(p_delete, false);
    st_hs1.of_register(dw_1, uo_st_splitbar::above);
    st_hs1.of_register(uo_6, uo_st_splitbar::below);
    st_hs2.of_register(uo_6, uo_st_splitbar::above);
    st_hs2.of_register(uo_7, uo_st_splitbar::below);
    st_hs3.of_register(uo_7, uo_st_splitbar::above);
    st_hs3.of_register(uo_8, uo_st_splitbar::below);
    base::brow_list_items(ddlb_1, "dw_cku_list", "ckdm");
    // These point into the panels and own nothing. They are set before the right is checked, so
    // that later handlers can clear the grids for a user without it.
    dw2 = &uo_6.dw_1;
    dw3 = &uo_7.dw_1;
    dw4 = &uo_8.dw_1;
    // Stock-in rows are copied whole into this grid by arrival_figures, so it needs their layout
    // instead of the order layout that the panel starts with.
    dw3->set_dataobject("dw_stock_sprk_size");
    for (ui::datawindow_control* dw : {&static_cast<ui::datawindow_control&>(dw_1), dw2, dw3, dw4})
        dw->set_read_only(true);
    uo_7.st_1.set_text("已到货尺码明细");
    uo_8.st_1.set_text("未到货尺码明细");
    // Without the right iw_syntax1 stays empty and iw_figures null: a query then only empties the
    // list, and a row change only clears the grids. The message is posted, not triggered, so this
    // setup finishes first.
    if (!of_right("")) {
        post_event("ue_message");
    } else {
        dw_1.set_transaction(sqlca);
        // Taken before ls_where is added, so that later queries search all lines and not just
        // those of the opening condition.
        iw_syntax1 = dw_1.sql_select();
        for (ui::datawindow_control* dw : {dw2, dw3, dw4}) dw->set_transaction(sqlca);
        iw_figures = std::make_unique<order_lib::arrival_figures>();
        gf_showcolumn(dw_1);
        if (!ls_where.empty()) {
            gf_add_where(dw_1, ls_where);
            if (dw_1.retrieve() < 0) dw_1.reset();
        }
    }
    base::brow_opened(*this);
}

// The list and the three panels share the height below the query bar; each
// bar lies under the pane above it, the next panel 28 below the bar's top.
// The three bars' 84 come off first, so the last panel ends at the page's
// bottom edge, its grid's scroll bar whole. A page too low gives panes of no
// height, never negative ones.
void uo_order_ydwdmx::of_resize() {
    const int w = width();
    uo_1.set_width(w);
    uo_2.set_width(w);
    uo_5.set_width(w);
    dw_1.set_width(w - 10);
    for (uo_st_splitbar* bar : {&st_hs1, &st_hs2, &st_hs3}) bar->set_width(dw_1.width());
    // Four panes share what is left. At a page height of 3244 with the list at 448, (3244 - 448 -
    // 84) / 4 gives 678 each: the first bar goes to 1126, the first panel to 1154, and the last
    // panel ends at 3244. The division rounds down, so up to 3 units can stay free at the bottom.
    const int b = std::max(0, (height() - dw_1.y() - 84) / 4);
    dw_1.set_height(b);
    st_hs1.set_y(dw_1.y() + b);
    // The bar's new width must be set first, because the places of p_3 and p_2 are worked out from
    // it.
    dw_bar.set_width(w);
    dw_bar.set_x("p_3", dw_bar.width() - 46);
    dw_bar.set_width("p_2", dw_bar.width() - 92);
    const std::pair<uo_st_splitbar*, uo_order_mx*> stack[] = {
        {&st_hs1, &uo_6}, {&st_hs2, &uo_7}, {&st_hs3, &uo_8}};
    for (std::size_t i = 0; i < 3; ++i) {
        auto [bar, panel] = stack[i];
        panel->place(panel->x(), bar->y() + 28, w, b);
        panel->of_fit_grid();
        // The next bar is moved before the next round reads its y to place the panel under it, so
        // the stack has to be worked from top to bottom.
        if (i + 1 < 3) stack[i + 1].first->set_y(panel->y() + panel->height());
    }
}

void uo_order_ydwdmx::wf_fit_grids(std::initializer_list<uo_order_mx*> panels) {
    for (uo_order_mx* p : panels) p->of_fit_grid();
}

// Only the lines now in dw_1 are searched, so a query that leaves out an earlier order of the same
// goods gives a later start date and other figures.
rt::value uo_order_ydwdmx::wf_riqi(const rt::value& ls_cjdm, const rt::value& ls_barcode,
                                   const rt::value& ls_riqi) const {
    return order_lib::earliest_order_date(dw_1, ls_cjdm, ls_barcode, ls_riqi);
}

// Ctrl with F, G or P, each by the keys held now.
void uo_order_ydwdmx::ue_key() {
    if (!ui::key_down(ui::key::control)) return;
    if (ui::key_down(ui::key::letter('F'))) trigger_event("ue_filter");
    if (ui::key_down(ui::key::letter('G'))) trigger_event("ue_goto");
    if (ui::key_down(ui::key::letter('P'))) trigger_event("ue_print");
}

// The filter from the list's keyboard for the super user, or while gl_rate is
// 100.
long uo_order_ydwdmx::dw_1_key() {
    if (ui::key_down(ui::key::control) && ui::key_down(ui::key::letter('F')) && gl_rate != 100 &&
        !super_user())
        return 0;
    trigger_event("ue_key");
    return ui::message().return_value;
}

void uo_order_ydwdmx::dw_1_doubleclicked(long row) {
    // The clicked row only decides whether anything opens; ue_modify and ue_see both work on the
    // list's current row.
    if (row < 1) return;
    trigger_event(of_right("*") ? "ue_modify" : "ue_see");
}

void uo_order_ydwdmx::dw_1_rbuttondown() {
    m_poput_menu& m = of_new_poput();
    for (const char* item : {"m_add", "m_copy", "m_-0", "m_delete", "m_replace", "m_query"})
        m.item(item).visible = false;
    // The same condition as in dw_1_key, so the menu and the keyboard offer the filter to the same
    // users.
    if (gl_rate != 100 && !super_user()) m.item("m_filter").visible = false;
    if (!of_right("*")) m.item("m_modify").enabled = false;
    m.item("m_edit").popmenu(x() + pointer_x(), y() + pointer_y());
}

// The size names of the goods at the line's store name the size columns of
// the three grids up to the first slot without a name; that slot and the
// ones after it are hidden with their totals (all twenty when the store has
// no row of the goods).
void uo_order_ydwdmx::wf_size_captions(const rt::value& ls_ckdm, const rt::value& ls_barcode) {
    ui::datawindow_control* grids[] = {dw2, dw3, dw4};
    rt::dw::datastore ds_size("dw_spxx_list");
    ds_size.set_transaction(sqlca);
    // ds_size is new on each call, so no condition of an earlier goods line has to be removed
    // first.
    ds_size.add_condition("ckdm = ? AND barcode = ?", {ls_ckdm, ls_barcode});
    if (ds_size.retrieve() < 0) ds_size.reset();
    // The goods' row at the store (the last, were there several).
    for (ui::datawindow_control* g : grids) base::show_size_captions(*g, &ds_size, ds_size.row_count());
}

void uo_order_ydwdmx::dw_1_rowfocuschanged() {
    const long row = dw_1.get_row();
    // Set before the returns below, so the button follows the row even while the grids are not
    // attached.
    of_picture(p_modify, row > 0 && of_right("*"));
    if (!dw2 || !dw3 || !dw4) return;
    // With no current line, or no right to read, the grids are cleared so that they do not go on
    // showing the previous line's sizes.
    if (row < 1 || !iw_figures) {
        for (ui::datawindow_control* g : {dw2, dw3, dw4}) g->reset();
        return;
    }
    const rt::value ckdm = dw_1.get_item(row, "ckdm"), cjdm = dw_1.get_item(row, "cjdm"),
                    barcode = dw_1.get_item(row, "barcode"), riqi = dw_1.get_item(row, "riqi");
    const rt::value start = wf_riqi(cjdm, barcode, riqi);
    // Drawing is held while captions and rows change, so half-filled grids are not painted. A
    // return added before the matching call at the end would leave the grids frozen.
    for (ui::datawindow_control* g : {dw2, dw3, dw4}) g->set_redraw(false);
    wf_size_captions(ckdm, barcode);
    iw_figures->compute(cjdm, barcode, start, *dw2, *dw3, *dw4);
    if (dw2->rowfocuschanged) dw2->rowfocuschanged(dw2->get_row());
    if (dw3->rowfocuschanged) dw3->rowfocuschanged(dw3->get_row());
    for (ui::datawindow_control* g : {dw2, dw3, dw4}) g->set_redraw(true);
}

// The lines meeting the bar's conditions, every value bound; the list's
// SELECT is its own again afterwards.
void uo_order_ydwdmx::cb_query_clicked() {
    base::bound_conditions where;
    // An empty store box and "全部" both mean every store, so neither adds a condition.
    if (order_lib::filled(ddlb_1) && ddlb_1.text() != "全部") where.add("ckdm = ?", {ddlb_1.text()});
    order_lib::add_goods_and_dates(where, sle_5, sle_1, sle_2, sle_3, sle_4);
    // The grid pointers are null until of_initialize has run, hence the test.
    for (ui::datawindow_control* g : {dw2, dw3, dw4})
        if (g) g->reset();
    if (iw_syntax1.empty()) {
        dw_1.reset();
    } else {
        // Going back to the plain SELECT first removes the condition that of_initialize may have
        // added; otherwise the query would only narrow the opening selection.
        dw_1.set_sql_select(iw_syntax1);
        if (!where.empty()) dw_1.add_condition(where.text, where.params);
        if (dw_1.retrieve() < 0) dw_1.reset();
        dw_1.set_sql_select(iw_syntax1);
    }
    // Run by hand so that the grids match the new list even when the row number has not changed.
    // When no line was found the row is below 1, and the handler clears the grids and turns the
    // modify button off.
    if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
}

// The goods numbers of the listed lines that begin with the typed text, each
// once; all of them when nothing is typed.
void uo_order_ydwdmx::sle_5_editchanged() {
    lb_1.show();
    lb_1.reset();
    // The typed text is trimmed but the goods numbers are not: " A1" offers "A10" and "A12", not
    // "BA1". Choices come from the lines already listed, without a database read, so goods outside
    // the last query are not offered.
    const std::string prefix = rt::trim(sle_5.text());
    std::set<std::string> offered;
    const int c = dw_1.column_index("sphh");
    for (long r = 1; r <= dw_1.row_count(); ++r) {
        rt::value v = dw_1.get_item(r, c);
        if (v.is_null()) continue;
        const std::string sphh = v.string_or("");
        if (!prefix.empty() && rt::left(sphh, rt::len(prefix)) != prefix) continue;
        // Several order lines can carry the same goods number; insert reports true only the first
        // time, which keeps the list free of repeats.
        if (offered.insert(sphh).second) lb_1.add_item(sphh);
    }
}

void order_lib::register_order_ydwdmx() {
    ui::register_user_object<uo_order_ydwdmx>("uo_order_ydwdmx");
}
