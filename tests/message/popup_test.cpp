// The unread-message pop-up: each user's unread copies, stepping through them
// (a middle row opens both ways), acknowledging (both copies marked, the
// sender copy's failure reported apart, a copy gone meanwhile refused),
// answering through the compose window and the list read again after it; and
// the main window opening the pop-up and the overdue list after sign-in.
#include <gtest/gtest.h>

#include "modules/base/main/w_sale_main.hpp"
#include "modules/base/main/w_tavro_main.hpp"
#include "modules/message/w_message_popup.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/ui/registry.hpp"
#include "tests/message/message_site.hpp"

namespace message_test {
namespace {

class popup : public site {
  protected:
    void SetUp() override { open_site(); }

    // Signs the user in to a program (its main window) and gives the windows
    // that then opened, in order.
    texts sign_in(const std::string& user, const char* program) {
        ui::register_window<w_sale_main>("w_sale_main");
        as(user);
        texts opened;
        for (const char* cls : {"w_message_popup", "w_message_bill"})
            ui.on_modal(cls, [&opened, cls](ui::window& w) {
                opened.push_back(cls);
                ui::close(w);
            });
        ui::open(program);
        ui::yield();
        if (auto* main = ui::find_window(program)) ui::close(*main);
        return opened;
    }

    // The pop-up opened as the main window opens it, while `body` works it.
    bool with_popup(const std::function<void(w_message_popup&)>& body) {
        return run<w_message_popup>(
            "w_message_popup", [] { ui::open("w_message_popup"); }, body);
    }
    static std::string current(w_message_popup& w) {
        return w.dw_1.get_item(w.dw_1.get_row(), "bh").string_or("");
    }
    static std::string buttons(w_message_popup& w) {
        return std::string(w.cb_prior.enabled() ? "<" : "-") + (w.cb_next.enabled() ? ">" : "-") +
               (w.cb_read.visible() ? " read" : "") + (w.cb_renew.visible() ? " renew" : "");
    }
};

TEST_P(popup, each_user_sees_the_copies_waiting_for_him) {
    store_message("A1", {.sjr = "lisi"});
    store_message("B1", {.sjr = "LiSi", .fjr = "admin"});
    store_message("C1", {.sjr = "zhangsan", .fjr = "lisi"});
    store_message("D1", {.sjr = "lisi", .hfzt = 1L});  // answered
    store({.bh = "E1R", .sjr = "lisi", .tag = "ON", .hfzt = 1L});
    struct row {
        const char* user;
        texts copies;
    };
    for (const row& r : {row{"lisi", {"A1R", "B1R"}}, row{"ZHANGSAN", {"C1R"}}}) {
        SCOPED_TRACE(r.user);
        as(r.user);
        with_popup([&](w_message_popup& w) {
            texts seen;
            for (long n = 1; n <= w.dw_1.row_count(); ++n)
                seen.push_back(w.dw_1.get_item(n, "bh").string_or(""));
            std::sort(seen.begin(), seen.end());
            EXPECT_EQ(seen, r.copies);
        });
    }
    as("wangwu");
    EXPECT_FALSE(with_popup([](w_message_popup&) {}));
}

TEST_P(popup, stepping_through_three_messages_opens_both_ways_in_the_middle) {
    store_message("A1", {.sfhf = 1L, .hfqx = rt::value("20991231")});
    store_message("B1", {.sfhf = 0L});
    store_message("C1", {.sfhf = rt::value()});
    as("lisi");
    with_popup([&](w_message_popup& w) {
        ASSERT_EQ(w.dw_1.row_count(), 3);
        auto state = [&] { return current(w) + " " + buttons(w); };
        // The order is the database's: step from the first row to the last and back.
        texts forward{state()};
        ui.click(w.cb_next);
        forward.push_back(state());
        ui.click(w.cb_next);
        forward.push_back(state());
        ui.click(w.cb_prior);
        EXPECT_EQ(state(), forward[1]);
        texts navigation;
        for (const std::string& s : forward) navigation.push_back(s.substr(s.find(' ') + 1, 2));
        EXPECT_EQ(navigation, (texts{"->", "<>", "<-"}));
        // Only a message that asks for a reply offers the answer, and only it.
        for (const std::string& s : forward)
            EXPECT_EQ(s.substr(s.find(' ') + 4), s.rfind("A1R", 0) == 0 ? "renew" : "read") << s;
    });
    exec("DELETE FROM sys_message WHERE bh <> 'B1R'");
    with_popup([&](w_message_popup& w) { EXPECT_EQ(buttons(w), "-- read"); });
}

TEST_P(popup, acknowledging_marks_both_copies_and_shows_the_first_left) {
    store_message("A1");
    store_message("B1");
    store_message("C1");
    as("lisi");
    with_popup([&](w_message_popup& w) {
        ui.click(w.cb_next);
        const std::string second = current(w);
        ui.click(w.cb_read);
        ASSERT_EQ(w.dw_1.row_count(), 2);
        EXPECT_EQ(w.dw_1.get_row(), 1);
        EXPECT_NE(current(w), second);
        ui.click(w.cb_read);
        ui.click(w.cb_read);
        // The last one acknowledged: the pop-up closes itself.
        EXPECT_FALSE(w.is_open());
    });
    const std::string today = rt::today().yyyymmdd();
    EXPECT_EQ(copies("bh, tag, hfzt, hfrq"),
              (texts{"A1|O|1|" + today, "A1R|ON|1|" + today, "B1|O|1|" + today, "B1R|ON|1|" + today,
                     "C1|O|1|" + today, "C1R|ON|1|" + today}));
    EXPECT_EQ(query("SELECT COUNT(*) FROM sys_message WHERE LENGTH(hfsj) = 6"), rt::value(6L));
}

TEST_P(popup, an_acknowledgement_whose_copies_are_gone_says_which) {
    store_message("A1");
    store({.bh = "B1R", .tag = "N"});  // no sender copy to mark
    store_message("C1");
    as("lisi");
    with_popup([&](w_message_popup& w) {
        // The recipient copy deleted behind the list: nothing changes.
        w.dw_1.set_row(
            w.dw_1.find([](const rt::dw::row_view& r) { return r.get("bh") == rt::value("C1R"); }, 1, 3));
        exec("DELETE FROM sys_message WHERE bh = 'C1R'");
        ui.expect_message("1沟通信息数据库更新失败!!!").title("岚川软件");
        ui.click(w.cb_read);
        EXPECT_EQ(w.dw_1.row_count(), 3);
        // The sender copy missing: the acknowledgement stands, the message leaves.
        w.dw_1.set_row(
            w.dw_1.find([](const rt::dw::row_view& r) { return r.get("bh") == rt::value("B1R"); }, 1, 3));
        ui.expect_message("2沟通信息数据库更新失败!!!");
        ui.click(w.cb_read);
        EXPECT_EQ(w.dw_1.row_count(), 1);
    });
    EXPECT_EQ(copies("bh, tag, hfzt"), (texts{"A1|O|0", "A1R|N|0", "B1R|ON|1", "C1|O|0"}));
}

TEST_P(popup, an_answer_goes_through_the_compose_window_and_the_list_is_read_again) {
    store_message("A1", {.sfhf = 1L, .hfqx = rt::value("20991231")});
    store_message("B1", {.sfhf = 1L, .hfqx = rt::value("20991231")});
    as("lisi");
    with_popup([&](w_message_popup& w) {
        ui.click(w.cb_next);
        const std::string answered = current(w);
        // Closed without sending: the same messages, from the first.
        ui.on_modal("w_message_send",
                    [&](ui::window& c) { ui.click(dynamic_cast<w_message_send&>(c).cb_cancel); });
        ui.click(w.cb_renew);
        EXPECT_EQ(w.dw_1.row_count(), 2);
        EXPECT_EQ(w.dw_1.get_row(), 1);
        ui.click(w.cb_next);
        ui.on_modal("w_message_send", [&](ui::window& c) {
            auto& send = dynamic_cast<w_message_send&>(c);
            EXPECT_EQ(send.iw_bh, answered);
            ui.type_cell(send.dw_1, 1, "zrr", "李四");
            ui.click(send.cb_send);
        });
        ui.click(w.cb_renew);
        ASSERT_EQ(w.dw_1.row_count(), 1);
        EXPECT_NE(current(w), answered);
    });
}

// The main window after sign-in, the back office's and the till's alike: the
// pop-up for a user with unread messages, then the overdue list for one who
// sent or must answer an overdue message.
TEST_P(popup, the_main_window_opens_the_pop_up_and_the_overdue_list_after_sign_in) {
    store_message("A1", {.sjr = "lisi", .fjr = "zhangsan", .sfhf = 1L, .hfqx = rt::value("20240101")});
    store_message("B1", {.sjr = "wangwu", .fjr = "zhaoliu", .sfhf = 1L, .hfqx = rt::value("20240101")});
    // A deadline typed with dashes before the field took days in, days ahead:
    // not overdue yet.
    store_message(
        "C1",
        {.sjr = "zhaoliu", .fjr = "admin", .sfhf = 1L, .hfqx = rt::value(rt::today().add_days(3).iso())});
    struct row {
        const char* user;
        texts opened;
    };
    for (const row& r : {row{"lisi", {"w_message_popup", "w_message_bill"}},
                         row{"zhangsan", {"w_message_bill"}}, row{"admin", {}}})
        for (const char* program : {"w_tavro_main", "w_sale_main"}) {
            SCOPED_TRACE(std::string(r.user) + " " + program);
            EXPECT_EQ(sign_in(r.user, program), r.opened);
        }
}

// The demo's messages: every user who signs in, to the back office or to the
// till (store 001), meets what waits for them.
class demo_messages : public popup {
  protected:
    void SetUp() override { open_site(true); }
};

TEST_P(demo_messages, the_users_of_each_program_meet_their_messages_and_the_overdue_list) {
    struct row {
        const char* user;
        const char* program;
        texts opened;
    };
    const texts both{"w_message_popup", "w_message_bill"};
    for (const row& r : {row{"admin", "w_tavro_main", both}, row{"zhangsan", "w_tavro_main", both},
                         row{"lisi", "w_tavro_main", both}, row{"zhangsan", "w_sale_main", both},
                         row{"wangwu", "w_sale_main", both}}) {
        SCOPED_TRACE(std::string(r.user) + " " + r.program);
        EXPECT_EQ(sign_in(r.user, r.program), r.opened);
    }
}

INSTANTIATE_TEST_SUITE_P(engines, demo_messages, testing::Values(backend::sqlite, backend::postgresql),
                         dbtest::engine_name);

INSTANTIATE_TEST_SUITE_P(engines, popup, testing::Values(backend::sqlite, backend::postgresql),
                         dbtest::engine_name);

}  // namespace
}  // namespace message_test
