// The order deletion: the current order with its goods lines and size rows in
// one unit of work after a yes, one log line, the row out of the list; a read,
// a write or the commit that the database refuses deletes nothing, says which
// table failed, writes no log line and leaves the order listed.
#include "tests/order/browse/browse_fixture.hpp"

namespace order_browse {
namespace {

class browse_delete_test : public browse_fixture {
  protected:
    strings log_lines() {
        strings out;
        auto cur = other_->open_cursor("SELECT nr FROM sys_log WHERE mkmc = '采购管理' ORDER BY bh");
        while (cur && cur->fetch()) out.push_back(cur->row()[0].string_or(""));
        return out;
    }
    std::string all_orders() {
        return snapshot({"SELECT ddbh FROM dd_dingdan ORDER BY ddbh",
                         "SELECT spbh FROM dd_spxx ORDER BY spbh", "SELECT mxbh FROM dd_spmx ORDER BY mxbh"});
    }
    void delete_order(uo_order_brow& page, const std::string& ddbh, int answer = 1) {
        ui.click_cell(page.dw_1, row_of(page.dw_1, "ddbh", ddbh), "ddbh");
        ui.expect_message("确定删除此单据及相关的所有数据吗???")
            .title("岚川软件")
            .icon(ui::icon::question)
            .buttons(ui::button_set::yes_no)
            .default_button(1)
            .answer(answer);
        ui.press_key(ui::key::del);
        ui.verify();
    }
};

TEST_P(browse_delete_test, the_current_order_goes_whole) {
    gs_module = "C1C1-";
    auto& page = orders();
    const std::string before = all_orders();
    // No: nothing is read or changed.
    delete_order(page, "P1", 2);
    EXPECT_EQ(all_orders(), before);
    // Selected rows play no part: only the current order goes.
    ui.click_cell(page.dw_1, row_of(page.dw_1, "ddbh", "P1"), "ddbh");
    page.dw_1.select_row(row_of(page.dw_1, "ddbh", "P2"), true);
    ui.expect_message("确定删除此单据及相关的所有数据吗???").answer(1);
    ui.press_key(ui::key::del);
    EXPECT_EQ(keys("dd_dingdan", "ddbh"), (strings{"P2", "P3", "P4 "}));
    EXPECT_EQ(keys("dd_spxx", "spbh"), (strings{"L3", "L4"}));
    EXPECT_EQ(keys("dd_spmx", "mxbh"), (strings{"M4", "M5"}));
    EXPECT_EQ(log_lines(), strings{"删除了采购单号为:P1 的记录"});
    EXPECT_EQ(sorted(page.dw_1, "ddbh"), (strings{"P2", "P3", "P4 "}));
    EXPECT_EQ(page.dw_1.deleted_count(), 0);
    // The pane moved on to the order that is now current.
    const std::string now = rt::trim(page.dw_1.get_item(page.dw_1.get_row(), "ddbh").string_or(""));
    EXPECT_EQ(sorted(page.dw_2, "ddbh"), strings(page.dw_2.row_count(), now));

    // A number stored with a blank: its header and the lines naming it
    // without the blank go; an order without lines goes alone.
    delete_order(page, "P4 ");
    delete_order(page, "P3");
    EXPECT_EQ(keys("dd_dingdan", "ddbh"), strings{"P2"});
    EXPECT_EQ(keys("dd_spxx", "spbh"), strings{"L3"});
    EXPECT_EQ(keys("dd_spmx", "mxbh"), strings{"M4"});
    EXPECT_EQ(log_lines().back(), "删除了采购单号为:P3 的记录");

    // Gone meanwhile on another computer: nothing to delete, logged, unlisted.
    exec("DELETE FROM dd_spmx");
    exec("DELETE FROM dd_spxx");
    exec("DELETE FROM dd_dingdan");
    sqlca.rollback();
    delete_order(page, "P2");
    EXPECT_EQ(page.dw_1.row_count(), 0);
    EXPECT_EQ(log_lines().size(), 4u);
    // The last order gone: the pane empties, modify and delete grey.
    EXPECT_EQ(page.dw_2.row_count(), 0);
    EXPECT_EQ(page.p_modify.picture_name(), "modify4.gif");
    EXPECT_EQ(page.p_delete.picture_name(), "delete4.gif");
    EXPECT_FALSE(page.p_delete.enabled());
    // An empty list: Delete asks nothing.
    ui.press_key(ui::key::del);
}

// Numbers stored with blanks beside the same numbers without: "P1 " without
// lines, "P2 " with a size row of its own. Each goes alone; the lines that
// name P1 and P2 are those orders', never taken for the other.
TEST_P(browse_delete_test, a_number_with_blanks_never_reaches_another_order) {
    gs_module = "C1-";
    for (const char* ddbh : {"P1 ", "P2 "})
        exec(
            "INSERT INTO dd_dingdan (ddbh, ckdm, cjdm, ddmc, riqi, amount, jsr, czy, yqdhr) VALUES "
            "(?, '001', 'G001', '订单', '20240101', 1, '张三', '张三', '20240201')",
            {ddbh});
    exec("INSERT INTO dd_spmx (mxbh, ddbh, barcode, color, xh01) VALUES ('M9', 'P2 ', '6901002', '蓝色', 1)");
    auto& page = orders();
    // The pane shows no other order's lines either.
    ui.click_cell(page.dw_1, row_of(page.dw_1, "ddbh", "P2 "), "ddbh");
    EXPECT_EQ(page.dw_2.row_count(), 0);
    delete_order(page, "P1 ");
    delete_order(page, "P2 ");
    EXPECT_EQ(keys("dd_dingdan", "ddbh"), (strings{"P1", "P2", "P3", "P4 "}));
    EXPECT_EQ(keys("dd_spxx", "spbh"), (strings{"L1", "L2", "L3", "L4"}));
    EXPECT_EQ(keys("dd_spmx", "mxbh"), (strings{"M1", "M2", "M3", "M4", "M5"}));
    // A number with blanks that no other order holds without them still
    // takes the lines that name it so.
    delete_order(page, "P4 ");
    EXPECT_EQ(keys("dd_spxx", "spbh"), (strings{"L1", "L2", "L3"}));
    EXPECT_EQ(keys("dd_spmx", "mxbh"), (strings{"M1", "M2", "M3", "M4"}));
}

TEST_P(browse_delete_test, without_the_delete_right_nothing_asks_or_goes) {
    gs_module = "C1C1+C1*";
    auto& page = orders();
    ui.click_cell(page.dw_1, 1, "ddbh");
    ui.press_key(ui::key::del);
    page.trigger_event("ue_delete");
    EXPECT_EQ(count("dd_dingdan"), 4);
}

TEST_P(browse_delete_test, a_refused_step_deletes_nothing_and_keeps_the_order_listed) {
    gs_userstatus = "超级用户";
    auto& page = orders();
    const std::string before = all_orders();
    struct fault {
        const char* table;  // refused
        bool read;          // the read of it (the table is gone) rather than the delete
        const char* message;
    };
    std::vector<fault> faults = {{"dd_dingdan", false, "采购单数据更新失败!!!"},
                                 {"dd_spxx", false, "采购单商品数据更新失败!!!"},
                                 {"dd_spmx", false, "采购单尺码数据更新失败!!!"},
                                 {"dd_dingdan", true, "采购单数据更新失败!!!"},
                                 {"dd_spmx", true, "采购单尺码数据更新失败!!!"}};
    if (pg()) faults.push_back({"commit", false, "采购单数据更新失败!!!"});
    for (const fault& f : faults) {
        SCOPED_TRACE(std::string(f.table) + (f.read ? " read" : ""));
        // The page's reads hold a PostgreSQL unit open, which would keep the
        // DDL waiting.
        sqlca.rollback();
        if (f.read)
            exec(std::string("ALTER TABLE ") + f.table + " RENAME TO kept_" + f.table);
        else if (std::string(f.table) == "commit") {
            exec(
                "CREATE FUNCTION refuse_f() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN RAISE EXCEPTION "
                "'refused'; END $f$");
            exec(
                "CREATE CONSTRAINT TRIGGER refuse_commit AFTER DELETE ON dd_spmx DEFERRABLE INITIALLY "
                "DEFERRED "
                "FOR EACH ROW EXECUTE FUNCTION refuse_f()");
        } else
            trigger("refuse_" + std::string(f.table), "BEFORE DELETE", f.table, "RAISE");
        const long row = row_of(page.dw_1, "ddbh", "P1");
        ui.click_cell(page.dw_1, row, "ddbh");
        ui.expect_message("确定删除此单据及相关的所有数据吗???").answer(1);
        // The engine's own database-error box may come first.
        ui.on_failure = [](const std::string&) {};
        ui.press_key(ui::key::del);
        ui.on_failure = [](const std::string& what) { ADD_FAILURE() << what; };
        ASSERT_FALSE(ui.messages().empty());
        EXPECT_EQ(ui.messages().back().request.text, f.message);
        EXPECT_EQ(ui.messages().back().request.title, "岚川软件");
        EXPECT_EQ(ui.messages().back().request.buttons, ui::button_set::ok);
        sqlca.rollback();
        if (f.read) {
            exec(std::string("ALTER TABLE kept_") + f.table + " RENAME TO " + f.table);
        } else if (std::string(f.table) == "commit") {
            exec("DROP TRIGGER refuse_commit ON dd_spmx");
            exec("DROP FUNCTION refuse_f()");
        } else {
            drop("refuse_" + std::string(f.table), f.table);
            if (pg()) exec("DROP FUNCTION refuse_" + std::string(f.table) + "_f()");
        }
        EXPECT_EQ(all_orders(), before);
        EXPECT_EQ(query("SELECT COUNT(*) FROM sys_log WHERE mkmc = '采购管理'").long_or(-1), 0);
        EXPECT_EQ(page.dw_1.row_count(), 4);
        EXPECT_EQ(page.dw_1.get_row(), row);
        EXPECT_EQ(page.dw_1.deleted_count(), 0);
    }
    // Then it goes through.
    ui.click_cell(page.dw_1, row_of(page.dw_1, "ddbh", "P1"), "ddbh");
    ui.expect_message("确定删除此单据及相关的所有数据吗???").answer(1);
    ui.press_key(ui::key::del);
    EXPECT_EQ(keys("dd_dingdan", "ddbh"), (strings{"P2", "P3", "P4 "}));
}

TAVREL_BOTH_ENGINES(browse_delete_test);

}  // namespace
}  // namespace order_browse
