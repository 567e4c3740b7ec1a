// The swipe: clock-in and clock-out against the shifts, the limits and the
// minute arithmetic, the numbers typed, the staff kinds, the numbering and a
// refused save, on both engines.
#include "tests/clockin/clock_site.hpp"

namespace {

namespace ui = rt::ui;
using strings = std::vector<std::string>;

class swipes : public clock_site {};

TEST_P(swipes, clocks_in_then_out_and_a_third_swipe_opens_a_new_row) {
    exec(
        "INSERT INTO yg_kqgl (bh, ygbh, name, kqrq, bc, sbsj, sxb, pos) "
        "VALUES ('012603010001', '002', '王五', '20260301', '早班', '083000', 1, '01')");
    open_window();
    EXPECT_EQ(w->dw_1.row_count(), 0);  // yesterday's row is not today's
    choose("早班");
    EXPECT_EQ(w->st_time.text(), "08:30 至 14:30");
    EXPECT_TRUE(w->sle_1.has_focus());

    swipe("001");
    EXPECT_EQ(rows("SELECT bh, ygbh, name, kqrq, bc, sbsj, xbsj, sxb, cdfs, ztfs, jbfs, ckdm, pos, bz, ts, "
                   "issc, isdr FROM yg_kqgl WHERE ygbh = '001'"),
              strings{"000001012603020001|001|张三|20260302|早班|084000|-|1|9|-|-|001|01|-|0.5|1|1"});
    EXPECT_EQ(w->st_status.text(), "张三 您的上班时间是:08:40:00");
    EXPECT_EQ(w->sle_1.text(), "");
    EXPECT_EQ(w->dw_1.row_count(), 1);
    EXPECT_EQ(w->dw_1.display_text(1, w->dw_1.column_index("kqrq")), "2026-03-02");
    EXPECT_EQ(w->dw_1.display_text(1, w->dw_1.column_index("sbsj")), "08:40:00");

    at("2026-03-02 14:00:00");
    swipe("001");
    EXPECT_EQ(attendance("001"), strings{"000001012603020001|20260302|早班|084000|140000|0|9|30|-"});
    EXPECT_EQ(w->st_status.text(), "张三 您的下班时间是:14:00:00");

    // A third swipe is a clock-in again, within the limits of the shift chosen.
    at("2026-03-02 14:05:00");
    choose("晚班");
    swipe("001");
    EXPECT_EQ(attendance("001"), (strings{"000001012603020001|20260302|早班|084000|140000|0|9|30|-",
                                          "000001012603020002|20260302|晚班|140500|-|1|-|-|-"}));
    EXPECT_EQ(w->dw_1.row_count(), 2);
}

// A second swipe seconds after a clock-in is the clock-out, as the swipe's
// description has it: the row closes at once with the minutes left early
// counted to the shift's end (no swipe is taken for a mistaken repeat).
TEST_P(swipes, a_second_swipe_seconds_after_the_clock_in_is_the_clock_out) {
    open_window();
    choose("早班");
    swipe("001");
    at("2026-03-02 08:40:03");
    swipe("001");
    EXPECT_EQ(attendance("001"), strings{"000001012603020001|20260302|早班|084000|084003|0|9|350|-"});
    EXPECT_EQ(w->st_status.text(), "张三 您的下班时间是:08:40:03");
}

// The limits of a clock-in and the minutes counted, against 全天班
// (09:00-18:00): each case on a day of its own.
TEST_P(swipes, counts_the_minutes_and_keeps_the_limits) {
    struct row {
        const char* time;
        std::int64_t tq, cd;
        bool open;  // a row is open: the swipe is a clock-out
        const char* status;
        const char* late;  // cdfs, or ztfs and jbfs of a clock-out
    } cases[] = {
        {"08:30:00", 30, 60, false, "张三 您的上班时间是:08:30:00", "-"},
        {"08:29:59", 30, 60, false, "对不起，还没到刷卡时间。", nullptr},
        {"09:01:00", 30, 60, false, "张三 您的上班时间是:09:01:00", "-"},
        {"09:01:01", 30, 60, false, "张三 您的上班时间是:09:01:01", "1"},
        {"10:01:00", 30, 60, false, "张三 您的上班时间是:10:01:00", "60"},
        {"10:01:01", 30, 60, false, "对不起，已经停止刷卡。", nullptr},
        {"08:59:59", 0, 0, false, "对不起，还没到刷卡时间。", nullptr},
        {"09:00:00", 0, 0, false, "张三 您的上班时间是:09:00:00", "-"},
        {"09:01:01", 0, 0, false, "对不起，已经停止刷卡。", nullptr},
        {"18:00:00", 30, 60, true, "张三 您的下班时间是:18:00:00", "-|-"},
        {"17:59:59", 30, 60, true, "张三 您的下班时间是:17:59:59", "1|-"},
        {"18:01:00", 30, 60, true, "张三 您的下班时间是:18:01:00", "-|-"},
        {"18:01:01", 30, 60, true, "张三 您的下班时间是:18:01:01", "-|1"},
        {"06:00:00", 30, 60, true, "张三 您的下班时间是:06:00:00", "720|-"},  // any time ends a shift
    };
    int day = 1;
    for (const row& r : cases) {
        SCOPED_TRACE(std::string(r.time) + (r.open ? " out" : " in"));
        const std::string date = "202604" + std::string(day < 10 ? "0" : "") + std::to_string(day);
        ++day;
        if (r.open)
            exec(
                "INSERT INTO yg_kqgl (bh, ygbh, kqrq, bc, sbsj, sxb, pos) VALUES (?, '001', ?, '全天班', "
                "'090000', 1, '02')",
                {"02" + date.substr(2) + "0001", date});
        at((date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6) + " " + r.time).c_str());
        open_window();
        w->iw_tq = r.tq;
        w->iw_cd = r.cd;
        choose("全天班");
        swipe("001");
        EXPECT_EQ(w->st_status.text(), r.status);
        EXPECT_EQ(w->sle_1.text(), "");
        const strings saved =
            rows("SELECT cdfs, ztfs, jbfs FROM yg_kqgl WHERE ygbh = '001' AND kqrq = ? AND bh LIKE ?",
                 {date, r.open ? "02%" : "00000101%"});
        if (!r.late) {
            EXPECT_TRUE(saved.empty());
            EXPECT_EQ(w->dw_1.row_count(), 0);
        } else if (r.open) {
            EXPECT_EQ(saved, strings{std::string("-|") + r.late});
        } else {
            EXPECT_EQ(saved, strings{std::string(r.late) + "|-|-"});
        }
    }
}

