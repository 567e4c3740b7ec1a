// The import on the Qt front end (QT_QPA_PLATFORM=offscreen), as head office's
// user works it: "导入销售数据" from the menu, Next, a store's upload added in
// the file dialog, Next and Yes to the question, Enter on the end page. The
// upload carries a day of the store: a transfer out, a pickup note, a sale to
// a member with its line and size row, and the ledger line of the cash.
// Screenshots of the source, list and end pages are left in the build folder
// (tests/hqlink/).
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>

#include "runtime/core/process.hpp"
#include "runtime/db/transaction.hpp"
#include "schema/exchange.hpp"
#include "tests/hqlink/import/import_qt_site.hpp"
#include "tests/hqlink/import/upload_signing.hpp"

namespace {

// Builds signed uploads of store 002 and drives the import wizard with them through real clicks
// and keys, then checks head office's tables. Each test first makes its upload files, logs in and
// lists its steps as lambdas, which a timer plays one by one whenever the wizard stands ready for
// the next. Opening the menu item starts the wizard, and the checks after that call read what the
// finished run left. The counter `shown` is shared between the readiness test and the final check,
// so a step that never came up shows as a wrong count.
class import_qt : public hqlink_test::import_qt_site {
  protected:
    // Store 002's upload of a transfer out to 001, a pickup note and a sale;
    // the `serial`th of its database, in a folder of that serial's from the
    // second on.
    std::string upload(int serial = 1) {
        // The file name is the same for each serial, so a second upload needs a folder of its own
        // or it would overwrite the first: serial 1 goes to "上传 数据", serial 2 to "上传 数据/2".
        const std::string dir = folder + "/上传 数据" + (serial > 1 ? "/" + std::to_string(serial) : "");
        std::filesystem::create_directories(dir);
        const std::string db = dir + "/002_SALE20261217.db";
        std::string error;
        EXPECT_TRUE(schema::make_exchange_template(
            db,
            std::vector<std::string>{"kc_dcdj", "kc_dcsp", "kc_dcmx", "kc_thgl", "xs_sale", "xs_xsmx",
                                     "xs_spmc", "cw_list"},
            error))
            << error;
        rt::db::transaction t;
        t.dbms = "SQLITE";
        t.database = db;
        // Each statement below commits by itself, as nothing commits before the disconnect.
        t.autocommit = true;
        EXPECT_EQ(t.connect(), 0);
        // The rows hang together by their keys: the goods line names its transfer 00000201000070,
        // and the cash line names the sale 00000201000073 in djhm with the same 399. The tests'
        // expected figures come from these amounts: 2 of 6901002 sent out, 1 of 6901003 sold in
        // 红色, 399 taken.
        for (const char* sql :
             {"CREATE TABLE sys_upload (ckdm VARCHAR(30), state INTEGER, scrq VARCHAR(8), scsj VARCHAR(6), "
              "scr "
              "VARCHAR(30), pos VARCHAR(10))",
              "INSERT INTO sys_upload VALUES ('002', 1, '20261217', '190000', '李四', '01')",
              "INSERT INTO pbcattbl (pbt_tnam, pbt_cmnt, pbt_tid) VALUES ('sys_upload', '', 0)",
              "INSERT INTO pbcatcol (pbc_tnam, pbc_cnam, pbc_labl, pbc_cid) VALUES ('sys_upload', 'ckdm', "
              "'', 1)",
              "INSERT INTO kc_dcdj (dcbh, dcdh, amount, dcrq, jsdh) VALUES ('00000201000070', '002', 2, "
              "'20261217', "
              "'001')",
              "INSERT INTO kc_dcsp (mxbh, dcbh, barcode, amount, ckdm, dcrq) VALUES ('00000201000071', "
              "'00000201000070', '6901002', 2, '002', '20261217')",
              "INSERT INTO kc_thgl (thdh, ckdm, amount) VALUES ('00000201000072', '002', 6)",
              "INSERT INTO xs_sale (xsbh, ckdm, xslb, syry, xsrq, ssje, cardno) VALUES ('00000201000073', "
              "'002', "
              "'零售', '李四', '20261217', 399, 'C0003')",
              "INSERT INTO xs_xsmx (mxbh, ckdm, xslb, xsrq, barcode, amount) VALUES ('00000201000074', "
              "'002', '零售', "
              "'20261217', '6901003', 1)",
              "INSERT INTO xs_spmc (mxbh, ckdm, xslb, xsrq, barcode, color, xh01) VALUES ('00000201000075', "
              "'002', "
              "'零售', '20261217', '6901003', '红色', 1)",
              "INSERT INTO cw_list (mxbh, zhbh, name, ywrq, ywlx, djhm, srje, zcje, ckdm) VALUES "
              "('00000201000076', "
              "'ZH001', '现金', '20261217', '销售收款', '00000201000073', 399, 0, '002')"})
            EXPECT_EQ(t.execute(sql), 0) << sql << ": " << t.sqlerrtext;
        // Both serials carry the same ly and differ in xh, so the two files count as first and
        // second of one database; serial 2 alone leaves a gap before it. The first literal is
        // wrapped because both entries of the braced list must have one type.
        for (const std::string& sql :
             {std::string("CREATE TABLE sys_upxh (ly VARCHAR(40), xh INTEGER)"),
              "INSERT INTO sys_upxh VALUES ('002-20261201080000-0a1b2c3d', " + std::to_string(serial) + ")"})
            EXPECT_EQ(t.execute(sql), 0) << sql << ": " << t.sqlerrtext;
        t.disconnect();
        // This leaves the .cdb that is signed and returned below, so it must follow the
        // disconnect, when the rows are in and the database is closed.
        EXPECT_EQ(rt::run_process(std::string(TAVREL_PROGRAM_DIR) + "/dbshrink", {"-q", "-y", db}).exit_code,
                  0);
        std::filesystem::remove(db);
        hqlink_test::sign_as_store(dir + "/002_SALE20261217.cdb", folder + "/store-keys");
        register_store_key("002", folder + "/store-keys");
        return dir + "/002_SALE20261217.cdb";
    }
};

TEST_F(import_qt, the_menu_imports_a_listed_upload) {
    install_tools();
    const std::string file = upload();
    // The stock is read before the import because the checks compare against it. A missing row
    // gives -1 both times, which cannot pass as the expected drop: -1 is not -1 - 2.
    const long before =
        first_value("SELECT kcsl FROM kc_spxx WHERE ckdm = '002' AND barcode = '6901002'").long_or(-1);
    const long sold =
        first_value("SELECT kcsl FROM kc_spxx WHERE ckdm = '002' AND barcode = '6901003'").long_or(-1);
    const long red =
        first_value("SELECT xh01 FROM kc_spmc WHERE ckdm = '002' AND barcode = '6901003' AND color = '红色'")
            .long_or(-1);

    tavrel app;
    auto* main = log_in(app);
    ASSERT_NE(main, nullptr);

    QTimer timer;
    std::vector<std::function<void()>> steps = {
        [&] {
            w_import_data* win = wizard();
            EXPECT_EQ(w(*win)->windowTitle(), QString::fromUtf8("导入销售数据"));
            qt_site::save_screenshot(w(*win), "hqlink", "w_import_data_source.png");
            click(win->cb_next);
        },
        [&] {
            w_import_data* win = wizard();
            // The answer is arranged before the click, since the click opens a modal dialog and
            // does not come back until that is closed.
            qt_site::answer_file_dialog(file, [&](QFileDialog* dialog) {
                EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("选择文件"));
                EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
            });
            click(win->cb_add);
        },
        [&] {
            w_import_data* win = wizard();
            EXPECT_EQ(win->dw_0.row_count(), 1);
            // Lets pending paint events run, so that the screenshot shows the filled list.
            QTest::qWait(50);
            qt_site::save_screenshot(w(*win), "hqlink", "w_import_data_list.png");
            // Waits until the active modal window is a message box, so the cast in the handler
            // cannot give null.
            qt_site::when(
                [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; },
                [] {
                    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    EXPECT_TRUE(box->text().contains(QString::fromUtf8("确认都停止或关闭了???")));
                    QTest::keyClick(box, Qt::Key_Return);  // Yes is the default
                });
            click(win->cb_next);
        },
        [&] {
            w_import_data* win = wizard();
            EXPECT_EQ(win->st_3.text(), "上传文件已经成功导入。");
            QTest::qWait(50);
            qt_site::save_screenshot(w(*win), "hqlink", "w_import_data_end.png");
            close_with_enter();
        },
    };
    std::size_t shown = 0;
    // Set going before the menu item is opened: the wizard is modal, so the steps have to run from
    // the timer while that call is still under way.
    play(timer, ready_for_steps(shown), steps);
    open_menu_item(*main, "导入销售数据");
    timer.stop();
    // One for each step: source page, empty list, listed file, end page. A smaller count means
    // that the wizard never became ready for a later step.
    EXPECT_EQ(shown, 4u);
    EXPECT_EQ(wizard(), nullptr) << "Enter on the end page closes the wizard";
    EXPECT_EQ(first_value("SELECT kcsl FROM kc_spxx WHERE ckdm = '002' AND barcode = '6901002'").long_or(-1),
              before - 2);
    EXPECT_EQ(first_value("SELECT amount FROM kc_thgl WHERE thdh = '00000201000072'").long_or(-1), 6);
    EXPECT_EQ(first_value("SELECT kcsl FROM kc_spxx WHERE ckdm = '002' AND barcode = '6901003'").long_or(-1),
              sold - 1);
    EXPECT_EQ(
        first_value("SELECT xh01 FROM kc_spmc WHERE ckdm = '002' AND barcode = '6901003' AND color = '红色'")
            .long_or(-1),
        red - 1);
    // 黄三 (金卡会员, a point per 20): 14 purchases of 4600 before, 4999 now.
    EXPECT_EQ(first_value("SELECT accumulatetime FROM hy_member WHERE cardno = 'C0003'").long_or(-1), 15);
    // 4999 / 20 is 249.95, and the part of a point is dropped.
    EXPECT_EQ(first_value("SELECT jfen FROM hy_member WHERE cardno = 'C0003'").long_or(-1), 249);
    // The upload's cash line brings 399, so 99.00 of the 498.00 was there before.
    EXPECT_EQ(first_value("SELECT earning FROM cw_account WHERE zhbh = 'ZH001'").decimal_or().to_string(2),
              "498.00");
    app.close();
}

