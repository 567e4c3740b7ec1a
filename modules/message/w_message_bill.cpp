/*
 * Shows the messages whose reply is overdue and closes itself when there are none. The narrowing
 * has two halves: the database picks the unanswered copies, and a row filter then judges each
 * deadline with is_overdue, since stored deadlines come in more than one form.
 */
#include "modules/message/w_message_bill.hpp"

#include "modules/base/browse/uf_save_dw_as_excel.hpp"
#include "modules/message/message_form.hpp"
#include "modules/message/w_message_display.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/row_view.hpp"
#include "runtime/ui/app.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

namespace message_lib {

base::bound_conditions unanswered_condition() {
    // Testing for "N" counts a message once, as its sender copy carries "O".
    base::bound_conditions where;
    where.add("tag = ? AND sfhf = ? AND hfzt = ?", {"N", 1L, 0L});
    return where;
}

// A deadline is read as the day it names, also one kept in the form a clerk
// typed it in before the field took days in ("2026-12-30"); a text that
// names no day compares as it stands, as every deadline once did.
bool is_overdue(std::string_view hfqx, const rt::date& today) {
    // An empty text sorts before every date and would pass for overdue in the comparison below.
    if (hfqx.empty()) return false;
    // On 30 December 2026 the deadline "2026-12-30" is read as that same day and is not overdue;
    // compared as text with "20261230" it would be, because "-" sorts before "1".
    if (const std::optional<rt::date> day = rt::date::typed(hfqx)) return *day < today;
    return hfqx < today.yyyymmdd();
}

void add_overdue_condition(rt::dw::datastore& dw) {
    const base::bound_conditions unanswered = unanswered_condition();
    dw.add_condition(unanswered.text, unanswered.params);
    const int deadline = dw.column_index("hfqx");
    // The filter outlives this call, so it holds the column number and the day by value.
    dw.set_filter([deadline, today = rt::today()](const rt::dw::row_view& r) {
        return !r.is_null(deadline) && is_overdue(r.text(deadline), today);
    });
}

}  // namespace message_lib

w_message_bill::w_message_bill() : window("w_message_bill", ui::window_type::response) {
    message_lib::set_up_window(*this, "沟通信息报警", 3600, 1500);
    message_lib::cancel_button(cb_cancel, "关闭(&C)", 3180, 40, 10);
    message_lib::place_button(cb_see, "查看信息", 3180, 170, 20);
    message_lib::place_button(cb_excel, "导出EXCEL", 3180, 300, 30);
    gb_1.place(30, 8, 3110, 1400);
    dw_1.place(60, 60, 3050, 1320);
    dw_1.set_dataobject("dw_message_brow");
    dw_1.hscroll_bar = true;
    dw_1.vscroll_bar = true;
    dw_1.set_read_only(true);
    dw_1.set_tab_order(40);
    message_lib::set_fonts(*this);

    cb_see.clicked = [this] { message_lib::view_current(dw_1, this); };
    cb_excel.clicked = [this] { uf_save_dw_as_excel(dw_1); };
    ui::extend_function(dw_1.doubleclicked, [this](long, const std::string&) -> long {
        cb_see.clicked();
        return 0;
    });
}

void w_message_bill::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
    dw_1.set_transaction(sqlca);
    // Needs the data object set in the constructor, for the column number, and has to precede the
    // retrieve.
    message_lib::add_overdue_condition(dw_1);
    if (dw_1.retrieve() < 1) ui::close(*this);
}
