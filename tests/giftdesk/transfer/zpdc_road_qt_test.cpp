// A gift transfer out on the Qt front end (QT_QPA_PLATFORM=offscreen): tavrel
// started on the demo database, store 001's manager opens "赠品调出单据" from
// the menu, picks the receiving store, scans two gifts, types a third by its
// goods number into a new line with its quantity, and presses OK: the folder
// dialog is answered with a folder, the success box and Yes to the print
// question (two slips on the port); the window then holds a fresh document
// and Esc leaves it. The stock has gone down by the pieces sent. Screenshots
// of the filled and the fresh window are left in the build folder.
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>
#include <filesystem>

#include "modules/giftdesk/transfer/w_giftdesk_zpdc.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/input.hpp"
#include "tests/support/qt_site.hpp"

// Fontconfig keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace {

namespace fs = std::filesystem;
namespace ui = rt::ui;
using rt::value;

class zpdc_road_qt : public qt_site::test {
  protected:
    // A click on a grid's cell, and its editor.
    QLineEdit* edit_cell(ui::datawindow_control& dw, int row, int section) {
        QTableView* view = grid(dw);
        if (!view) return nullptr;
        const QModelIndex at = view->model()->index(row - 1, section);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
        return qobject_cast<QLineEdit*>(view->indexWidget(at));
    }
};

TEST_F(zpdc_road_qt, a_clerk_sends_three_gifts_to_the_second_store) {
    driver->set_picture_folder(TAVREL_PROGRAM_DIR "/pictures");
    install_tools();
    fs::copy_file(std::string(TAVREL_PROGRAM_DIR) + "/zp.db", folder + "/zp.db");
    const std::string picked = folder + "/picked", port = folder + "/lpt1";
    fs::create_directories(picked);
    tavrel app;
    auto* main = log_in(app);
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(
        sqlca.execute("INSERT INTO sys_option (name, xm01, xm02) VALUES (?, ?, ?)", {"直接打印", "1", port}),
        0);
    ASSERT_EQ(sqlca.commit(), 0);

    bool folder_answered = false;
    std::vector<QString> boxes;

    int step = 0;
    auto tick = [&](w_giftdesk_zpdc* win, QWidget* wid) {
        switch (step++) {
            case 0:
                EXPECT_EQ(wid->windowTitle(), QString::fromUtf8("\"添加\"赠品调出单据"));
                ui::input::click_cell(win->dw_1, 1, "drck");
                ui::input::choose(win->dw_1, "岚川服饰二店");
                EXPECT_EQ(win->dw_1.get_item(1, "drck"), value("002"));
                break;
            case 1:
                scan(win->sle_1, "ZP0001");
                scan(win->sle_1, "ZP0002");
                EXPECT_EQ(win->dw_2.row_count(), 2);
                click(win->cb_add);
                break;
            case 2: {
                QLineEdit* code = edit_cell(win->dw_2, 3, 1);
                if (!code) {
                    ADD_FAILURE() << "no goods number cell to type into";
                    click(win->cb_cancel);
                    break;
                }
                QTest::keyClicks(code, "Z2001");
                QTest::keyClick(code, Qt::Key_Return);
                break;
            }
            case 3: {
                EXPECT_EQ(win->dw_2.get_item(3, "barcode"), value("ZP0003"));
                QLineEdit* pieces = edit_cell(win->dw_2, 3, 5);
                if (!pieces) {
                    ADD_FAILURE() << "no quantity cell to type into";
                    click(win->cb_cancel);
                    break;
                }
                QTest::keyClicks(pieces, "3");
                QTest::keyClick(pieces, Qt::Key_Return);
                break;
            }
            case 4:
                QTest::mouseClick(w(win->sle_1), Qt::LeftButton);  // the grid hands its total to the header
                EXPECT_EQ(win->dw_1.get_item(1, "amount").decimal_or(0), rt::decimal(5));
                QTest::qWait(50);
                qt_site::save_screenshot(wid, "giftdesk", "w_giftdesk_zpdc.png");
                // The dialog and the boxes come up inside OK's click.
                qt_site::answer_file_dialog(picked, [&](QFileDialog* dialog) {
                    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("选择文件夹"));
                    folder_answered = true;
                });
                qt_site::answer_boxes(2, boxes, [](QMessageBox& box) {
                    return qt_site::button_in_role(box, QMessageBox::YesRole);
                });
                click(win->cb_yes);
                break;
            case 5:
                EXPECT_EQ(win->dw_2.row_count(), 0);  // saved: a fresh document
                EXPECT_TRUE(win->dw_1.get_item(1, "drck").is_null());
                QTest::qWait(50);
                qt_site::save_screenshot(wid, "giftdesk", "w_giftdesk_zpdc_saved.png");
                break;
            case 6: {
                QWidget* focus = QApplication::focusWidget();
                QTest::keyClick(focus ? focus : wid, Qt::Key_Escape);
                break;
            }
            default:
                if (step < 60) break;
                ADD_FAILURE() << "the gift transfer window stayed open";
                click(win->cb_cancel);
                break;
        }
    };
    while_shown<w_giftdesk_zpdc>(qt_site::box_shown, tick, [&] { open_menu_item(*main, "赠品调出单据"); });
    EXPECT_GE(step, 7);
    EXPECT_TRUE(folder_answered);
    const std::string file = picked + "/001ZP00200000101000002.cdb";
    EXPECT_EQ(boxes, (std::vector<QString>{QString::fromStdString("调出文件保存成功!" + file),
                                           QString::fromUtf8("是否打印调拔单据???")}));
    EXPECT_TRUE(fs::exists(file));
    for (const auto& [barcode, left] :
         {std::pair{"ZP0001", 39}, std::pair{"ZP0002", 24}, std::pair{"ZP0003", 117}})
        EXPECT_EQ(first_value(std::string("SELECT kcsl FROM kc_zpxx WHERE ckdm = '001' AND barcode = '") +
                              barcode + "'")
                      .decimal_or(0),
                  rt::decimal(left))
            << barcode;
    const std::string slips = rt::from_gbk(rt::read_file(port).value_or("")).value_or("");
    const std::string route = "调拔：001 店 至 002 店";
    EXPECT_NE(slips.find(route), std::string::npos);
    EXPECT_NE(slips.rfind(route), slips.find(route));
    app.close();
}

}  // namespace
