/*
 * Holds small reactions that entry windows share, from keys and the calendar to button places and
 * the row highlight. The functions keep no state of their own; what must last between calls, such
 * as the key count, belongs to the caller. In the key handlers a result of 1 marks the key as used
 * up, and 0 passes it on.
 */
#include "modules/base/entry/entry_controls.hpp"

#include "modules/base/functions/script_helpers.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/keys.hpp"
#include "runtime/ui/month_calendar.hpp"

namespace base {

namespace ui = rt::ui;

long scan_box_key(long& keys, ui::command_button& ok) {
    ++keys;
    // With keys at 1, this call makes it 2 and Enter does nothing; the next makes it 3 and Enter
    // clicks OK.
    if (keys > 2 && ui::key_down(ui::key::enter) && ok.enabled()) ok.clicked();
    return 0;
}

long header_enter(ui::datawindow_control& header, ui::command_button& ok) {
    if (rt::lower(rt::trim(header.get_column_name())) == "bz") {
        ok.clicked();
    } else {
        ui::send_key(header, ui::key::tab);
    }
    return 1;
}

void enter_clicks_ok(ui::command_button& ok) {
    // The Enter that pressed it is taken: the button does not press it again.
    ok.keydown = [&ok](int, int) -> long {
        if (!ui::key_down(ui::key::enter) || !ok.enabled()) return 0;
        ok.clicked();
        return 1;
    };
}

bool header_filled_first(ui::datawindow_control& header, const char* column, const std::string& text) {
    if (!header.get_item(header.get_row(), column).string_or("").empty()) return true;
    ui::message_box(box_title(), text);
    header.set_column(column);
    header.set_focus();
    return false;
}

void open_calendar(ui::month_calendar& calendar) {
    calendar.set_value(rt::today());
    calendar.show();
    calendar.set_focus();
}

void take_calendar_date(ui::month_calendar& calendar, ui::datawindow_control& header,
                        const std::string& column) {
    header.set_item(header.get_row(), column, calendar.value().yyyymmdd());
    calendar.hide();
}

void place_buttons(std::initializer_list<button_place> buttons) {
    for (const button_place& b : buttons) {
        b.b->place(b.x, b.y, b.w, b.h);
        b.b->set_text(b.text);
        b.b->set_tab_order(b.tab);
    }
}

void highlight_current_row(ui::datawindow_control& dw) {
    long row = dw.get_row();
    if (row < 1) return;
    // Row 0 stands for every row: the old highlight goes before the new one is set.
    dw.select_row(0, false);
    dw.select_row(row, true);
}

}  // namespace base
