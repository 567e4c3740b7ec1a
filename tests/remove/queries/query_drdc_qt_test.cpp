// The transfer queries on the Qt front end (QT_QPA_PLATFORM=offscreen), on the
// demo database: the documents query searched and switched to the incoming
// view, and the goods query's grid previewed and printed into a PDF file.
// Screenshots and the PDF are left in the build folder (tests/remove/).
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>
#include <filesystem>

#include "modules/base/browse/w_preview.hpp"
#include "modules/remove/queries/w_dcsp_query.hpp"
#include "modules/remove/queries/w_drdc_query.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/process.hpp"
#include "runtime/qt/qt_driver.hpp"
#include "runtime/ui/input.hpp"
#include "tests/support/qt_site.hpp"

namespace {

namespace ui = rt::ui;

class query_qt : public qt_site::test {
  protected:
    void SetUp() override {
        qt_site::test::SetUp();
        if (HasFatalFailure()) return;
        connect_sqlca();
        if (HasFatalFailure()) return;
        gs_ckdm = "001";
        gs_userstatus = "店长";
    }
};

TEST_F(query_qt, the_documents_query_searches_and_switches_to_the_incoming_view) {
    int step = 0;
    auto tick = [&](w_drdc_query* w, QWidget* wid) {
        switch (step++) {
            case 0:
                EXPECT_TRUE(wid->isModal());
                EXPECT_EQ(wid->windowTitle(), QString::fromUtf8("调入调出查询"));
                // The demo's transfers are of the last days: no start date.
                ui::input::focus(w->sle_1);
                ui::input::text_edited(w->sle_1, "");
                QTest::mouseClick(driver->widget(w->cb_query), Qt::LeftButton);
                EXPECT_EQ(w->dw_1.row_count(), 1);
                EXPECT_EQ(w->dw_2.row_count(), 2);
                break;
            case 1:
                QTest::mouseClick(driver->widget(w->rb_2), Qt::LeftButton);
                EXPECT_TRUE(w->rb_2.checked());
                EXPECT_EQ(w->st_3.text(), "调入店号：");
                EXPECT_EQ(w->dw_1.dataobject(), "dw_drdj_brow");
                EXPECT_EQ(w->dw_1.row_count(), 1);
                EXPECT_GT(w->dw_2.row_count(), 0);
                break;
            case 2: {
                // The incoming size pane has its totals row, each total under
                // its own column: no two overlap (hidden sizes take theirs along).
                QStringList texts;
                std::vector<QRect> places;
                for (auto* l : driver->widget(w->dw_3)->findChildren<QLabel*>()) {
                    if (!l->isVisible() || l->text().isEmpty()) continue;
                    texts << l->text();
                    places.push_back(QRect(l->mapTo(wid, QPoint(0, 0)), l->size()));
                }
                EXPECT_TRUE(texts.contains(QString::fromUtf8("合  计")));
                for (std::size_t i = 0; i < places.size(); ++i)
                    for (std::size_t j = i + 1; j < places.size(); ++j)
                        EXPECT_FALSE(places[i].intersects(places[j]))
                            << texts[int(i)].toStdString() << " / " << texts[int(j)].toStdString();
                qt_site::save_screenshot(wid, "remove", "w_drdc_query.png");
                break;
            }
            default:
                QTest::mouseClick(driver->widget(w->cb_exit), Qt::LeftButton);
                break;
        }
    };
    while_shown<w_drdc_query>({}, tick, [&] { ui::open("w_drdc_query"); });
    EXPECT_GE(step, 4);
}

TEST_F(query_qt, the_goods_query_s_preview_prints_the_grid_into_a_pdf) {
    const auto pdf = qt_site::output_dir("remove") / "dcsp_query_preview.pdf";
    std::filesystem::remove(pdf);
    int step = 0;
    bool previewed = false;
    std::vector<std::string> headings;
    // The preview is modal: a timer of its own plays it while the query
    // window's timer waits in the click that opened it.
    QTimer preview_poll;
    QObject::connect(&preview_poll, &QTimer::timeout, [&] {
        auto* p = ui::find_window<w_preview>();
        if (!p) return;
        QWidget* pw = driver->widget(*p);
        if (!pw || !pw->isVisible()) return;
        preview_poll.stop();
        previewed = true;
        EXPECT_EQ(p->dw_1.row_count(), 2);
        for (int c : p->dw_1.visible_columns())
            headings.push_back(p->dw_1.definition().columns[std::size_t(c)].header);
        qt_site::save_screenshot(pw, "remove", "w_preview.png");
        driver->set_print_file(pdf.string());
        QTest::mouseClick(driver->widget(p->cb_print), Qt::LeftButton);
        driver->set_print_file("");
        QTest::mouseClick(driver->widget(p->cb_close), Qt::LeftButton);
    });
    auto tick = [&](w_dcsp_query* w, QWidget* wid) {
        switch (step++) {
            case 0:
                EXPECT_EQ(wid->windowTitle(), QString::fromUtf8("调出商品查询"));
                QTest::mouseClick(driver->widget(w->cb_query), Qt::LeftButton);
                EXPECT_EQ(w->dw_1.row_count(), 2);
                qt_site::save_screenshot(wid, "remove", "w_dcsp_query.png");
                break;
            case 1:
                preview_poll.start(100);
                QTest::mouseClick(driver->widget(w->cb_print), Qt::LeftButton);
                break;
            default:
                QTest::mouseClick(driver->widget(w->pb_cancel), Qt::LeftButton);
                break;
        }
    };
    while_shown<w_dcsp_query>({}, tick, [&] { ui::open("w_dcsp_query"); });
    EXPECT_TRUE(previewed);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
    // Every heading is on the paper, the last column's too.
    const auto text = pdf.string() + ".txt";
    ASSERT_EQ(rt::run_process("/usr/bin/pdftotext", {"-layout", pdf.string(), text}).exit_code, 0);
    const std::optional<std::string> printed = rt::read_file(text);
    ASSERT_TRUE(printed);
    // Blanks aside: pdftotext may set the letters of a heading apart.
    auto flat = [](const std::string& t) {
        std::string out;
        for (char ch : t)
            if (ch != ' ') out += ch;
        return out;
    };
    EXPECT_GE(headings.size(), 10u);
    for (const std::string& h : headings) EXPECT_NE(flat(*printed).find(flat(h)), std::string::npos) << h;
}

}  // namespace
