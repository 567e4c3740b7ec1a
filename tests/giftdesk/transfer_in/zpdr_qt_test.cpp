// Gift transfers in on the Qt front end (QT_QPA_PLATFORM=offscreen): tavrel
// started on the demo database (store 001), its manager opens "赠品调入" from
// the menu, picks store 002's gift transfer file in the file dialog of the
// import picture, queries the page (the new transfer in with its lines below)
// and then the query window from the menu, typing a goods number and
// pressing Enter on the search, and leaves it with Esc. Screenshots of the
// page and the query window are left in the build folder.
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>

#include "modules/giftdesk/transfer_in/uo_giftdesk_zpdr.hpp"
#include "modules/giftdesk/transfer_in/w_zpdrdc_query.hpp"
#include "tests/support/exchange_fixture.hpp"
#include "tests/support/qt_site.hpp"

// Fontconfig keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace {

namespace ui = rt::ui;
namespace fs = std::filesystem;

class zpdr_qt : public qt_site::test {
  protected:
    // Store 002's gift transfer out to 001: two bags (001 holds them) and an
    // umbrella (001 lacks it; the file carries 002's row).
    std::string gift_file() {
        fs::create_directories(folder + "/received");
        const std::string file = xch::sent_file(
            folder + "/received", "002ZP00100000201000007.cdb",
            {"INSERT INTO kc_zpdc (dcbh, dcck, drck, amount, riqi, jsr, pos, shy, bz) VALUES "
             "('00000201000007', "
             "'002', '001', 3, '20260101', '李四', '01', '赵六', '补赠品')",
             "INSERT INTO kc_zpdcmx (mxbh, barcode, sphh, name, size, unit, price, nsprice, amount, dcbh, "
             "ckdm, riqi) "
             "VALUES ('00000201000011', 'ZP0002', 'Z1002', '帆布包', '大号', '个', 12, 29, 2, "
             "'00000201000007', "
             "'002', '20260101')",
             "INSERT INTO kc_zpdcmx (mxbh, barcode, sphh, name, size, unit, price, nsprice, amount, dcbh, "
             "ckdm, riqi) "
             "VALUES ('00000201000012', 'ZP0004', 'Z3001', '雨伞', '折叠', '把', 15, 35, 1, "
             "'00000201000007', "
             "'002', '20260101')",
             "INSERT INTO kc_zpxx (spbh, ckdm, barcode, sphh, name, size, unit, price, nsprice, kcsl, jfed) "
             "VALUES "
             "('00000201000002', '002', 'ZP0004', 'Z3001', '雨伞', '折叠', '把', 15, 35, 8, 180)"},
            "zp.db");
        // Signed by store 002, whose key head office registered and sent down.
        test_keys::sign(file, folder + "/002-keys", services::signed_kind::gift_transfer);
        register_store_key("002", folder + "/002-keys");
        return file;
    }
};

TEST_F(zpdr_qt, a_gift_file_picked_in_the_dialog_is_queried_on_the_page_and_in_the_query_window) {
    driver->set_picture_folder(TAVREL_PROGRAM_DIR "/pictures");
    install_tools();
    const std::string file = gift_file();
    tavrel app;
    auto* main = log_in(app);
    ASSERT_NE(main, nullptr);

    auto* page = dynamic_cast<uo_giftdesk_zpdr*>(open_menu_item(*main, "赠品调入"));
    ASSERT_NE(page, nullptr);
    QTest::qWait(50);
    EXPECT_EQ(page->dw_1.row_count(), 0);

    QTimer import_timer;
    std::vector<std::function<void()>> steps = {
        [&] {
            qt_site::answer_file_dialog(file, [](QFileDialog* dialog) {
                EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("选择要导入的数据文件"));
            });
        },
        [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), QString::fromUtf8("导入成功!!!"));
            box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->accept();
        },
    };
    std::size_t shown = 0;
    play(
        import_timer,
        [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible()) return false;
            bool ready = shown == 0 ? qobject_cast<QFileDialog*>(modal) != nullptr
                                    : qobject_cast<QMessageBox*>(modal) != nullptr;
            if (ready) ++shown;
            return ready;
        },
        steps);
    click(page->p_add);
    import_timer.stop();
    EXPECT_EQ(shown, 2u);
    EXPECT_EQ(first_value("SELECT kcsl FROM kc_zpxx WHERE ckdm = '001' AND barcode = 'ZP0002'").decimal_or(0),
              rt::decimal(27));
    EXPECT_EQ(first_value("SELECT kcsl FROM kc_zpxx WHERE ckdm = '001' AND barcode = 'ZP0004'").decimal_or(0),
              rt::decimal(1));

    // The sending store chosen in the bar, the query button pressed: the new
    // transfer in, its lines below.
    EXPECT_EQ(page->dw_1.row_count(), 0);
    auto* stores = qobject_cast<QComboBox*>(w(page->ddlb_2));
    ASSERT_NE(stores, nullptr);
    const int i = stores->findText("002");
    ASSERT_GE(i, 0);
    stores->setCurrentIndex(i);
    Q_EMIT stores->activated(i);
    EXPECT_EQ(page->ddlb_2.text(), "002");
    click(page->cb_query);
    ASSERT_EQ(page->dw_1.row_count(), 2);  // the demo's and the new one
    QTest::qWait(50);
    auto* list = grid(page->dw_1);
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(1, 0)).center());
    EXPECT_EQ(page->dw_1.get_row(), 2);
    EXPECT_EQ(page->dw_2.row_count(), 2);
    QTest::qWait(50);
    qt_site::save_screenshot(w(*main), "giftdesk", "uo_giftdesk_zpdr.png");

    // The query window: a goods number typed, Enter on the search button,
    // the screenshot, Esc.
    int step = 0;
    long found = -1;
    auto tick = [&](w_zpdrdc_query* q, QWidget* wid) {
        switch (step++) {
            case 0:
                EXPECT_EQ(wid->windowTitle(), QString::fromUtf8("赠品调入调出查询"));
                QTest::mouseClick(w(q->sle_2), Qt::LeftButton);
                QTest::keyClicks(w(q->sle_2), "Z1002");
                QTest::keyClick(w(q->sle_2), Qt::Key_Tab);
                break;
            case 1:
                EXPECT_TRUE(qt_site::keyboard_on(w(q->cb_query)));
                QTest::keyClick(w(q->cb_query), Qt::Key_Space);
                found = q->dw_1.row_count();
                break;
            case 2:
                QTest::qWait(50);
                qt_site::save_screenshot(wid, "giftdesk", "w_zpdrdc_query.png");
                break;
            case 3: {
                QWidget* focus = QApplication::focusWidget();
                QTest::keyClick(focus ? focus : wid, Qt::Key_Escape);
                break;
            }
            default:
                if (step < 40) break;
                ADD_FAILURE() << "the query window stayed open";
                click(q->pb_cancel);
                break;
        }
    };
    while_shown<w_zpdrdc_query>(qt_site::box_shown, tick, [&] { open_menu_item(*main, "赠品调入调出查询"); });
    EXPECT_GE(step, 4);
    EXPECT_EQ(found, 1);
    app.close();
}

}  // namespace
