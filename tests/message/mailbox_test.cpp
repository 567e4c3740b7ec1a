// The mailbox: each user's two folders (the inbox by the recipient copies,
// acknowledged or not, the outbox by the sender copies only), names stored in
// another case, the hidden name column of each folder, the buttons following
// the list, viewing and forwarding the current message, a new message not
// shown until the outbox is read again, and the export.
#include <gtest/gtest.h>

#include <filesystem>

#include "modules/message/w_message.hpp"
#include "modules/message/w_message_display.hpp"
#include "runtime/ui/keys.hpp"
#include "tests/message/message_site.hpp"

namespace message_test {
namespace {

// Signs in as different users and works the mailbox against four stored messages. The bodies
// passed to with_mailbox() run while the window is open; those that view or forward register a
// handler for the inner window before the click that opens it. Expected lists are copy numbers,
// where a trailing R marks the recipient copy, so one message can show under different numbers in
// the two folders. Checks on stored rows or written files come after the mailbox has closed.
class mailbox : public site {
  protected:
    // The four messages cover a plain one, one with names in mixed case, one that zhangsan sends
    // to himself, and one to lisi from a third user. D1R is then marked acknowledged by hand, tag
    // ON and hfzt 1, and must still count as an inbox copy.
    void SetUp() override {
        if (!open_site()) return;
        store_message("A1", {.sjr = "lisi", .fjr = "zhangsan"});
        // Names as they were written: the folders match them whatever the case.
        store_message("B1", {.sjr = "ZhangSan", .fjr = "LISI"});
        store_message("C1", {.sjr = "zhangsan", .fjr = "zhangsan"});
        store_message("D1", {.sjr = "lisi", .fjr = "wangwu"});
        exec("UPDATE sys_message SET tag = 'ON', hfzt = 1 WHERE bh = 'D1R'");
    }

