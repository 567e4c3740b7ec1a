/*
 * Provides the common body of a browse page: a list over a splitter, a pane of detail lines below
 * it, and a query bar for supplier, goods number and two date ranges. The constructor places the
 * controls and routes list events to methods that a derived page such as uo_order_brow overrides.
 * That page's of_initialize calls wf_open first and retrieves only if it returns true; its query
 * button then takes the bar's contents from wf_conditions. The helpers in order_lib work on the
 * controls or page passed to them, not on this class.
 */
#include "modules/order/browse/uo_order_frame.hpp"

#include "modules/base/functions/gf_add_where.hpp"
#include "modules/base/functions/gf_showcolumn.hpp"
#include "modules/base/pages/brow_page.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/keys.hpp"
#include "services/globals.hpp"

namespace ui = rt::ui;

uo_order_frame::uo_order_frame(std::string class_name, const char* list_title, const char* pane_object,
                               const char* pane_title)
    : uo_brows(std::move(class_name)) {
    iw_mk = "C1";
    set_size(3411, 1704);
    dw_1.place(dw_1.x(), 448, dw_1.width(), 452);
    dw_1.set_tab_order(100);
    base::brow_panes(*this, list_title, st_hs, dw_2, pane_object, pane_title, 924, 110);
    create_controls();

    // The handlers registered here run later, when the object is complete, so their calls reach
    // the derived page's overrides although the base constructor wires them.
    define_function("of_resize", [this] { of_resize(); });
    // Arguments go by position: 0 is the list's object name, 1 the extra condition.
    define_function("of_initialize", [this](const ui::event_args& a) {
        of_initialize(ui::arg_string(a, 0), ui::arg_string(a, 1));
    });
    on("ue_message", [] { base::brow_no_right(); });
    extend("ue_key", [this] { return order_lib::order_keys(*this); });
    p_files.clicked.extend([this] { return base::brow_file_menu(*this); });
    ui::extend_function(dw_1.doubleclicked, [this](long row, const std::string&) -> long {
        dw_1_doubleclicked(row);
        return ui::message().return_value;
    });
    ui::extend_function(dw_1.key, [this](int, int) -> long {
        trigger_event("ue_key");
        return ui::message().return_value;
    });
    ui::extend_function(dw_1.rbuttondown, [this](long, const std::string&) -> long {
        dw_1_rbuttondown();
        return ui::message().return_value;
    });
    ui::extend_function(dw_1.rowfocuschanged, [this](long) -> long {
        dw_1_rowfocuschanged();
        return 0;
    });

    // The calendar handlers keep references to these members, so they are valid only as long as
    // the page exists.
    order_lib::wire_calendar({sle_1, sle_2, sle_3, sle_4, pb_1, pb_2, pb_3, pb_4, ole_1, is_obj});
    cb_query.clicked = [this] { cb_query_clicked(); };
}

// Tab order follows the use of the bar, not the order of the calls: supplier 10, goods number 20,
// the dates 30 to 60, the query button 70, then the list at 100.
void uo_order_frame::create_controls() {
    using namespace base;
    bar_caption(st_1, "供应商：", 46, 240, 219);
    ddlb_1.place(261, 224, 407, 824);
    ddlb_1.set_allow_edit(true);
    ddlb_1.set_sorted(true);
    ddlb_1.vscroll_bar = true;
    ddlb_1.set_font(bar_font);
    ddlb_1.set_tab_order(10);
    bar_caption(st_5, "采购开始日期：", 686, 244, 393);
    bar_edit(sle_1, 1079, 224, 329, 80, 30);
    bar_calendar_button(pb_1, 1326, 232);
    bar_caption(st_6, "采购结束日期：", 1431, 244, 384);
    bar_edit(sle_2, 1819, 224, 329, 80, 40);
    bar_calendar_button(pb_2, 2066, 232);
    bar_caption(st_4, "货号：", 46, 336, 169);
    bar_edit(sle_5, 261, 320, 407, 84, 20);
    bar_caption(st_2, "预期到货日期：", 686, 336, 393);
    bar_edit(sle_3, 1079, 320, 329, 80, 50);
    bar_calendar_button(pb_3, 1326, 328);
    bar_caption(st_3, "预期到货日期：", 1431, 336, 384);
    bar_edit(sle_4, 1819, 320, 329, 80, 60);
    bar_calendar_button(pb_4, 2066, 328);
    cb_query.place(2176, 228, 288, 172);
    cb_query.set_text("查询(&Q)");
    cb_query.set_font(bar_font);
    cb_query.set_tab_order(70);
    ole_1.place(946, 420, 1239, 632);
    // The calendar stays hidden until a picker opens it, and wire_calendar hides it again after a
    // date is chosen.
    ole_1.hide();
    bar_edge(ln_1, ln_2, 212, 416);
    uo_5.place(5, 420, 5179, uo_5.height());
}

