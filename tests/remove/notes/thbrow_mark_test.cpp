// The marking of a pickup note as collected, on the page and in the query
// window, with the staff chooser: who collected it, the cancel paths, the
// note collected meanwhile at another station, and a refused write.
#include "runtime/core/clock.hpp"
#include "runtime/core/convert.hpp"
#include "runtime/core/text.hpp"
#include "tests/remove/notes/thbrow_fixture.hpp"

namespace thbrow {
namespace {

class thbrow_mark_test : public fixture {};

// A staff number typed puts its name in; the note is stamped and committed.
TEST_P(thbrow_mark_test, a_click_on_the_flag_records_who_collected_and_when) {
    gs_module = "G6";  // viewing only: the marking needs no right
    auto& page = open_page();
    query_all(page);
    const long row = row_of(page.dw_1, "T5");
    choose([&](w_thgl_ygxz& ch) {
        EXPECT_EQ(ch.title(), "送货员选择");
        EXPECT_EQ(ch.gb_1.text(), "送货员：");
        EXPECT_TRUE(ch.cb_yes.is_default());
        EXPECT_TRUE(ch.cb_cancel.is_cancel());
        EXPECT_EQ(ch.dw_1.row_count(), 1);
        ui.type_cell(ch.dw_1, 1, "name", "002");
        ui.expect_message("确定是:'王五' 提货吗???")
            .title("岚川软件")
            .icon(ui::icon::question)
            .buttons(ui::button_set::yes_no)
            .default_button(1)
            .answer(1);
        ui.click(ch.cb_yes);
    });
    const std::string day = rt::today().yyyymmdd();
    const std::size_t logged = log_lines().size();
    ui.click_cell(page.dw_1, row, "isth");
    EXPECT_EQ(chooser_words, texts{"提"});
    EXPECT_EQ(note("T5", "isth, thr, thrq"), "0|王五|" + day);
    EXPECT_EQ(note("T5", "thsj").size(), 6u);
    EXPECT_EQ(page.dw_1.get_item(row, "isth"), value(0L));
    EXPECT_EQ(page.dw_1.modified_count(), 0);
    EXPECT_EQ(log_lines().size(), logged);
    // Collected now: a second click opens nothing.
    ui.click_cell(page.dw_1, row, "isth");
    EXPECT_EQ(chooser_words.size(), 1u);
}

// Cancel, the close box, No then Cancel, an empty OK: nothing changes. The
// flags of collected or unset notes, other columns and the heading open
// nothing.
TEST_P(thbrow_mark_test, cancelling_or_clicking_elsewhere_changes_nothing) {
    exec("UPDATE kc_thgl SET isth = NULL WHERE thdh = 'T4'");
    gs_userstatus = "超级用户";
    auto& page = open_page();
    query_all(page);
    const std::string before = notes();
    const long t5 = row_of(page.dw_1, "T5");
    const std::vector<std::function<void(w_thgl_ygxz&)>> answers = {
        [&](w_thgl_ygxz& ch) { ui.click(ch.cb_cancel); },
        [&](w_thgl_ygxz& ch) { ui.close_from_title_bar(ch); },
        [&](w_thgl_ygxz& ch) {
            ui.press_key(ui::key::escape);
            EXPECT_FALSE(ch.is_open());
        },
        [&](w_thgl_ygxz& ch) {
            ui.type_cell(ch.dw_1, 1, "name", "王五");
            ui.expect_message("确定是:'王五' 提货吗???").answer(2);
            ui.click(ch.cb_yes);
            EXPECT_TRUE(ch.is_open());
            EXPECT_TRUE(ch.dw_1.has_focus());
            ui.click(ch.cb_cancel);
        },
        [&](w_thgl_ygxz& ch) {
            ui.expect_message("送货员不能为空，请重新选择!!!").title("岚川软件").icon(ui::icon::information);
            ui.click(ch.cb_yes);
            EXPECT_TRUE(ch.is_open());
            EXPECT_TRUE(ch.dw_1.has_focus());
            ui.click(ch.cb_cancel);
        },
    };
    for (const auto& answer : answers) {
        choose(answer);
        ui.click_cell(page.dw_1, t5, "isth");
    }
    EXPECT_EQ(chooser_words.size(), answers.size());
    ui.click_cell(page.dw_1, row_of(page.dw_1, "T1"), "isth");
    ui.click_cell(page.dw_1, row_of(page.dw_1, "T4"), "isth");
    ui.click_cell(page.dw_1, t5, "thr");
    ui.click_cell(page.dw_1, 0, "isth");
    EXPECT_EQ(chooser_words.size(), answers.size());
    EXPECT_EQ(notes(), before);
    EXPECT_EQ(page.dw_1.modified_count(), 0);
}

// Any non-empty text is taken (the marking trims it); a number of nobody
// stays as typed; the word is shown without its blanks.
TEST_P(thbrow_mark_test, the_chooser_takes_what_is_typed_and_gives_back_the_name) {
    struct row {
        const char *word, *typed, *question, *result;
    };
    const row rows[] = {
        {" 送 ", "003", "确定是:'李四' 送货吗???", "李四"},
        {"提", " 外来司机 ", "确定是:' 外来司机 ' 提货吗???", "外来司机"},
        {"提", "999", "确定是:'999' 提货吗???", "999"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.typed);
        choose([&](w_thgl_ygxz& ch) {
            EXPECT_EQ(ch.iw_obj, rt::trim(r.word));
            ui.type_cell(ch.dw_1, 1, "name", r.typed);
            ui.expect_message(r.question).answer(1);
            ui.click(ch.cb_yes);
        });
        ui::open_with_parm("w_thgl_ygxz", r.word);
        EXPECT_EQ(rt::trim(ui::message().string_parm), r.result);
    }
    // Closed without a choice: the empty text.
    choose([&](w_thgl_ygxz& ch) { ui.close_from_title_bar(ch); });
    ui::open_with_parm("w_thgl_ygxz", "提");
    EXPECT_EQ(ui::message().string_parm, "");
}

// Two stations read the same waiting note; the other marks it first. This
// station's marking finds it changed, fails, and after reading the list
// again shows the first collector.
TEST_P(thbrow_mark_test, a_note_collected_meanwhile_elsewhere_is_not_marked_over) {
    gs_userstatus = "超级用户";
    auto& page = open_page();
    query_all(page);
    // The other station's own marking, committed.
    exec(
        "UPDATE kc_thgl SET isth = 0, thr = '赵六', thrq = '20240109', thsj = '101010' WHERE thdh = 'T4' AND "
        "isth = 1");
    choose_typed("王五", "王五");
    tolerate_engine_box([&] { ui.click_cell(page.dw_1, row_of(page.dw_1, "T4"), "isth"); });
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages().back().request.text, "提货单据更新失败!!!");
    EXPECT_EQ(note("T4", "isth, thr, thrq, thsj"), "0|赵六|20240109|101010");
    const long row = row_of(page.dw_1, "T4");
    EXPECT_EQ(page.dw_1.get_item(row, "thr"), value("赵六"));
    EXPECT_EQ(page.dw_1.modified_count(), 0);
    // The next marking sends only itself.
    choose_typed("张三", "张三");
    ui.click_cell(page.dw_1, row_of(page.dw_1, "T5"), "isth");
    EXPECT_EQ(note("T5", "isth, thr"), "0|张三");
    EXPECT_EQ(note("T4", "thr"), "赵六");
}

// A refused update (or, on PostgreSQL, a refused COMMIT) is rolled back and
// told; the list shows the note waiting again.
TEST_P(thbrow_mark_test, a_refused_marking_is_rolled_back_and_read_again) {
    gs_userstatus = "超级用户";
    auto& page = open_page();
    std::vector<bool> at_commit = {false};
    if (pg()) at_commit.push_back(true);
    for (bool commit : at_commit) {
        SCOPED_TRACE(commit ? "commit" : "statement");
        refuse("UPDATE", commit);
        query_all(page);
        choose_typed("王五", "王五");
        if (commit) ui.expect_message("提货单据更新失败!!!").title("岚川软件");
        tolerate_engine_box([&] { ui.click_cell(page.dw_1, row_of(page.dw_1, "T5"), "isth"); });
        EXPECT_EQ(ui.messages().back().request.text, "提货单据更新失败!!!");
        EXPECT_EQ(note("T5", "isth, thr"), "1|~");
        EXPECT_EQ(page.dw_1.get_item(row_of(page.dw_1, "T5"), "isth"), value(1L));
        EXPECT_EQ(page.dw_1.modified_count(), 0);
        allow();
    }
}

TAVREL_BOTH_ENGINES(thbrow_mark_test);

}  // namespace
}  // namespace thbrow
