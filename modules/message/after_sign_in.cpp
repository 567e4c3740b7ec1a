#include "modules/message/after_sign_in.hpp"

#include "runtime/core/clock.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/window.hpp"
#include "services/globals.hpp"

namespace message_lib {

namespace {

long count_of(const std::string& sql, std::span<const rt::value> params) {
    std::vector<rt::value> row;
    if (sqlca.select_into(sql, params, row) != rt::db::sql_ok) return 0;
    return row[0].long_or(0);
}

}  // namespace

void after_sign_in(rt::ui::window& main) {
    const std::string me = rt::upper(gs_username);
    if (me.empty()) return;
    const rt::value unread[] = {me, "N", 0L};
    if (count_of("SELECT COUNT(*) FROM sys_message WHERE sjr = ? AND tag = ? AND hfzt = ?", unread) > 0)
        rt::ui::open("w_message_popup", &main);
    if (!main.is_open()) return;
    const rt::value overdue[] = {"N", 1L, rt::today().yyyymmdd(), 0L, me, me};
    if (count_of("SELECT COUNT(*) FROM sys_message WHERE tag = ? AND sfhf = ? AND hfqx < ? AND hfzt = ? AND "
                 "(sjr = ? OR fjr = ?)",
                 overdue) > 0)
        rt::ui::open("w_message_bill", &main);
}

}  // namespace message_lib
