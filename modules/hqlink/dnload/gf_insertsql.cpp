/*
 * Draws a sys_sql key and formats the current date and time, then drops all three; the statement
 * text stays unread.
 */
#include "modules/hqlink/dnload/gf_insertsql.hpp"

#include "modules/base/functions/gf_max_bh.hpp"
#include "runtime/core/clock.hpp"

void gf_insertsql(std::string_view) {
    const std::string key = gf_max_bh("mxbh", "sys_sql", base::key_serial_width);
    const rt::datetime now = rt::current_datetime();
    const std::string date = now.date.yyyymmdd(), time = now.time.hhmmss();
    (void)key;
    (void)date;
    (void)time;
}
