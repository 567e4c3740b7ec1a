#include "modules/message/w_message_send.hpp"

#include "modules/base/entry/entry_controls.hpp"
#include "modules/base/entry/lookups.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "modules/base/save/document_save.hpp"
#include "modules/message/message_form.hpp"
#include "modules/message/message_save.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/message_box.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

namespace {

// The subject of a reply or forward, no longer than its column holds.
constexpr int subject_width = 40;

bool empty_item(const rt::value& v) {
    return v.is_null() || rt::trim(v.string_or("")).empty();
}

}  // namespace

w_message_send::w_message_send() : window("w_message_send", ui::window_type::response) {
    message_lib::set_up_window(*this, "沟通信息", 2263, 1088);
    message_lib::place_form(gb_1, dw_1, "dw_message_send", 888);
    message_lib::place_button(cb_send, "发送(&S)", 1824, 32, 20);
    message_lib::cancel_button(cb_cancel, "取消(&C)", 1824, 144, 40);
    pb_2.place(777, 520, 78, 64);
    pb_2.set_picture_name("down.gif");
    pb_2.set_tab_order(40);
    pb_1.place(1637, 624, 78, 64);
    pb_1.set_picture_name("down.gif");
    pb_1.set_tab_order(50);
    ole_1.place(489, 12, 1239, 592);
    ole_1.set_tab_order(50);
    ole_1.hide();
    message_lib::set_fonts(*this);

    cb_send.clicked = [this] { trigger_event("ue_save", {0L}); };
    on("ue_save", [this] { ue_save(); });
    pb_1.clicked = [this] { pb_clicked("hfqx"); };
    pb_2.clicked = [this] { pb_clicked("rq"); };
    ole_1.date_clicked = [this](const std::string&) { ole_1_dateclick(); };
    // The save reports its own failures.
    dw_1.dberror = base::silent_dberror;
    dw_1.clicked = [this](long, const std::string& column) -> long {
        dw_1_clicked(column);
        return 0;
    };
}

void w_message_send::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
    dw_1.set_transaction(sqlca);
    base::read_child_lists(dw_1, {"sjr"});
    iw_stat = gs_parm;
    iw_dw = dynamic_cast<ui::datawindow_control*>(ui::message().power_object_parm);
    auto opened = [this](const char* column) {
        long row = iw_dw ? iw_dw->get_row() : 0;
        return row > 0 ? iw_dw->get_item(row, column).string_or("") : std::string();
    };
    const std::string today = rt::today().yyyymmdd();
    rt::dw::datastore ds_message;
    if (iw_stat == "send") {
        set_title("\"新\"" + title());
        dw_1.insert_row(0);
        dw_1.set_item(1, "rq", today);
    } else if (iw_stat == "modify") {
        set_title("\"修改\"" + title());
        iw_bh = opened("bh");
        // A message that could not be read is told and never saved over.
        if (base::told_retrieve(dw_1, {iw_bh}) < 0) {
            ui::close(*this);
            return;
        }
        wf_lock("sjr");
    } else if (iw_stat == "renew") {
        set_title("\"回复\"" + title());
        iw_bh = opened("bh");
        iw_obh = opened("obh");
        if (!wf_read_opened(ds_message)) {
            ui::close(*this);
            return;
        }
        dw_1.insert_row(0);
        dw_1.set_item(1, "sjr", ds_message.get_item(1, "fjr"));
        dw_1.set_item(1, "zt", rt::left("Re:" + ds_message.get_item(1, "zt").string_or(""), subject_width));
        dw_1.set_item(1, "nr", "Re:" + ds_message.get_item(1, "nr").string_or(""));
        dw_1.set_item(1, "rq", today);
        dw_1.set_item(1, "sfhf", 0L);
        dw_1.set_protect("sfhf", true);
        wf_lock("sjr");
        wf_lock("zt");
        pb_1.hide();
    } else if (iw_stat == "return") {
        set_title("\"转发\"" + title());
        iw_bh = opened("bh");
        if (!wf_read_opened(ds_message)) {
            ui::close(*this);
            return;
        }
        dw_1.insert_row(0);
        dw_1.set_item(1, "zt", rt::left("Fw:" + ds_message.get_item(1, "zt").string_or(""), subject_width));
        dw_1.set_item(1, "nr", "Fw:" + ds_message.get_item(1, "nr").string_or(""));
        dw_1.set_item(1, "rq", today);
    }
    // Typing starts in the first field open to it (a reply's recipient and
    // subject are locked).
    dw_1.go_to_first_open_cell();
    dw_1.set_focus();
}

