// Filling a pickup note: the calendar, Enter moving on as Tab does, the
// handler list narrowed to this store's staff, the operator list of the
// users' full names, a route that must be one of the places and brings its
// trips, the route list narrowed while a route is typed, and Cancel.
#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/core/clock.hpp"
#include "runtime/ui/keys.hpp"
#include "tests/remove/notes/thgl_fixture.hpp"

namespace thgl {
namespace {

using store_site::column;
using ui::icon;

class thgl_fields : public site {};

TEST_P(thgl_fields, the_calendar_puts_a_picked_date_into_the_note) {
    rt::clock_override clock(rt::datetime{{2024, 5, 1}, {9, 0, 0}});
    run("add", [&](w_thgl_add& w) {
        EXPECT_FALSE(w.ole_1.visible());
        ui.click(w.pb_2);
        EXPECT_TRUE(w.ole_1.visible());
        EXPECT_EQ(w.ole_1.value(), (rt::date{2024, 5, 1}));
        ui.click_calendar(w.ole_1, rt::date{2024, 4, 28});
        EXPECT_FALSE(w.ole_1.visible());
        EXPECT_EQ(w.dw_1.get_item(1, "riqi"), value("20240428"));
    });
}

TEST_P(thgl_fields, enter_moves_on_as_tab_does) {
    run("add", [&](w_thgl_add& w) {
        for (const char* from : {"thdh", "sfmd", "czy", "bz"}) {
            SCOPED_TRACE(from);
            ui.click_cell(w.dw_1, 1, from);
            ui.press_key(ui::key::tab);
            const std::string by_tab = w.dw_1.get_column_name();
            ui.click_cell(w.dw_1, 1, from);
            ui.press_key(ui::key::enter);
            EXPECT_EQ(w.dw_1.get_column_name(), by_tab);
            // The remark is the last field: Tab, and Enter, stay there.
            EXPECT_EQ(by_tab == from, std::string(from) == "bz");
        }
    });
}

TEST_P(thgl_fields, the_people_lists) {
    // A second user of the same full name is offered once.
    exec(
        "INSERT INTO sys_user (username, truename, ckdm, userstatus) VALUES ('zhangsan2', '张三', '001', "
        "'店长')");
    run("add", [&](w_thgl_add& w) {
        ui.click_cell(w.dw_1, 1, "jsr");
        EXPECT_EQ(column(*w.dw_1.get_child("jsr"), "name"), (texts{"张三", "王五", "孙八", "周九"}));
        ui.click_cell(w.dw_1, 1, "czy");
        EXPECT_EQ(column(*w.dw_1.get_child("czy"), "pbc_cmnt"),
                  (texts{"张三", "李四", "王五", "系统管理员", "赵六"}));
        ui.choose(w.dw_1, 1, "czy", "李四");
        EXPECT_EQ(w.dw_1.get_item(1, "czy"), value("李四"));
    });
}

TEST_P(thgl_fields, a_route_must_be_a_place_and_brings_its_trips) {
    // Two places of one name: the first in the list counts.
    exec("INSERT INTO kc_sfmd (bh, sfmd, cs) VALUES (5, '一店-二店', 9)");
    struct typing {
        const char* typed;
        const char* route;  // stored after
        const char* trips;  // cs after; it starts at 7
        bool refused;
    };
    for (const typing& t : {typing{"一店-二店", "一店-二店", "2", false},
                            typing{"  物流园-二店 ", "  物流园-二店 ", "3", false},
                            typing{"不存在的路线", "", "7", true}, typing{"   ", "   ", "7", false}}) {
        SCOPED_TRACE(t.typed);
        run("add", [&](w_thgl_add& w) {
            w.dw_1.set_item(1, "cs", value("7").converted_to(rt::value_type::decimal));
            if (t.refused)
                ui.expect_message("始发目的地输入错误，请重新输入!!!")
                    .title("岚川软件")
                    .icon(icon::information);
            ui.type_cell(w.dw_1, 1, "sfmd", t.typed);
            ui.press_key(ui::key::tab);
            EXPECT_EQ(w.dw_1.get_item(1, "sfmd"), value(t.route));
            EXPECT_EQ(w.dw_1.get_item(1, "cs").string_or(""), t.trips);
        });
    }
    // Picked from the list.
    run("add", [&](w_thgl_add& w) {
        ui.choose(w.dw_1, 1, "sfmd", "火车站货运部-一店");
        EXPECT_EQ(w.dw_1.get_item(1, "cs").string_or(""), "1.5");
    });
}

TEST_P(thgl_fields, the_route_list_narrows_to_what_the_typed_text_begins_with) {
    exec("INSERT INTO kc_sfmd (bh, sfmd, cs) VALUES (5, '%特价-一店', 1)");
    exec("INSERT INTO kc_sfmd (bh, sfmd, cs) VALUES (6, '一_店仓库', 1)");
    run("add", [&](w_thgl_add& w) {
        const rt::dw::datastore& places = *w.dw_1.get_child("sfmd");
        ui.click_cell(w.dw_1, 1, "sfmd");
        struct step {
            const char* typed;
            texts shown;
        };
        for (const step& s :
             {step{"一", {"一店-二店", "一_店仓库"}}, step{" 一_", {"一_店仓库"}}, step{"%", {"%特价-一店"}},
              step{" ",
                   {"总部仓库-一店", "一店-二店", "火车站货运部-一店", "物流园-二店", "%特价-一店",
                    "一_店仓库"}}}) {
            SCOPED_TRACE(s.typed);
            ui.type(w.dw_1, s.typed, true);
            // Places filtered out come back after the others.
            texts now = column(places, "sfmd"), expected = s.shown;
            std::sort(now.begin(), now.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(now, expected);
        }
    });
}

TEST_P(thgl_fields, cancel_drops_the_entries_without_asking) {
    const std::string before = notes();
    EXPECT_FALSE(run("add", [&](w_thgl_add& w) {
        fill(w);
        ui.click(w.cb_cancel);
    }));
    EXPECT_EQ(notes(), before);
}

INSTANTIATE_TEST_SUITE_P(sqlite, thgl_fields, testing::Values(backend::sqlite), dbtest::engine_name);

}  // namespace
}  // namespace thgl
