#include "modules/giftdesk/requests/w_tssp_query.hpp"

#include "modules/base/entry/entry_controls.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "modules/base/names/across_libraries.hpp"
#include "modules/base/pages/transfer_lists.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/registry.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

namespace {

// The user's right of a sign ("*" modify, "-" delete) on the requests.
bool may(const char* sign) {
    return gs_userstatus == "超级用户" || rt::pos(gs_module, std::string("H3") + sign) > 0;
}

}  // namespace

w_tssp_query::w_tssp_query() : window("w_tssp_query", ui::window_type::response) {
    place_controls();
    dw_1.set_dataobject("dw_tssp_brow");
    // A refused delete tells itself; a search that fails leaves the list empty.
    dw_1.dberror = base::silent_dberror;
    cb_query.clicked = [this] { cb_query_clicked(); };
    cb_cancel.clicked = [this] { ui::close(*this); };
    cb_add.clicked = [this] { open_entry("pos", false); };
    cb_modify.clicked = [this] { open_entry("modify", true); };
    cb_see.clicked = [this] { open_entry("see", true); };
    cb_delete.clicked = [this] { cb_delete_clicked(); };
    pb_1.clicked = [this] { base::open_calendar(ole_1, iw_column, "1"); };
    pb_2.clicked = [this] { base::open_calendar(ole_1, iw_column, "2"); };
    ole_1.date_clicked = [this](const std::string&) {
        base::take_calendar_date(ole_1, iw_column, sle_3, sle_4);
    };
    ui::extend_function(dw_1.clicked, [this](long, const std::string&) -> long {
        ole_1.hide();
        return 0;
    });
    ui::extend_function(dw_1.rowfocuschanged, [this](long) -> long {
        dw_1_rowfocuschanged();
        return 0;
    });
}

void w_tssp_query::place_controls() {
    set_title("特殊商品查询");
    set_icon("AppIcon!");
    place(0, 0, 2839, 1472);
    set_background_color(ui::rgb(240, 240, 240));
    gb_1.place(32, 4, 2770, 1364);
    struct field {
        ui::static_text& st;
        const char* caption;
        ui::single_line_edit& sle;
        int x, y, tab;
    };
    for (const field& f :
         {field{st_1, "条    码：", sle_1, 73, 64, 10}, field{st_2, "货    号：", sle_2, 869, 64, 20},
          field{st_5, "客户姓名：", sle_5, 1673, 64, 30}, field{st_3, "开始日期：", sle_3, 73, 176, 40},
          field{st_4, "结束日期：", sle_4, 869, 176, 50}, field{st_6, "电    话：", sle_6, 1673, 176, 60}}) {
        f.st.set_text(f.caption);
        f.st.place(f.x, f.y + 16, 279, 48);
        f.sle.place(f.x + (f.x == 1673 ? 284 : 288), f.y, 443, 84);
        f.sle.set_tab_order(f.tab);
        f.sle.border = true;
    }
    for (ui::picture_button* pb : {&pb_1, &pb_2}) {
        pb->set_picture_name("down.gif");
        pb->set_tip("日期选择");
    }
    pb_1.place(722, 184, 73, 64);
    pb_2.place(1518, 184, 73, 64);
    ole_1.place(361, 272, 1239, 592);
    ole_1.hide();
    uo_1.place(41, 284, 2752, 8);
    dw_1.place(73, 320, 2331, 1008);
    dw_1.hscroll_bar = true;
    dw_1.vscroll_bar = true;
    dw_1.set_tab_order(70);
    struct button {
        ui::command_button& cb;
        const char* text;
        int y, tab;
    };
    for (const button& b : {button{cb_query, "查询(&Q)", 56, 80}, button{cb_cancel, "关闭(&C)", 164, 90},
                            button{cb_add, "添加(&A)", 328, 100}, button{cb_modify, "修改(&M)", 440, 110},
                            button{cb_delete, "删除(&D)", 552, 120}, button{cb_see, "查看(&S)", 664, 130}}) {
        b.cb.place(2446, b.y, 311, 96);
        b.cb.set_text(b.text);
        b.cb.set_tab_order(b.tab);
    }
    cb_cancel.set_cancel(true);
    for (ui::command_button* cb : {&cb_modify, &cb_delete, &cb_see}) cb->set_enabled(false);
    for (ui::control* c : controls()) c->set_font({.face = "宋体", .size = 9, .charset = 134});
}

void w_tssp_query::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
    dw_1.set_transaction(sqlca);
    iw_syntax = dw_1.sql_select();
}

// This store always, then each box that is not empty with its text without
// blanks around it: barcode, goods number and customer name as parts, the
// dates as bounds of their own, the phone in the mobile or the phone number.
// Every value is bound and typed wildcards keep their meaning. The search
// stays the list's SELECT, so a re-read repeats it.
void w_tssp_query::cb_query_clicked() {
    base::bound_conditions where;
    where.add("(ckdm = ?)", {gs_ckdm});
    auto part = [](const ui::single_line_edit& sle) { return "%" + rt::trim(sle.text()) + "%"; };
    if (!sle_1.text().empty()) where.add("(barcode LIKE ?)", {part(sle_1)});
    if (!sle_2.text().empty()) where.add("(sphh LIKE ?)", {part(sle_2)});
    if (!sle_3.text().empty()) where.add("(riqi >= ?)", {rt::trim(sle_3.text())});
    if (!sle_4.text().empty()) where.add("(riqi <= ?)", {rt::trim(sle_4.text())});
    if (!sle_5.text().empty()) where.add("(khxm LIKE ?)", {part(sle_5)});
    if (!sle_6.text().empty()) where.add("(mobile LIKE ? OR phone LIKE ?)", {part(sle_6), part(sle_6)});
    dw_1.set_sql_select(iw_syntax);
    dw_1.add_condition(where.text, where.params);
    if (base::told_retrieve(dw_1) < 0) dw_1.reset();
    dw_1.trigger_event("rowfocuschanged");
}

// The current row highlighted; See with a row, Modify and Delete with a row
// and their rights; Add always.
void w_tssp_query::dw_1_rowfocuschanged() {
    const bool row = dw_1.get_row() > 0;
    if (row) base::highlight_current_row(dw_1);
    cb_see.set_enabled(row);
    cb_modify.set_enabled(row && may("*"));
    cb_delete.set_enabled(row && may("-"));
}

void w_tssp_query::open_entry(const char* mode, bool with_list) {
    gs_parm = mode;
    if (with_list)
        ui::open_with_parm("w_tssp_add", &dw_1, this);
    else
        ui::open("w_tssp_add", this);
}

// The current request after a yes, in one unit of work. A refused delete or
// COMMIT is rolled back and the list read again with the last search, so
// the delete does not stay pending.
void w_tssp_query::cb_delete_clicked() {
    if (dw_1.get_row() < 1) return;
    if (ui::message_box(base::box_title(), "确定删除此条数据吗???", ui::icon::question,
                        ui::button_set::yes_no) != 1)
        return;
    dw_1.delete_row(dw_1.get_row());
    if (dw_1.update(true, false) == 1 && sqlca.commit() == rt::db::sql_ok) {
        dw_1.reset_update();
        dw_1.trigger_event("rowfocuschanged");
        return;
    }
    sqlca.rollback();
    ui::message_box(base::box_title(), "特殊商品数据更新失败!!!");
    if (base::told_retrieve(dw_1) < 0) dw_1.reset();
    dw_1.trigger_event("rowfocuschanged");
}

void giftdesk::register_tssp_query() {
    ui::register_window<w_tssp_query>(base::names::w_tssp_query);
}
