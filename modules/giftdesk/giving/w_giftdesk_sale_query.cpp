#include "modules/giftdesk/giving/w_giftdesk_sale_query.hpp"

#include "modules/base/entry/entry_controls.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "modules/base/pages/transfer_lists.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

w_giftdesk_sale_query::w_giftdesk_sale_query() : window("w_giftdesk_sale_query", ui::window_type::response) {
    place_controls();
    dw_1.set_dataobject("dw_zpzs_brow");
    dw_1.set_read_only(true);
    // A read that fails ends in the window's own "nothing found".
    dw_1.dberror = base::silent_dberror;
    dw_1.rowfocuschanged = [this](long) -> long {
        base::highlight_current_row(dw_1);
        return 0;
    };
    dw_1.doubleclicked = [](long, const std::string&) -> long { return 0; };

    pb_1.clicked = [this] { base::open_calendar(ole_1, iw_obj, "1"); };
    pb_2.clicked = [this] { base::open_calendar(ole_1, iw_obj, "2"); };
    ole_1.date_clicked = [this](const std::string&) { ole_1_dateclick(); };
    cb_query.clicked = [this] { cb_query_clicked(); };
    // The giving window is modal; what it gave shows at the next query.
    cb_add.clicked = [this] { ui::open("w_giftdesk_sale", this); };
    cb_exit.clicked = [this] { ui::close(*this); };
}

void w_giftdesk_sale_query::place_controls() {
    set_title("赠品赠送记录查询");
    set_icon("AppIcon!");
    place(0, 0, 3022, 1576);
    set_background_color(base::bar_face);
    struct box {
        ui::static_text& st;
        const char* caption;
        int st_x, st_y, st_w, st_h;
        ui::single_line_edit& sle;
        int x, y, w, tab;
    };
    // The start date comes first; then card number, customer name, goods
    // number, end date and barcode.
    for (const box& b : {box{st_5, "条形码：", 73, 80, 233, 48, sle_5, 306, 64, 375, 60},
                         box{st_1, "开始日期：", 709, 80, 274, 52, sle_1, 987, 64, 434, 10},
                         box{st_2, "结束日期：", 1449, 80, 274, 48, sle_2, 1723, 64, 434, 50},
                         box{st_6, "货  号：", 73, 192, 233, 48, sle_6, 306, 176, 375, 40},
                         box{st_3, "会员卡号：", 709, 192, 274, 52, sle_3, 987, 176, 434, 20},
                         box{st_4, "客户姓名：", 1449, 192, 274, 48, sle_4, 1723, 176, 434, 30}}) {
        b.st.set_text(b.caption);
        b.st.place(b.st_x, b.st_y, b.st_w, b.st_h);
        b.st.set_background_color(base::bar_face);
        b.sle.place(b.x, b.y, b.w, 84);
        b.sle.set_tab_order(b.tab);
        b.sle.border = true;
    }
    for (ui::picture_button* pb : {&pb_1, &pb_2}) {
        pb->set_picture_name("down.gif");
        pb->set_tip("日期选择");
    }
    pb_1.place(1335, 72, 73, 64);
    pb_2.place(2071, 72, 73, 64);
    struct button {
        ui::command_button& cb;
        const char* text;
        int x, y, w, tab;
    };
    for (const button& b :
         {button{cb_query, "查询(&Q)", 2203, 56, 283, 70}, button{cb_exit, "关闭(&C)", 2601, 56, 343, 80},
          button{cb_add, "添加(&A)", 2601, 360, 343, 100}}) {
        b.cb.set_text(b.text);
        b.cb.place(b.x, b.y, b.w, 96);
        b.cb.set_tab_order(b.tab);
    }
    // Esc closes; Enter in a box presses nothing.
    cb_exit.set_cancel(true);
    gb_2.place(37, 4, 2496, 292);
    gb_1.place(37, 300, 2496, 1156);
    dw_1.place(78, 360, 2409, 1060);
    dw_1.hscroll_bar = true;
    dw_1.vscroll_bar = true;
    dw_1.set_tab_order(90);
    ole_1.place(951, 288, 1239, 592);
    ole_1.hide();
    for (ui::control* c : controls())
        if (c != &dw_1) c->set_font({.face = "宋体", .size = 9, .charset = 134});
}

void w_giftdesk_sale_query::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
    dw_1.set_transaction(sqlca);
    iw_syntax = dw_1.sql_select();
    // Adding is the fixed right "E6+", whatever page lists the gifts given.
    if (gs_userstatus != "超级用户" && rt::pos(gs_module, "E6+") == 0) cb_add.set_enabled(false);
    sle_1.set_focus();
}

// A click on the window's own background puts the calendar away.
void w_giftdesk_sale_query::clicked() {
    ole_1.hide();
}

// The day clicked replaces the text of the box the last date button named;
// before any date button it fills none.
void w_giftdesk_sale_query::ole_1_dateclick() {
    if (iw_obj == "1" || iw_obj == "2") base::take_calendar_date(ole_1, iw_obj, sle_1, sle_2);
    ole_1.hide();
}

// Each box filled is a condition, its text as typed (blanks too): barcode,
// goods number, card number and customer name contain it (a typed "%" or "_"
// keeps its LIKE meaning), the start date alone is a day and with the end
// date a range, both days included; the end date alone is none. Every value
// is bound. No store is named: every store's gifts are listed.
void w_giftdesk_sale_query::cb_query_clicked() {
    base::bound_conditions where;
    auto part = [](const ui::single_line_edit& sle) { return rt::value("%" + sle.text() + "%"); };
    if (!sle_5.text().empty()) where.add("(barcode LIKE ?)", {part(sle_5)});
    if (!sle_6.text().empty()) where.add("(sphh LIKE ?)", {part(sle_6)});
    if (!sle_1.text().empty()) {
        if (!sle_2.text().empty())
            where.add("(zsrq >= ? AND zsrq <= ?)", {sle_1.text(), sle_2.text()});
        else
            where.add("(zsrq = ?)", {sle_1.text()});
    }
    if (!sle_3.text().empty()) where.add("(cardno LIKE ?)", {part(sle_3)});
    if (!sle_4.text().empty()) where.add("(khxm LIKE ?)", {part(sle_4)});
    // Read under the conditions; the SELECT is iw_syntax again after.
    base::retrieve_with(dw_1, iw_syntax, where);
    if (dw_1.row_count() < 1) ui::message_box(base::box_title(), "对不起，没有查询到符合条件的记录!!!");
    dw_1.trigger_event("rowfocuschanged");
}
