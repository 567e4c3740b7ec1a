// The pickup notes page as store staff find it: opened from the menu with
// its filters filled and an empty list, its layout, the rights against the
// pictures, keys, menus and events, the query bar's conditions and the
// delete of the selected notes.
#include <algorithm>

#include "runtime/core/clock.hpp"
#include "runtime/dw/registry.hpp"
#include "runtime/dw/row_view.hpp"
#include "tests/remove/notes/thbrow_fixture.hpp"

namespace thbrow {
namespace {

// Drives the pickup notes page from the menu to the database, over the five notes T1 to T5. The
// user's rights lie in the globals `gs_userstatus` and `gs_module`, so a test sets them before
// `open_page`. Queries go through the bar with `run_query`, which replaces all five conditions at
// once. Clicks, keys and raised events follow, with the answers to messages, popups and windows
// registered beforehand. The results are read from the list, the controls, the table and the log.
class thbrow_page_test : public fixture {};

TEST_P(thbrow_page_test, opens_with_its_filters_filled_and_an_empty_list) {
    gs_userstatus = "超级用户";
    // The condition alone would let T3 and T4 through, yet the list opens with no rows: reading
    // waits for the query button.
    auto& page = open_page("ckdm = '002'");
    EXPECT_EQ(page.dw_1.dataobject(), "dw_thgl_brow");
    EXPECT_EQ(page.dw_1.row_count(), 0);
    EXPECT_TRUE(page.dw_1.read_only());
    EXPECT_TRUE(page.dw_1.has_focus());
    // The opener's condition is on the list, not in the SELECT queries start from.
    EXPECT_EQ(page.iw_syntax1, rt::dw::find_object("dw_thgl_brow")->select);
    EXPECT_NE(page.dw_1.sql_select(), page.iw_syntax1);
    EXPECT_FALSE(page.ole_1.visible());
    EXPECT_EQ(page.st_3.text(), "提货人：");

    EXPECT_EQ(items(page.ddlb_2), (texts{"全部", "000", "001", "002"}));
    EXPECT_EQ(page.ddlb_2.text(), "全部");
    EXPECT_FALSE(page.ddlb_2.allow_edit());
    // Five notes but four different places, since T1 and T3 share 一店-二店; the entry for all comes
    // first.
    EXPECT_EQ(items(page.ddlb_1),
              (texts{"全部", "一店-二店", "总部仓库-一店", "火车站货运部-一店", "物流园-二店"}));
    EXPECT_EQ(page.ddlb_1.text(), "全部");
    EXPECT_TRUE(page.ddlb_1.allow_edit());
    texts staff;
    // The expected names are read over a second connection, apart from the page's own, and sorted
    // because the box lists them in order. This box has no entry for all.
    auto cur = other_->open_cursor("SELECT name FROM yg_ygxx");
    while (cur && cur->fetch()) staff.push_back(cur->get(0).string_or(""));
    std::sort(staff.begin(), staff.end());
    EXPECT_EQ(items(page.ddlb_3), staff);
    EXPECT_EQ(page.ddlb_3.text(), "");

    // The first query drops the opener's condition.
    query_all(page);
    // All five notes, where the opener's ckdm = '002' would have left two.
    EXPECT_EQ(page.dw_1.row_count(), 5);
}

TEST_P(thbrow_page_test, without_the_view_right_it_says_so_once_and_stays_empty) {
    // Rights for other modules but no G6 at all, which is what makes the page refuse viewing.
    gs_module = "G1+G2+";
    ui.expect_message("对不起，你没有权限查看!!!").title("岚川软件");
    auto& page = open_page();
    // Lets waiting events run before `verify`, so that a second message raised after opening would
    // show up here.
    ui::yield();
    ui.verify();
    // The filters are filled even without the right: the entry for all plus three stores, and plus
    // four places.
    EXPECT_EQ(page.ddlb_2.total_items(), 4);
    EXPECT_EQ(page.ddlb_1.total_items(), 5);
    EXPECT_GT(page.ddlb_3.total_items(), 0);
    query_all(page);
    EXPECT_EQ(page.dw_1.row_count(), 0);
    // With no SELECT to start from, the query button has nothing to read, so the list stays empty.
    EXPECT_EQ(page.iw_syntax1, "");
}

TEST_P(thbrow_page_test, the_list_reaches_the_bottom_and_the_bar_follows_the_width) {
    gs_userstatus = "超级用户";
    auto& page = open_page();
    const int query_x = page.cb_query.x();
    // A small size, a large one, and one lower than the top of the list: the heights come out as
    // 800 - 344 = 456, 1864 - 344 = 1520, and 0 instead of -144.
    for (auto [w, h] : {std::pair{1000, 800}, std::pair{3600, 1864}, std::pair{1000, 200}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        page.set_size(w, h);
        page.call_function("of_resize");
        for (const ui::control* c : std::vector<const ui::control*>{&page.uo_1, &page.uo_2, &page.uo_5})
            EXPECT_EQ(c->width(), w);
        for (const uo_hline* rule : {&page.uo_1, &page.uo_2, &page.uo_5}) EXPECT_EQ(rule->ln_1.end_x(), w);
        EXPECT_EQ(page.dw_1.width(), w - 10);
        EXPECT_EQ(page.dw_1.y(), 344);
        EXPECT_EQ(page.dw_1.height(), std::max(0, h - 344));
        EXPECT_EQ(page.dw_bar.width(), w - 2);
        // Finds a named picture in the bar's definition; a missing name gives a default box and
        // does not end the test.
        auto box = [&](const char* n) {
            for (const auto& t : page.dw_bar.definition().texts)
                if (t.name == n) return t.box;
            return rt::dw::layout_box{};
        };
        // Measured from the right end of the bar. At width 1000 the bar is 998 wide, p_3 starts at
        // 952 and p_2 is 906 wide.
        EXPECT_EQ(box("p_3").x, w - 2 - 46);
        EXPECT_EQ(box("p_2").width, w - 2 - 92);
        EXPECT_EQ(page.cb_query.x(), query_x);
    }
    // Going back to the first size must give the first numbers again: the layout comes from the
    // page's size and does not add up over calls.
    page.set_size(1000, 800);
    page.call_function("of_resize");
    EXPECT_EQ(page.dw_1.width(), 990);
    EXPECT_EQ(page.dw_bar.width(), 998);
}

// Each user's rights against the pictures, the keys, both menus, the events
// raised directly and the double click; a collected note opens to be seen.
TEST_P(thbrow_page_test, rights_decide_pictures_keys_menus_and_the_entry_window) {
    struct row {
        const char* status;
        const char* module;
        bool add, change, del;
    };
    // The super user needs no module string. For the manager, G6 alone lets him view, and + adds,
    // * changes and - deletes. The last entry mixes in another module and spreads the G6 marks in
    // another order, with the same result as full rights.
    const row rows[] = {
        {"超级用户", "", true, true, true},  {"店长", "G6", false, false, false},
        {"店长", "G6+", true, false, false}, {"店长", "G6*", false, true, false},
        {"店长", "G6-", false, false, true}, {"店长", "G2+G6*G6-G6+", true, true, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.status) + "/" + r.module);
        gs_userstatus = r.status;
        gs_module = r.module;
        auto& page = open_page();
        // Every entry window is noted by its mode and cancelled, so the steps below leave the
        // notes as they were.
        record_entries(page.dw_1);
        int replaced = 0;
        page.extend("ue_replace", [&] { ++replaced; });
        query_all(page);
        ASSERT_EQ(page.dw_1.row_count(), 5);
        // T5 is still waiting, so with the change right it opens as "modify"; a collected note
        // would open as "see".
        ui.click_cell(page.dw_1, row_of(page.dw_1, "T5"), "thdh");
        EXPECT_EQ(page.p_add.picture_name(), r.add ? "add1.gif" : "add4.gif");
        EXPECT_EQ(page.p_add.enabled(), r.add);
        EXPECT_EQ(page.p_modify.picture_name(), r.change ? "modify1.gif" : "modify4.gif");
        EXPECT_EQ(page.p_modify.enabled(), r.change);
        EXPECT_EQ(page.p_delete.picture_name(), r.del ? "delete1.gif" : "delete4.gif");
        EXPECT_EQ(page.p_delete.enabled(), r.del);

        entries.clear();
        ui.hold_key(ui::key::control);
        ui.press_key(ui::key::letter('A'), ui::keyflag::control);
        ui.press_key(ui::key::letter('H'), ui::keyflag::control);
        ui.press_key(ui::key::del, ui::keyflag::control);  // Delete with Ctrl is nothing
        ui.release_key(ui::key::control);
        // Registered just for users who may delete; for the others the key must not ask. The
        // answer No keeps all five notes for the steps that follow.
        if (r.del) ui.expect_message("确定删除选定的行及相关的数据吗???").answer(2);
        ui.press_key(ui::key::del);
        EXPECT_EQ(entries, r.add ? texts{"add"} : texts{});
        EXPECT_EQ(replaced, r.change ? 1 : 0);

        ui.expect_popup("");
        ui.right_click_cell(page.dw_1, row_of(page.dw_1, "T5"), "thdh");
        const auto& edit = ui.popups().back();
        // Copying is hidden in this menu whatever the rights, although the event ue_copy still
        // works for those who may add.
        EXPECT_FALSE(edit.entry("m_copy")->visible);
        EXPECT_TRUE(edit.entry("m_modify")->visible);
        EXPECT_EQ(edit.entry("m_add")->enabled, r.add);
        EXPECT_EQ(edit.entry("m_modify")->enabled, r.change);
        EXPECT_EQ(edit.entry("m_replace")->enabled, r.change);
        EXPECT_EQ(edit.entry("m_delete")->enabled, r.del);
        EXPECT_TRUE(edit.entry("m_see")->enabled);
        ui.expect_popup("");
        ui.click(page.p_files);
        EXPECT_EQ(ui.popups().back().entry("m_import")->enabled, r.add);
        EXPECT_TRUE(ui.popups().back().entry("m_output")->enabled);

        // Raised directly, as pictures and menus may raise them; then on the
        // collected T1, and by double clicks on a row and on the heading.
        entries.clear();
        if (r.del) ui.expect_message("确定删除选定的行及相关的数据吗???").answer(2);
        for (const char* e : {"ue_add", "ue_copy", "ue_modify", "ue_see", "ue_delete"}) page.trigger_event(e);
        ui.click_cell(page.dw_1, row_of(page.dw_1, "T1"), "thdh");
        page.trigger_event("ue_modify");
        ui.click_cell(page.dw_1, row_of(page.dw_1, "T5"), "sfmd");
        ui.double_click_cell(page.dw_1, row_of(page.dw_1, "T5"), "sfmd");
        ui.double_click_cell(page.dw_1, 0, "sfmd");
        // In order: ue_add and ue_copy, ue_modify on T5, ue_see, ue_modify on the collected T1,
        // the double click on T5. Full rights give add, copy, modify, see, see, modify; a viewer
        // gets see, see. The double click on the heading adds nothing.
        texts opened;
        if (r.add) opened = {"add", "copy"};
        if (r.change) opened.push_back("modify");
        opened.push_back("see");
        if (r.change) opened.push_back("see");
        opened.push_back(r.change ? "modify" : "see");
        EXPECT_EQ(entries, opened);
        EXPECT_EQ(count("kc_thgl"), 5);
        ui.verify();
        ui::close(*main);
    }
}

TEST_P(thbrow_page_test, an_empty_list_leaves_only_adding) {
    // Full rights for the module, so whatever is disabled below is disabled by the empty list.
    gs_module = "G6+G6*G6-";
    auto& page = open_page();
    // Store 000 is offered in the box but has none of the five notes.
    run_query(page, "000", "", "", "", "");
    EXPECT_EQ(page.dw_1.row_count(), 0);
    EXPECT_EQ(page.p_add.picture_name(), "add1.gif");
    EXPECT_FALSE(page.p_modify.enabled());
    EXPECT_FALSE(page.p_delete.enabled());
    ui.expect_popup("");
    // Row 0 is the heading, the place left to click when no row is listed.
    ui.right_click_cell(page.dw_1, 0, "thdh");
    const auto& edit = ui.popups().back();
    EXPECT_TRUE(edit.entry("m_add")->enabled);
    for (const char* n : {"m_modify", "m_delete", "m_see", "m_replace"})
        EXPECT_FALSE(edit.entry(n)->enabled) << n;
    ui.expect_popup("");
    ui.click(page.p_files);
    EXPECT_FALSE(ui.popups().back().entry("m_output")->enabled);
    // Nothing to copy, change, see or delete.
    for (const char* e : {"ue_copy", "ue_modify", "ue_see", "ue_delete"}) page.trigger_event(e);
    run_query(page, "001", "", "", "", "");
    EXPECT_TRUE(page.p_modify.enabled());
    EXPECT_TRUE(page.p_delete.enabled());
}

TEST_P(thbrow_page_test, the_query_bar_binds_what_is_chosen_and_typed) {
    gs_userstatus = "超级用户";
    auto& page = open_page();
    struct row {
        const char *store, *place, *collector, *start, *end;
        texts found;
    };
    const texts all{"T1", "T2", "T3", "T4", "T5"};
    // A collector matches by part of the name and as a pattern: % finds the three collected notes
    // but not the null ones, and _ stands for the quote in O'Brien. 全部 typed there is an ordinary
    // name that finds nobody. A start alone means that one day, start and end a range with both
    // days included, and an end alone is ignored. Dates are compared as typed, so 2024-01-06 finds
    // nothing.
    const row rows[] = {
        {"", "", "", "", "", all},
        {"001", "", "", "", "", {"T1", "T2", "T5"}},
        {"", "一店-二店", "", "", "", {"T1", "T3"}},
        {"", "", "O'", "", "", {"T2"}},
        {"", "", "%", "", "", {"T1", "T2", "T3"}},
        {"", "", "50%", "", "", {"T3"}},
        {"", "", "O_B", "", "", {"T2"}},
        {"", "", "全部", "", "", {}},
        {"001", "", "王", "", "", {"T1"}},
        {"", "", "", "20240106", "", {"T2"}},
        {"", "", "", "20240106", "20240108", {"T2", "T3", "T4", "T5"}},
        {"", "", "", "", "20240106", all},
        {"", "", "", "2024-01-06", "", {}},
        {"002", "物流园-二店", "", "20240101", "20241231", {"T4"}},
        {"", "", "", "", "", all},
    };
    // All queries run on one page, so a condition left over from the entry before would show; the
    // last entry must find everything again.
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.store) + "|" + r.place + "|" + r.collector + "|" + r.start + "|" + r.end);
        run_query(page, r.store, r.place, r.collector, r.start, r.end);
        texts found = numbers(page.dw_1);
        // The order of the list is not what is tested here.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, r.found);
    }
    // A later re-read keeps the last query's selection.
    run_query(page, "001", "", "", "", "");
    // Read again without the bar, the list still holds store 001's three notes.
    page.dw_1.retrieve();
    EXPECT_EQ(page.dw_1.row_count(), 3);
}