void uo_order_frame::of_resize() {
    uo_5.set_width(width());
    base::brow_layout(*this, st_hs, dw_2);
}

// Prepares the list and pane but retrieves no orders; that is left to the caller, and only on
// true. The supplier list and the list object are set before the right is checked, so a user
// without it still gets a laid-out page, with no rows.
bool uo_order_frame::wf_open(const std::string& ls_dwname, const std::string& ls_where) {
    st_hs.of_register(dw_1, uo_st_splitbar::above);
    st_hs.of_register(dw_2, uo_st_splitbar::below);
    rt::dw::datastore ds("dw_gys_list");
    ds.set_transaction(sqlca);
    ds.retrieve();
    for (long r = 1; r <= ds.row_count(); ++r) ddlb_1.add_item(ds.get_item(r, "cjdm").string_or(""));
    wf_before_object();
    dw_1.set_dataobject(ls_dwname);
    dw_1.set_read_only(true);
    dw_2.set_read_only(true);
    if (!of_right("")) {
        // Posted, not triggered, so the message is handled after the opening call has returned.
        // iw_syntax1 stays empty on this path, and uo_order_brow's query then just clears the
        // list.
        post_event("ue_message");
        return false;
    }
    dw_1.set_transaction(sqlca);
    // Must be saved before gf_add_where below: queries start from this text, so the opener's
    // condition limits the first list but not later queries.
    iw_syntax1 = dw_1.sql_select();
    dw_2.set_transaction(sqlca);
    gf_showcolumn(dw_1);
    if (!ls_where.empty()) gf_add_where(dw_1, ls_where);
    return true;
}

// Empty fields add nothing, so an untouched bar gives an empty result, for which uo_order_brow
// leaves out the WHERE clause.
base::bound_conditions uo_order_frame::wf_conditions() const {
    base::bound_conditions where;
    if (order_lib::filled(ddlb_1)) where.add("cjdm = ?", {ddlb_1.text()});
    order_lib::add_goods_and_dates(where, sle_5, sle_1, sle_2, sle_3, sle_4);
    return where;
}

