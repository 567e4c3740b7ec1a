/*
 * Ignores an invalid date; a valid one is stored before the event, so handlers read the new value.
 */
#include "runtime/ui/month_calendar.hpp"

namespace rt::ui {

void month_calendar::set_value(const rt::date& d) {
    value_ = d;
    changed();
}

void month_calendar::user_click_date(const rt::date& d) {
    if (!d.valid()) return;
    set_value(d);
    date_clicked(d.yyyymmdd());
}

}  // namespace rt::ui
