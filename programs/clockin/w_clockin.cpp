#include "programs/clockin/w_clockin.hpp"

#include <algorithm>

#include "modules/base/functions/gf_max_bh.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/convert.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/keys.hpp"
#include "runtime/ui/message_box.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;
using rt::value;

std::int64_t minutes_up(std::int64_t seconds) {
    return seconds >= 0 ? (seconds + 59) / 60 : -(-seconds / 60);
}

std::int64_t seconds_after(const rt::time_of_day& from, const rt::time_of_day& to) {
    auto seconds = [](const rt::time_of_day& t) { return t.hour * 3600 + t.minute * 60 + t.second; };
    return seconds(to) - seconds(from);
}

std::optional<rt::time_of_day> shift_time(const std::string& text) {
    const std::string hours = rt::left(text, 2), minutes = rt::right(text, 2);
    auto two_digits = [](const std::string& s) {
        return s.size() == 2 && s[0] >= '0' && s[0] <= '9' && s[1] >= '0' && s[1] <= '9';
    };
    if (rt::len(text) < 4 || !two_digits(hours) || !two_digits(minutes)) return std::nullopt;
    rt::time_of_day t{.hour = std::stoi(hours), .minute = std::stoi(minutes)};
    if (!t.valid()) return std::nullopt;
    return t;
}

namespace {

// Whole minutes in xm02 of a sys_option row; no row, null or a text that is
// no number: 0.
std::int64_t option_minutes(const std::string& name) {
    std::vector<value> row;
    if (sqlca.select_into("SELECT xm02 FROM sys_option WHERE name = ?", {name}, row) != rt::db::sql_ok)
        return 0;
    return rt::to_long_or_zero(row[0].string_or("0"));
}

std::string column_text(rt::dw::datastore& ds, long row, const char* column) {
    return ds.get_item(row, column).string_or("");
}

}  // namespace

w_clockin::w_clockin() : window("w_clockin", ui::window_type::main) {
    set_title("上下班刷卡[按ESC关闭]");
    lay_out();
    dw_3.set_dataobject("dw_ban_listbox");
    dw_2.set_dataobject("dw_ban_brow");
    dw_1.set_dataobject("dw_kqgl_brow");

    // Back in the chooser, the drop-down offers every shift of the store again.
    dw_3.getfocus = [this] { filter_shifts(""); };
    dw_3.itemfocuschanged = [this](long, const std::string&) -> long {
        filter_shifts("");
        return 0;
    };
    dw_3.editchanged = [this](long, const std::string&, const std::string& data) -> long {
        filter_shifts(rt::trim(data));
        return 0;
    };
    dw_3.itemchanged = [this](long, const std::string&, const std::string& data) {
        return dw_3_itemchanged(data);
    };
    rb_5.clicked = [this] { sle_1.set_focus(); };
    rb_6.clicked = [this] { sle_1.set_focus(); };
    sle_1.getfocus = [this] { sle_1_getfocus(); };
    sle_1.editchanged = [this] { swipe(false); };
    sle_1.keydown = [this](int k, int) -> long {
        if (k != ui::key::enter) return 0;
        swipe(true);
        return 1;
    };
    // A failed save has its own message; the database's is not shown.
    dw_1.dberror = [](long, const std::string&, const std::string&, rt::dw::buffer, long) -> long {
        return 1;
    };
    dw_1.rowfocuschanged = [this](long row) -> long {
        if (row > 0) {
            dw_1.select_row(0, false);
            dw_1.select_row(row, true);
        }
        return 0;
    };
}

