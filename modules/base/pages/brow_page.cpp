/*
 * Gives list pages on uo_brows their shared behaviour, from placing the panes to deleting rows.
 * brow_connect attaches the handlers, and the list's events then reach the page by name, such as a
 * key press raising ue_key. Opening stops at a refused view right; otherwise brow_opened calls the
 * list's row change, whose handler can use brow_follow_row to refresh the toolbar and the lower
 * pane. Reads and writes share the global transaction sqlca, so a delete is committed or rolled
 * back as a whole.
 */
#include "modules/base/pages/brow_page.hpp"

#include <algorithm>
#include <memory>

#include "modules/base/functions/gf_add_where.hpp"
#include "modules/base/functions/gf_showcolumn.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/keys.hpp"
#include "services/globals.hpp"

namespace ui = rt::ui;

namespace base {

void brow_panes(uo_brows& page, const char* list_title, uo_st_splitbar& st_hs, ui::datawindow_control& pane,
                const char* pane_object, const char* pane_title, int pane_y, int pane_tab) {
    page.dw_1.set_title(list_title);
    page.dw_1.hscroll_bar = true;
    page.dw_1.vscroll_bar = true;
    page.dw_1.hsplit_scroll = true;
    pane.set_dataobject(pane_object);
    pane.set_title(pane_title);
    pane.place(0, pane_y, 3401, 668);
    pane.set_tab_order(pane_tab);
    pane.hscroll_bar = true;
    pane.vscroll_bar = true;
    pane.hsplit_scroll = true;
    pane.border = true;
    st_hs.place(0, pane_y - 24, 3401, 24);
    st_hs.set_background_color(ui::rgb(240, 240, 240));
}

bool brow_open(uo_brows& page, uo_st_splitbar& st_hs, ui::datawindow_control& pane,
               const std::string& ls_dwname) {
    st_hs.of_register(page.dw_1, uo_st_splitbar::above);
    st_hs.of_register(pane, uo_st_splitbar::below);
    uo_brows::of_picture(page.p_modify, false);
    page.dw_1.set_dataobject(ls_dwname);
    page.dw_1.set_read_only(true);
    pane.set_read_only(true);
    if (!page.of_right("")) {
        page.post_event("ue_message");
        return false;
    }
    page.dw_1.set_transaction(sqlca);
    pane.set_transaction(sqlca);
    return true;
}

void brow_opened(uo_brows& page) {
    auto& dw_1 = page.dw_1;
    // Called by hand so that the handler runs even if the focus never moves; an empty list may
    // pass a row below 1, which brow_follow_row answers by emptying the pane.
    if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
    dw_1.set_focus();
}

bool brow_open_list(uo_brows& page, std::string& syntax, const std::string& ls_where) {
    if (!page.of_right("")) {
        page.post_event("ue_message");
        return false;
    }
    page.dw_1.set_transaction(sqlca);
    // Saved before gf_add_where runs, so the opener's condition stays out of the SELECT that later
    // queries start from.
    syntax = page.dw_1.sql_select();
    gf_showcolumn(page.dw_1);
    if (!ls_where.empty()) gf_add_where(page.dw_1, ls_where);
    return true;
}

void brow_list_items(ui::drop_down_list_box& box, const char* object, const char* column) {
    rt::dw::datastore ds;
    if (ds.set_dataobject(object) != 1) return;
    ds.set_transaction(sqlca);
    ds.retrieve();
    for (long r = 1; r <= ds.row_count(); ++r) box.add_item(ds.get_item(r, column).string_or(""));
}

namespace {

// The title bar `width` wide, its right picture at its end and its middle
// picture between.
void fit_title_bar(uo_brows& page, int width) {
    page.dw_bar.set_width(width);
    page.dw_bar.set_x("p_3", page.dw_bar.width() - 46);
    page.dw_bar.set_width("p_2", page.dw_bar.width() - 92);
}

}  // namespace

void brow_layout(uo_brows& page, ui::control& splitter, ui::control& pane) {
    auto& dw_1 = page.dw_1;
    page.uo_1.set_width(page.width());
    page.uo_2.set_width(page.width());
    dw_1.set_width(page.width() - 10);
    pane.set_width(dw_1.width());
    splitter.set_width(dw_1.width());
    // Three quarters of the height left after a margin of 30: page height 2430 and list top 400
    // leave 2000, so the list gets 1500 and the pane 500. A splitter 24 high comes out of the
    // margin.
    int list_height = static_cast<int>((page.height() - dw_1.y() - 30) * 0.25 * 3);
    dw_1.set_height(std::max(0, list_height));
    // Each position is read from the control above, so the list's height must be set before the
    // splitter moves, and the splitter before the pane.
    splitter.set_y(dw_1.y() + dw_1.height());
    pane.set_y(splitter.y() + splitter.height());
    pane.set_height(dw_1.height() / 3);
    fit_title_bar(page, dw_1.width() + 8);
}

void brow_fit_list(uo_brows& page, ui::control& rule, int list_inset, int bottom_gap, int bar_past_list) {
    for (ui::control* r : std::initializer_list<ui::control*>{&page.uo_1, &page.uo_2, &rule})
        r->set_width(page.width());
    page.dw_1.set_width(page.width() - list_inset);
    page.dw_1.set_height(std::max(0, page.height() - page.dw_1.y() - bottom_gap));
    fit_title_bar(page, page.dw_1.width() + bar_past_list);
}

// The add and modify pictures are only greyed here, not restored, so with a current row p_modify
// stays as brow_open left it; p_delete is set both ways.
void brow_toolbar(uo_brows& page) {
    if (!page.of_right("+")) uo_brows::of_picture(page.p_add, false);
    if (page.dw_1.get_row() > 0) {
        uo_brows::of_picture(page.p_delete, page.of_right("-"));
    } else {
        uo_brows::of_picture(page.p_modify, false);
        uo_brows::of_picture(page.p_delete, false);
    }
}

void brow_bar_tab_order(uo_brows& page) {
    constexpr int half_line = 48;
    std::vector<ui::control*> bar;
    // Controls with tab order 0 are outside the Tab sequence and stay out of it, as does anything
    // level with or below the list's top.
    for (ui::control* c : page.controls())
        if (c != &page.dw_1 && c->takes_focus() && c->tab_order() > 0 && c->y() < page.dw_1.y())
            bar.push_back(c);
    if (bar.empty()) return;
    int first = bar.front()->tab_order();
    for (ui::control* c : bar) first = std::min(first, c->tab_order());
    std::stable_sort(bar.begin(), bar.end(),
                     [](const ui::control* a, const ui::control* b) { return a->y() < b->y(); });
    // Each line starts at the highest control not yet placed.
    for (std::size_t line = 0; line < bar.size();) {
        // Distance is measured from the line's highest control, not from the neighbour: tops 220,
        // 260 and 300 give one line of 220 and 260, and 300 starts the next.
        std::size_t end = line;
        while (end < bar.size() && bar[end]->y() - bar[line]->y() < half_line) ++end;
        std::stable_sort(bar.begin() + long(line), bar.begin() + long(end),
                         [](const ui::control* a, const ui::control* b) { return a->x() < b->x(); });
        line = end;
    }
    // Numbers run without gaps from the lowest old order: 30, 10 and 20 become 10, 11 and 12. If
    // the old orders were distinct, none rises above the old highest, so the bar does not overtake
    // controls numbered after it.
    for (std::size_t i = 0; i < bar.size(); ++i) bar[i]->set_tab_order(first + int(i));
}

void brow_bar_hands_on_to_list(uo_brows& page) {
    auto reads = std::make_shared<long>(0);
    page.dw_1.add_observer([reads](const rt::dw::change& c) {
        if (c.kind == rt::dw::change::reset) ++*reads;
    });
    for (ui::control* c : page.controls()) {
        auto* b = dynamic_cast<ui::command_button*>(c);
        if (!b || c->y() >= page.dw_1.y()) continue;
        // Wraps the handler the button has now, so the page must assign its own clicked first; a
        // later assignment would drop the hand-over.
        b->clicked = [&page, b, reads, click = b->clicked] {
            const long before = *reads;
            click();
            // A reset counted during the click shows that the list was read again; the focus test
            // leaves the keyboard with any field the handler moved to.
            if (*reads != before && page.dw_1.row_count() > 0 && b->has_focus()) page.dw_1.set_focus();
        };
    }
}

long brow_keys(uo_brows& page) {
    auto down = [](int key) { return ui::key_down(key); };
    if (down(ui::key::control)) {
        if (down(ui::key::letter('A')) && page.of_right("+")) page.trigger_event("ue_add");
        if (down(ui::key::letter('F'))) page.trigger_event("ue_filter");
        if (down(ui::key::letter('H')) && page.of_right("*")) page.trigger_event("ue_replace");
        if (down(ui::key::letter('G'))) page.trigger_event("ue_goto");
        if (down(ui::key::letter('P'))) page.trigger_event("ue_print");
    } else if (down(ui::key::del) && page.of_right("-")) {
        page.trigger_event("ue_delete");
    }
    return ui::message().return_value;
}

long brow_file_menu(uo_brows& page) {
    m_public_menu& m = page.of_new_popmenu();
    if (!page.of_right("+")) m.item("m_import").enabled = false;
    if (page.dw_1.row_count() < 1) m.item("m_output").enabled = false;
    const ui::picture& p = page.p_files;
    m.item("m_files").popmenu(page.x() + p.x(), page.y() + p.y() + p.height() + 16);
    return ui::message().return_value;
}

long brow_edit_menu(uo_brows& page, const char* add_text) {
    m_poput_menu& m = page.of_new_poput();
    if (add_text) m.item("m_add").text = add_text;
    m.item("m_copy").visible = false;
    m.item("m_modify").visible = false;
    if (!page.of_right("+")) m.item("m_add").enabled = false;
    if (!page.of_right("*")) m.item("m_replace").enabled = false;
    if (!page.of_right("-")) m.item("m_delete").enabled = false;
    // Rights and emptiness both only disable, so an item works only if neither greys it; m_add is
    // not among these, so a first row can still be added.
    if (page.dw_1.row_count() < 1)
        for (const char* item : {"m_copy", "m_modify", "m_delete", "m_see", "m_replace"})
            m.item(item).enabled = false;
    m.item("m_edit").popmenu(page.x() + page.pointer_x(), page.y() + page.pointer_y());
    return ui::message().return_value;
}

void brow_no_right() {
    ui::message_box(box_title(), "对不起，你没有权限查看!!!");
}

void brow_connect(uo_brows& page, const brow_hooks& hooks) {
    // The hooks are copied into the handlers, so the struct may be a temporary, but page is held
    // by reference. resize and initialize are called without a test and must be set, since calling
    // an empty std::function throws.
    page.define_function("of_resize", [resize = hooks.resize] { resize(); });
    page.define_function("of_initialize", [initialize = hooks.initialize](const ui::event_args& a) {
        initialize(ui::arg_string(a, 0), ui::arg_string(a, 1));
    });
    page.on("ue_message", [] { brow_no_right(); });
    page.extend("ue_key", [&page, keys = hooks.keys] { return keys ? keys() : brow_keys(page); });
    page.p_files.clicked.extend(
        [&page, file_menu = hooks.file_menu] { return file_menu ? file_menu() : brow_file_menu(page); });
    auto& dw_1 = page.dw_1;
    if (hooks.double_click)
        ui::extend_function(dw_1.doubleclicked,
                            [double_click = hooks.double_click](long row, const std::string&) -> long {
                                return double_click(row);
                            });
    else if (!hooks.no_double_click)
        ui::extend_function(dw_1.doubleclicked, [&page](long row, const std::string&) -> long {
            if (row > 0) page.trigger_event("ue_see");
            return ui::message().return_value;
        });
    ui::extend_function(dw_1.key, [&page](int, int) -> long {
        page.trigger_event("ue_key");
        return ui::message().return_value;
    });
    ui::extend_function(dw_1.rbuttondown, [&page, add_text = hooks.add_text, edit_menu = hooks.edit_menu](
                                              long, const std::string&) {
        return edit_menu ? edit_menu() : brow_edit_menu(page, add_text);
    });
    if (hooks.row_changed)
        ui::extend_function(dw_1.rowfocuschanged, [row_changed = hooks.row_changed](long) -> long {
            row_changed();
            return 0;
        });
}

void brow_entry_events(uo_brows& page, const char* window) {
    auto open_entry = [&page, window](const char* mode, bool needs_row) {
        if (needs_row && page.dw_1.get_row() < 1) return;
        // Set before the opening, since the window finds its mode in this global.
        gs_parm = mode;
        ui::open_with_parm(window, &page.dw_1, page.parent_window());
    };
    page.extend("ue_add", [&page, open_entry] {
        if (page.of_right("+")) open_entry("add", false);
    });
    page.extend("ue_copy", [&page, open_entry] {
        if (page.of_right("+")) open_entry("copy", true);
    });
    page.extend("ue_modify", [&page, open_entry] {
        if (page.of_right("*")) open_entry("modify", true);
    });
    page.extend("ue_see", [open_entry] { open_entry("see", true); });
}

void brow_follow_row(uo_brows& page, ui::datawindow_control& pane, const char* number_column,
                     const std::function<void(const std::string&)>& read) {
    brow_toolbar(page);
    long row = page.dw_1.get_row();
    if (row < 1) {
        pane.reset();
        return;
    }
    std::string number = rt::trim(page.dw_1.get_item(row, number_column).string_or(""));
    // A given read function replaces the default retrieve and must fill the pane itself, because
    // the pane's row change is called straight after.
    if (read)
        read(number);
    else
        told_retrieve(pane, {rt::value(number)});
    if (pane.rowfocuschanged) pane.rowfocuschanged(pane.get_row());
}

bool brow_may_delete(uo_brows& page) {
    if (!page.of_right("-")) return false;
    if (page.dw_1.get_row() < 1) return false;
    return ui::message_box(box_title(), "确定删除选定的行及相关的数据吗???", ui::icon::question,
                           ui::button_set::yes_no, 1) == 1;
}

bool brow_write_delete(uo_brows& page, rt::dw::datastore& lines, rt::dw::datastore& sizes,
                       const delete_texts& texts) {
    // The first failure ends the chain, so later updates and the commit are not tried. A null
    // pointer means success, so each text in texts must be non-null or its failure would pass
    // without a rollback.
    const char* failure = nullptr;
    if (page.dw_1.update(true, false) != 1)
        failure = texts.documents;
    else if (lines.update(true, false) != 1)
        failure = texts.lines;
    else if (sizes.update(true, false) != 1)
        failure = texts.sizes;
    else if (sqlca.commit() != 0)
        failure = texts.documents;
    if (!failure) return true;
    brow_delete_failed(failure);
    return false;
}

void brow_delete_failed(const char* text) {
    // Rolled back before the box opens, so the transaction does not stay open while the user reads
    // it.
    sqlca.rollback();
    ui::message_box(box_title(), text);
}

bool brow_delete_selected(uo_brows& page, const char* failure, delete_steps steps) {
    ui::datawindow_control& dw_1 = page.dw_1;
    dw_1.set_redraw(false);
    const auto clear_filter = [&dw_1] {
        dw_1.set_filter({});
        dw_1.filter();
    };
    // Clearing the filter first puts the rows it had set aside within reach of the loop below;
    // clearing it afterwards limits the delete to rows that passed the filter.
    if (steps.filter_first) clear_filter();
    // Counts down because a deletion renumbers the rows after it: with 2 and 3 selected, removing
    // 2 first would turn 3 into 2, and a rising count would step over it.
    for (long r = dw_1.row_count(); r >= 1; --r)
        if (dw_1.is_selected(r)) dw_1.delete_row(r);
    if (!steps.filter_first) clear_filter();
    if (steps.sort) dw_1.sort();
    const auto told = dw_1.dberror;
    if (steps.quiet_update) dw_1.dberror = silent_dberror;
    const bool sent = dw_1.update(true, false) == 1;
    dw_1.dberror = told;
    const bool done = sent && sqlca.commit() == rt::db::sql_ok;
    if (done) {
        // The change flags are cleared only once the commit has succeeded, since update was told
        // not to reset them.
        dw_1.reset_update();
        if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
    } else {
        brow_delete_failed(failure);
    }
    dw_1.set_redraw(true);
    return done;
}

}  // namespace base
