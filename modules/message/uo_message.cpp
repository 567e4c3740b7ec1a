/*
 * Lists stored messages and lets the user query, view and delete them. The constructor lays out
 * the query bar and gives the inherited browse frame its callbacks, through which resizing,
 * opening, row changes, keys and menus come back here. of_initialize loads the list and keeps its
 * SELECT in iw_syntax; a query turns the bar into a condition with bound values, and wf_retrieve
 * reads the list from iw_syntax plus that condition. A delete may end in wf_retrieve too, so
 * of_initialize has to come before both.
 */
#include "modules/message/uo_message.hpp"

#include "modules/base/functions/script_helpers.hpp"
#include "modules/base/pages/brow_page.hpp"
#include "modules/base/pages/transfer_lists.hpp"
#include "modules/message/w_message_display.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/convert.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/keys.hpp"
#include "runtime/ui/registry.hpp"
#include "services/globals.hpp"

namespace ui = rt::ui;

uo_message::uo_message() : uo_brows("uo_message") {
    iw_mk = "U1";
    set_size(3456, 1760);
    dw_1.place(0, 452, 3401, 944);
    dw_1.hscroll_bar = true;
    dw_1.vscroll_bar = true;
    // A failed delete reports itself; a query that fails leaves the list empty.
    dw_1.dberror = base::silent_dberror;
    wf_place_bar();

    base::brow_connect(*this, {.resize = [this] { of_resize(); },
                               .initialize = [this](const std::string& dw,
                                                    const std::string& where) { of_initialize(dw, where); },
                               .row_changed = [this] { dw_1_rowfocuschanged(); },
                               .keys = [this] { return of_shortcut_keys(); },
                               .file_menu = [this] { return of_files_menu(); },
                               .edit_menu = [this] { return dw_1_rbuttondown(); },
                               .double_click = [this](long row) -> long {
                                   // Row 0 stands for a double click that hit no row, so it opens
                                   // nothing.
                                   if (row > 0) trigger_event("ue_see");
                                   return 0;
                               }});
    extend("ue_delete", [this] { ue_delete(); });
    // The double click above reaches ue_see through this event name; the name is looked up at the
    // click, so it may be registered after the callback that triggers it.
    extend("ue_see", [this] { ue_see(); });

    cb_query.clicked = [this] { cb_query_clicked(); };
    // The digit is the button's place in the table of ole_1_dateclick, not part of a box's name:
    // "3" leads to sle_7.
    pb_1.clicked = [this] { pb_clicked("1"); };
    pb_2.clicked = [this] { pb_clicked("2"); };
    pb_3.clicked = [this] { pb_clicked("3"); };
    pb_4.clicked = [this] { pb_clicked("4"); };
    ole_1.date_clicked = [this](const std::string&) { ole_1_dateclick(); };
}