// The message the window answers or forwards, as stored now.
bool w_message_send::wf_read_opened(rt::dw::datastore& ds) {
    ds.set_dataobject("dw_message_send");
    ds.set_transaction(sqlca);
    return ds.retrieve({iw_bh}) >= 1;
}

void w_message_send::wf_lock(const char* column) {
    dw_1.set_protect(column, true);
    dw_1.set_background(column, message_lib::button_face);
}

void w_message_send::clicked() {
    ole_1.hide();
}

// A click on the reply flag changes it: judged by what it held before the
// click. A locked flag (a reply asks for no reply) changes nothing.
void w_message_send::dw_1_clicked(const std::string& column) {
    ole_1.hide();
    long row = dw_1.get_row();
    if (column != "sfhf" || row < 1 || dw_1.protected_item(row, dw_1.column_index("sfhf"))) return;
    // A deadline still being typed goes in first, or it would come back over
    // the emptied one when the focus leaves it.
    dw_1.accept_text();
    if (dw_1.get_item(row, "sfhf").long_or(-1) == 0) {
        pb_1.show();
    } else {
        dw_1.set_item(row, "hfqx", std::string());
        pb_1.hide();
    }
}

void w_message_send::pb_clicked(const char* column) {
    iw_col = column;
    base::open_calendar(ole_1);
}

void w_message_send::ole_1_dateclick() {
    base::take_calendar_date(ole_1, dw_1, iw_col);
}

void w_message_send::ue_save() {
    dw_1.accept_text();
    long row = dw_1.get_row();
    if (!wf_check(row)) return;
    if (!wf_written(row)) return;
    if (iw_stat == "renew") wf_reply_marks();
    ui::close(*this);
}

// The first empty field of the form, in the order the user fills them.
bool w_message_send::wf_check(long row) {
    struct check {
        const char* column;
        const char* text;
    };
    const check checks[] = {{"sjr", "收件人不能为空，请重新输入!!!"},
                            {"zt", "主题不能为空，请重新输入!!!"},
                            {"nr", "内容不能为空，请重新输入!!!"},
                            {"rq", "日期不能为空，请重新输入!!!"},
                            {"zrr", "责任人不能为空，请重新输入!!!"}};
    const check* failed = nullptr;
    for (const check& c : checks)
        if (empty_item(dw_1.get_item(row, c.column))) {
            failed = &c;
            break;
        }
    static const check deadline{"hfqx", "回复期限不能为空，请重新输入!!!"};
    if (!failed && dw_1.get_item(row, "sfhf").long_or(0) == 1 && empty_item(dw_1.get_item(row, "hfqx")))
        failed = &deadline;
    if (!failed) return true;
    base::warn(failed->text);
    dw_1.set_column(failed->column);
    dw_1.set_focus();
    return false;
}

// The sender stamped (name and time) on the form's row, then the message
// stored on the save frame (message_save); a failure is told.
bool w_message_send::wf_written(long row) {
    dw_1.set_item(row, "fjr", gs_username);
    dw_1.set_item(row, "sj", rt::current_datetime().time.hhmmss());
    message_lib::message_save save(sqlca, dw_1, row, iw_stat == "modify");
    return base::save_went_through(save, message_lib::message_save::message, ui::icon::exclamation);
}

// Both copies of the answered message marked answered, in a unit of work of
// their own: the reply stays stored whatever happens here.
void w_message_send::wf_reply_marks() {
    const rt::datetime now = rt::current_datetime();
    long rc = sqlca.execute("UPDATE sys_message SET hfzt = ?, hfrq = ?, hfsj = ? WHERE bh = ? OR bh = ?",
                            {1L, now.date.yyyymmdd(), now.time.hhmmss(), iw_obh, iw_bh});
    if (rc == rt::db::sql_ok && sqlca.sqlnrows >= 1 && sqlca.commit() == rt::db::sql_ok) return;
    sqlca.rollback();
    base::warn("沟通信息更新失败!!!");
}