void w_clockin::lay_out() {
    place(0, 0, 3900, 2240);
    const ui::font_spec song{.face = "宋体", .size = 10};
    for (ui::static_text* t : {&st_time, &st_2, &st_pos, &st_3, &st_ckdm, &st_1}) t->set_font(song);
    gb_1.place(20, 4, 1820, 2120);
    st_date.place(70, 60, 1720, 90);
    st_date.set_font({.face = "宋体", .size = 11, .bold = true});
    st_date.set_text_color(ui::rgb(128, 0, 0));
    uo_5.place(40, 190, 1780, 8);
    st_1.place(90, 240, 230, 72);
    st_1.set_text("店号：");
    st_ckdm.place(320, 240, 560, 72);
    st_3.place(960, 240, 300, 72);
    st_3.set_text("机器号：");
    st_pos.place(1260, 240, 500, 72);
    uo_4.place(40, 350, 1780, 8);
    dw_3.place(70, 390, 1720, 110);
    dw_3.set_tab_order(10);
    dw_3.border = false;
    dw_3.vscroll_bar = false;
    st_2.place(90, 530, 230, 72);
    st_2.set_text("时间：");
    st_time.place(320, 530, 1400, 72);
    uo_6.place(40, 640, 1780, 8);
    rb_5.place(190, 690, 620, 90);
    rb_5.set_text("正式(F10)");
    rb_5.set_font(song);
    rb_5.set_checked(true);
    rb_6.place(900, 690, 820, 90);
    rb_6.set_text("试用或借用(F11)");
    rb_6.set_font(song);
    uo_1.place(40, 820, 1780, 8);
    sle_1.place(90, 880, 1680, 180);
    sle_1.set_font({.face = "宋体", .size = 20});
    sle_1.set_tab_order(20);
    uo_2.place(40, 1100, 1780, 8);
    st_status.place(90, 1150, 1680, 300);
    st_status.set_font({.face = "楷体_GB2312", .size = 14, .bold = true});
    st_status.set_text_color(ui::rgb(255, 0, 0));
    dw_2.place(90, 1900, 400, 160);
    dw_2.hide();
    dw_1.place(1860, 4, 2000, 2120);
    dw_1.hscroll_bar = true;
    dw_1.vscroll_bar = true;
}

// --- opening, the clock and the keys ------------------------------------------------------

void w_clockin::open() {
    hide();
    if (uo_fun) uo_fun->f_movetocenter(*this);
    st_date.set_text(clock_text());
    dw_1.set_transaction(sqlca);
    dw_1.set_read_only(true);
    iw_syntax = dw_1.sql_select();
    // Rows of one day in the order they were clocked in: the last open row
    // read is the latest clock-in.
    dw_1.set_sort("kqrq A, sbsj A, bh A");
    retrieve_today();
    iw_tq = option_minutes("提前刷卡");
    iw_cd = option_minutes("禁止刷卡");
    dw_2.set_transaction(sqlca);
    dw_2.retrieve({gs_ckdm});
    dw_3.set_transaction(sqlca);
    if (dw_3.retrieve({gs_ckdm}) < 1) {
        ui::message_box(base::box_title(), "请设置好考勤时间!!!");
        ui::close(*this);
        return;
    }
    // The chooser holds one choice; its drop-down lists the shifts, of this
    // store only, from the start.
    while (dw_3.row_count() > 1) dw_3.delete_row(dw_3.row_count());
    filter_shifts("");
    dw_3.set_item(dw_3.get_row(), "bcname", "");
    dw_1.set_visible("bh", false);
    st_ckdm.set_text(gs_ckdm);
    st_pos.set_text(gs_pos);
    start_timer(1);
}

void w_clockin::timer() {
    st_date.set_text(clock_text());
    show();
}

std::string w_clockin::clock_text() const {
    const rt::datetime at = rt::current_datetime();
    return rt::format_date(at.date, "yyyy年mm月dd号") + " " + rt::format_time(at.time, "hh:mm:ss");
}

// The keys work wherever the focus is. The card's number is taken whole, as
// soon as it is read.
long w_clockin::key(int k, int flags) {
    if (k == ui::key::f(12) || (k == ui::key::letter('Z') && (flags & ui::keyflag::control))) {
        sle_1.set_text(uo_fun ? uo_fun->f_readhce() : std::string());
        swipe(true);
        return 1;
    }
    if (k == ui::key::f(10)) {
        rb_5.set_checked(true);
        return 1;
    }
    if (k == ui::key::f(11)) {
        rb_6.set_checked(true);
        return 1;
    }
    if (k == ui::key::escape) {
        ui::close(*this);
        return 1;
    }
    return 0;
}

// --- the shift chooser ------------------------------------------------------------------------

// The chooser's drop-down: this store's shifts, with `part` in their names
// when it is given.
void w_clockin::filter_shifts(const std::string& part) {
    rt::dw::datastore* list = dw_3.get_child("bcname");
    if (!list) return;
    const int store = list->column_index("ckdm"), name = list->column_index("bcname");
    const std::string ckdm = gs_ckdm;
    list->set_filter([store, name, ckdm, part](const rt::dw::row_view& r) {
        return r.text(store) == ckdm && (part.empty() || r.text(name).find(part) != std::string_view::npos);
    });
    list->filter();
}