void uo_message::wf_place_bar() {
    uo_5.place(5, 424, 3456, 8);
    base::bar_edge(ln_1, ln_2, 216, 420);
    struct label {
        ui::static_text& st;
        const char* text;
        int x, y, width, height;
    };
    // Each entry holds a reference to its control, so copying the entries into the list still
    // places the page's own controls.
    for (const label& l :
         {label{st_1, "发送开始日期：", 1138, 240, 384, 48}, label{st_3, "主    题：", 558, 240, 279, 48},
          label{st_4, "责 任 人：", 558, 336, 279, 48}, label{st_6, "发件人：", 37, 336, 233, 48},
          label{st_5, "收件人：", 37, 240, 233, 48}, label{st_7, "回复开始日期：", 1138, 336, 384, 48},
          label{st_8, "回复结束日期：", 1865, 336, 389, 48},
          label{st_2, "发送结束日期：", 1865, 240, 389, 48}, label{st_9, "是否需要回复", 2619, 228, 169, 88},
          label{st_10, "回复状态", 2825, 248, 229, 48}}) {
        l.st.set_text(l.text);
        l.st.place(l.x, l.y, l.width, l.height);
    }
    // The two lines of "是否需要回复" stand between the title bar's rule (to
    // 224) and its drop-down (from 320): the design's 220 and 108 reach into
    // both.
    struct box {
        ui::single_line_edit& sle;
        int x, y, width, height, tab;
    };
    // The last number is the tab order, left to right through the upper row (10 to 40) and then
    // the lower (50 to 80); the drop-downs and the query button carry on with 90 to 110.
    for (const box& b : {box{sle_6, 256, 224, 283, 80, 10}, box{sle_3, 837, 224, 283, 84, 20},
                         box{sle_1, 1522, 224, 329, 80, 30}, box{sle_2, 2245, 224, 329, 80, 40},
                         box{sle_4, 256, 320, 283, 84, 50}, box{sle_5, 837, 320, 283, 84, 60},
                         box{sle_7, 1522, 320, 329, 80, 70}, box{sle_8, 2245, 320, 329, 80, 80}}) {
        b.sle.place(b.x, b.y, b.width, b.height);
        b.sle.set_tab_order(b.tab);
    }
    struct date_button {
        ui::picture_button& pb;
        int x, y;
    };
    // Each button must stay inside its box: sle_1 runs from 1522 to 1851 (1522 + 329) and pb_1
    // from 1769 to 1842 (1769 + 73). A box that moves takes its button's numbers along.
    for (const date_button& d : {date_button{pb_1, 1769, 232}, date_button{pb_2, 2491, 232},
                                 date_button{pb_3, 1769, 328}, date_button{pb_4, 2491, 328}}) {
        d.pb.place(d.x, d.y, 73, 64);
        d.pb.set_picture_name("down.gif");
        d.pb.set_tip("选择日期");
    }
    ddlb_1.place(2587, 320, 229, 300);
    ddlb_2.place(2825, 320, 229, 300);
    // cb_query_clicked compares these texts literally, so a changed wording has to change there as
    // well.
    for (const char* item : {"全部", "是", "否"}) ddlb_1.add_item(item);
    for (const char* item : {"全部", "已回复", "未回复"}) ddlb_2.add_item(item);
    for (ui::drop_down_list_box* d : {&ddlb_1, &ddlb_2}) {
        d->set_sorted(false);
        d->set_text("全部");
    }
    ddlb_1.set_tab_order(90);
    ddlb_2.set_tab_order(100);
    cb_query.place(3072, 224, 274, 180);
    cb_query.set_text("查询(&Q)");
    cb_query.set_tab_order(110);
    ole_1.place(1399, 424, 1239, 592);
    ole_1.hide();
    for (ui::control* c : std::initializer_list<ui::control*>{
             &st_1,  &st_2,  &st_3,  &st_4,  &st_5,  &st_6,  &st_7,  &st_8,   &st_9,   &st_10,   &sle_1,
             &sle_2, &sle_3, &sle_4, &sle_5, &sle_6, &sle_7, &sle_8, &ddlb_1, &ddlb_2, &cb_query})
        c->set_font({.face = "宋体", .size = 9});
}

void uo_message::of_initialize(const std::string& ls_dwname, const std::string& ls_where) {
    of_picture(p_add, false);
    of_picture(p_modify, false);
    dw_1.set_dataobject(ls_dwname);
    dw_1.set_read_only(true);
    base::brow_open_list(*this, iw_syntax, ls_where);
    // Called by hand so that the delete picture fits the list even if it came back empty; the test
    // keeps an unset handler from being called.
    if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
    dw_1.set_focus();
}

void uo_message::of_resize() {
    base::brow_fit_list(*this, uo_5, 0, 0, 0);
}

