#include "modules/giftdesk/receipts/w_giftdesk_jhadd.hpp"

#include "modules/base/entry/close_question.hpp"
#include "modules/base/entry/entry_controls.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "modules/giftdesk/receipts/dw/receipt_objects.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/keys.hpp"
#include "runtime/ui/registry.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

namespace {

constexpr long button_face = ui::rgb(240, 240, 240);

}  // namespace

w_giftdesk_jhadd::w_giftdesk_jhadd() : window("w_giftdesk_jhadd", ui::window_type::response) {
    place_controls();
    dw_1.set_dataobject("dw_giftdesk_jhadd");
    cb_cancel.clicked = [this] { base::cancel_entry(*this, lb_exit); };
    cb_yes.clicked = [this] { cb_yes_clicked(); };
    pb_1.clicked = [this] { base::open_calendar(ole_1); };
    ole_1.date_clicked = [this](const std::string&) { base::take_calendar_date(ole_1, dw_1, "riqi"); };
    // Enter moves on as Tab does and never presses OK.
    dw_1.key = [this](int pressed, int) -> long {
        if (pressed != ui::key::enter) return 0;
        ui::send_key(dw_1, ui::key::tab);
        return 1;
    };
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

void w_giftdesk_jhadd::place_controls() {
    set_title("赠品");
    place(0, 0, 2260, 1180);
    set_background_color(button_face);
    gb_1.place(23, 8, 2200, 956);
    dw_1.place(46, 52, 2154, 896);
    dw_1.border = false;
    dw_1.set_tab_order(10);
    // Over the right end of the receipt date (fifth line, right column).
    pb_1.place(46 + 1240 + 600 - 78, 52 + 16 + 4 * 88, 78, 72);
    pb_1.set_picture_name("down.gif");
    pb_1.set_tip("选择日期");
    pb_1.set_tab_order(20);
    ole_1.place(1000, 150, 1000, 560);
    ole_1.hide();
    ole_1.set_tab_order(20);
    base::place_buttons({{&cb_1, "帮助(&H)", 23, 1000, 320, 100, 20},
                         {&cb_yes, "确定(&Y)", 1536, 1000, 320, 100, 20},
                         {&cb_cancel, "取消(&C)", 1903, 1000, 320, 100, 30}});
    cb_cancel.set_cancel(true);
    for (ui::control* c : controls()) c->set_font({.face = "宋体", .size = 9, .charset = 134});
}

void w_giftdesk_jhadd::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
    iw_stat = gs_parm;
    iw_dw = dynamic_cast<ui::datawindow_control*>(ui::message().power_object_parm);
    if (iw_dw) iw_dw_life_ = iw_dw->life();
    dw_1.set_transaction(sqlca);
    // Every list read, so that what a field holds shows in it.
    for (const char* column : {"ckdm", "size", "name", "unit", "jsr", "czy"}) wf_load_list(column);
    if (iw_stat == "add") {
        set_title("\"新增\"赠品");
        start_new_receipt();
    } else if (iw_stat == "modify") {
        set_title("\"修改\"赠品");
        iw_spbh = list_key();
        // A read that fails is told itself; one gone meanwhile is told so.
        if (const long found = base::told_retrieve(dw_1, {iw_spbh}); found < 1) {
            if (found == 0)
                ui::message_box(base::box_title(), "数据已被其它用户改变，请刷新后再执行!!!",
                                ui::icon::exclamation);
            lb_exit = true;
            ui::close(*this);
            return;
        }
        // The stock moves by the change from what is stored now, not from
        // what the page's list showed when it was last read.
        iw_amount = dw_1.get_item(1, "amount");
        for (const char* fixed : {"ckdm", "sphh", "barcode", "size", "name", "unit"}) lock(fixed, true);
        dw_1.set_item(1, "jsr", std::string());
        dw_1.set_item(1, "czy", gs_truename);
    } else if (iw_stat == "copy") {
        set_title("\"复制\"赠品");
        iw_spbh = list_key();
        copy_receipt();
        dw_1.set_focus();
    } else if (iw_stat == "see") {
        set_title("查看赠品");
        iw_spbh = list_key();
        if (base::told_retrieve(dw_1, {iw_spbh}) < 0) {
            lb_exit = true;
            ui::close(*this);
            return;
        }
        dw_1.set_read_only(true);
        pb_1.hide();
    }
    start_.take({&dw_1});
}

// The key of the page's current receipt; "" without a list or a row.
std::string w_giftdesk_jhadd::list_key() const {
    if (!iw_dw || iw_dw_life_.expired() || iw_dw->get_row() < 1) return {};
    return iw_dw->get_item(iw_dw->get_row(), "spbh").string_or("");
}

// A new receipt, the first of the window or the next after a save: the
// gift's fields that a found gift locked are open again, and typing starts
// in the first field.
void w_giftdesk_jhadd::start_new_receipt() {
    open_goods_fields();
    const long row = dw_1.insert_row(0);
    dw_1.scroll_to_row(row);
    dw_1.set_item(row, "riqi", rt::today().yyyymmdd());
    dw_1.set_item(row, "czy", gs_truename);
    dw_1.go_to_first_open_cell();
    dw_1.set_focus();
}

// Everything of the source receipt but its date, which becomes today; the
// save gives the copy its own number.
void w_giftdesk_jhadd::copy_receipt() {
    rt::dw::datastore ds_temp("dw_giftdesk_jhadd");
    ds_temp.set_transaction(sqlca);
    if (ds_temp.retrieve({iw_spbh}) < 1) return;
    ds_temp.rows_copy(1, 1, rt::dw::buffer::primary, dw_1, 1, rt::dw::buffer::primary);
    dw_1.scroll_to_row(1);
    dw_1.set_item(1, "riqi", rt::today().yyyymmdd());
}

long w_giftdesk_jhadd::closequery() {
    if (lb_exit) return 0;
    return base::close_asking_to_save(dw_1, cb_yes, start_);
}

void giftdesk::register_jhadd() {
    register_receipt_objects();
    ui::register_window<w_giftdesk_jhadd>("w_giftdesk_jhadd");
}
