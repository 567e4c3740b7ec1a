// The gift transfer-out page on the Qt front end (QT_QPA_PLATFORM=offscreen):
// tavrel started on the demo database, store 001's manager opens "赠品调出"
// from the menu, types a goods number in small letters and queries (the
// demo's document with its two gifts), adds a document from the toolbar
// (receiving store, one cup scanned, OK: the folder dialog, the success box,
// No to printing), finds it listed and current with its line, and views it
// with a double click. Screenshots of the page and of the viewed document
// are left in the build folder.
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>
#include <filesystem>

#include "modules/giftdesk/transfer/uo_giftdesk_zpdc.hpp"
#include "modules/giftdesk/transfer/w_giftdesk_zpdc.hpp"
#include "runtime/ui/input.hpp"
#include "tests/support/qt_site.hpp"

// (The program's leak suppressions are in zpdc_road_qt_test.cpp.)

namespace {

namespace fs = std::filesystem;
namespace ui = rt::ui;
using rt::value;

class zpdc_page_qt : public qt_site::test {};

TEST_F(zpdc_page_qt, a_gift_transfer_added_from_the_page_is_listed_and_viewed_with_its_line) {
    driver->set_picture_folder(TAVREL_PROGRAM_DIR "/pictures");
    install_tools();
    fs::copy_file(std::string(TAVREL_PROGRAM_DIR) + "/zp.db", folder + "/zp.db");
    const std::string picked = folder + "/picked";
    fs::create_directories(picked);
    tavrel app;
    auto* main = log_in(app);
    ASSERT_NE(main, nullptr);

    auto* page = dynamic_cast<uo_giftdesk_zpdc*>(open_menu_item(*main, "赠品调出"));
    ASSERT_NE(page, nullptr);
    QTest::qWait(50);
    EXPECT_EQ(page->dw_1.row_count(), 0);

    auto* goods = qobject_cast<QLineEdit*>(w(page->sle_3));
    ASSERT_NE(goods, nullptr);
    QTest::mouseClick(goods, Qt::LeftButton);
    QTest::keyClicks(goods, "z1");
    EXPECT_EQ(goods->text(), QString("Z1"));
    click(page->cb_query);
    ASSERT_EQ(page->dw_1.row_count(), 1);
    EXPECT_EQ(page->dw_2.row_count(), 2);

    bool folder_answered = false;
    std::vector<QString> boxes;
    int step = 0;
    auto add = [&](w_giftdesk_zpdc* win, QWidget* wid) {
        switch (step++) {
            case 0:
                EXPECT_EQ(wid->windowTitle(), QString::fromUtf8("\"添加\"赠品调出单据"));
                ui::input::click_cell(win->dw_1, 1, "drck");
                ui::input::choose(win->dw_1, "岚川服饰二店");
                break;
            case 1:
                scan(win->sle_1, "ZP0001");
                EXPECT_EQ(win->dw_2.row_count(), 1);
                // The folder dialog and the boxes come up inside OK's click.
                qt_site::answer_file_dialog(picked, [&](QFileDialog*) { folder_answered = true; });
                qt_site::answer_boxes(2, boxes, [](QMessageBox& box) {
                    return qt_site::button_in_role(box, QMessageBox::NoRole);
                });
                click(win->cb_yes);
                break;
            case 2:
                EXPECT_EQ(win->dw_2.row_count(), 0);  // saved: a fresh document
                click(win->cb_cancel);
                break;
            default:
                if (step < 60) break;
                ADD_FAILURE() << "the gift transfer window stayed open";
                click(win->cb_cancel);
                break;
        }
    };
    while_shown<w_giftdesk_zpdc>(qt_site::box_shown, add, [&] { click(page->p_add); });
    EXPECT_GE(step, 3);
    EXPECT_TRUE(folder_answered);
    const std::string number = "00000101000002";
    EXPECT_EQ(boxes, (std::vector<QString>{
                         QString::fromStdString("调出文件保存成功!" + picked + "/001ZP002" + number + ".cdb"),
                         QString::fromUtf8("是否打印调拔单据???")}));

    // Read again under the query: the new document is current, its cup in
    // the pane, on the screen as in the model.
    ASSERT_EQ(page->dw_1.row_count(), 2);
    EXPECT_EQ(page->dw_1.get_row(), 2);
    EXPECT_EQ(page->dw_1.get_item(2, "dcbh"), value(number));
    ASSERT_EQ(page->dw_2.row_count(), 1);
    EXPECT_EQ(page->dw_2.get_item(1, "barcode"), value("ZP0001"));
    QTest::qWait(50);
    ASSERT_NE(grid(page->dw_1), nullptr);
    EXPECT_EQ(grid(page->dw_1)->model()->rowCount(), 2);
    ASSERT_NE(grid(page->dw_2), nullptr);
    EXPECT_EQ(grid(page->dw_2)->model()->rowCount(), 1);
    qt_site::save_screenshot(w(*main), "giftdesk", "uo_giftdesk_zpdc.png");

    // A double click on it views it with its line; Esc leaves.
    int seen = 0;
    auto see = [&](w_giftdesk_zpdc* win, QWidget* wid) {
        if (seen++ == 0) {
            EXPECT_EQ(wid->windowTitle(), QString::fromUtf8("\"查看\"赠品调出单据"));
            EXPECT_EQ(win->dw_1.get_item(1, "dcbh"), value(number));
            EXPECT_EQ(win->dw_2.row_count(), 1);
            QTest::qWait(50);
            qt_site::save_screenshot(wid, "giftdesk", "uo_giftdesk_zpdc_see.png");
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : wid, Qt::Key_Escape);
        } else if (seen > 60) {
            ADD_FAILURE() << "the viewed document stayed open";
            click(win->cb_cancel);
        }
    };
    QTableView* list = grid(page->dw_1);
    while_shown<w_giftdesk_zpdc>(qt_site::box_shown, see, [&] {
        const QRect cell = list->visualRect(list->model()->index(1, 0));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    });
    EXPECT_GE(seen, 1);
    EXPECT_EQ(ui::find_window<w_giftdesk_zpdc>(), nullptr);
    app.close();
}

}  // namespace