long w_clockin::dw_3_itemchanged(const std::string& data) {
    const std::string chosen = rt::trim(data);
    if (rt::dw::datastore* list = dw_3.get_child("bcname")) {
        const int name = list->column_index("bcname");
        const long found =
            list->find([name, &chosen](const rt::dw::row_view& r) { return r.text(name) == chosen; }, 1,
                       list->row_count());
        if (found > 0)
            st_time.set_text(column_text(*list, found, "sbsj") + " 至 " + column_text(*list, found, "xbsj"));
    }
    // After the chooser has stored the value, so that the swipe field's check
    // reads the shift just chosen; unless a Tab has taken the focus there
    // (and through the check) already.
    focus_pending_ = true;
    post([this] {
        if (!focus_pending_) return;
        focus_pending_ = false;
        sle_1.set_focus();
    });
    return 0;
}

// The chosen shift must be one of this store's.
void w_clockin::sle_1_getfocus() {
    focus_pending_ = false;
    dw_3.accept_text();
    const std::string shift = rt::trim(column_text(dw_3, dw_3.get_row(), "bcname"));
    rt::dw::datastore* list = dw_3.get_child("bcname");
    if (!list) return;
    const int name = list->column_index("bcname");
    if (list->find([name, &shift](const rt::dw::row_view& r) { return r.text(name) == shift; }, 1,
                   list->row_count()) > 0)
        return;
    ui::message_box(base::box_title(), "班次输入错误，请重新输入!!!");
    dw_3.set_item(dw_3.get_row(), "bcname", "");
    filter_shifts("");
    dw_3.set_focus();
}

// --- the swipe -----------------------------------------------------------------------------------

std::optional<w_clockin::shift_row> w_clockin::find_shift(const std::string& name) {
    const int column = dw_2.column_index("bcname");
    const long found = dw_2.find(
        [column, &name](const rt::dw::row_view& r) { return r.text(column) == name; }, 1, dw_2.row_count());
    if (found < 1) return std::nullopt;
    return shift_row{.start = rt::trim(column_text(dw_2, found, "sbsj")),
                     .end = rt::trim(column_text(dw_2, found, "xbsj")),
                     .ts = dw_2.get_item(found, "ts").decimal_or(0)};
}

void w_clockin::swipe(bool whole) {
    const std::string number = rt::trim(sle_1.text());
    if (number.empty()) return;
    const std::string name = staff_name(number);
    // Not (yet) a staff number of the chosen kind: typing goes on.
    if (name.empty()) return;
    if (!whole && longer_number_exists(number)) return;

    const rt::datetime clock = rt::current_datetime();
    const swipe_moment at{.today = clock.date.yyyymmdd(), .now = clock.time};
    dw_1.set_sql_select(iw_syntax);
    dw_1.add_condition("kqrq = ? AND ygbh = ? AND sxb = 1", {at.today, number});
    const long open_rows = dw_1.retrieve();
    std::string status;
    if (open_rows > 0) {
        clock_out(open_rows, name, at, status);
    } else if (!clock_in(number, name, at, status)) {
        return;
    }
    sle_1.set_text("");
    save(status);
}

std::string w_clockin::staff_name(const std::string& number) {
    std::vector<value> row;
    const long rc =
        rb_5.checked()
            ? sqlca.select_into("SELECT name FROM yg_ygxx WHERE ygbh = ? AND char1 = ?", {number, "正式"},
                                row)
            : sqlca.select_into("SELECT name FROM yg_ygxx WHERE ygbh = ? AND (char1 = ? OR char1 = ?)",
                                {number, "试用", "借用"}, row);
    return rc == rt::db::sql_ok ? row[0].string_or("") : std::string();
}

// Another staff number of the chosen kind that begins with this one: the
// number typed so far may be the start of it.
bool w_clockin::longer_number_exists(const std::string& number) {
    std::vector<value> row;
    const std::string longer =
        "SELECT ygbh FROM yg_ygxx WHERE ygbh > ? AND SUBSTR(ygbh, 1, LENGTH(?)) = ? AND ";
    const long rc = rb_5.checked() ? sqlca.select_into(longer + "char1 = ? LIMIT 1",
                                                       {number, number, number, "正式"}, row)
                                   : sqlca.select_into(longer + "(char1 = ? OR char1 = ?) LIMIT 1",
                                                       {number, number, number, "试用", "借用"}, row);
    return rc == rt::db::sql_ok;
}

