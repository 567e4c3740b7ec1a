// A giving on the Qt front end (QT_QPA_PLATFORM=offscreen): tavrel started on
// the demo database, store 001's manager opens "送赠品" from the menu, types
// the member's number (name and phone come up), picks the guide, scans two
// gifts, types a third by its goods number into a new line with two pieces,
// and presses OK: the points window shows the member's card and is confirmed,
// Yes to the slip question prints the slip, and the window closes. The stock
// has gone down by the pieces given. A screenshot of the filled window is
// left in the build folder.
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>

#include "modules/base/main/w_member_jfen.hpp"
#include "modules/giftdesk/giving/w_giftdesk_sale.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/input.hpp"
#include "tests/support/qt_site.hpp"

// Fontconfig keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace {

namespace ui = rt::ui;
using rt::value;

class giving_road_qt : public qt_site::test {
  protected:
    QLineEdit* edit_cell(ui::datawindow_control& dw, int row, int section) {
        QTableView* view = grid(dw);
        if (!view) return nullptr;
        const QModelIndex at = view->model()->index(row - 1, section);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
        QWidget* editor = view->indexWidget(at);
        if (auto* list = qobject_cast<QComboBox*>(editor)) return list->lineEdit();
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) return edit;
        return editor ? editor->findChild<QLineEdit*>() : nullptr;
    }
};

TEST_F(giving_road_qt, a_clerk_gives_three_gifts_to_a_member) {
    const std::string port = folder + "/lpt1";
    tavrel app;
    auto* main = log_in(app);
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(
        sqlca.execute("INSERT INTO sys_option (name, xm01, xm02) VALUES (?, ?, ?)", {"直接打印", "1", port}),
        0);
    ASSERT_EQ(sqlca.commit(), 0);

    // The points window and the slip question come up inside OK's click: a
    // timer of their own answers them.
    std::string card_seen;
    std::vector<QString> boxes;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* points = shown<w_member_jfen>()) {
            card_seen = points->sle_cardno.text();
            click(points->cb_ok);
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        boxes.push_back(box->text());
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == QMessageBox::YesRole || box->buttons().size() == 1) {
                b->click();
                return;
            }
    });

    int step = 0;
    auto tick = [&](w_giftdesk_sale* win, QWidget* wid) {
        switch (step++) {
            case 0: {
                EXPECT_EQ(wid->windowTitle(), QString::fromUtf8("送赠品"));
                QWidget* card = field(win->dw_2, "cardno");
                if (!card) break;
                QTest::mouseClick(card, Qt::LeftButton);
                QTest::keyClicks(card, "M0001");
                QTest::keyClick(card, Qt::Key_Tab);
                break;
            }
            case 1:
                EXPECT_EQ(win->dw_2.get_item(1, "khxm"), value("刘一"));
                EXPECT_EQ(win->dw_2.get_item(1, "lxdh"), value("13800000001"));
                ui::input::click_cell(win->dw_2, 1, "dgy");
                ui::input::choose(win->dw_2, "王五");
                EXPECT_EQ(win->dw_2.get_item(1, "dgy"), value("王五"));
                break;
            case 2:
                scan(win->sle_1, "ZP0001");
                scan(win->sle_1, "ZP0002");
                EXPECT_EQ(win->dw_1.row_count(), 2);
                click(win->cb_add);
                break;
            case 3: {
                QLineEdit* code = edit_cell(win->dw_1, 3, 1);
                if (!code) {
                    QWidget* f = QApplication::focusWidget();
                    ADD_FAILURE() << "no goods number cell to type into; focus on "
                                  << (f ? f->metaObject()->className() : "nothing");
                    click(win->cb_cancel);
                    break;
                }
                QTest::keyClicks(code, "Z2001");
                QTest::keyClick(code, Qt::Key_Return);
                break;
            }
            case 4: {
                EXPECT_EQ(win->dw_1.get_item(3, "barcode"), value("ZP0003"));
                QLineEdit* pieces = edit_cell(win->dw_1, 3, 6);
                if (!pieces) {
                    ADD_FAILURE() << "no quantity cell to type into";
                    click(win->cb_cancel);
                    break;
                }
                QTest::keyClicks(pieces, "2");
                QTest::keyClick(pieces, Qt::Key_Return);
                break;
            }
            case 5:
                QTest::mouseClick(w(win->sle_1), Qt::LeftButton);
                EXPECT_EQ(win->dw_1.get_item(3, "amount").decimal_or(0), rt::decimal(2));
                EXPECT_EQ(win->dw_1.get_item(3, "jfed").decimal_or(0), rt::decimal(100));
                QTest::qWait(50);
                qt_site::save_screenshot(wid, "giftdesk", "w_giftdesk_sale.png");
                answer.start(100);
                click(win->cb_yes);
                answer.stop();
                break;
            default:
                if (step < 60) break;
                ADD_FAILURE() << "the giving window stayed open";
                click(win->cb_cancel);
                break;
        }
    };
    while_shown<w_giftdesk_sale>(qt_site::box_shown, tick, [&] { open_menu_item(*main, "送赠品"); });
    EXPECT_GE(step, 6);
    EXPECT_EQ(card_seen, "C0001");
    EXPECT_EQ(boxes, (std::vector<QString>{QString::fromUtf8("是否打印小票???")}));
    for (const auto& [barcode, left] :
         {std::pair{"ZP0001", 39}, std::pair{"ZP0002", 24}, std::pair{"ZP0003", 118}})
        EXPECT_EQ(first_value(std::string("SELECT kcsl FROM kc_zpxx WHERE ckdm = '001' AND barcode = '") +
                              barcode + "'")
                      .decimal_or(0),
                  rt::decimal(left))
            << barcode;
    EXPECT_EQ(first_value("SELECT COUNT(*) FROM kc_zpzs WHERE cardno = 'M0001' AND dgy = '王五'").long_or(0),
              4);
    const std::string slip = rt::from_gbk(rt::read_file(port).value_or("")).value_or("");
    EXPECT_NE(slip.find("会员卡号:M0001          客户姓名:刘一"), std::string::npos);
    EXPECT_NE(slip.find("货号:Z2001          商品名称:袜子"), std::string::npos);
    app.close();
}

}  // namespace
