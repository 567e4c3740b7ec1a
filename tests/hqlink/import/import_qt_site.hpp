// What the import's Qt tests share (QT_QPA_PLATFORM=offscreen): the wizard
// "导入销售数据" as head office's user goes through it, Next, a file added in
// the file dialog, Next and Yes to the question, then the test's own steps on
// the end page; and whether the wizard stands ready for each step.
#pragma once

#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <QtWidgets>

#include "modules/hqlink/import/w_import_data.hpp"
#include "tests/support/qt_site.hpp"

namespace hqlink_test {

class import_qt_site : public qt_site::test {
  protected:
    static w_import_data* wizard() { return rt::ui::find_window<w_import_data>(); }

    // Next, `file` added, Next with Yes (the default) to the question.
    std::vector<std::function<void()>> steps_to_the_run(const std::string& file) {
        return {
            [this] { click(wizard()->cb_next); },
            [this, file] {
                qt_site::answer_file_dialog(file);
                click(wizard()->cb_add);
            },
            [this] {
                qt_site::when(qt_site::box_shown, [] {
                    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    EXPECT_TRUE(box->text().contains(QString::fromUtf8("确认都停止或关闭了???")));
                    QTest::keyClick(box, Qt::Key_Return);
                });
                click(wizard()->cb_next);
            },
        };
    }
    // Closes the end page with Enter.
    void close_with_enter() {
        w_import_data* win = wizard();
        w(*win)->activateWindow();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w(*win), Qt::Key_Return);
    }
    // The step on the end page of a run that took every file in: closed
    // with Enter.
    std::function<void()> close_whole_end() {
        return [this] {
            EXPECT_EQ(wizard()->st_3.text(), "上传文件已经成功导入。");
            close_with_enter();
        };
    }
    // Whether the wizard, the modal window, stands ready for its next step
    // (`shown` counts those taken): the source page, the empty list, the
    // listed file, then what `later` says of the step after those three (by
    // default the finished end page).
    std::function<bool()> ready_for_steps(std::size_t& shown,
                                          std::function<bool(w_import_data&, std::size_t)> later = {}) {
        return [this, &shown, later] {
            w_import_data* win = wizard();
            if (!win || !w(*win) || !w(*win)->isVisible() || QApplication::activeModalWidget() != w(*win))
                return false;
            bool ready = false;
            if (shown == 0)
                ready = win->iw_num == 1;
            else if (shown == 1)
                ready = win->iw_num == 2 && win->dw_0.row_count() == 0;
            else if (shown == 2)
                ready = win->dw_0.row_count() == 1;
            else
                ready = later ? later(*win, shown) : win->cb_next.text() == "完成(&F)";
            if (ready) ++shown;
            return ready;
        };
    }
};

}  // namespace hqlink_test
