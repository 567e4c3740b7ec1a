// The time clock's window on both engines: the demo data, sqlca on them, this
// computer store 001 with POS number 01, the clock pinned, and the window open
// and shown after its first tick. The demo gives store 001 the shifts 早班
// 08:30-14:30, 晚班 14:30-21:30, 全天班 09:00-18:00 and 通宵班 00:00-08:30
// (store 002 has an 早班 of its own), the regular staff 001 张三 and 002
// 王五, 006 孙八 on trial and 007 周九 borrowed, and the early limit of 30
// minutes; the site here stops clock-ins 60 minutes after a shift's start
// (the demo's 600 let one of its shifts take a clock-in at any hour).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs/clockin/clockin.hpp"
#include "programs/clockin/uo_function_clockin.hpp"
#include "programs/clockin/w_clockin.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/ui/keys.hpp"
#include "tests/support/engine_site.hpp"

class clock_site : public engine_site::fixture {
  protected:
    void SetUp() override {
        if (!open_demo()) return;
        open_other();
        site_limits();
        sign_in_001();
        gs_truename.clear();
        clockin_register_classes();
        uo_fun = &fun;
        at("2026-03-02 08:40:00");
    }

    void TearDown() override {
        engine_site::fixture::TearDown();
        uo_fun = nullptr;
        rt::reset_clock();
    }

    // The site's limits of a clock-in, over the demo's.
    virtual void site_limits() { exec("UPDATE sys_option SET xm02 = '60' WHERE name = '禁止刷卡'"); }

    // Pins the clock: "yyyy-mm-dd hh:mm:ss".
    static void at(const char* moment) { rt::set_clock(*rt::datetime::parse(moment)); }

    // Opens the window and lets its first tick show it.
    w_clockin& open_window() {
        for (rt::ui::window* open : rt::ui::open_windows()) rt::ui::close(*open);
        rt::ui::open("w_clockin");
        w = rt::ui::find_window<w_clockin>();
        EXPECT_NE(w, nullptr);
        ui.advance_time(1000);
        return *w;
    }

    // A shift picked from the chooser's drop-down; the focus goes on to the
    // swipe field.
    void choose(const std::string& shift) { ui.choose(w->dw_3, 1, "bcname", shift); }
    // A number typed into the swipe field, with Enter when asked.
    void swipe(const std::string& number, bool enter = false) {
        ui.type(w->sle_1, number, true);
        if (enter) ui.press_key(rt::ui::key::enter);
    }

    // The rows of a query on the second connection, values joined by "|".
    std::vector<std::string> rows(const std::string& sql, std::initializer_list<rt::value> params = {}) {
        std::vector<std::string> out;
        auto c = other_->open_cursor(sql, std::span<const rt::value>(params.begin(), params.size()));
        EXPECT_TRUE(c) << sql << ": " << other_->sqlerrtext;
        while (c && c->fetch()) {
            std::string line;
            for (const rt::value& v : c->row()) line += (line.empty() ? "" : "|") + v.string_or("-");
            out.push_back(line);
        }
        return out;
    }
    // A staff member's rows of attendance: number, date, shift, in, out,
    // open, late, early, over.
    std::vector<std::string> attendance(const std::string& ygbh) {
        return rows(
            "SELECT bh, kqrq, bc, sbsj, xbsj, sxb, cdfs, ztfs, jbfs FROM yg_kqgl WHERE ygbh = ? ORDER BY bh",
            {ygbh});
    }

    uo_function_clockin fun;
    w_clockin* w = nullptr;
};
