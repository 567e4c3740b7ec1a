// Messages on the Qt front end (QT_QPA_PLATFORM=offscreen): tavrel started on
// the demo database, 李四 (lisi) signing in through the login dialog, the
// pop-up of his unread messages coming up over the main window, the message
// that asks for a reply answered through the compose window and the other
// acknowledged, and the overdue list after it; then the sender's mailbox, opened from the menu, shows the
// message answered in its outbox, its folders told apart by their pictures.
// Screenshots of the pop-up, the compose window and the mailbox are left in
// the build folder.
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>
#include <set>

#include "modules/message/uo_message.hpp"
#include "modules/message/w_message.hpp"
#include "modules/message/w_message_bill.hpp"
#include "modules/message/w_message_popup.hpp"
#include "modules/message/w_message_send.hpp"
#include "tests/support/qt_site.hpp"

// Fontconfig keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace {

namespace ui = rt::ui;

class message_road_qt : public qt_site::test {};

TEST_F(message_road_qt, b_answers_in_the_pop_up_and_a_sees_the_answer_in_the_outbox) {
    driver->set_picture_folder(TAVREL_PROGRAM_DIR "/pictures");
    std::string answered;
    bool acknowledged = false;
    // The pop-up comes up as soon as the main window shows: the steps wait
    // for each window in turn while the sign-in is still under way.
    qt_site::when(
        [&] { return shown<w_message_popup>() != nullptr; },
        [&] {
            auto* popup = shown<w_message_popup>();
            EXPECT_EQ(popup->dw_1.row_count(), 2);
            if (!popup->cb_renew.visible()) click(popup->cb_next);
            ASSERT_TRUE(popup->cb_renew.visible());
            EXPECT_FALSE(popup->cb_read.visible());
            answered = popup->dw_1.get_item(popup->dw_1.get_row(), "obh").string_or("");
            QTest::qWait(50);
            qt_site::save_screenshot(w(*popup), "message", "message_popup.png");
            qt_site::when(
                [&] { return shown<w_message_send>() != nullptr; },
                [&] {
                    auto* send = shown<w_message_send>();
                    EXPECT_EQ(send->title(), "\"回复\"沟通信息");
                    auto* zrr = qobject_cast<QLineEdit*>(field(send->dw_1, "zrr"));
                    ASSERT_NE(zrr, nullptr);
                    QTest::mouseClick(zrr, Qt::LeftButton);
                    commit_text(zrr, "李四");
                    auto* nr = qobject_cast<QLineEdit*>(field(send->dw_1, "nr"));
                    ASSERT_NE(nr, nullptr);
                    QTest::mouseClick(nr, Qt::LeftButton);
                    nr->end(false);
                    commit_text(nr, " 收到，周六安排两人。");
                    // What the field shows is what the form holds, typing on after the
                    // input method's commit too.
                    QTest::keyClicks(nr, "ok");
                    EXPECT_EQ(
                        nr->text(),
                        QString::fromUtf8("Re:本周六晚闭店后盘点，请安排两名店员。 收到，周六安排两人。ok"));
                    EXPECT_EQ(nr->text().toStdString(), send->dw_1.get_text());
                    QTest::qWait(50);
                    qt_site::save_screenshot(w(*send), "message", "message_reply.png");
                    // The pop-up reads its list again once the answer is sent: one left.
                    qt_site::when(
                        [&] {
                            auto* again = shown<w_message_popup>();
                            return again && !ui::find_window<w_message_send>() &&
                                   again->dw_1.row_count() == 1;
                        },
                        [&] {
                            auto* again = shown<w_message_popup>();
                            EXPECT_TRUE(again->cb_read.visible());
                            click(again->cb_read);
                            acknowledged = true;
                        });
                    click(send->cb_send);
                });
            click(popup->cb_renew);
        });
    // Then the overdue list: 李四 asked 赵六 for a count that is late.
    bool overdue_shown = false;
    qt_site::when([&] { return shown<w_message_bill>() != nullptr && !shown<w_message_popup>(); },
                  [&] {
                      auto* bill = shown<w_message_bill>();
                      overdue_shown = bill->dw_1.row_count() > 0;
                      click(bill->cb_cancel);
                  });
    tavrel app;
    auto* main = log_in(app, "lisi", then::leave_messages);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(acknowledged);
    EXPECT_TRUE(overdue_shown);
    EXPECT_EQ(ui::find_window("w_message_popup"), nullptr);
    ASSERT_FALSE(answered.empty());
    EXPECT_EQ(first_value("SELECT COUNT(*) FROM sys_message WHERE hfzt = 1 AND (bh = '" + answered +
                          "' OR obh = '" + answered + "')"),
              rt::value(2L));
    EXPECT_EQ(
        first_value(
            "SELECT COUNT(*) FROM sys_message WHERE fjr = 'lisi' AND nr LIKE '%收到，周六安排两人。ok'"),
        rt::value(2L));

    // On the sender's computer: his outbox shows the message answered.
    gs_username = "zhangsan";
    bool looked = false;
    qt_site::when([&] { return shown<w_message>() != nullptr; },
                  [&] {
                      auto* mailbox = shown<w_message>();
                      auto* folders = qobject_cast<QListWidget*>(w(mailbox->plb_1));
                      ASSERT_NE(folders, nullptr);
                      ASSERT_EQ(folders->count(), 2);
                      for (int i = 0; i < 2; ++i) EXPECT_FALSE(folders->item(i)->icon().isNull()) << i;
                      EXPECT_EQ(folders->iconSize(), QSize(65, 24));
                      QTest::mouseClick(folders->viewport(), Qt::LeftButton, {},
                                        folders->visualItemRect(folders->item(1)).center());
                      EXPECT_EQ(mailbox->plb_1.selected_index(), 2);
                      const long row = mailbox->dw_1.find(
                          [&](const rt::dw::row_view& r) { return r.get("bh") == rt::value(answered); }, 1,
                          mailbox->dw_1.row_count());
                      ASSERT_GT(row, 0);
                      EXPECT_EQ(mailbox->dw_1.display_text(row, mailbox->dw_1.column_index("hfzt")),
                                "已回复");
                      QTest::qWait(50);
                      qt_site::save_screenshot(w(*mailbox), "message", "message_mailbox.png");
                      looked = true;
                      w(*mailbox)->close();
                  });
    open_menu_item(*main, "我的沟通信息");
    EXPECT_TRUE(looked);
}