TEST_P(thbrow_page_test, the_calendar_fills_the_date_its_button_aims_at) {
    gs_userstatus = "超级用户";
    auto& page = open_page();
    // Both buttons share one calendar, so the button clicked last decides which field the date
    // goes to. The end is filled first to show that the start stays empty.
    ui.click(page.pb_2);
    EXPECT_TRUE(page.ole_1.visible());
    EXPECT_EQ(page.ole_1.value(), rt::today());
    ui.click_calendar(page.ole_1, rt::date(2024, 1, 7));
    EXPECT_EQ(page.sle_2.text(), "20240107");
    EXPECT_EQ(page.sle_1.text(), "");
    EXPECT_FALSE(page.ole_1.visible());
    ui.click(page.pb_1);
    ui.click_calendar(page.ole_1, rt::date(2024, 1, 6));
    EXPECT_EQ(page.sle_1.text(), "20240106");
    ui.click(page.cb_query);
    texts found = numbers(page.dw_1);
    std::sort(found.begin(), found.end());
    // The range from 20240106 to 20240107 takes in both of its days.
    EXPECT_EQ(found, (texts{"T2", "T3"}));
}

// Three notes selected, deleted last to first, named so in the log line.
TEST_P(thbrow_page_test, a_delete_drops_the_selected_notes_and_logs_their_numbers) {
    gs_module = "G6-";
    auto& page = open_page();
    run_query(page, "001", "", "", "", "");
    // Sorted so that the rows' order, and with it the order of the numbers in the log line, is
    // known.
    page.dw_1.set_sort("thdh A");
    page.dw_1.sort();
    ASSERT_EQ(numbers(page.dw_1), (texts{"T1", "T2", "T5"}));

    // No: nothing changes.
    ui.click_cell(page.dw_1, 1, "thdh");
    for (long r : {1L, 2L, 3L}) page.dw_1.select_row(r, true);
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(2);
    ui.press_key(ui::key::del);
    EXPECT_EQ(page.dw_1.row_count(), 3);
    // Drawing must be on again after a No as well as after a delete.
    EXPECT_TRUE(page.dw_1.redraw());

    ui.expect_message("确定删除选定的行及相关的数据吗???")
        .title("岚川软件")
        .icon(ui::icon::question)
        .buttons(ui::button_set::yes_no)
        .default_button(1)
        .answer(1);
    ui.press_key(ui::key::del);
    EXPECT_EQ(page.dw_1.row_count(), 0);
    EXPECT_TRUE(page.dw_1.redraw());
    EXPECT_EQ(count("kc_thgl"), 2);
    ASSERT_FALSE(log_lines().empty());
    // Rows 3, 2 and 1 in turn, a semicolon after every number. Going from the last row up keeps
    // the row numbers still to come valid.
    EXPECT_EQ(log_lines().back(), "提货管理 删除提货单号为:T5;T2;T1; 的记录");
    EXPECT_FALSE(page.p_delete.enabled());

    // A current row but nothing selected: asked, committed, logged without numbers;
    // the user's filter is gone afterwards.
    run_query(page, "", "", "", "", "");
    const int c = page.dw_1.column_index("thdh");
    page.dw_1.set_filter([c](const rt::dw::row_view& v) { return v.text(c) == "T3"; });
    page.dw_1.filter();
    ASSERT_EQ(page.dw_1.row_count(), 1);
    ui.click_cell(page.dw_1, 1, "thdh");
    // Row 0 clears the whole selection while the clicked row stays current.
    page.dw_1.select_row(0, false);
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(1);
    ui.press_key(ui::key::del);
    // T3 and T4 are both listed again, although the filter had left T3 alone; the count below
    // shows that neither was deleted.
    EXPECT_EQ(page.dw_1.row_count(), 2);
    EXPECT_EQ(count("kc_thgl"), 2);
    EXPECT_EQ(log_lines().back(), "提货管理 删除提货单号为: 的记录");
}

