// OK of the pickup-note window on both engines: a note entered and saved in
// each mode (the next note after "add", the window closed after the others,
// the opener's list read again, the log line, the slip on request), the
// checks in their order, and a refused check, a failed write or a failed
// commit each leaving the note in the window, also through the close
// question.
#include <gtest/gtest.h>

#include "runtime/core/clock.hpp"
#include "runtime/core/text.hpp"
#include "tests/remove/notes/thgl_fixture.hpp"

namespace thgl {
namespace {

using ui::icon;

// Saves notes through w_thgl_add with printing switched on and the clock stopped, so that numbers,
// times and slips can be compared exactly. The opener's list stays in reach as list, and
// list_focus counts its row changes.
class thgl_save : public site {
  protected:
    void SetUp() override {
        site::SetUp();
        if (IsSkipped() || HasFailure()) return;
        direct_printing("1");
        // Tests set the counter to 0 inside the window's run and expect more than 0 afterwards,
        // which shows that the save moved the list's focus even when it ends on the same row.
        list->dw_1.rowfocuschanged = [this](long) -> long {
            ++list_focus;
            return 0;
        };
    }
    // Queue this before the click that saves. Answer 1 prints the slip, 2 saves without one.
    void print_question(int answer) {
        ui.expect_message("是否打印提货小票???")
            .title("岚川软件")
            .icon(icon::question)
            .buttons(ui::button_set::yes_no)
            .answer(answer);
    }
    long slips() {
        // The port receives GBK bytes. If they cannot be converted, the text becomes "?", which
        // holds no heading, and the count is 0.
        const std::string text = rt::from_gbk(printed()).value_or("?");
        long n = 0;
        // Slips are appended to the port, so the number of headings found is the number of slips.
        for (std::size_t at = text.find("提 货 单 据"); at != std::string::npos;
             at = text.find("提 货 单 据", at + 1))
            ++n;
        return n;
    }
    // A note stamped under this clock has riqi 20240501 and times 093015. Being a member, it is in
    // force before SetUp and until the test ends.
    rt::clock_override clock{rt::datetime{{2024, 5, 1}, {9, 30, 15}}};
    int list_focus = 0;
};

TEST_P(thgl_save, add_saves_and_starts_the_next_note) {
    const std::string n1 = "00000101000003", n2 = "00000101000004";
    run("add", [&](w_thgl_add& w) {
        // Opening the window may already have moved the list, so the count starts here.
        list_focus = 0;
        fill(w);
        ui.type_cell(w.dw_1, 1, "bz", "两包");
        // This inner clock holds until the lambda ends. The window was opened at 093015, yet the
        // first note is stored with 094102: the time is taken at the save, not at the opening.
        rt::clock_override later(rt::datetime{{2024, 5, 1}, {9, 41, 2}});
        print_question(1);
        // A successful save leaves 0 here, while a refused check or a failed write sets 1.
        ui::message().return_value = 0;
        ui.click(w.cb_yes);
        EXPECT_TRUE(w.is_open());
        EXPECT_EQ(ui::message().return_value, 0);
        // The next note, with the defaults of "add".
        ASSERT_EQ(w.dw_1.row_count(), 1);
        EXPECT_EQ(w.dw_1.get_item(1, "thdh"), value(n2));
        EXPECT_EQ(w.dw_1.get_item(1, "times"), value("094102"));
        EXPECT_EQ(w.dw_1.get_item(1, "amount"), value(1L));
        EXPECT_TRUE(w.dw_1.get_item(1, "sfmd").is_null());
        EXPECT_TRUE(w.dw_1.get_item(1, "jsr").is_null());
        EXPECT_TRUE(w.dw_1.get_item(1, "bz").is_null());
        EXPECT_EQ(w.dw_1.get_column_name(), "sfmd");
        EXPECT_TRUE(w.dw_1.has_focus());
        // The list stands on the note saved.
        EXPECT_EQ(list->dw_1.get_item(list->dw_1.get_row(), "thdh"), value(n1));
        // The saved note is the last row of the list as well as the current one.
        EXPECT_EQ(list->dw_1.get_row(), list->dw_1.row_count());
        EXPECT_GT(list_focus, 0);
        // The second note differs in route, handler and pieces. Its stored trips, 3, come with the
        // route; no trips are passed to fill.
        fill(w, "物流园-二店", "张三", "1");
        print_question(2);
        ui.click(w.cb_yes);
        EXPECT_EQ(w.dw_1.get_item(1, "thdh"), value("00000101000005"));
    });
    EXPECT_EQ(note(n1), "001|4|一店-二店|2|王五|张三|20240501|01|两包|~|1|~|~|~");
    EXPECT_EQ(note(n1, "times"), "094102");
    EXPECT_EQ(note(n2), "001|1|物流园-二店|3|张三|张三|20240501|01|~|~|1|~|~|~");
    EXPECT_EQ(log_lines(), (texts{"提货管理 添加了提货单号为:" + n1 + " 的记录",
                                  "提货管理 添加了提货单号为:" + n2 + " 的记录"}));
    // Two notes were saved, but only the first print question was answered with 1.
    EXPECT_EQ(slips(), 1);
}

TEST_P(thgl_save, the_checks_in_their_order) {
    // Each case takes a filled note, spoils it in one way, and names the message and the column
    // where the focus must land.
    struct check {
        const char* what;
        std::function<void(w_thgl_add&)> spoil;
        const char* message;
        const char* column;
    };
    // The cases cover unset values as well as empty texts, and 0 pieces as well as none. A number
    // is taken even when the note that has it belongs to another store.
    const check checks[] = {
        {"no number", [](w_thgl_add& w) { w.dw_1.set_item(1, "thdh", std::string()); },
         "提货单号不能为空，请重新输入!!!", "thdh"},
        {"a number taken", [](w_thgl_add& w) { w.dw_1.set_item(1, "thdh", value(waiting)); },
         "提货单号不能重复，请重新输入!!!", "thdh"},
        {"a number of another store's note",
         [](w_thgl_add& w) { w.dw_1.set_item(1, "thdh", value(other_store)); },
         "提货单号不能重复，请重新输入!!!", "thdh"},
        {"no store", [](w_thgl_add& w) { w.dw_1.set_item(1, "ckdm", value()); },
         "提货店号不能为空，请重新输入!!!", "ckdm"},
        {"no pieces", [](w_thgl_add& w) { w.dw_1.set_item(1, "amount", value(0L)); },
         "提货数量不能为零，请重新输入!!!", "amount"},
        {"pieces unset", [](w_thgl_add& w) { w.dw_1.set_item(1, "amount", value()); },
         "提货数量不能为零，请重新输入!!!", "amount"},
        {"no route", [](w_thgl_add& w) { w.dw_1.set_item(1, "sfmd", std::string()); },
         "始发目的地不能为空，请重新输入!!!", "sfmd"},
        {"no handler, no operator",
         [](w_thgl_add& w) {
             // With both columns unset the message is about the handler, which shows that jsr is
             // checked before czy.
             w.dw_1.set_item(1, "jsr", value());
             w.dw_1.set_item(1, "czy", value());
         },
         "经手人不能为空，请重新输入!!!", "jsr"},
        {"no operator", [](w_thgl_add& w) { w.dw_1.set_item(1, "czy", std::string()); },
         "操作员不能为空，请重新输入!!!", "czy"},
        {"no date", [](w_thgl_add& w) { w.dw_1.set_item(1, "riqi", value()); },
         "提货日期不能为空，请重新输入!!!", "riqi"},
    };
    // Taken once before the loop, so the comparison after it covers all the cases together.
    const std::string before = notes();
    for (const check& c : checks) {
        SCOPED_TRACE(c.what);
        run("add", [&](w_thgl_add& w) {
            fill(w);
            c.spoil(w);
            ui.expect_message(c.message).title("岚川软件").icon(icon::exclamation);
            // Cleared first, so that the 1 expected below can only come from this click.
            ui::message().return_value = 0;
            ui.click(w.cb_yes);
            EXPECT_TRUE(w.is_open());
            EXPECT_EQ(ui::message().return_value, 1);
            EXPECT_EQ(w.dw_1.get_column_name(), c.column);
            EXPECT_TRUE(w.dw_1.has_focus());
        });
    }
    EXPECT_EQ(notes(), before);
    // A number of blanks is a number.
    run("add", [&](w_thgl_add& w) {
        fill(w);
        w.dw_1.set_item(1, "thdh", std::string("   "));
        // The print question, and no message about the number, shows that the blanks passed the
        // checks.
        print_question(2);
        ui.click(w.cb_yes);
    });
    EXPECT_EQ(note("   ", "sfmd"), "一店-二店");
}

TEST_P(thgl_save, the_other_modes_save_and_close) {
    // "modify" keeps its own number and restamps the time.
    EXPECT_FALSE(run(
        "modify",
        [&](w_thgl_add& w) {
            list_focus = 0;
            ui.type_cell(w.dw_1, 1, "bz", "改为下午提");
            print_question(2);
            ui.click(w.cb_yes);
        },
        waiting));
    // The stopped clock gives 093015 as the new time.
    EXPECT_EQ(note(waiting, "bz, times"), "改为下午提|093015");
    EXPECT_EQ(list->dw_1.get_item(list->dw_1.get_row(), "thdh"), value(waiting));
    EXPECT_GT(list_focus, 0);
    // ... but not another note's number.
    run(
        "modify",
        [&](w_thgl_add& w) {
            // The check for a taken number lets a note keep its own, but not take that of another
            // stored note.
            w.dw_1.set_item(1, "thdh", value(collected));
            ui.expect_message("提货单号不能重复，请重新输入!!!");
            ui.click(w.cb_yes);
            EXPECT_TRUE(w.is_open());
        },
        waiting);
    // A copy is a new note: its source's number is taken.
    EXPECT_FALSE(run(
        "copy",
        [&](w_thgl_add& w) {
            list_focus = 0;
            // The refused number leaves the window usable: the same run types T0001 next and saves
            // it.
            ui.type_cell(w.dw_1, 1, "thdh", collected);
            ui.expect_message("提货单号不能重复，请重新输入!!!");
            ui.click(w.cb_yes);
            ui.type_cell(w.dw_1, 1, "thdh", "T0001");
            print_question(2);
            ui.click(w.cb_yes);
        },
        collected));
    // The copy keeps the date of its source instead of today's. Its last fields, 1|~|~|~, are
    // those of a newly added note, although the source has been collected.
    EXPECT_EQ(note("T0001"), "001|3|总部仓库-一店|1|王五|张三|" + note(collected, "riqi") +
                                 "|01|春装两包、配件一包|~|1|~|~|~");
    EXPECT_EQ(list->dw_1.get_item(list->dw_1.get_row(), "thdh"), value("T0001"));
    EXPECT_GT(list_focus, 0);
    // "pos" leaves the list on its row.
    point_list_at(collected);
    EXPECT_FALSE(run("pos", [&](w_thgl_add& w) {
        list_focus = 0;
        fill(w);
        print_question(1);
        ui.click(w.cb_yes);
    }));
    EXPECT_EQ(note("00000101000003", "times, pos"), "093015|01");
    EXPECT_EQ(list->dw_1.get_item(list->dw_1.get_row(), "thdh"), value(collected));
    EXPECT_GT(list_focus, 0);
    // "copy" and "pos" are logged with the same words as "modify"; only "add" has its own. The
    // refused attempts left no line.
    EXPECT_EQ(log_lines(), (texts{"提货管理 修改了提货单号为:" + waiting + " 的记录",
                                  "提货管理 修改了提货单号为:T0001 的记录",
                                  "提货管理 修改了提货单号为:00000101000003 的记录"}));
    // Of the three saves only the one in "pos" answered the print question with 1.
    EXPECT_EQ(slips(), 1);
    // OK in "see" writes nothing.
    const std::string before = notes();
    EXPECT_FALSE(run(
        "see", [&](w_thgl_add& w) { ui.click(w.cb_yes); }, waiting));
    EXPECT_EQ(notes(), before);
}

TEST_P(thgl_save, a_failed_write_keeps_the_note_in_the_window) {
    // The trigger refuses the insert itself, so the note passes the checks and fails only when it
    // is written.
    trigger("refuse_note", "BEFORE INSERT", "kc_thgl", "RAISE");
    const std::string before = notes();
    run("add", [&](w_thgl_add& w) {
        fill(w);
        ui.expect_message("提货单数据库更新失败，请再试更新一遍!!!")
            .title("岚川软件")
            .icon(icon::information);
        ui::message().return_value = 0;
        ui.click(w.cb_yes);
        EXPECT_EQ(ui::message().return_value, 1);
        // Yes in the close question: the same, and the window stays.
        ui.expect_message("数据已被改变，是否要保存???").answer(1);
        // The failure message comes after the Yes, and no print question is expected, as nothing
        // was saved.
        ui.expect_message("提货单数据库更新失败，请再试更新一遍!!!");
        ui.close_from_title_bar(w);
        ASSERT_TRUE(w.is_open());
        EXPECT_EQ(w.dw_1.get_item(1, "sfmd"), value("一店-二店"));
        EXPECT_EQ(w.dw_1.get_item(1, "amount"), value(4L));
        EXPECT_EQ(notes(), before);
        // Once the database takes it, OK again stores it.
        drop("refuse_note", "kc_thgl");
        print_question(2);
        ui.click(w.cb_yes);
        // The failed attempts used up no number: the note is stored as 00000101000003 and the next
        // one gets 4 at its end.
        EXPECT_EQ(w.dw_1.get_item(1, "thdh"), value("00000101000004"));
    });
    EXPECT_EQ(note("00000101000003", "sfmd, amount"), "一店-二店|4");
    // Three attempts were made, but only the one that succeeded is logged.
    EXPECT_EQ(log_lines(), texts{"提货管理 添加了提货单号为:00000101000003 的记录"});
}

TEST_P(thgl_save, a_failed_commit_is_a_failed_save) {
    if (!pg()) GTEST_SKIP() << "a commit that fails needs a deferred constraint";
    exec(
        "CREATE FUNCTION refuse_commit_f() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN RAISE EXCEPTION "
        "'refused'; END $f$");
    // Being deferred, the trigger fires at the commit: the insert succeeds first, and only then is
    // the transaction refused. This is the path that the BEFORE INSERT trigger above cannot reach.
    exec(
        "CREATE CONSTRAINT TRIGGER refuse_commit AFTER INSERT ON kc_thgl DEFERRABLE INITIALLY DEFERRED FOR "
        "EACH "
        "ROW EXECUTE FUNCTION refuse_commit_f()");
    const std::string before = notes();
    run(
        "copy",
        [&](w_thgl_add& w) {
            ui.type_cell(w.dw_1, 1, "thdh", "T0002");
            ui.expect_message("数据已被改变，是否要保存???").answer(1);
            ui.expect_message("提货单数据库更新失败，请再试更新一遍!!!");
            ui.close_from_title_bar(w);
            EXPECT_TRUE(w.is_open());
            EXPECT_EQ(w.dw_1.get_item(1, "thdh"), value("T0002"));
            // The row must still count as changed after the failed commit, although its insert had
            // gone through; otherwise a later save would have nothing to write.
            EXPECT_EQ(w.dw_1.modified_count(), 1);
        },
        waiting);
    EXPECT_EQ(notes(), before);
    EXPECT_TRUE(log_lines().empty());
}

TEST_P(thgl_save, yes_in_the_close_question_saves_and_closes_also_in_add) {
    EXPECT_FALSE(run("add", [&](w_thgl_add& w) {
        fill(w);
        ui.expect_message("数据已被改变，是否要保存???").answer(1);
        print_question(2);
        // OK in "add" would stay open for the next note; a save through the close question ends
        // with the window closed, so run gives false.
        ui.close_from_title_bar(w);
    }));
    EXPECT_EQ(note("00000101000003", "sfmd, jsr"), "一店-二店|王五");
    EXPECT_EQ(log_lines(), texts{"提货管理 添加了提货单号为:00000101000003 的记录"});
}

INSTANTIATE_TEST_SUITE_P(engines, thgl_save, testing::Values(backend::sqlite, backend::postgresql),
                         dbtest::engine_name);

}  // namespace
}  // namespace thgl