// While the files go in, the window answers (a timer of its own runs between
// the tables) and shows which file of how many it is at.
TEST_F(import_qt, the_window_answers_and_shows_the_file_of_how_many_while_it_imports) {
    install_tools();
    const std::string first = upload(1), second = upload(2);
    tavrel app;
    auto* main = log_in(app);
    ASSERT_NE(main, nullptr);
    std::vector<std::string> seen;  // what the window showed while it imported
    QTimer watch;
    // With an interval of 0 the timer fires each time the event loop gets a turn. It can therefore
    // see the running text only if the import lets events through while it works.
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        w_import_data* win = wizard();
        if (!win || win->st_3.text() != "请稍后，正在导入数据...") return;
        // A text is kept when it differs from the last one kept, so the many ticks on one table
        // add one entry. The screenshot is likewise taken once per change while the second file is
        // in work.
        if (seen.empty() || seen.back() != win->st_4.text()) {
            seen.push_back(win->st_4.text());
            if (win->st_4.text().find("（第2个，共2个）") != std::string::npos)
                qt_site::save_screenshot(w(*win), "hqlink", "w_import_data_running.png");
        }
    });
    QTimer timer;
    std::vector<std::function<void()>> steps = steps_to_the_run(first);
    // Goes in after the step that adds the first file, making the order Next, add, add, Next with
    // Yes. It must come before the wrapping below, which relies on the run being the last step.
    steps.insert(steps.begin() + 2, [&] {
        qt_site::answer_file_dialog(second);
        click(wizard()->cb_add);
    });
    // `run` holds a copy of the old step; calling through steps.back() instead would enter this
    // lambda again without end. The watch starts here, just before the click that begins the
    // import.
    steps.back() = [&, run = steps.back()] {
        watch.start();
        run();
    };
    steps.push_back(close_whole_end());
    std::size_t shown = 0;
    play(timer,
         ready_for_steps(shown,
                         [](w_import_data& win, std::size_t step) {
                             // Step 3, the click that starts the run, waits for both files to be
                             // listed; step 4 waits for the end page.
                             return step == 3 ? win.dw_0.row_count() == 2 : win.cb_next.text() == "完成(&F)";
                         }),
         steps);
    open_menu_item(*main, "导入销售数据");
    timer.stop();
    watch.stop();
    EXPECT_EQ(shown, 5u);
    const auto showed = [&](const std::string& what) {
        return std::any_of(seen.begin(), seen.end(),
                           [&](const std::string& t) { return t.find(what) != std::string::npos; });
    };
    // Everything seen, joined for the failure messages.
    std::string all;
    for (const std::string& t : seen) all += t + "\n";
    EXPECT_TRUE(showed("（第1个，共2个）")) << all;
    EXPECT_TRUE(showed("（第2个，共2个）")) << all;
    app.close();
}