    // The mailbox open while `body` works it.
    void with_mailbox(const std::function<void(w_message&)>& body) {
        // False here means the mailbox never ran and the body's checks were skipped, so it is a
        // failure.
        EXPECT_TRUE(run<w_message>(
            "w_message", [] { ui::open("w_message"); }, body));
    }
    // The copies the list shows, in number order.
    static texts shown(w_message& w) {
        texts out;
        for (long r = 1; r <= w.dw_1.row_count(); ++r) out.push_back(w.dw_1.get_item(r, "bh").string_or(""));
        // Sorting keeps the checks independent of the order in which the list shows its rows.
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_P(mailbox, each_user_sees_the_copies_of_each_folder) {
    struct row {
        const char* user;
        texts inbox, outbox;
    };
    // C1 appears in both of zhangsan's folders, as C1R received and C1 sent. B1 was stored with
    // ZhangSan and LISI yet is found for both lower-case users. ZHAOLIU has no messages, so both
    // folders stay empty.
    for (const row& r : {row{"lisi", {"A1R", "D1R"}, {"B1"}}, row{"zhangsan", {"B1R", "C1R"}, {"A1", "C1"}},
                         row{"ZHAOLIU", {}, {}}}) {
        SCOPED_TRACE(r.user);
        as(r.user);
        with_mailbox([&](w_message& w) {
            EXPECT_EQ(w.plb_1.selected_index(), 1);
            EXPECT_EQ(shown(w), r.inbox);
            ui.select_item(w.plb_1, 2);
            EXPECT_EQ(shown(w), r.outbox);
            // Going back to the inbox shows that switching folders reads the list anew and leaves
            // nothing of the outbox behind.
            ui.select_item(w.plb_1, 1);
            EXPECT_EQ(shown(w), r.inbox);
        });
    }
}

TEST_P(mailbox, the_folders_are_their_pictures_and_hide_the_users_own_name) {
    as("lisi");
    with_mailbox([&](w_message& w) {
        ASSERT_EQ(w.plb_1.total_items(), 2);
        // The text is a single blank, so the picture is what tells the folders apart.
        EXPECT_EQ(w.plb_1.item_text(1), " ");
        EXPECT_EQ(w.plb_1.item_picture(1), "inbox.gif");
        EXPECT_EQ(w.plb_1.item_picture(2), "outbox.gif");
        auto visible = [&](const char* c) { return w.dw_1.definition().column(c)->visible; };
        // In the inbox the recipient is the user himself, so that column is hidden and the sender
        // shown; the outbox swaps the two.
        EXPECT_FALSE(visible("sjr"));
        EXPECT_TRUE(visible("fjr"));
        ui.select_item(w.plb_1, 2);
        EXPECT_TRUE(visible("sjr"));
        EXPECT_FALSE(visible("fjr"));
        // lisi's outbox holds just B1, so row 1 is certain. It is stored as 20240105, 093000 and
        // 0, and the list turns these into a date, a time and a word.
        EXPECT_EQ(w.dw_1.display_text(1, w.dw_1.column_index("rq")), "2024-01-05");
        EXPECT_EQ(w.dw_1.display_text(1, w.dw_1.column_index("sj")), "09:30:00");
        EXPECT_EQ(w.dw_1.display_text(1, w.dw_1.column_index("hfzt")), "未回复");
    });
}

TEST_P(mailbox, the_buttons_follow_the_list_and_an_empty_list_opens_nothing) {
    as("zhaoliu");
    with_mailbox([&](w_message& w) {
        EXPECT_TRUE(w.cb_send.enabled());
        for (ui::command_button* b : {&w.cb_see, &w.cb_return, &w.cb_excel}) EXPECT_FALSE(b->enabled());
        // Row 0 stands for a double click that hits no row. The mailbox must remain the last
        // window shown, since there is no copy to view.
        ui.double_click_cell(w.dw_1, 0, "zt");
        EXPECT_EQ(ui.windows_shown().back().class_name, "w_message");
    });
    as("lisi");
    with_mailbox([&](w_message& w) {
        for (ui::command_button* b : {&w.cb_see, &w.cb_return, &w.cb_excel, &w.cb_send})
            EXPECT_TRUE(b->enabled());
    });
}

TEST_P(mailbox, viewing_shows_the_current_copy_and_marks_nothing) {
    as("lisi");
    with_mailbox([&](w_message& w) {
        // lisi's inbox holds two copies, A1R and D1R, and their order is not assumed: if A1R is
        // not in row 1 it is in row 2.
        w.dw_1.set_row(w.dw_1.get_item(1, "bh") == rt::value("A1R") ? 1 : 2);
        std::string viewed;
        ui.on_modal("w_message_display", [&](ui::window& v) {
            viewed = dynamic_cast<w_message_display&>(v).iw_bh;
            ui.press_key(ui::key::escape);
        });
        ui.double_click_cell(w.dw_1, w.dw_1.get_row(), "zt");
        EXPECT_EQ(viewed, "A1R");
        // Cleared so that the button's check cannot pass on the number left by the double click;
        // the same handler serves both openings.
        viewed.clear();
        ui.click(w.cb_see);
        EXPECT_EQ(viewed, "A1R");
    });
    // Tag and reply state are joined into one text: N and 0 mean the copy is still unacknowledged,
    // where an acknowledged one would read ON1.
    EXPECT_EQ(query("SELECT tag || hfzt FROM sys_message WHERE bh = 'A1R'"), rt::value("N0"));
}

TEST_P(mailbox, a_forward_and_a_new_message_go_through_the_compose_window) {
    as("lisi");
    with_mailbox([&](w_message& w) {
        ui.select_item(w.plb_1, 2);
        ASSERT_EQ(shown(w), (texts{"B1"}));
        ui.on_modal("w_message_send", [&](ui::window& c) {
            auto& send = dynamic_cast<w_message_send&>(c);
            EXPECT_EQ(send.iw_stat, "return");
            EXPECT_EQ(send.iw_bh, "B1");
            // The empty subject and text are skipped by fill(), so the forward keeps what the
            // window put there itself.
            fill(send, "wangwu", "", "", "李四", "20991231");
            ui.click(send.cb_send);
        });
        ui.click(w.cb_return);
        // Registered again before the second click because this opening expects another mode and
        // fills in a subject and text of its own.
        ui.on_modal("w_message_send", [&](ui::window& c) {
            auto& send = dynamic_cast<w_message_send&>(c);
            EXPECT_EQ(send.iw_stat, "send");
            fill(send, "zhangsan", "新的", "内容", "李四", "20991231");
            ui.click(send.cb_send);
        });
        ui.click(w.cb_send);
        // Shown once the outbox is read again.
        EXPECT_EQ(shown(w), (texts{"B1"}));
        // Choosing the folder that is already selected reads it again. B1, the forward and the new
        // message make three; they are counted because the new numbers are not known beforehand.
        ui.select_item(w.plb_1, 2);
        EXPECT_EQ(w.dw_1.row_count(), 3);
    });
}

TEST_P(mailbox, the_list_is_exported_to_a_workbook) {
    make_folder("mailbox");
    const std::string xlsx = folder + "/inbox.xlsx";
    as("lisi");
    with_mailbox([&](w_message& w) {
        // The answer to the file dialog is set up before the click, since the dialog opens within
        // it.
        ui.expect_file_dialog(xlsx);
        ui.click(w.cb_excel);
    });
    EXPECT_TRUE(std::filesystem::exists(xlsx));
}

// The folders must come out alike on both engines, including the match of names whatever their
// case.
INSTANTIATE_TEST_SUITE_P(engines, mailbox, testing::Values(backend::sqlite, backend::postgresql),
                         dbtest::engine_name);

}  // namespace
}  // namespace message_test
