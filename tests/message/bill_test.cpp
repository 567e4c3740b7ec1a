// The overdue-reply list: which copies are overdue (a deadline before today,
// not today's, never a null one, read as the day it names in any form it was
// typed in; a reply asked and not given; recipient copies
// not acknowledged), every user's, closing itself when nothing is overdue,
// and viewing from it.
#include <gtest/gtest.h>

#include "modules/message/w_message_bill.hpp"
#include "modules/message/w_message_display.hpp"
#include "runtime/core/clock.hpp"
#include "tests/message/message_site.hpp"

namespace message_test {
namespace {

std::string slashed(const rt::date& d) {
    return std::to_string(d.year) + "/" + std::to_string(d.month) + "/" + std::to_string(d.day);
}

class bill : public site {
  protected:
    void SetUp() override { open_site(); }
};

TEST_P(bill, lists_every_users_unanswered_copies_past_their_deadline) {
    const std::string today = rt::today().yyyymmdd(), yesterday = rt::today().add_days(-1).yyyymmdd();
    struct row {
        copy c;
        bool listed;
    };
    const row rows[] = {
        {{.bh = "yesterday", .sfhf = 1L, .hfqx = rt::value(yesterday)}, true},
        {{.bh = "other users", .sjr = "wangwu", .fjr = "zhaoliu", .sfhf = 1L, .hfqx = rt::value("20240101")},
         true},
        {{.bh = "today", .sfhf = 1L, .hfqx = rt::value(today)}, false},
        {{.bh = "null deadline", .sfhf = 1L}, false},
        {{.bh = "no reply asked", .sfhf = 0L, .hfqx = rt::value(yesterday)}, false},
        {{.bh = "answered", .sfhf = 1L, .hfqx = rt::value(yesterday), .hfzt = 1L}, false},
        {{.bh = "sender copy", .tag = "O", .sfhf = 1L, .hfqx = rt::value(yesterday)}, false},
        {{.bh = "acknowledged", .tag = "ON", .sfhf = 1L, .hfqx = rt::value(yesterday), .hfzt = 1L}, false},
        {{.bh = "acknowledged, marks lost", .tag = "ON", .sfhf = 1L, .hfqx = rt::value(yesterday)}, false},
        // Deadlines stored as typed before the field took days in: read as
        // the days they name, not compared as text ("2026-" sorts before
        // "20261").
        {{.bh = "typed, in three days", .sfhf = 1L, .hfqx = rt::value(rt::today().add_days(3).iso())}, false},
        {{.bh = "typed, two days ago", .sfhf = 1L, .hfqx = rt::value(rt::today().add_days(-2).iso())}, true},
        {{.bh = "typed with slashes, today", .sfhf = 1L, .hfqx = rt::value(slashed(rt::today()))}, false},
    };
    texts expected;
    for (const row& r : rows) {
        store(r.c);
        if (r.listed) expected.push_back(r.c.bh);
    }
    as("admin");
    EXPECT_TRUE(run<w_message_bill>(
        "w_message_bill", [] { ui::open("w_message_bill"); },
        [&](w_message_bill& w) {
            texts listed;
            for (long r = 1; r <= w.dw_1.row_count(); ++r)
                listed.push_back(w.dw_1.get_item(r, "bh").string_or(""));
            std::sort(listed.begin(), listed.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(listed, expected);
            std::string viewed;
            ui.on_modal("w_message_display", [&](ui::window& v) {
                viewed = dynamic_cast<w_message_display&>(v).iw_bh;
                ui::close(v);
            });
            ui.click_cell(w.dw_1, 2, "zt");
            ui.double_click_cell(w.dw_1, 2, "zt");
            EXPECT_EQ(viewed, w.dw_1.get_item(2, "bh").string_or(""));
        }));
}

TEST_P(bill, closes_itself_when_nothing_is_overdue) {
    store({.bh = "today", .sfhf = 1L, .hfqx = rt::value(rt::today().yyyymmdd())});
    // The handler never runs: the window is gone before it would show.
    EXPECT_FALSE(run<w_message_bill>(
        "w_message_bill", [] { ui::open("w_message_bill"); }, [](w_message_bill&) {}));
    EXPECT_EQ(ui::find_window("w_message_bill"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(engines, bill, testing::Values(backend::sqlite, backend::postgresql),
                         dbtest::engine_name);

}  // namespace
}  // namespace message_test
