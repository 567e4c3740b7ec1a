/*
 * Leads the user through the unread messages one at a time. open() puts the unread condition on
 * dw_1 once, and wf_reread runs it then and after each reply or acknowledgement, closing the
 * window when no row is left. Finishing a message changes the columns this condition tests, so the
 * message drops out at the next read without being removed from the list by hand.
 */
#include "modules/message/w_message_popup.hpp"

#include "modules/base/functions/script_helpers.hpp"
#include "modules/message/message_form.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/message_box.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

base::bound_conditions message_lib::unread_condition(const std::string& user) {
    // Both tests are needed: a reply sets hfzt but leaves the tag at "N", so the tag alone would
    // bring answered messages back.
    base::bound_conditions where;
    where.add("sjr = ? AND tag = ? AND hfzt = ?", {user, "N", 0L});
    return where;
}

w_message_popup::w_message_popup() : window("w_message_popup", ui::window_type::response) {
    message_lib::set_up_window(*this, "新的沟通信息", 2263, 1180);
    message_lib::place_form(gb_1, dw_1, "dw_message_display", 990);
    dw_1.set_read_only(true);
    message_lib::cancel_button(cb_cancel, "关闭(&C)", 1824, 32, 20);
    // Answer and acknowledge share one place: one of the two shows.
    message_lib::place_button(cb_read, "我知道了", 1824, 160, 30);
    message_lib::place_button(cb_renew, "回复(&R)", 1824, 160, 40);
    cb_renew.hide();
    message_lib::place_button(cb_prior, "<<上一条", 1824, 288, 50);
    cb_prior.set_enabled(false);
    message_lib::place_button(cb_next, "下一条>>", 1824, 416, 60);
    cb_next.set_enabled(false);
    message_lib::set_fonts(*this);

    dw_1.rowfocuschanged = [this](long) -> long {
        dw_1_rowfocuschanged();
        return 0;
    };
    cb_next.clicked = [this] { wf_step(1); };
    cb_prior.clicked = [this] { wf_step(-1); };
    cb_renew.clicked = [this] { cb_renew_clicked(); };
    cb_read.clicked = [this] { cb_read_clicked(); };
}

void w_message_popup::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
    dw_1.set_transaction(sqlca);
    // Kept for every later read while the window is open.
    const base::bound_conditions unread = message_lib::unread_condition(rt::upper(gs_username));
    dw_1.add_condition(unread.text, unread.params);
    wf_reread();
}

bool w_message_popup::wf_reread() {
    if (dw_1.retrieve() < 1) {
        ui::close(*this);
        return false;
    }
    // After a new read the same row number may hold another message, so the buttons are set even
    // if the row did not change.
    dw_1_rowfocuschanged();
    return true;
}

void w_message_popup::dw_1_rowfocuschanged() {
    const long rows = dw_1.row_count(), row = dw_1.get_row();
    // Tested first, because a single row is both first and last and the next branch would open the
    // way forward. With three rows, row 1 opens only next, row 2 both and row 3 only prior.
    if (rows == 1) {
        cb_prior.set_enabled(false);
        cb_next.set_enabled(false);
    } else if (row == 1) {
        cb_prior.set_enabled(false);
        cb_next.set_enabled(true);
    } else if (row == rows) {
        cb_prior.set_enabled(true);
        cb_next.set_enabled(false);
    } else if (row > 1) {
        // A row in the middle: both ways are open.
        cb_prior.set_enabled(true);
        cb_next.set_enabled(true);
    }
    // A message that asks for a reply leaves the pop-up only when answered.
    const bool reply = row >= 1 && dw_1.get_item(row, "sfhf").long_or(0) == 1;
    cb_renew.set_visible(reply);
    cb_read.set_visible(!reply);
}

void w_message_popup::wf_step(long by) {
    // No range check here: the step buttons are switched off at the ends, which keeps the target
    // between 1 and the row count.
    dw_1.scroll_to_row(dw_1.get_row() + by);
    dw_1.set_focus();
}

void w_message_popup::cb_renew_clicked() {
    gs_parm = "renew";
    ui::open_with_parm("w_message_send", &dw_1, this);
    // The reply window is modal, so its changes are stored by the time this runs. A cancelled
    // reply changed nothing and the message is listed again.
    wf_reread();
}

// The recipient copy acknowledged, then the sender copy marked answered; each
// a unit of work of its own, judged by the rows it changed.
void w_message_popup::cb_read_clicked() {
    const long row = dw_1.get_row();
    if (row < 1) return;
    const rt::value bh = dw_1.get_item(row, "bh"), obh = dw_1.get_item(row, "obh");
    // Taken once, so that both copies carry the same reply time.
    const rt::datetime now = rt::current_datetime();
    const std::string day = now.date.yyyymmdd(), time = now.time.hhmmss();
    const std::string title = base::box_title();
    long rc = sqlca.execute("UPDATE sys_message SET tag = ?, hfzt = ?, hfrq = ?, hfsj = ? WHERE bh = ?",
                            {"ON", 1L, day, time, bh});
    // An UPDATE that finds no row is no SQL error, hence the row count. The order matters: the
    // commit runs only if both tests before it passed.
    if (rc != rt::db::sql_ok || sqlca.sqlnrows < 1 || sqlca.commit() != rt::db::sql_ok) {
        sqlca.rollback();
        ui::message_box(title, "1沟通信息数据库更新失败!!!", ui::icon::exclamation);
        return;
    }
    rc = sqlca.execute("UPDATE sys_message SET hfzt = ?, hfrq = ?, hfsj = ? WHERE bh = ?",
                       {1L, day, time, obh});
    if (rc != rt::db::sql_ok || sqlca.sqlnrows < 1 || sqlca.commit() != rt::db::sql_ok) {
        sqlca.rollback();
        ui::message_box(title, "2沟通信息数据库更新失败!!!", ui::icon::exclamation);
    }
    // Also reached when the second update failed: the recipient copy is already committed as "ON"
    // and must leave the list.
    wf_reread();
}