// A typed number is taken once no longer staff number begins with it; Enter
// takes one that does.
TEST_P(swipes, takes_a_typed_number_when_it_can_be_no_other) {
    exec("INSERT INTO yg_ygxx (ygbh, name, ckdm, char1) VALUES ('12', '十二', '001', '正式')");
    exec("INSERT INTO yg_ygxx (ygbh, name, ckdm, char1) VALUES ('123', '一二三', '001', '正式')");
    open_window();
    choose("全天班");
    at("2026-03-02 09:00:00");

    swipe("123");
    EXPECT_EQ(rows("SELECT ygbh FROM yg_kqgl"), strings{"123"});
    EXPECT_EQ(w->sle_1.text(), "");

    swipe("12");
    EXPECT_EQ(w->sle_1.text(), "12");
    EXPECT_EQ(rows("SELECT ygbh FROM yg_kqgl ORDER BY bh"), strings{"123"});
    ui.press_key(ui::key::enter);
    EXPECT_EQ(rows("SELECT ygbh FROM yg_kqgl ORDER BY bh"), (strings{"123", "12"}));
    EXPECT_EQ(w->st_status.text(), "十二 您的上班时间是:09:00:00");

    // Blanks around a number do not count; unknown numbers wait for more.
    swipe(" 001 ");
    EXPECT_EQ(attendance("001").size(), 1u);
    swipe("99");
    ui.press_key(ui::key::enter);
    EXPECT_EQ(w->sle_1.text(), "99");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM yg_kqgl"), strings{"3"});
}

TEST_P(swipes, takes_only_staff_of_the_chosen_kind) {
    open_window();
    choose("全天班");
    swipe("006");  // on trial, while regular staff is chosen
    EXPECT_EQ(w->sle_1.text(), "006");
    ui.press_key(ui::key::f(11));
    EXPECT_TRUE(w->rb_6.checked());
    EXPECT_FALSE(w->rb_5.checked());
    swipe("006");
    swipe("007");  // borrowed
    swipe("001");  // regular, now not chosen
    EXPECT_EQ(rows("SELECT ygbh, name FROM yg_kqgl ORDER BY bh"), (strings{"006|孙八", "007|周九"}));
    EXPECT_EQ(w->sle_1.text(), "001");
    ui.press_key(ui::key::f(10));
    swipe("001");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM yg_kqgl"), strings{"3"});
}

// A refused save leaves nothing behind and says so, and only that: the next
// swipe saves under the same number.
TEST_P(swipes, reports_a_refused_save_and_saves_nothing) {
    open_window();
    choose("早班");
    w->st_status.set_text("王五 您的上班时间是:08:31:00");
    trigger("no_attendance", "BEFORE INSERT", "yg_kqgl", "RAISE");
    ui.expect_message("数据更新失败，请再刷一遍!!!").title("岚川软件");
    swipe("001");
    ui.verify();
    EXPECT_TRUE(rows("SELECT bh FROM yg_kqgl").empty());
    EXPECT_EQ(w->st_status.text(), "");
    EXPECT_EQ(w->sle_1.text(), "");

    drop("no_attendance", "yg_kqgl");
    swipe("001");
    EXPECT_EQ(rows("SELECT bh FROM yg_kqgl"), strings{"000001012603020001"});
    EXPECT_EQ(w->st_status.text(), "张三 您的上班时间是:08:40:00");
}