namespace order_lib {

void wire_calendar(const bar_dates& d) {
    const std::pair<ui::picture_button*, const char*> pickers[] = {
        {&d.pb_1, "1"}, {&d.pb_2, "2"}, {&d.pb_3, "3"}, {&d.pb_4, "4"}};
    for (auto [pb, n] : pickers)
        pb->clicked = [&ole = d.ole_1, &aim = d.is_obj, n] { base::open_calendar(ole, aim, n); };
    // Copying d copies its references, not the controls, so the handler still writes to the page's
    // own fields.
    d.ole_1.date_clicked = [d](const std::string&) {
        ui::single_line_edit* fields[] = {&d.sle_1, &d.sle_2, &d.sle_3, &d.sle_4};
        // The number matches the field's place in the array: "3" fills sle_3. Any other value
        // fills no field, and the calendar is still hidden.
        for (int n = 1; n <= 4; ++n)
            if (d.is_obj == std::to_string(n)) fields[n - 1]->set_text(d.ole_1.value().yyyymmdd());
        d.ole_1.hide();
    };
}

// Text made only of blanks counts as empty.
bool filled(const ui::text_edit& t) {
    return !rt::trim(t.text()).empty();
}

void add_goods_and_dates(base::bound_conditions& where, const ui::single_line_edit& sle_5,
                         const ui::single_line_edit& sle_1, const ui::single_line_edit& sle_2,
                         const ui::single_line_edit& sle_3, const ui::single_line_edit& sle_4) {
    // Matches anywhere in the goods number: 12 finds A123.
    if (filled(sle_5)) where.add("sphh LIKE ?", {"%" + sle_5.text() + "%"});
    // The start field decides. 20240301 with 20240331 gives both bounds, inclusive; 20240301 alone
    // means exactly that day; an end date alone adds no condition. Only the column name, a literal
    // from the two calls below, goes into the text, while the dates are bound.
    auto range = [&](const ui::single_line_edit& from, const ui::single_line_edit& to,
                     const std::string& column) {
        if (!filled(from)) return;
        if (filled(to))
            where.add((column + " >= ? AND " + column + " <= ?").c_str(),
                      {rt::trim(from.text()), rt::trim(to.text())});
        else
            where.add((column + " = ?").c_str(), {rt::trim(from.text())});
    };
    range(sle_1, sle_2, "riqi");
    range(sle_3, sle_4, "yqdhr");
}

// Looks at which keys are down at the moment of the call. The Ctrl branch comes first, so Delete
// acts only without Ctrl. Copy needs the add right and replace the modify right; a key without its
// right does nothing and shows no message.
long order_keys(uo_brows& page) {
    auto down = [](int key) { return ui::key_down(key); };
    if (down(ui::key::control)) {
        if (down(ui::key::letter('A')) && page.of_right("+")) page.trigger_event("ue_add");
        if (down(ui::key::letter('C')) && page.of_right("+")) page.trigger_event("ue_copy");
        if (down(ui::key::letter('M')) && page.of_right("*")) page.trigger_event("ue_modify");
        if (down(ui::key::letter('F'))) page.trigger_event("ue_filter");
        if (down(ui::key::letter('H')) && page.of_right("*")) page.trigger_event("ue_replace");
        if (down(ui::key::letter('G'))) page.trigger_event("ue_goto");
        if (down(ui::key::letter('P'))) page.trigger_event("ue_print");
    } else if (down(ui::key::del) && page.of_right("-")) {
        page.trigger_event("ue_delete");
    }
    return ui::message().return_value;
}

// Items are only ever greyed here, never enabled, so the result depends on the state in which
// of_new_poput hands over the menu.
long order_edit_menu(uo_brows& page) {
    m_poput_menu& m = page.of_new_poput();
    if (!page.of_right("+"))
        for (const char* item : {"m_add", "m_copy"}) m.item(item).enabled = false;
    if (!page.of_right("*"))
        for (const char* item : {"m_modify", "m_replace"}) m.item(item).enabled = false;
    if (!page.of_right("-")) m.item("m_delete").enabled = false;
    // Checked apart from the rights: with an empty list these items are greyed even for a user who
    // holds every right, while adding stays possible.
    if (page.dw_1.row_count() < 1)
        for (const char* item : {"m_copy", "m_modify", "m_delete", "m_see", "m_replace"})
            m.item(item).enabled = false;
    // The pointer position is relative to the page, so the page's own offset is added: a page at x
    // 100 with the pointer at 40 opens the menu at 140.
    m.item("m_edit").popmenu(page.x() + page.pointer_x(), page.y() + page.pointer_y());
    return ui::message().return_value;
}

}  // namespace order_lib
