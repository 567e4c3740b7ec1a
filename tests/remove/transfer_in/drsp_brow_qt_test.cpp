// The transfers-in page on the Qt front end (QT_QPA_PLATFORM=offscreen):
// tavrel started on the demo database (store 001), its manager signed in,
// the page opened from the main window's menu, a goods transfer file from
// store 002 picked in the file dialog from the toolbar's import picture, the
// new document current in the list with its lines in the pane, and a
// screenshot of the main window left in the build folder.
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>

#include "modules/remove/transfer_in/uo_drsp_brow.hpp"
#include "tests/support/exchange_fixture.hpp"
#include "tests/support/qt_site.hpp"

// Fontconfig keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace {

namespace ui = rt::ui;
namespace fs = std::filesystem;

class drsp_brow_qt : public qt_site::test {
  protected:
    // Store 002's second transfer out to 001 (the demo holds the first): jeans (blue, sizes 29 and 30) and a
    // sweater (red, M), compressed as the sender leaves it.
    std::string transfer_file() {
        fs::create_directories(folder + "/received");
        const std::string file = xch::sent_file(
            folder + "/received", "002OUT00100000201000002.cdb",
            {
                "INSERT INTO kc_dcdj (dcbh, dcdh, amount, money, dcrq, jsr, shy, jsdh, pos, bz, jhje) "
                "VALUES "
                "('00000201000002', '002', 3, 917.00, '20260101', '李四', '赵六', '001', '01', '补货', "
                "420.00)",
                "INSERT INTO kc_dcsp (mxbh, dcbh, barcode, sphh, name, unit, brand, amount, money) "
                "VALUES "
                "('00000201000001', '00000201000002', '6901002', 'NZ2001', '直筒牛仔裤', '条', '岚川', "
                "2, "
                "518.00)",
                "INSERT INTO kc_dcsp (mxbh, dcbh, barcode, sphh, name, unit, brand, amount, money) "
                "VALUES "
                "('00000201000002', '00000201000002', '6901003', 'YM3001', '羊毛衫', '件', '岚川', 1, "
                "399.00)",
                "INSERT INTO kc_dcmx (bh, dcbh, mxbh, barcode, color, xh02, xh03) VALUES "
                "('00000201000001', "
                "'00000201000002', '00000201000001', '6901002', '蓝色', 1, 1)",
                "INSERT INTO kc_dcmx (bh, dcbh, mxbh, barcode, color, xh01) VALUES ('00000201000002', "
                "'00000201000002', '00000201000002', '6901003', '红色', 1)",
            });
        // Signed by store 002, whose key head office registered and sent down.
        test_keys::sign(file, folder + "/002-keys", services::signed_kind::transfer);
        register_store_key("002", folder + "/002-keys");
        return file;
    }
};

TEST_F(drsp_brow_qt, a_file_picked_in_the_dialog_becomes_a_document_shown_with_its_lines) {
    install_tools();
    const std::string file = transfer_file();
    tavrel app;
    auto* main = log_in(app);
    ASSERT_NE(main, nullptr);

    auto* page = dynamic_cast<uo_drsp_brow*>(open_menu_item(*main, "商品调入"));
    ASSERT_NE(page, nullptr);
    QTest::qWait(50);
    click(page->cb_query);
    ASSERT_EQ(page->dw_1.row_count(), 1);  // the demo's transfer in

    // The import picture: the file dialog, then the success box.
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

    // The new document stands at the end of the list, current, its lines below.
    ASSERT_EQ(page->dw_1.row_count(), 2);
    EXPECT_EQ(page->dw_1.get_row(), 2);
    EXPECT_EQ(page->dw_1.get_item(2, "drdh").string_or(""), "002");
    ASSERT_EQ(page->dw_2.row_count(), 2);
    EXPECT_EQ(page->dw_2.get_item(1, "sphh").string_or(""), "NZ2001");
    QTest::qWait(50);
    auto* lines = grid(page->dw_2);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->model()->rowCount(), 2);

    qt_site::save_screenshot(w(*main), "remove", "uo_drsp_brow.png");
    app.close();
}

}  // namespace
