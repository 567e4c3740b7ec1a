/*
 * Lays out the shared controls of the query windows from tables of positions and keeps the size
 * pane in step with the grid. The calendar pair works through iw_column: wf_show_calendar() hands
 * it over with the field to aim at, and wf_take_date() passes it on to choose between start and
 * end. wf_size_pane() highlights the grid's row, retrieves that line's sizes and then shows or
 * hides the size columns.
 */
#include "modules/base/pages/w_query_panel.hpp"

#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/pages/transfer_lists.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/dw/row_view.hpp"
#include "services/globals.hpp"

namespace ui = rt::ui;
using base::slot;

w_query_panel::w_query_panel(std::string class_name)
    : window(std::move(class_name), ui::window_type::response) {}

namespace {
const ui::font_spec panel_font{.face = "宋体", .size = 9};
}

void w_query_panel::wf_place_captions(std::initializer_list<caption_at> captions, int left) {
    for (const caption_at& l : captions) {
        l.st->place(left + l.x, l.y, 260, 64);
        l.st->set_text(l.text);
        l.st->set_font(panel_font);
    }
}

void w_query_panel::wf_place_fields(std::initializer_list<field_at> fields, int left) {
    for (const field_at& f : fields) {
        f.c->place(left + f.x, f.y, 520, 84);
        f.c->set_tab_order(f.tab);
        f.c->set_font(panel_font);
    }
}

void w_query_panel::wf_place_buttons(std::initializer_list<button_at> buttons) {
    for (const button_at& b : buttons) {
        b.b->place(b.x, b.y, 340, 96);
        b.b->set_text(b.text);
        b.b->set_tab_order(b.tab);
        b.b->set_font(panel_font);
    }
}

void w_query_panel::wf_place_date_buttons(std::initializer_list<date_button_at> buttons) {
    for (const date_button_at& d : buttons) {
        // Reads the field's position, so the field has to be placed first. A field at x 100, 520
        // wide, puts the button at 540; it ends at 612, 8 short of the field's right edge.
        d.pb->place(d.sle->x() + d.sle->width() - 80, d.sle->y() + 10, 72, 64);
        d.pb->set_picture_name("down.gif");
        d.pb->set_tip("日期选择");
        d.pb->set_tab_order(d.tab);
    }
}

void w_query_panel::wf_show_calendar(ui::month_calendar& ole, const char* column, int x, int y) {
    ole.move(x, y);
    base::open_calendar(ole, iw_column, column);
}

ui::single_line_edit& w_query_panel::wf_take_date(ui::month_calendar& ole, ui::single_line_edit& start,
                                                  ui::single_line_edit& end) {
    return base::take_calendar_date(ole, iw_column, start, end);
}

void w_query_panel::wf_add_stores(ui::drop_down_list_box& first, ui::drop_down_list_box& second) {
    base::add_store_codes(first, second);
}

void w_query_panel::wf_highlight(ui::datawindow_control& dw) {
    long row = dw.get_row();
    if (row < 1) return;
    // Row 0 stands for all rows: the old highlight goes before the current row gets its own.
    dw.select_row(0, false);
    dw.select_row(row, true);
}

void w_query_panel::wf_size_pane(ui::datawindow_control& grid, ui::datawindow_control& pane,
                                 bool transfers_in) {
    long row = grid.get_row();
    if (row < 1) return;
    wf_highlight(grid);
    const std::string ckdm = grid.get_item(row, "ckdm").string_or("");
    const std::string barcode = grid.get_item(row, "barcode").string_or("");
    const std::string number = grid.get_item(row, transfers_in ? "drbh" : "dcbh").string_or("");
    const rt::value mxbh = grid.get_item(row, "mxbh");

    // The retrieve keeps only the rows of this line.
    const int c = pane.column_index("mxbh");
    // The null flag is kept apart because string_or("") would make a null mxbh look like an empty
    // one; a null line matches no row. The values are captured by copy, as the filter outlives
    // this call's locals.
    pane.set_filter([c, null = mxbh.is_null(), line = mxbh.string_or("")](const rt::dw::row_view& r) {
        return !null && !r.is_null(c) && r.text(c) == line;
    });
    pane.retrieve({number});

    rt::dw::datastore ds_size("dw_storage_size_list");
    ds_size.set_transaction(sqlca);
    // Serves as both row count and row number: with 3 rows retrieved, the names are read from row
    // 3. With none, the loop below stops at the first slot.
    const long found = ds_size.retrieve({ckdm, barcode});
    pane.set_visible("heji", false);
    // One past the last slot, so the hiding loop does nothing when each slot has a name. If slot 4
    // is the first without one, stop becomes 4: slots 1 to 3 are shown and the rest hidden, even
    // if slot 5 has a name.
    int stop = base::size_slot_count + 1;
    for (int n = 1; n <= base::size_slot_count; ++n) {
        rt::value name = found > 0 ? ds_size.get_item(found, slot(n)) : rt::value();
        if (name.is_null() || name.string_or("").empty()) {
            stop = n;
            break;
        }
        // The name goes in as the caption's text and nothing else.
        pane.set_header_text(slot(n) + "_t", name.string_or(""));
        pane.set_visible(slot(n), true);
    }
    for (int n = stop; n <= base::size_slot_count; ++n) pane.set_visible(slot(n), false);
    pane.set_visible("heji", true);
    if (pane.rowfocuschanged) pane.rowfocuschanged(pane.get_row());
}