// The store's first upload never came: its second waits in part, and the
// end page offers to go on without the first; Yes takes the rest in at once.
TEST_F(import_qt, the_end_page_lets_the_stores_files_go_on_without_a_lost_one) {
    install_tools();
    // Serial 2 is the one file made here, so head office finds number 1 of that database still
    // outstanding.
    const std::string file = upload(2);
    tavrel app;
    auto* main = log_in(app);
    ASSERT_NE(main, nullptr);
    QTimer timer;
    QString asked;
    std::vector<std::function<void()>> steps = steps_to_the_run(file);
    steps.push_back([&] {
        w_import_data* win = wizard();
        EXPECT_EQ(win->st_3.text(), "上传文件没有全部导入，没有导入的数据请稍后再导入。");
        QTest::qWait(50);
        qt_site::save_screenshot(w(*win), "hqlink", "w_import_data_waiting.png");
        // The text is copied out because the box is gone by the time it is checked, after the
        // wizard has closed.
        qt_site::when(qt_site::box_shown, [&asked] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            asked = box->text();
            // Yes: No is the default.
            if (QAbstractButton* yes = qt_site::button_in_role(*box, QMessageBox::YesRole)) yes->click();
        });
        click(win->cb_release);
    });
    steps.push_back(close_whole_end());
    std::size_t shown = 0;
    play(timer,
         ready_for_steps(shown,
                         [](w_import_data& win, std::size_t step) {
                             // Step 3 needs the release button on show. Step 4 needs it hidden as
                             // well as the finished text, which tells the second end page from the
                             // one still offering the release.
                             return step == 3 ? win.cb_release.visible()
                                              : !win.cb_release.visible() && win.cb_next.text() == "完成(&F)";
                         }),
         steps);
    open_menu_item(*main, "导入销售数据");
    timer.stop();
    EXPECT_EQ(shown, 5u);
    EXPECT_TRUE(asked.contains(QString::fromUtf8("002店序号为1的上传文件还没有导入"))) << asked.toStdString();
    // Exactly 1: the sales line came in once the wait was released, and was not taken twice over
    // the two passes. A failed query would give -1.
    EXPECT_EQ(first_value("SELECT COUNT(*) FROM xs_xsmx WHERE mxbh = '00000201000074'").long_or(-1), 1);
    app.close();
}

}  // namespace
