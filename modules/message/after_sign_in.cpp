#include "modules/message/after_sign_in.hpp"

#include "modules/message/w_message_bill.hpp"
#include "modules/message/w_message_popup.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/window.hpp"
#include "services/globals.hpp"

namespace message_lib {

namespace {

// The messages that meet the condition of one of the lists.
long count_of(const base::bound_conditions& where) {
    std::vector<rt::value> row;
    if (sqlca.select_into("SELECT COUNT(*) FROM sys_message WHERE " + where.text, where.params, row) !=
        rt::db::sql_ok)
        return 0;
    return row[0].long_or(0);
}

}  // namespace

void after_sign_in(rt::ui::window& main) {
    const std::string me = rt::upper(gs_username);
    if (me.empty()) return;
    if (count_of(unread_condition(me)) > 0) rt::ui::open("w_message_popup", &main);
    if (!main.is_open()) return;
    // Only the user's own overdue messages open the list, which shows everybody's.
    rt::dw::datastore own("dw_message_brow");
    own.set_transaction(sqlca);
    add_overdue_condition(own);
    own.add_condition("(sjr = ? OR fjr = ?)", {me, me});
    if (own.retrieve() > 0) rt::ui::open("w_message_bill", &main);
}

}  // namespace message_lib