// A refused delete (its statement, or on PostgreSQL its COMMIT) deletes
// nothing, says so, and leaves nothing pending: the next marking sends only
// itself.
TEST_P(thbrow_page_test, a_refused_delete_leaves_nothing_for_the_next_marking) {
    gs_module = "G6-";
    auto& page = open_page();
    // The refusal at COMMIT needs a deferred trigger, which `refuse` sets up for PostgreSQL alone.
    std::vector<bool> at_commit = {false};
    if (pg()) at_commit.push_back(true);
    for (bool commit : at_commit) {
        SCOPED_TRACE(commit ? "commit" : "statement");
        // Comes before the query because `refuse` rolls back the open unit, which would otherwise
        // hold up creating the trigger.
        refuse("DELETE", commit);
        query_all(page);
        page.dw_1.select_row(row_of(page.dw_1, "T1"), true);
        ui.click_cell(page.dw_1, row_of(page.dw_1, "T1"), "thdh");
        const std::size_t logged = log_lines().size();
        ui.expect_message("确定删除选定的行及相关的数据吗???").answer(1);
        tolerate_engine_box([&] { ui.press_key(ui::key::del); });
        ASSERT_FALSE(ui.messages().empty());
        EXPECT_EQ(ui.messages().back().request.text, "提货单据数据更新失败!!!");
        EXPECT_EQ(ui.messages().back().request.title, "岚川软件");
        EXPECT_EQ(count("kc_thgl"), 5);
        EXPECT_EQ(log_lines().size(), logged);
        EXPECT_EQ(page.dw_1.row_count(), 5);
        // A row left in the deleted buffer would go out with the list's next update.
        EXPECT_EQ(page.dw_1.deleted_count(), 0);
        allow();
    }
    choose_typed("王五", "王五");
    ui.click_cell(page.dw_1, row_of(page.dw_1, "T5"), "isth");
    // The trigger is gone by now, so a delete of T1 still pending would succeed with this marking
    // and leave four notes.
    EXPECT_EQ(count("kc_thgl"), 5);
    EXPECT_EQ(note("T5", "isth, thr"), "0|王五");
}

TAVREL_BOTH_ENGINES(thbrow_page_test);

}  // namespace
}  // namespace thbrow