// A clock-in within the limits adds the staff member's row; false when the
// swipe ends here (too early, too late, no shift, no number left).
bool w_clockin::clock_in(const std::string& number, const std::string& name, const swipe_moment& at,
                         std::string& status) {
    const std::string shift = column_text(dw_3, dw_3.get_row(), "bcname");
    const std::optional<shift_row> chosen = find_shift(shift);
    const std::optional<rt::time_of_day> start = chosen ? shift_time(chosen->start) : std::nullopt;
    if (!start) {
        sle_1.set_text("");
        ui::message_box(base::box_title(), "班次输入错误，请重新输入!!!");
        dw_3.set_focus();
        return false;
    }
    if (minutes_up(seconds_after(at.now, *start)) > iw_tq) {
        st_status.set_text("对不起，还没到刷卡时间。");
        sle_1.set_text("");
        return false;
    }
    const std::int64_t late = minutes_up(seconds_after(*start, at.now)) - 1;
    if (late > iw_cd) {
        st_status.set_text("对不起，已经停止刷卡。");
        sle_1.set_text("");
        return false;
    }
    const std::string bh = wf_max_bh();
    if (bh.empty()) {
        sle_1.set_text("");
        return false;
    }
    const long row = dw_1.insert_row(0);
    dw_1.set_item(row, "bh", bh);
    dw_1.set_item(row, "ygbh", number);
    dw_1.set_item(row, "name", name);
    dw_1.set_item(row, "bc", shift);
    dw_1.set_item(row, "kqrq", at.today);
    dw_1.set_item(row, "sbsj", at.now.hhmmss());
    dw_1.set_item(row, "sxb", 1L);
    dw_1.set_item(row, "ckdm", gs_ckdm);
    dw_1.set_item(row, "pos", gs_pos);
    dw_1.set_item(row, "ts", chosen->ts);
    if (late > 0) dw_1.set_item(row, "cdfs", rt::decimal(late));
    status = name + " 您的上班时间是:" + rt::format_time(at.now, "hh:mm:ss");
    return true;
}

// Closes the open row. Its own shift measures it: by now the chooser may
// show the next person's shift. The chosen one serves only when the row's
// shift is gone.
void w_clockin::clock_out(long row, const std::string& name, const swipe_moment& at, std::string& status) {
    dw_1.set_item(row, "xbsj", at.now.hhmmss());
    dw_1.set_item(row, "sxb", 0L);
    std::string end;
    if (auto own = find_shift(rt::trim(column_text(dw_1, row, "bc")))) end = own->end;
    if (end.empty())
        if (auto chosen = find_shift(column_text(dw_3, dw_3.get_row(), "bcname"))) end = chosen->end;
    if (const std::optional<rt::time_of_day> e = shift_time(end)) {
        const std::int64_t early = minutes_up(seconds_after(at.now, *e));
        const std::int64_t over = minutes_up(seconds_after(*e, at.now)) - 1;
        if (early > 0) dw_1.set_item(row, "ztfs", rt::decimal(early));
        if (over > 0) dw_1.set_item(row, "jbfs", rt::decimal(over));
    }
    status = name + " 您的下班时间是:" + rt::format_time(at.now, "hh:mm:ss");
}

// One unit of work: the row, then the commit. The result line tells of a
// swipe only once it is saved.
void w_clockin::save(const std::string& status) {
    if (dw_1.update() == 1 && sqlca.commit() == rt::db::sql_ok) {
        st_status.set_text(status);
        retrieve_today();
        return;
    }
    sqlca.rollback();
    st_status.set_text("");
    ui::message_box(base::box_title(), "数据更新失败，请再刷一遍!!!");
}

void w_clockin::retrieve_today() {
    dw_1.set_sql_select(iw_syntax);
    dw_1.add_condition("kqrq = ?", {rt::today().yyyymmdd()});
    dw_1.retrieve();
}

std::string w_clockin::wf_max_bh() {
    const std::string today = rt::today().yyyymmdd();
    const std::string day = rt::right(today, 6);
    // The highest serial of this till and day, whichever form its row was
    // numbered in (before the numbers carried the store, or since).
    std::int64_t highest = 0;
    const std::vector<value> params{value(gs_pos), value(today)};
    if (auto cur = sqlca.open_cursor("SELECT bh FROM yg_kqgl WHERE pos = ? AND kqrq = ?", params))
        while (cur->fetch())
            highest = std::max<std::int64_t>(
                highest, base::attendance_serial(rt::trim(cur->get(0).string_or("")), gs_ckdm, gs_pos, day));
    if (highest >= 9999) {
        base::report_keys_used_up("yg_kqgl");
        return {};
    }
    return base::attendance_number(gs_ckdm, gs_pos, day, long(highest + 1));
}
