// What the entry windows' controls do alike: Enter in the header form and on
// OK, the header's field asked for before a line, the scan box's Enter, the
// calendar of a day field, the buttons' places and the current row's
// highlight.
#pragma once

#include <initializer_list>
#include <string>

namespace rt::ui {
class command_button;
class datawindow_control;
class month_calendar;
}  // namespace rt::ui

namespace base {

// Enter in the header form: on the remark (bz), the last field, it is OK;
// elsewhere it moves on to the next field.
long header_enter(rt::ui::datawindow_control& header, rt::ui::command_button& ok);

// Enter held while OK has the focus clicks it, when it is enabled (OK's
// keydown).
void enter_clicks_ok(rt::ui::command_button& ok);

// A line goes in only once the header's `column` holds a value: else `text`
// is told, the field takes the focus and the answer is false.
bool header_filled_first(rt::ui::datawindow_control& header, const char* column, const std::string& text);

// A key in the scan box, `keys` counting them since the last scan: from the
// third on, Enter is OK when OK is enabled. The runtime commits a scanned
// text (modified) before the Enter that ends it is counted here: that Enter
// finds the count at 2, the next one on the emptied box saves.
long scan_box_key(long& keys, rt::ui::command_button& ok);

// The calendar opened on today, and a day picked in it written as yyyymmdd
// into the header's column.
void open_calendar(rt::ui::month_calendar& calendar);
void take_calendar_date(rt::ui::month_calendar& calendar, rt::ui::datawindow_control& header,
                        const std::string& column);

// The buttons of an entry window, each placed with its caption and tab
// order.
struct button_place {
    rt::ui::command_button* b;
    const char* text;
    int x, y, w, h, tab;
};
void place_buttons(std::initializer_list<button_place> buttons);

// The current row of a pane highlighted alone.
void highlight_current_row(rt::ui::datawindow_control& dw);

}  // namespace base