// The administrator, past the messages that wait for him at sign-in, finds
// copies on the message page and looks at the overdue list, both from the
// main window's menu.
TEST_F(message_road_qt, the_page_finds_copies_and_the_overdue_list_shows_every_users) {
    tavrel app;
    auto* main = log_in(app, "admin");
    ASSERT_NE(main, nullptr);
    auto* page = dynamic_cast<uo_message*>(open_menu_item(*main, "内部消息"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->dw_1.row_count(), 0);
    auto* sender = qobject_cast<QLineEdit*>(w(page->sle_4));
    ASSERT_NE(sender, nullptr);
    QTest::mouseClick(sender, Qt::LeftButton);
    QTest::keyClicks(sender, "zhang");
    click(page->cb_query);
    // zhangsan's four messages, each as its two copies.
    EXPECT_EQ(page->dw_1.row_count(), 8);
    EXPECT_EQ(grid(page->dw_1)->model()->rowCount(), 8);
    QTest::qWait(50);
    qt_site::save_screenshot(w(*main), "message", "message_page.png");

    bool looked = false;
    qt_site::when([&] { return shown<w_message_bill>() != nullptr; },
                  [&] {
                      auto* bill = shown<w_message_bill>();
                      // 王五's and 李四's to 赵六, the administrator's to 张三.
                      std::multiset<std::string> to;
                      for (long r = 1; r <= bill->dw_1.row_count(); ++r)
                          to.insert(bill->dw_1.get_item(r, "sjr").string_or(""));
                      EXPECT_EQ(to, (std::multiset<std::string>{"zhangsan", "zhaoliu", "zhaoliu"}));
                      QTest::qWait(50);
                      qt_site::save_screenshot(w(*bill), "message", "message_bill.png");
                      looked = true;
                      click(bill->cb_cancel);
                  });
    open_menu_item(*main, "沟通信息报警");
    EXPECT_TRUE(looked);
}

}  // namespace