// What the bar holds, as one condition with every typed value bound; the
// SELECT is the page's own again afterwards, whatever the opener added.
void uo_message::cb_query_clicked() {
    base::bound_conditions where;
    // The text is bound with a % on both sides and so matches anywhere in the column; an empty box
    // adds no condition.
    auto like = [&](const char* condition, const ui::single_line_edit& sle) {
        if (!sle.text().empty()) where.add(condition, {"%" + sle.text() + "%"});
    };
    // The first date decides: without it the column is not tested at all, alone it asks for
    // exactly that day, and with a last date it starts a range that includes both ends. For
    // example 20240105 and 20240110 on rq give "(rq >= ? AND rq <= ?)".
    auto dates = [&](const char* column, const ui::single_line_edit& first,
                     const ui::single_line_edit& last) {
        if (first.text().empty()) return;
        const std::string c(column);
        if (!last.text().empty())
            where.add(("(" + c + " >= ? AND " + c + " <= ?)").c_str(), {first.text(), last.text()});
        else
            where.add(("(" + c + " = ?)").c_str(), {first.text()});
    };
    like("(sjr LIKE ?)", sle_6);
    dates("rq", sle_1, sle_2);
    like("(zt LIKE ?)", sle_3);
    like("(fjr LIKE ?)", sle_4);
    like("(zrr LIKE ?)", sle_5);
    dates("hfrq", sle_7, sle_8);
    // "全部" meets neither test of a pair, which leaves the column out of the condition.
    if (ddlb_1.text() == "是") where.add("(sfhf = ?)", {1L});
    if (ddlb_1.text() == "否") where.add("(sfhf = ?)", {0L});
    if (ddlb_2.text() == "已回复") where.add("(hfzt = ?)", {1L});
    if (ddlb_2.text() == "未回复") where.add("(hfzt = ?)", {0L});
    // Text and values belong together, as the values fill the question marks in order; replace
    // both or neither. They outlive the query because ue_delete reads the list with them again.
    is_where = where.text;
    il_params = std::move(where.params);
    wf_retrieve();
}

void uo_message::wf_retrieve() {
    // Conditions are added to the SELECT in place, so it starts from iw_syntax each time. This
    // also drops the opener's condition: a query searches beyond what ls_where showed at first.
    dw_1.set_sql_select(iw_syntax);
    // With an empty bar, or before the first query, there is no condition and the whole list is
    // read.
    if (!is_where.empty()) dw_1.add_condition(is_where, il_params);
    base::told_retrieve(dw_1);
    if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
    dw_1.set_sql_select(iw_syntax);
}

void uo_message::dw_1_rowfocuschanged() {
    // Without a current row get_row() is below 1 and the picture goes off, whatever the user's
    // rights.
    of_picture(p_delete, dw_1.get_row() >= 1 && of_right("-"));
}

long uo_message::dw_1_rbuttondown() {
    return of_delete_menu();
}

// The selected copies leave sys_message in one unit of work; the other copy
// of a message stays unless it was selected too.
void uo_message::ue_delete() {
    if (!base::brow_may_delete(*this)) return;
    // Every row in view again first, as the list is left afterwards; no sort.
    if (base::brow_delete_selected(*this, "沟通信息数据更新失败!!!", {.filter_first = true, .sort = false}))
        return;
    // What the database holds: no copy stays pending for a later delete.
    dw_1.set_redraw(false);
    wf_retrieve();
    // Pairs with the set_redraw(false) above; a return put between the two would leave the list
    // unpainted.
    dw_1.set_redraw(true);
}

void uo_message::ue_see() {
    message_lib::view_current(dw_1, parent_window());
}

void uo_message::pb_clicked(const char* obj) {
    // The calendar answers later, in an event of its own, so is_obj has to remember until then
    // which button opened it.
    base::open_calendar(ole_1, is_obj, obj);
}

void uo_message::ole_1_dateclick() {
    // Position n - 1 belongs to button n: pb_3 gives "3", so boxes[2], which is sle_7. Text that
    // is no number becomes 0, fails the range test and fills no box; the calendar is hidden either
    // way.
    ui::single_line_edit* boxes[] = {&sle_1, &sle_2, &sle_7, &sle_8};
    const long n = rt::to_long_or_zero(is_obj);
    if (n >= 1 && n <= 4) boxes[n - 1]->set_text(ole_1.value().yyyymmdd());
    ole_1.hide();
}

void message_lib::register_message_page() {
    ui::register_user_object<uo_message>("uo_message");
}
