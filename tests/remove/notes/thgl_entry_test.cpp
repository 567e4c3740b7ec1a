// The pickup-note entry window opening in each mode (title, defaults, what
// may be typed, what is read), a note gone meanwhile, and the question when
// the window is closed with unsaved changes.
#include <gtest/gtest.h>

#include "runtime/core/clock.hpp"
#include "tests/remove/notes/thgl_fixture.hpp"

namespace thgl {
namespace {

using ui::icon;

class thgl_entry : public site {
  protected:
    // The form's items of its current row, joined as note() joins them.
    static std::string form(w_thgl_add& w, const std::vector<const char*>& columns) {
        std::vector<value> items;
        for (const char* c : columns) items.push_back(w.dw_1.get_item(w.dw_1.get_row(), c));
        return joined(items);
    }
    static bool typeable(w_thgl_add& w, const char* column) {
        return !w.dw_1.protected_item(1, w.dw_1.column_index(column));
    }
    rt::clock_override clock{rt::datetime{{2024, 5, 1}, {9, 30, 15}}};
};

TEST_P(thgl_entry, each_mode_opens_as_it_should) {
    const std::vector<const char*> shown = {"thdh",  "ckdm", "amount", "sfmd", "cs",   "jsr",  "czy", "riqi",
                                            "times", "pos",  "isth",   "thr",  "thrq", "thsj", "dcbh"};
    const std::string yesterday = note(collected, "riqi");
    struct opening {
        const char* mode;
        std::string on;  // the list's current note
        const char* title;
        std::string items;   // of `shown`, "" for no row
        const char* column;  // the current column, "" for none
        bool fixed;          // number and store cannot be typed
        long changes;        // modified rows at once
    };
    const opening cases[] = {
        {"add", "", "\"新增\"提货单", "00000101000003|001|1|~|~|~|张三|20240501|093015|01|1|~|~|~|~", "sfmd",
         false, 1},
        {"pos", "", "\"新增\"提货单", "00000101000003|001|1|~|~|~|张三|20240501|~|01|1|~|~|~|~", "sfmd", true,
         1},
        {"modify", waiting, "\"修改\"提货单",
         waiting + "|001|2|火车站货运部-一店|1.5|张三|张三|" + note(waiting, "riqi") + "|101500|01|1|~|~|~|~",
         "", false, 0},
        // A copy is a new note without a number, and not collected whatever
        // its source was.
        {"copy", collected, "\"复制\"提货单",
         "|001|3|总部仓库-一店|1|王五|张三|" + yesterday + "|093000|01|1|~|~|~|~", "", false, 1},
        {"see", collected, "查看提货单",
         collected + "|001|3|总部仓库-一店|1|王五|张三|" + yesterday + "|093000|01|0|王五|" + yesterday +
             "|143000|~",
         "", false, 0},
        {"other", "", "提货单", "", "", false, 0},
    };
    for (const opening& o : cases) {
        SCOPED_TRACE(o.mode);
        run(
            o.mode,
            [&](w_thgl_add& w) {
                EXPECT_EQ(w.title(), o.title);
                EXPECT_EQ(w.iw_stat, o.mode);
                EXPECT_EQ(w.dw_1.row_count(), o.items.empty() ? 0 : 1);
                if (!o.items.empty()) {
                    EXPECT_EQ(form(w, shown), o.items);
                }
                if (*o.column) {
                    EXPECT_EQ(w.dw_1.get_column_name(), o.column);
                    EXPECT_TRUE(w.dw_1.has_focus());
                }
                EXPECT_EQ(w.dw_1.modified_count(), o.changes);
                // The collection is set by the marking alone.
                for (const char* marking : {"isth", "thr", "thrq", "thsj"})
                    EXPECT_FALSE(typeable(w, marking));
                if (o.items.empty() || std::string(o.mode) == "see") return;
                EXPECT_EQ(!typeable(w, "thdh"), o.fixed);
                EXPECT_EQ(!typeable(w, "ckdm"), o.fixed);
                if (!o.fixed) return;
                for (const char* c : {"thdh", "ckdm"}) {
                    EXPECT_EQ(w.dw_1.background(1, w.dw_1.column_index(c)), w.background_color());
                }
            },
            o.on);
    }
}

TEST_P(thgl_entry, see_is_read_only_with_wide_pieces_and_closes_without_asking) {
    EXPECT_FALSE(run(
        "see",
        [&](w_thgl_add& w) {
            EXPECT_TRUE(w.dw_1.read_only());
            EXPECT_EQ(w.dw_1.definition().column("amount")->box.width, 517);
            EXPECT_EQ(w.iw_dh, collected);
            ui.click(w.cb_yes);
        },
        collected));
    // A note gone meanwhile shows an empty form.
    point_list_at(waiting);
    exec("DELETE FROM kc_thgl WHERE thdh = ?", {waiting});
    run("see", [&](w_thgl_add& w) {
        EXPECT_EQ(w.dw_1.row_count(), 0);
        ui.close_from_title_bar(w);
        EXPECT_FALSE(w.is_open());
    });
}

TEST_P(thgl_entry, modify_of_a_note_gone_meanwhile_tells_and_closes) {
    point_list_at(waiting);
    exec("DELETE FROM kc_thgl WHERE thdh = ?", {waiting});
    bool shown = false;
    ui.on_modal("w_thgl_add", [&](ui::window& w) { shown = w.is_open(); });
    ui.expect_message("数据已被其它用户改变，请刷新后再执行!!!").title("岚川软件").icon(icon::exclamation);
    gs_parm = "modify";
    ui::open_with_parm("w_thgl_add", &list->dw_1);
    EXPECT_FALSE(shown);
    EXPECT_EQ(ui::find_window<w_thgl_add>(), nullptr);
}

TEST_P(thgl_entry, the_close_question_and_its_answers) {
    const std::string before = notes();
    auto asked = [&](int answer) -> auto& {
        return ui.expect_message("数据已被改变，是否要保存???")
            .title("岚川软件")
            .icon(icon::question)
            .buttons(ui::button_set::yes_no_cancel)
            .default_button(3)
            .answer(answer);
    };
    // A fresh note as it opened closes without a question; once something
    // is typed, Cancel keeps it open and No closes it.
    run("add", [&](w_thgl_add& w) {
        ui.close_from_title_bar(w);
        EXPECT_FALSE(w.is_open());
    });
    run("add", [&](w_thgl_add& w) {
        ui.type_cell(w.dw_1, 1, "bz", "急");
        asked(3);
        ui.close_from_title_bar(w);
        EXPECT_TRUE(w.is_open());
        asked(2);
        ui.close_from_title_bar(w);
        EXPECT_FALSE(w.is_open());
    });
    // Yes with no route: the save's message, the route focused, still open.
    run("add", [&](w_thgl_add& w) {
        ui.type_cell(w.dw_1, 1, "bz", "急");
        asked(1);
        ui.expect_message("始发目的地不能为空，请重新输入!!!").icon(icon::exclamation);
        ui.close_from_title_bar(w);
        EXPECT_TRUE(w.is_open());
        EXPECT_EQ(w.dw_1.get_column_name(), "sfmd");
        EXPECT_EQ(ui::message().return_value, 1);
        // The cancel button asks nothing.
        ui.click(w.cb_cancel);
        EXPECT_FALSE(w.is_open());
    });
    // A note only read closes without a question; once edited, it asks.
    run(
        "modify",
        [&](w_thgl_add& w) {
            ui.close_from_title_bar(w);
            EXPECT_FALSE(w.is_open());
        },
        waiting);
    run(
        "modify",
        [&](w_thgl_add& w) {
            ui.type_cell(w.dw_1, 1, "bz", "改");
            asked(2);
            ui.close_from_title_bar(w);
            EXPECT_FALSE(w.is_open());
        },
        waiting);
    EXPECT_EQ(notes(), before);
}

INSTANTIATE_TEST_SUITE_P(sqlite, thgl_entry, testing::Values(backend::sqlite), dbtest::engine_name);

}  // namespace
}  // namespace thgl