// A clock-out is measured against the shift of its own row, not the one the
// chooser shows by then; the chosen one serves when the row's is unknown.
TEST_P(swipes, measures_a_clock_out_against_the_rows_own_shift) {
    open_window();
    choose("早班");
    swipe("001");
    swipe("002");
    exec("UPDATE yg_kqgl SET bc = '旧班' WHERE ygbh = '002'");
    choose("晚班");

    at("2026-03-02 14:30:00");
    swipe("001");
    EXPECT_EQ(attendance("001"), strings{"000001012603020001|20260302|早班|084000|143000|0|9|-|-"});
    swipe("002");  // 旧班 is no shift: against 晚班, which ends at 21:30
    EXPECT_EQ(attendance("002"), strings{"000001012603020002|20260302|旧班|084000|143000|0|9|420|-"});
}

// Numbers carry the store: they go on from the highest serial of this POS
// number and day, in either numbering (rows numbered before without the
// store, and since); another store's number is not this one's. After 9999
// the numbering is used up and nothing is saved.
TEST_P(swipes, numbers_the_rows_per_computer_and_day) {
    exec(
        "INSERT INTO yg_kqgl (bh, ygbh, kqrq, sxb, pos) VALUES ('012603020041', '005', '20260302', 0, '01')");
    exec(
        "INSERT INTO yg_kqgl (bh, ygbh, kqrq, sxb, pos) VALUES ('000002012603020050', '005', '20260302', 0, "
        "'01')");
    exec(
        "INSERT INTO yg_kqgl (bh, ygbh, kqrq, sxb, pos) VALUES ('022603020077', '005', '20260302', 0, '02')");
    exec(
        "INSERT INTO yg_kqgl (bh, ygbh, kqrq, sxb, pos) VALUES ('012603010099', '005', '20260301', 0, '01')");
    open_window();
    choose("早班");
    swipe("001");
    EXPECT_EQ(attendance("001"), strings{"000001012603020042|20260302|早班|084000|-|1|9|-|-"});

    exec("UPDATE yg_kqgl SET bh = '012603029999' WHERE bh = '000001012603020042'");
    for (int i = 0; i < 2; ++i)
        ui.expect_message("表yg_kqgl的编号已经用完，不能再增加记录!!!")
            .title("岚川软件")
            .icon(ui::icon::exclamation);
    EXPECT_EQ(w->wf_max_bh(), "");
    swipe("002");
    EXPECT_TRUE(attendance("002").empty());
    EXPECT_EQ(w->sle_1.text(), "");
}

// The two limits come from sys_option; a missing row, or a null, is 0.
TEST_P(swipes, reads_the_limits_with_zero_for_what_is_missing) {
    struct row {
        const char* name;
        const char* sql;
        std::int64_t tq, cd;
    } cases[] = {
        {"the demo's", "UPDATE sys_option SET xm01 = NULL WHERE name = '提前刷卡'", 30, 60},
        {"blanks around", "UPDATE sys_option SET xm02 = ' 45 ' WHERE name = '禁止刷卡'", 30, 45},
        {"a null", "UPDATE sys_option SET xm02 = NULL WHERE name = '提前刷卡'", 0, 45},
        {"no early row", "DELETE FROM sys_option WHERE name = '提前刷卡'", 0, 45},
        {"neither row", "DELETE FROM sys_option WHERE name = '禁止刷卡'", 0, 0},
    };
    for (const row& r : cases) {
        SCOPED_TRACE(r.name);
        exec(r.sql);
        open_window();
        EXPECT_EQ(w->iw_tq, r.tq);
        EXPECT_EQ(w->iw_cd, r.cd);
    }
}

// The demo as a newcomer finds it: at whatever hour the time clock is tried,
// one of store 001's shifts takes the clock-in and another one refuses it.
class demo_swipes : public clock_site {
  protected:
    void site_limits() override {}  // the demo's own
};

TEST_P(demo_swipes, one_shift_takes_a_clock_in_at_any_hour_and_another_refuses_it) {
    open_window();
    for (int half_hour = 0; half_hour < 48; ++half_hour) {
        char moment[32];
        std::snprintf(moment, sizeof moment, "2026-03-02 %02d:%02d:00", half_hour / 2,
                      half_hour % 2 * 30 + 10);
        SCOPED_TRACE(moment);
        at(moment);
        std::vector<std::string> taken, refused;
        for (const char* shift : {"通宵班", "早班", "全天班", "晚班"}) {
            choose(shift);
            swipe("001");
            const std::string status = w->st_status.text();
            (status.rfind("张三 您的上班时间是:", 0) == 0 ? taken : refused).push_back(shift);
            exec("DELETE FROM yg_kqgl WHERE ygbh = '001'");
            w->dw_1.reset();
        }
        EXPECT_FALSE(taken.empty());
        EXPECT_FALSE(refused.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(engines, swipes,
                         testing::Values(dbtest::backend::sqlite, dbtest::backend::postgresql),
                         dbtest::engine_name);

INSTANTIATE_TEST_SUITE_P(engines, demo_swipes,
                         testing::Values(dbtest::backend::sqlite, dbtest::backend::postgresql),
                         dbtest::engine_name);

}  // namespace
