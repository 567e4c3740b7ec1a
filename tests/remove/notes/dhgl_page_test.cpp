// The arrival notes page and the till's query window on both engines: the
// page's rights under "G5", the delete's log line, the delivery marking with
// the chooser asked "送" (a note marked meanwhile elsewhere not marked over,
// a refused marking read again), and the query window's arrival captions
// and its route condition that contains the text.
#include "runtime/core/clock.hpp"
#include "tests/remove/notes/dhgl_fixture.hpp"

namespace dhgl {
namespace {

class dhgl_page : public site {};

TEST_P(dhgl_page, rights_follow_the_arrival_code) {
    struct row {
        const char* module;
        bool view, add, change, del;
    };
    const row rows[] = {{"G6+G6*G6-", false, false, false, false},
                        {"G5", true, false, false, false},
                        {"G5+G5*G5-", true, true, true, true}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.module);
        gs_module = r.module;
        if (!r.view) ui.expect_message("对不起，你没有权限查看!!!");
        auto& page = open_page();
        ui::yield();
        ui.verify();
        EXPECT_EQ(page.st_3.text(), "送货人：");
        query_all(page);
        ASSERT_EQ(page.dw_1.row_count(), r.view ? 4 : 0);
        if (!r.view) {
            ui::close(*main);
            continue;
        }
        ui.click_cell(page.dw_1, row_of(page.dw_1, "D2"), "dhdh");
        EXPECT_EQ(page.p_add.enabled(), r.add);
        EXPECT_EQ(page.p_modify.enabled(), r.change);
        EXPECT_EQ(page.p_delete.enabled(), r.del);
        texts opened;
        ui.on_modal("w_dhgl_add", [&](ui::window& w) {
            opened.push_back(dynamic_cast<w_dhgl_add&>(w).iw_stat);
            ui.click(dynamic_cast<w_dhgl_add&>(w).cb_cancel);
        });
        for (const char* e : {"ue_add", "ue_copy", "ue_modify"}) page.trigger_event(e);
        EXPECT_EQ(opened, r.add ? (texts{"add", "copy", "modify"}) : texts{});
        ui::close(*main);
    }
}

TEST_P(dhgl_page, a_delete_logs_the_arrival_numbers) {
    gs_module = "G5-";
    auto& page = open_page();
    page.ddlb_2.select_item("001");
    ui.click(page.cb_query);
    page.dw_1.set_sort("dhdh A");
    page.dw_1.sort();
    ASSERT_EQ(numbers(page.dw_1), (texts{"D1", "D2", "D4"}));
    ui.click_cell(page.dw_1, 1, "dhdh");
    for (long r : {1L, 2L}) page.dw_1.select_row(r, true);
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(1);
    ui.press_key(ui::key::del);
    EXPECT_EQ(count("kc_dhgl"), 2);
    EXPECT_EQ(log_lines().back(), "到货管理 删除到货单号为:D2;D1; 的记录");
    // A refused delete is told and read again.
    refuse("DELETE");
    ui.click(page.cb_query);
    ui.click_cell(page.dw_1, 1, "dhdh");
    page.dw_1.select_row(1, true);
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(1);
    tolerate_engine_box([&] { ui.press_key(ui::key::del); });
    EXPECT_EQ(ui.messages().back().request.text, "到货单据数据更新失败!!!");
    EXPECT_EQ(page.dw_1.row_count(), 1);
    EXPECT_EQ(page.dw_1.modified_count(), 0);
    allow();
    EXPECT_EQ(count("kc_dhgl"), 2);
}

TEST_P(dhgl_page, a_click_on_the_flag_records_who_delivered_and_when) {
    gs_module = "G5";
    auto& page = open_page();
    query_all(page);
    EXPECT_TRUE(page.dw_1.get_item(row_of(page.dw_1, "D1"), "isdh") == value(0L));
    choose_typed("002", "王五");
    ui.click_cell(page.dw_1, row_of(page.dw_1, "D4"), "isdh");
    EXPECT_EQ(chooser_words, texts{"送"});
    EXPECT_EQ(note("D4", "isdh, shr, shrq"), "0|王五|" + rt::today().yyyymmdd());
    EXPECT_EQ(page.dw_1.get_item(row_of(page.dw_1, "D4"), "isdh"), value(0L));
    // Delivered: a second click, and a click on D1, open nothing.
    ui.click_cell(page.dw_1, row_of(page.dw_1, "D4"), "isdh");
    ui.click_cell(page.dw_1, row_of(page.dw_1, "D1"), "isdh");
    EXPECT_EQ(chooser_words.size(), 1u);
    // Marked meanwhile at another station: not marked over.
    exec("UPDATE kc_dhgl SET isdh = 0, shr = '赵六', shrq = '20240109', shsj = '101010' WHERE dhdh = 'D2'");
    choose_typed("王五", "王五");
    tolerate_engine_box([&] { ui.click_cell(page.dw_1, row_of(page.dw_1, "D2"), "isdh"); });
    EXPECT_EQ(ui.messages().back().request.text, "到货单据更新失败!!!");
    EXPECT_EQ(note("D2", "shr"), "赵六");
    EXPECT_EQ(page.dw_1.get_item(row_of(page.dw_1, "D2"), "shr"), value("赵六"));
    EXPECT_EQ(page.dw_1.modified_count(), 0);
}

TEST_P(dhgl_page, a_refused_marking_is_rolled_back_and_read_again) {
    gs_userstatus = "超级用户";
    auto& page = open_page();
    std::vector<bool> at_commit = {false};
    if (pg()) at_commit.push_back(true);
    for (bool commit : at_commit) {
        SCOPED_TRACE(commit ? "commit" : "statement");
        refuse("UPDATE", commit);
        query_all(page);
        choose_typed("王五", "王五");
        if (commit) ui.expect_message("到货单据更新失败!!!").title("岚川软件");
        tolerate_engine_box([&] { ui.click_cell(page.dw_1, row_of(page.dw_1, "D4"), "isdh"); });
        EXPECT_EQ(ui.messages().back().request.text, "到货单据更新失败!!!");
        EXPECT_EQ(note("D4", "isdh, shr"), "1|~");
        EXPECT_EQ(page.dw_1.get_item(row_of(page.dw_1, "D4"), "isdh"), value(1L));
        allow();
    }
}

// The till's window: its arrival captions; the route contains the text, a
// quote matching itself; a delivered note opens for change; marking there.
TEST_P(dhgl_page, the_query_window_finds_changes_and_marks_arrival_notes) {
    gs_module = "G5*";
    exec("UPDATE kc_dhgl SET sfmd = 'O''Brien-三店' WHERE dhdh = 'D3'");
    store_site::run_query_window<w_dhgl_query>(ui, "w_dhgl_query", [&](w_dhgl_query& w) {
        EXPECT_EQ(w.title(), "到货管理");
        EXPECT_EQ(w.st_4.text(), "送 货 人：");
        EXPECT_EQ(w.st_6.text(), "始发地目的地：");
        ui.type(w.ddlb_2, "一店", true);
        ui.click(w.cb_query);
        EXPECT_EQ(w.dw_1.row_count(), 3);
        ui.type(w.ddlb_2, "O'B", true);
        ui.click(w.cb_query);
        EXPECT_EQ(numbers(w.dw_1), texts{"D3"});
        w.ddlb_2.set_text("");
        ui.click(w.cb_query);
        ASSERT_EQ(w.dw_1.row_count(), 4);
        // D1 was delivered, yet the till opens it for change.
        w.dw_1.scroll_to_row(row_of(w.dw_1, "D1"));
        on_entry([&](w_dhgl_add& add) {
            EXPECT_EQ(add.iw_stat, "modify");
            EXPECT_EQ(add.title(), "\"修改\"到货单");
        });
        ui.click(w.cb_modify);
        choose_typed("003", "李四");
        ui.click_cell(w.dw_1, row_of(w.dw_1, "D3"), "isdh");
    });
    EXPECT_EQ(chooser_words, texts{"送"});
    EXPECT_EQ(note("D3", "isdh, shr"), "0|李四");
}

TAVREL_BOTH_ENGINES(dhgl_page);

}  // namespace
}  // namespace dhgl
