// The compose window in its four modes: what the form holds and which fields
// are locked, the reply flag judged by its value before the click, the date
// buttons and the calendar, a message gone before it could be answered or
// forwarded, and Cancel and Esc leaving without a save.
#include <gtest/gtest.h>

#include "runtime/core/clock.hpp"
#include "runtime/ui/keys.hpp"
#include "tests/message/message_site.hpp"

namespace message_test {
namespace {

// Opens the compose window over a stored message and checks it from inside the modal run. Each
// test hands a body to compose(), which puts the list on one copy, sets the mode in gs_parm and
// runs the body while the window is open; a window the body leaves open is closed afterwards. The
// stored pair A1 and A1R is the shared starting state, so tests that delete or change rows do so
// before the window opens. The test of a vanished message opens the window directly instead,
// because there the body would have nothing to work.
class compose_window : public site {
  protected:
    // One call stores two rows, the sender copy A1 and the recipient copy A1R, from zhangsan to
    // lisi. When open_site() returns false there is no usable database to store into, so setup
    // stops first.
    void SetUp() override {
        if (!open_site()) return;
        store_message("A1", {.sfhf = 1L, .hfqx = rt::value("20240110"), .zt = "盘点"});
    }
    // The form holds a single row, hence the fixed row 1; protection is asked for by column
    // number, so the name is looked up first.
    static bool locked(w_message_send& w, const char* column) {
        return w.dw_1.protected_item(1, w.dw_1.column_index(column));
    }
    // Red is in the lowest byte, green in the next and blue above it: 218, 208 and 200 give
    // 0xC8D0DA. The label colour 0x800000 below is read in the same order, which makes it dark
    // blue.
    static constexpr std::int32_t grey = 218 + 256 * 208 + 65536 * 200;
};

// One table drives the four modes, so a new mode or a changed lock is a change to a row. The modes
// that start from a message differ in whom they address: a forward leaves the recipient null, an
// answer goes to zhangsan, who sent A1, and a modified message keeps lisi.
TEST_P(compose_window, each_mode_fills_and_locks_the_form_as_it_needs) {
    const std::string today = rt::today().yyyymmdd();
    struct row {
        const char* mode;
        const char* bh;
        const char* title;
        const char* sjr;  // "<null>" for empty
        const char* zt;
        long sfhf;
        texts locked;
        bool deadline_button;
        const char* typing_starts;  // the first field open to typing
    };
    // The answer is opened on the recipient copy A1R, the forward and the modification on the
    // sender copy A1. A new message has an empty number, which leaves the list without a matching
    // row.
    for (const row& r : {row{"send", "", "\"新\"沟通信息", "<null>", "<null>", 1, {}, true, "sjr"},
                         row{"return", "A1", "\"转发\"沟通信息", "<null>", "Fw:盘点", 1, {}, true, "sjr"},
                         row{"renew",
                             "A1R",
                             "\"回复\"沟通信息",
                             "zhangsan",
                             "Re:盘点",
                             0,
                             {"sjr", "zt", "sfhf", "hfqx"},
                             false,
                             "nr"},
                         row{"modify", "A1", "\"修改\"沟通信息", "lisi", "盘点", 1, {"sjr"}, true, "zt"}}) {
        SCOPED_TRACE(r.mode);
        // The checks sit in the body, so a window that never ran would skip them all; the returned
        // flag turns that into a failure.
        ASSERT_TRUE(compose(r.mode, r.bh, [&](w_message_send& w) {
            EXPECT_EQ(w.title(), r.title);
            EXPECT_EQ(w.dw_1.row_count(), 1);
            EXPECT_EQ(w.dw_1.get_item(1, "sjr").string_or("<null>"), r.sjr);
            EXPECT_EQ(w.dw_1.get_item(1, "zt").string_or("<null>"), r.zt);
            EXPECT_EQ(w.dw_1.get_item(1, "sfhf"), rt::value(r.sfhf));
            // A modified message is left out because it shows a stored copy, and A1 is dated
            // 20240105, not today.
            if (std::string(r.mode) != "modify") {
                EXPECT_EQ(w.dw_1.get_item(1, "rq"), rt::value(today));
                EXPECT_EQ(w.dw_1.get_item(1, "at"), rt::value(0L));
                EXPECT_EQ(w.dw_1.get_item(1, "hfzt"), rt::value(0L));
            }
            texts now_locked, navy;
            // The order of these names is the order of both collected lists. They are compared
            // position by position, so the locked fields in the table must be written in this
            // order too.
            for (const char* c : {"sjr", "zt", "nr", "rq", "zrr", "sfhf", "hfqx", "bz"}) {
                if (locked(w, c)) now_locked.push_back(c);
                if (w.dw_1.definition().column(c)->label_color == 0x800000) navy.push_back(c);
            }
            // Every label dark blue but the remark's.
            EXPECT_EQ(navy, (texts{"sjr", "zt", "nr", "rq", "zrr", "sfhf", "hfqx"}));
            EXPECT_EQ(now_locked, r.locked);
            EXPECT_EQ(w.pb_1.visible(), r.deadline_button);
            // The deadline's background follows the reply flag: white while a reply is asked for,
            // grey when it is not, as in the answer mode.
            EXPECT_EQ(w.dw_1.background(1, w.dw_1.column_index("hfqx")), r.sfhf == 1 ? 0xffffff : grey);
            EXPECT_TRUE(w.dw_1.has_focus());
            // The cursor skips locked fields: with the recipient locked it starts on the subject
            // when modifying, and with the subject locked as well it starts on the text when
            // answering.
            EXPECT_EQ(w.dw_1.get_column_name(), r.typing_starts);
        }));
    }
}

TEST_P(compose_window, the_recipient_is_chosen_from_the_users) {
    compose("send", "", [&](w_message_send& w) {
        auto* users = w.dw_1.get_child("sjr");
        ASSERT_NE(users, nullptr);
        // The choices come from the demo database's users, so this count changes when a user is
        // added to the demo.
        EXPECT_EQ(users->row_count(), 5);
        ui.choose(w.dw_1, 1, "sjr", "wangwu");
        EXPECT_EQ(w.dw_1.get_item(1, "sjr"), rt::value("wangwu"));
    });
}

TEST_P(compose_window, an_answer_or_forward_prefixes_the_subject_within_its_width) {
    // "Re:" and 37 letters fill the forty characters exactly. Another "Re:" would make 43, so the
    // last three letters fall off and 34 remain after the two prefixes.
    exec("UPDATE sys_message SET zt = ? WHERE bh = 'A1R'", {"Re:" + std::string(37, 'x')});
    compose("renew", "A1R", [&](w_message_send& w) {
        // A subject that was itself an answer gets another "Re:", cut to the
        // forty characters the column holds.
        EXPECT_EQ(w.dw_1.get_item(1, "zt"), rt::value("Re:Re:" + std::string(34, 'x')));
        EXPECT_EQ(w.dw_1.get_item(1, "nr"), rt::value("Re:内容"));
    });
}

TEST_P(compose_window, a_message_gone_meanwhile_closes_the_window_at_once) {
    for (const char* mode : {"renew", "return"}) {
        SCOPED_TRACE(mode);
        // The list is read before the rows are deleted, so its current row still names A1R when
        // the window looks for the message.
        list_window* list = list_on("A1R");
        exec("DELETE FROM sys_message");
        gs_parm = mode;
        // No modal handler runs: the window closes during its opening.
        EXPECT_EQ(ui::open_with_parm("w_message_send", &list->dw_1, list), 1);
        EXPECT_EQ(ui::find_window("w_message_send"), nullptr);
        // The delete removed both copies, so the next mode needs the message stored again to have
        // a row to open on.
        store_message("A1", {.sfhf = 1L});
    }
    // The window goes without telling the user anything: no message box was shown in either mode.
    EXPECT_TRUE(ui.messages().empty());
}

TEST_P(compose_window, the_reply_flag_is_judged_by_its_value_before_the_click) {
    compose("send", "", [&](w_message_send& w) {
        // The deadline is typed first so that its emptying can be seen. The flag starts at 1, and
        // choosing 否 leaves an empty string in the column, not a null.
        ui.type_cell(w.dw_1, 1, "hfqx", "20991231");
        ui.choose(w.dw_1, 1, "sfhf", "否");
        EXPECT_EQ(w.dw_1.get_item(1, "hfqx"), rt::value(""));
        EXPECT_FALSE(w.pb_1.visible());
        EXPECT_TRUE(locked(w, "hfqx"));
        EXPECT_EQ(w.dw_1.background(1, w.dw_1.column_index("hfqx")), grey);
        ui.choose(w.dw_1, 1, "sfhf", "是");
        EXPECT_TRUE(w.pb_1.visible());
        EXPECT_FALSE(locked(w, "hfqx"));
        ui.type_cell(w.dw_1, 1, "hfqx", "20991231");
        // A click on the flag while it says 是 empties the deadline again.
        ui.click_cell(w.dw_1, 1, "sfhf");
        EXPECT_EQ(w.dw_1.get_item(1, "hfqx"), rt::value(""));
        EXPECT_FALSE(w.pb_1.visible());
        // By keys, as by clicks: the arrows go from one answer to the other.
        ui.choose(w.dw_1, 1, "sfhf", "否");
        // Arrow keys act on the focused column, so the presses below mean nothing unless the flag
        // has the focus; the test stops here if it has not.
        ASSERT_EQ(w.dw_1.get_column_name(), "sfhf");
        ui.press_key(ui::key::left);
        EXPECT_EQ(w.dw_1.get_item(1, "sfhf"), rt::value(1L));
        EXPECT_TRUE(w.pb_1.visible());
        EXPECT_FALSE(locked(w, "hfqx"));
        ui.press_key(ui::key::right);
        EXPECT_EQ(w.dw_1.get_item(1, "sfhf"), rt::value(0L));
        EXPECT_FALSE(w.pb_1.visible());
        EXPECT_TRUE(locked(w, "hfqx"));
    });
    // An answer's flag is locked: clicking it changes nothing.
    compose("renew", "A1R", [&](w_message_send& w) {
        // The flag is already 0 in an answer. Were the click judged by that value despite the
        // lock, the deadline button would appear.
        ui.click_cell(w.dw_1, 1, "sfhf");
        EXPECT_FALSE(w.pb_1.visible());
        EXPECT_EQ(w.dw_1.get_item(1, "sfhf"), rt::value(0L));
    });
}

TEST_P(compose_window, the_date_buttons_fill_their_column_from_the_calendar) {
    compose("send", "", [&](w_message_send& w) {
        EXPECT_FALSE(w.ole_1.visible());
        // Both buttons share one calendar. The button pressed last decides which column a picked
        // day goes to: pb_2 fills the message date, pb_1 the deadline.
        ui.click(w.pb_2);
        EXPECT_TRUE(w.ole_1.visible());
        EXPECT_EQ(w.ole_1.value(), rt::today());
        ui.click_calendar(w.ole_1, {2024, 3, 15});
        EXPECT_FALSE(w.ole_1.visible());
        // The column stores eight digits without separators; the dashes belong to the display
        // alone.
        EXPECT_EQ(w.dw_1.get_item(1, "rq"), rt::value("20240315"));
        EXPECT_EQ(w.dw_1.display_text(1, w.dw_1.column_index("rq")), "2024-03-15");
        ui.click(w.pb_1);
        ui.click_calendar(w.ole_1, {2024, 4, 1});
        EXPECT_EQ(w.dw_1.get_item(1, "hfqx"), rt::value("20240401"));
        // A click elsewhere hides the calendar without writing.
        ui.click(w.pb_1);
        // Two ways of clicking elsewhere are tried, the window's own surface and a cell of the
        // form, each with the calendar opened by a different button.
        ui.click_window(w);
        EXPECT_FALSE(w.ole_1.visible());
        ui.click(w.pb_2);
        ui.click_cell(w.dw_1, 1, "nr");
        EXPECT_FALSE(w.ole_1.visible());
        // Still the day picked earlier, so neither dismissal wrote to the deadline.
        EXPECT_EQ(w.dw_1.get_item(1, "hfqx"), rt::value("20240401"));
    });
}

TEST_P(compose_window, cancel_and_esc_leave_without_a_save) {
    for (bool esc : {false, true}) {
        compose("send", "", [&](w_message_send& w) {
            // The form is filled in completely, so an empty field cannot be the reason that
            // nothing is saved.
            fill(w, "lisi", "补货", "内容", "张三", "20991231");
            if (esc)
                ui.press_key(ui::key::escape);
            else
                ui.click(w.cb_cancel);
            EXPECT_FALSE(w.is_open());
        });
    }
    // These two are the copies A1 and A1R from the setup; a saved message would have raised the
    // count.
    EXPECT_EQ(count("sys_message"), 2);
}

INSTANTIATE_TEST_SUITE_P(sqlite, compose_window, testing::Values(backend::sqlite), dbtest::engine_name);

}  // namespace
}  // namespace message_test
