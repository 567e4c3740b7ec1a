#include "modules/giftdesk/requests/w_tssp_add.hpp"

#include "modules/base/entry/close_question.hpp"
#include "modules/base/entry/entry_controls.hpp"
#include "modules/base/entry/lookups.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "modules/giftdesk/requests/dw/request_objects.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/registry.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

namespace {

constexpr long button_face = ui::rgb(240, 240, 240);

}  // namespace

w_tssp_add::w_tssp_add() : window("w_tssp_add", ui::window_type::response) {
    place_controls();
    dw_1.set_dataobject("dw_tssp_add");
    cb_cancel.clicked = [this] { base::cancel_entry(*this, lb_exit); };
    cb_ok.clicked = [this] { cb_ok_clicked(); };
    pb_1.clicked = [this] { base::open_calendar(ole_1); };
    ole_1.date_clicked = [this](const std::string&) { base::take_calendar_date(ole_1, dw_1, "riqi"); };
    ui::extend_function(dw_1.clicked, [this](long, const std::string&) -> long {
        ole_1.hide();
        return 0;
    });
    dw_1.itemfocuschanged = [this](long, const std::string& column) -> long {
        dw_1_itemfocuschanged(column);
        return 0;
    };
    dw_1.itemchanged = [this](long, const std::string& column, const std::string& data) {
        return dw_1_itemchanged(column, data);
    };
    // The save tells a failed write with its own message.
    dw_1.dberror = base::silent_dberror;
}

void w_tssp_add::place_controls() {
    set_title("特殊商品");
    set_icon("AppIcon!");
    place(0, 0, 1915, 1304);
    set_background_color(button_face);
    ole_1.place(599, 720, 1221, 576);
    ole_1.hide();
    ole_1.set_tab_order(30);
    pb_1.place(1733, 640, 78, 64);
    pb_1.set_picture_name("down.gif");
    pb_1.set_tab_order(20);
    base::place_buttons({{&cb_cancel, "取消(&C)", 1518, 1076, 352, 96, 40},
                         {&cb_ok, "确定(&O)", 1138, 1076, 352, 96, 30},
                         {&cb_help, "帮助(&H)", 32, 1076, 352, 96, 20}});
    cb_cancel.set_cancel(true);
    dw_1.place(64, 68, 1778, 944);
    dw_1.border = false;
    dw_1.set_tab_order(10);
    gb_1.place(32, 8, 1838, 1024);
    for (ui::control* c : controls()) c->set_font({.face = "宋体", .size = 9, .charset = 134});
}

void w_tssp_add::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
    iw_stat = gs_parm;
    iw_dw = dynamic_cast<ui::datawindow_control*>(ui::message().power_object_parm);
    if (iw_dw) iw_dw_life_ = iw_dw->life();
    dw_1.set_transaction(sqlca);
    // The store and staff lists read once, so that what a field holds shows.
    base::read_child_lists(dw_1, {"ckdm", "fzr"});
    if (iw_stat == "add" || iw_stat == "pos") {
        set_title("\"添加\"特殊商品");
        wf_new_record();
        if (iw_stat == "pos") {
            dw_1.set_protect("ckdm", true);
            dw_1.set_background("ckdm", std::int32_t(background_color()));
            dw_1.set_focus();
        }
    } else if (iw_stat == "modify") {
        set_title("\"修改\"特殊商品");
        iw_mxbh = list_key();
        // A read that fails is told itself; one gone meanwhile is told so.
        if (const long found = base::told_retrieve(dw_1, {iw_mxbh}); found < 1) {
            if (found == 0)
                ui::message_box(base::box_title(), "数据已被其它用户改变，请刷新后再执行!!!",
                                ui::icon::exclamation);
            lb_exit = true;
            ui::close(*this);
            return;
        }
    } else if (iw_stat == "copy") {
        set_title("\"复制\"特殊商品");
        iw_mxbh = list_key();
        wf_copy();
        dw_1.set_focus();
    } else if (iw_stat == "see") {
        set_title("查看特殊商品");
        iw_mxbh = list_key();
        if (base::told_retrieve(dw_1, {iw_mxbh}) < 0) {
            lb_exit = true;
            ui::close(*this);
            return;
        }
        dw_1.set_read_only(true);
        pb_1.hide();
    }
    start_.take({&dw_1});
}

// Esc, the close box or Alt+F4 with a field changed since the request
// started: the save question; 取消 closes without it.
long w_tssp_add::closequery() {
    if (lb_exit) return 0;
    return base::close_asking_to_save(dw_1, cb_ok, start_);
}

// The key of the caller's current request; "" without a list or a row.
std::string w_tssp_add::list_key() const {
    if (!iw_dw || iw_dw_life_.expired() || iw_dw->get_row() < 1) return {};
    return iw_dw->get_item(iw_dw->get_row(), "mxbh").string_or("");
}

// A new request of this store and till, dated today. Its key is drawn when
// it is saved.
void w_tssp_add::wf_new_record() {
    const long row = dw_1.insert_row(0);
    dw_1.scroll_to_row(row);
    dw_1.set_item(row, "riqi", rt::today().yyyymmdd());
    dw_1.set_item(row, "ckdm", gs_ckdm);
    dw_1.set_item(row, "pos", gs_pos);
}

// Every value of the source request, its date, store and till included, in
// a new row that saving inserts; a source that is gone leaves the form empty.
void w_tssp_add::wf_copy() {
    rt::dw::datastore ds_temp("dw_tssp_add");
    ds_temp.set_transaction(sqlca);
    if (ds_temp.retrieve({iw_mxbh}) < 1) return;
    ds_temp.rows_copy(1, 1, rt::dw::buffer::primary, dw_1, 1, rt::dw::buffer::primary);
    dw_1.scroll_to_row(1);
}

void giftdesk::register_tssp_add() {
    register_request_objects();
    ui::register_window<w_tssp_add>("w_tssp_add");
}
