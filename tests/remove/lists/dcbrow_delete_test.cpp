// The delete of the transfer-out page: the selected documents with their
// lines and size rows in one unit of work, one log line, no stock moved; a
// refusal of any of the three updates or of the commit deletes nothing,
// writes no log line and reads the list again, so that no removed header
// stays pending.
#include "tests/remove/lists/dcbrow_fixture.hpp"

namespace dcbrow {
namespace {

class dcbrow_delete_test : public dcbrow_fixture {
  protected:
    std::string stock() {
        return query("SELECT SUM(kcsl) FROM kc_spxx").debug_string() + ";" +
               query("SELECT SUM(xh01 + xh02 + xh03) FROM kc_spmc").debug_string();
    }
    strings log_lines() {
        strings out;
        auto cur = other_->open_cursor("SELECT nr FROM sys_log WHERE mkmc = '调出商品' ORDER BY bh");
        while (cur && cur->fetch()) out.push_back(cur->row()[0].string_or(""));
        return out;
    }
    // D1 and D4 selected, D2 and D3 between them not.
    void select_d1_and_d4(uo_dcsp_brow& page) {
        ui.click_cell(page.dw_1, 1, "dcbh");
        ui.hold_key(ui::key::control);
        ui.click_cell(page.dw_1, 4, "dcbh");
        ui.release_key(ui::key::control);
        ASSERT_EQ(column(page.dw_1, "dcbh")[3], "D4");
    }
    // Makes the database refuse deleting rows of `table`, or, for "commit",
    // the commit of a unit that deleted size rows.
    void refuse(const std::string& table) {
        // The page's reads hold a PostgreSQL unit open, which would keep the
        // trigger's DDL waiting.
        sqlca.rollback();
        if (!pg()) {
            exec("CREATE TRIGGER refuse_" + table + " BEFORE DELETE ON " + table +
                 " BEGIN SELECT RAISE(ABORT, 'kept'); END");
            return;
        }
        exec(
            "CREATE OR REPLACE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
            "'BEGIN RAISE EXCEPTION ''kept''; END'");
        if (table == "commit")
            exec(
                "CREATE CONSTRAINT TRIGGER refuse_commit AFTER DELETE ON kc_dcmx DEFERRABLE INITIALLY "
                "DEFERRED FOR EACH ROW EXECUTE FUNCTION refuse()");
        else
            exec("CREATE TRIGGER refuse_" + table + " BEFORE DELETE ON " + table +
                 " FOR EACH ROW EXECUTE FUNCTION refuse()");
    }
    void allow(const std::string& table) {
        sqlca.rollback();
        std::string on = table == "commit" ? " ON kc_dcmx" : pg() ? " ON " + table : "";
        exec("DROP TRIGGER refuse_" + table + on);
    }
};

TEST_P(dcbrow_delete_test, selected_documents_go_with_their_lines_and_size_rows) {
    gs_module = "G2-";
    std::string stock_before = stock();
    auto& page = open_page();
    query_all(page);
    select_d1_and_d4(page);
    ui.expect_message("确定删除选定的行及相关的数据吗???")
        .title("岚川软件")
        .icon(ui::icon::question)
        .buttons(ui::button_set::yes_no)
        .default_button(1)
        .answer(1);
    ui.press_key(ui::key::del);
    EXPECT_EQ(column(page.dw_1, "dcbh"), (strings{"D2", "D3", "D5 "}));
    EXPECT_EQ(keys("kc_dcdj", "dcbh"), (strings{"D2", "D3", "D5 "}));
    EXPECT_EQ(keys("kc_dcsp", "mxbh"), (strings{"L3", "L5"}));
    EXPECT_EQ(keys("kc_dcmx", "bh"), (strings{"M4", "M6"}));
    EXPECT_EQ(stock(), stock_before);
    EXPECT_EQ(log_lines(), strings{"删除明细编号为:D4,D1, 的记录"});
    EXPECT_EQ(page.dw_1.deleted_count(), 0);
    EXPECT_EQ(page.dw_1.get_row(), 1);
    EXPECT_EQ(column(page.dw_2, "mxbh"), strings{"L3"});

    // A number stored with a blank takes the lines the pane showed for it.
    ui.click_cell(page.dw_1, 3, "dcbh");
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(1);
    ui.press_key(ui::key::del);
    EXPECT_EQ(keys("kc_dcsp", "mxbh"), strings{"L3"});
    EXPECT_EQ(keys("kc_dcmx", "bh"), strings{"M4"});

    // A current row that is not selected: asked, nothing deleted, logged.
    page.dw_1.select_row(0, false);
    long refreshed = 0;
    ui::extend_function(page.dw_1.rowfocuschanged, [&](long) -> long { return ++refreshed; });
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(1);
    ui.press_key(ui::key::del);
    EXPECT_EQ(count("kc_dcdj"), 2);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(log_lines().back(), "删除明细编号为: 的记录");
    // No: nothing happens.
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(2);
    ui.press_key(ui::key::del);
    EXPECT_EQ(count("kc_dcdj"), 2);
    EXPECT_EQ(log_lines().size(), 3u);
}

TEST_P(dcbrow_delete_test, a_refused_update_or_commit_deletes_nothing_and_reads_the_list_again) {
    gs_userstatus = "超级用户";
    auto& page = open_page();
    query_all(page);
    struct fault {
        const char* refused;
        const char* message;
    };
    std::vector<fault> faults = {{"kc_dcdj", "调出单据数据更新失败!!!"},
                                 {"kc_dcsp", "调出明细数据更新失败!!!"},
                                 {"kc_dcmx", "调出尺码数据更新失败!!!"}};
    if (pg()) faults.push_back({"commit", "调出单据数据更新失败!!!"});
    for (const fault& f : faults) {
        SCOPED_TRACE(f.refused);
        refuse(f.refused);
        select_d1_and_d4(page);
        ui.expect_message("确定删除选定的行及相关的数据吗???").answer(1);
        // The engine's own database-error box comes first for a refused update.
        ui.on_failure = [](const std::string&) {};
        ui.press_key(ui::key::del);
        ui.on_failure = [](const std::string& what) { ADD_FAILURE() << what; };
        ASSERT_FALSE(ui.messages().empty());
        EXPECT_EQ(ui.messages().back().request.text, f.message);
        EXPECT_EQ(ui.messages().back().request.title, "岚川软件");
        EXPECT_EQ(keys("kc_dcdj", "dcbh"), (strings{"D1", "D2", "D3", "D4", "D5 "}));
        EXPECT_EQ(count("kc_dcsp"), 5);
        EXPECT_EQ(count("kc_dcmx"), 6);
        EXPECT_EQ(query("SELECT COUNT(*) FROM sys_log WHERE mkmc = '调出商品'").long_or(-1), 0);
        EXPECT_EQ(column(page.dw_1, "dcbh"), (strings{"D1", "D2", "D3", "D4", "D5 "}));
        EXPECT_EQ(page.dw_1.deleted_count(), 0);
        EXPECT_EQ(column(page.dw_2, "mxbh"), (strings{"L1", "L2"}));
        allow(f.refused);
    }
    // A later delete of another document goes through on its own.
    ui.click_cell(page.dw_1, 2, "dcbh");
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(1);
    ui.press_key(ui::key::del);
    EXPECT_EQ(keys("kc_dcdj", "dcbh"), (strings{"D1", "D3", "D4", "D5 "}));
    EXPECT_EQ(keys("kc_dcsp", "mxbh"), (strings{"L1", "L2", "L4", "L5"}));
}

TAVREL_BOTH_ENGINES(dcbrow_delete_test);

}  // namespace
}  // namespace dcbrow
