// OK of the purchase order window on both engines: the header's checks
// (first failure, message, focus), an order numbered and written in each
// mode (a fresh order after "add", the window closed after "copy" and
// "modify", the caller's list read again, the log line), stored rows
// re-keyed, deleted and cleared, size rows of no line dropped, and every
// failure, of a write or of the commit, rolled back with the entries kept
// and handed back as 1, also through the close question.
#include "modules/base/main/register.hpp"
#include "modules/order/entry/order_save.hpp"
#include "runtime/dw/registry.hpp"
#include "tests/db/scratch_db.hpp"
#include "tests/order/entry/entry_fixture.hpp"
#include "tests/support/engine_site.hpp"

namespace order_entry {
namespace {

using strings = std::vector<std::string>;

class save_window_test : public engine_site::fixture, public order_user {
  protected:
    save_window_test() : order_user(ui) {}

    void SetUp() override {
        if (!open_demo()) return;
        base::register_classes();
        order_lib::register_classes();
        open_other();
        sign_in_001();
        list = store_site::open_list<w_test_order_list>();
        ASSERT_NE(list, nullptr);
    }

    bool run(const std::string& mode, const std::function<void(w_order_add&)>& body,
             const std::string& ddbh = "") {
        return store_site::run_entry(ui, "w_order_add", list->dw_1, mode, ddbh, body, "pb_cancel");
    }

    std::string snapshot() {
        return fixture::snapshot(
            {"SELECT * FROM dd_dingdan ORDER BY ddbh", "SELECT * FROM dd_spxx ORDER BY spbh",
             "SELECT * FROM dd_spmx ORDER BY mxbh", "SELECT * FROM sys_log ORDER BY bh"});
    }
    strings rows(const std::string& sql, std::initializer_list<value> params = {}) {
        strings out;
        auto cur = other_->open_cursor(sql, std::vector<value>(params));
        if (!cur) return {"query failed: " + other_->sqlerrtext};
        while (cur->fetch()) out.push_back(cur->get(0).string_or("<null>"));
        return out;
    }
    strings log_lines() { return rows("SELECT mkmc || ' ' || nr FROM sys_log ORDER BY bh"); }

    // A new order of two goods: white S and M T-shirts through the size
    // dialog, three scarves typed.
    void enter_order(w_order_add& w) {
        fill_header(w);
        size_dialog_enters({{"白色", {1, 2}}});
        enter_goods(w, "TX1001");
        enter_goods(w, "WJ4001");
        ui.type_cell(w.dw_2, 2, "amount", "3");
        ui.click_cell(w.dw_1, 1, "bz");
        ASSERT_EQ(w.dw_1.get_item(1, "amount"), value(6));
    }

    w_test_order_list* list = nullptr;
};

TAVREL_BOTH_ENGINES(save_window_test);

TEST_P(save_window_test, the_header_checks_stop_at_the_first_empty_field) {
    if (IsSkipped()) return;
    const std::string before = snapshot();
    run("add", [&](w_order_add& w) {
        fill_header(w);
        ui.click(w.cb_add);
        w.dw_2.set_item(1, "amount", 2);
        struct refusal {
            const char* column;
            value empty;
            const char* text;
        };
        const refusal table[] = {{"ddbh", value("  "), "采购编号不能为空，请重新输入!!!"},
                                 {"riqi", value(), "采购日期不能为空，请重新输入!!!"},
                                 {"jsr", value(" "), "经手人不能为空，请重新输入!!!"},
                                 {"ddmc", value(""), "采购单名称不能为空，请重新输入!!!"},
                                 {"yqdhr", value("   "), "预期到货日期不能为空，请重新输入!!!"},
                                 {"czy", value(), "操作员不能为空，请重新输入!!!"},
                                 {"ckdm", value(""), "店号不能为空，请重新输入!!!"},
                                 {"cjdm", value(), "供应商不能为空，请重新输入!!!"}};
        for (const refusal& r : table) {
            const value kept = w.dw_1.get_item(1, r.column);
            w.dw_1.set_item(1, r.column, r.empty);
            ui::message().return_value = 0;
            ui.expect_message(r.text).title("岚川软件");
            ui.click(w.pb_ok);
            EXPECT_EQ(w.dw_1.get_column_name(), r.column);
            EXPECT_TRUE(w.dw_1.has_focus());
            EXPECT_EQ(ui::message().return_value, 1);
            w.dw_1.set_item(1, r.column, kept);
        }
        // Several empty: the first in the order of the checks.
        w.dw_1.set_item(1, "czy", value());
        w.dw_1.set_item(1, "jsr", value());
        ui.expect_message("经手人不能为空，请重新输入!!!");
        ui.click(w.pb_ok);
        w.dw_1.set_item(1, "czy", "张三");
        w.dw_1.set_item(1, "jsr", "张三");
        // The quantity is the lines', whatever the header was left at.
        w.dw_1.set_item(1, "amount", 5);
        w.dw_2.set_item(1, "amount", value());
        ui.expect_message("数量不能为空，请重新输入!!!");
        ui.click(w.pb_ok);
        EXPECT_EQ(w.dw_1.get_column_name(), "amount");
        EXPECT_EQ(w.dw_1.get_item(1, "amount"), value(0));
        EXPECT_EQ(snapshot(), before);

        // Codes of blanks and a negative total pass.
        w.dw_2.set_item(1, "amount", -2);
        w.dw_1.set_item(1, "ckdm", "  ");
        w.dw_1.set_item(1, "cjdm", " ");
        ui.click(w.pb_ok);
        EXPECT_TRUE(w.is_open());
    });
    EXPECT_EQ(query("SELECT amount FROM dd_dingdan WHERE ddbh = '00000101000003'"), value(-2));
}

TEST_P(save_window_test, add_writes_the_order_and_starts_the_next) {
    if (IsSkipped()) return;
    const int events = list->row_focus_events;
    run("add", [&](w_order_add& w) {
        const std::string plain = rt::dw::find_object(w.dw_3.dataobject())->column("xh01")->header;
        EXPECT_EQ(w.dw_3.header_text("xh01_t"), plain);
        enter_order(w);
        w.dw_2.set_row(1);
        w.dw_2.trigger_event("rowfocuschanged");
        const std::string sized = w.dw_3.header_text("xh01_t");
        EXPECT_NE(sized, plain);
        // An empty line and a line without goods are saved as they stand.
        ui.click(w.cb_add);
        ui.click(w.cb_add);
        w.dw_2.set_item(4, "bz", "待定");
        ui.click(w.pb_ok);
        ASSERT_TRUE(w.is_open());
        // The size pane of the next order as the first one started, not with
        // the captions of the goods shown last.
        EXPECT_EQ(w.dw_3.header_text("xh01_t"), plain);
        EXPECT_TRUE(w.dw_3.definition().column("xh05")->visible);
        // The next order: a new number, today, the user, no lines.
        EXPECT_EQ(w.dw_1.get_item(1, "ddbh"), value("00000101000004"));
        EXPECT_EQ(w.dw_1.get_item(1, "riqi"), value(rt::today().yyyymmdd()));
        EXPECT_EQ(w.dw_1.get_item(1, "jsr"), value("张三"));
        EXPECT_TRUE(w.dw_1.get_item(1, "ddmc").is_null());
        EXPECT_EQ(w.dw_2.row_count(), 0);
        EXPECT_EQ(w.dw_3.row_count() + w.dw_3.filtered_count(), 0);
        EXPECT_FALSE(w.cb_delete.enabled());
        EXPECT_TRUE(w.dw_1.has_focus());
        EXPECT_EQ(w.dw_1.get_column_name(), "ddmc");  // as on opening
        // Untouched, it closes without the question.
        ui.close_from_title_bar(w);
        EXPECT_FALSE(w.is_open());
    });
    const std::string n = "00000101000003";
    EXPECT_EQ(rows("SELECT ckdm || cjdm || ' ' || ddmc || ' ' || amount || ' ' || jsr || czy || ' ' || yqdhr "
                   "FROM dd_dingdan WHERE ddbh = ?",
                   {n}),
              strings{"001G001 夏季补货 6 张三张三 20991231"});
    // Lines and size rows numbered after the demo's, the header's values
    // copied into them.
    const std::string copied = "ddbh || ckdm || cjdm || riqi || yqdhr";
    EXPECT_EQ(
        rows("SELECT spbh || ' ' || COALESCE(sphh, '-') || ' ' || COALESCE(CAST(amount AS VARCHAR(10)), "
             "'-') FROM dd_spxx WHERE " +
                 copied + " = ? ORDER BY spbh",
             {n + "001G001" + rt::today().yyyymmdd() + "20991231"}),
        (strings{"00000101000004 TX1001 3", "00000101000005 WJ4001 3", "00000101000006 - -",
                 "00000101000007 - -"}));
    // Every colour of the dialog, an empty one too.
    EXPECT_EQ(rows("SELECT mxbh || ' ' || spbh || ' ' || sphh || ' ' || name || ' ' || color FROM dd_spmx "
                   "WHERE " +
                       copied + " = ? ORDER BY mxbh",
                   {n + "001G001" + rt::today().yyyymmdd() + "20991231"}),
              (strings{"00000101000005 00000101000004 TX1001 纯棉T恤 白色",
                       "00000101000006 00000101000004 TX1001 纯棉T恤 黑色"}));
    EXPECT_EQ(query("SELECT xh02 FROM dd_spmx WHERE mxbh = '00000101000005'"), value(2));
    EXPECT_EQ(log_lines(), strings{"采购管理 添加了采购单号为:00000101000003 的记录"});
    // The caller's list read again, on the new order, which its number puts
    // among the others (the move is told, and told again after), its panes
    // follow.
    EXPECT_EQ(list->dw_1.row_count(), 4);
    EXPECT_EQ(list->dw_1.get_item(list->dw_1.get_row(), "ddbh").string_or(""), "00000101000003");
    EXPECT_EQ(list->row_focus_events, events + 2);
}

TEST_P(save_window_test, modify_rekeys_every_row_above_the_keys_drawn_before) {
    if (IsSkipped()) return;
    // A line key drawn on this computer for another order meanwhile.
    exec("INSERT INTO dd_spxx (spbh, ddbh) VALUES ('00000101000050', 'other')");
    list->go_to(first_order);
    const long row = list->dw_1.get_row();
    run("modify", [&](w_order_add& w) {
        ui.click(w.pb_ok);
        EXPECT_FALSE(w.is_open());
    });
    EXPECT_EQ(rows("SELECT spbh || sphh FROM dd_spxx WHERE ddbh = ? ORDER BY spbh", {first_order}),
              (strings{"00000101000051TX1001", "00000101000052WJ4001"}));
    EXPECT_EQ(rows("SELECT mxbh || ' ' || spbh || ' ' || color FROM dd_spmx WHERE ddbh = ? ORDER BY mxbh",
                   {first_order}),
              (strings{"00000101000005 00000101000051 白色", "00000101000006 00000101000051 黑色",
                       "00000101000007 00000101000052 不分色"}));
    EXPECT_EQ(count("dd_spxx"), 5);
    EXPECT_EQ(count("dd_spmx"), 6);
    EXPECT_EQ(log_lines(), strings{"采购管理 修改了采购单号为:" + first_order + " 的记录"});
    EXPECT_EQ(list->dw_1.get_row(), row);
}

TEST_P(save_window_test, deleted_and_cleared_rows_and_size_rows_of_no_line_leave_the_order) {
    if (IsSkipped()) return;
    // The only line deleted, another goods with its sizes entered.
    list->go_to(second_order);
    run("modify", [&](w_order_add& w) {
        ui.click(w.cb_delete);
        size_dialog_enters({{"红色", {2}}});
        enter_goods(w, "YM3001");
        ui.click(w.pb_ok);
        EXPECT_FALSE(w.is_open());
    });
    EXPECT_EQ(rows("SELECT barcode || ' ' || amount FROM dd_spxx WHERE ddbh = ?", {second_order}),
              strings{"6901003 2"});
    EXPECT_EQ(rows("SELECT barcode || color FROM dd_spmx WHERE ddbh = ? ORDER BY mxbh", {second_order}),
              (strings{"6901003红色", "6901003灰色"}));
    EXPECT_EQ(query("SELECT amount FROM dd_dingdan WHERE ddbh = ?", {second_order}), value(2));

    // Cleared: the stored lines and size rows go, not only the new ones stay.
    list->go_to(first_order);
    run("modify", [&](w_order_add& w) {
        ui.click(w.cb_clean);
        enter_goods(w, "WJ4001");
        ui.type_cell(w.dw_2, 1, "amount", "4");
        // The T-shirt entered, its sizes given, then the goods changed:
        // its size rows belong to no line any more.
        size_dialog_enters({{"黑色", {1}}});
        enter_goods(w, "TX1001");
        ui.type_cell(w.dw_2, 2, "sphh", "NZ2001");
        size_dialog_enters({}, false);
        ui.press_key(ui::key::tab);
        ui.type_cell(w.dw_2, 2, "amount", "1");
        ui.click(w.pb_ok);
        EXPECT_FALSE(w.is_open());
    });
    EXPECT_EQ(
        rows("SELECT barcode || ' ' || amount FROM dd_spxx WHERE ddbh = ? ORDER BY spbh", {first_order}),
        (strings{"6901004 4", "6901002 1"}));
    EXPECT_EQ(count("dd_spmx WHERE ddbh = '" + first_order + "'"), 0);
    EXPECT_EQ(query("SELECT amount FROM dd_dingdan WHERE ddbh = ?", {first_order}), value(5));
}

TEST_P(save_window_test, a_stored_lines_new_goods_take_the_place_of_its_old_sizes) {
    if (IsSkipped()) return;
    // A long name: the size rows hold the line's name whole.
    const std::string name(60, 'W');
    exec("UPDATE kc_spxx SET name = ? WHERE barcode = '6901003'", {name});
    list->go_to(first_order);
    run("modify", [&](w_order_add& w) {
        size_dialog_enters({{"灰色", {0, 1}}});
        ui.type_cell(w.dw_2, 1, "sphh", "YM3001");
        ui.press_key(ui::key::tab);
        ui.click(w.pb_ok);
        EXPECT_FALSE(w.is_open());
    });
    EXPECT_EQ(rows("SELECT barcode || color FROM dd_spmx WHERE ddbh = ? ORDER BY mxbh", {first_order}),
              (strings{"6901003红色", "6901003灰色", "6901004不分色"}));
    EXPECT_EQ(count("dd_spmx WHERE name = '" + name + "'"), 2);
    EXPECT_EQ(query("SELECT amount FROM dd_dingdan WHERE ddbh = ?", {first_order}), value(11));
}

TEST_P(save_window_test, copy_stores_a_new_order_and_closes) {
    if (IsSkipped()) return;
    list->go_to(first_order);
    run("copy", [&](w_order_add& w) {
        enter_order(w);
        w.dw_1.set_item(1, "ddbh", " 00000101000009 ");
        ui.click(w.pb_ok);
        EXPECT_FALSE(w.is_open());
    });
    // Header, lines and size rows carry one number, without its blanks.
    EXPECT_EQ(count("dd_dingdan WHERE ddbh = '00000101000009'"), 1);
    EXPECT_EQ(count("dd_spxx WHERE ddbh = '00000101000009'"), 2);
    EXPECT_EQ(count("dd_spmx WHERE ddbh = '00000101000009'"), 2);
    EXPECT_EQ(count("dd_dingdan WHERE ddbh <> TRIM(ddbh)"), 0);
    EXPECT_EQ(log_lines(), strings{"采购管理 修改了采购单号为:00000101000009 的记录"});
    EXPECT_EQ(list->dw_1.get_item(list->dw_1.get_row(), "ddbh").string_or(""), "00000101000009");
}

// A number another order holds is taken: typed with blanks around it, or
// held so by an order stored before the save trimmed numbers (its lines
// naming it without them), whose lines a new order of the bare number would
// take. The save says so with the cursor in the number and changes nothing;
// an order of the number stored by another computer between the check and
// the write stops it the same way.
TEST_P(save_window_test, a_number_another_order_holds_is_refused_as_taken) {
    if (IsSkipped()) return;
    exec("UPDATE dd_dingdan SET ddbh = ddbh || ' ' WHERE ddbh = ?", {second_order});
    const std::string before = snapshot();
    for (const std::string& typed : {first_order + " ", " " + first_order, second_order}) {
        SCOPED_TRACE("[" + typed + "]");
        run("add", [&](w_order_add& w) {
            enter_order(w);
            w.dw_1.set_item(1, "ddbh", typed);
            ui.expect_message("采购编号不能重复，请重新输入!!!");
            ui.click(w.pb_ok);
            EXPECT_TRUE(w.is_open());
            EXPECT_EQ(ui::message().return_value, 1);
            EXPECT_EQ(w.dw_1.get_column_name(), "ddbh");
        });
    }
    EXPECT_EQ(snapshot(), before);

    run("add", [&](w_order_add& w) {
        enter_order(w);
        w.dw_1.set_item(1, "ddbh", "P9");
        order_lib::order_save save(sqlca, w.dw_1, w.dw_2, w.dw_3);
        ASSERT_TRUE(save.number_and_post());
        exec("INSERT INTO dd_dingdan (ddbh, ckdm, cjdm) VALUES ('P9', '002', 'G002')");
        EXPECT_EQ(save.write(), order_lib::order_save::step::number_taken);
        sqlca.rollback();
    });
    EXPECT_EQ(count("dd_spxx WHERE ddbh = 'P9'"), 0);
}

// A stored order whose lines or size rows cannot be read (their table gone):
// the database's message, and no window that shows, or could save, the
// header without them.
TEST_P(save_window_test, an_order_that_cannot_be_read_whole_is_not_shown) {
    if (IsSkipped()) return;
    list->dw_1.retrieve();
    list->go_to(first_order);
    for (const char* table : {"dd_spxx", "dd_spmx"}) {
        for (const char* mode : {"modify", "see"}) {
            SCOPED_TRACE(std::string(table) + " " + mode);
            EXPECT_FALSE(opens_while_unreadable(table, "w_order_add", mode, "", list->dw_1));
            EXPECT_EQ(ui::find_window<w_order_add>(), nullptr);
        }
    }
}

// An order stored before with blanks around its header's number, its lines
// naming it without them: "modify" shows its lines and size rows and stores
// the whole order under the number without blanks.
TEST_P(save_window_test, modify_of_an_order_stored_with_blanks_keeps_its_rows) {
    if (IsSkipped()) return;
    exec("UPDATE dd_dingdan SET ddbh = ' ' || ddbh || ' ' WHERE ddbh = ?", {second_order});
    exec("UPDATE dd_spmx SET ddbh = ' ' || ddbh || ' ' WHERE ddbh = ?", {second_order});
    list->dw_1.retrieve();
    list->go_to(" " + second_order + " ");
    run("modify", [&](w_order_add& w) {
        EXPECT_EQ(w.dw_2.row_count(), 1);
        EXPECT_EQ(w.dw_3.row_count() + w.dw_3.filtered_count(), 1);
        ui.click(w.pb_ok);
        EXPECT_FALSE(w.is_open());
    });
    for (const char* table : {"dd_dingdan", "dd_spxx", "dd_spmx"})
        EXPECT_EQ(count(std::string(table) + " WHERE ddbh = '" + second_order + "'"), 1) << table;
    EXPECT_EQ(count("dd_dingdan"), 3);
}

TEST_P(save_window_test, a_refused_write_rolls_the_whole_order_back_and_keeps_the_entries) {
    if (IsSkipped()) return;
    const std::string before = snapshot();
    struct refusal {
        const char* table;
        const char* text;
    };
    for (const refusal& r : {refusal{"dd_dingdan", "采购单数据库更新失败，请再试更新一遍!!!"},
                             refusal{"dd_spxx", "采购商品明细数据库更新失败，请再试更新一遍!!!"},
                             refusal{"dd_spmx", "采购单尺码数据库更新失败，请再试更新一遍!!!"}}) {
        const std::string name = std::string("refuse_") + r.table;
        trigger(name, "BEFORE INSERT", r.table, "RAISE");
        run("add", [&](w_order_add& w) {
            enter_order(w);
            ui::message().return_value = 0;
            ui.expect_message(r.text).title("岚川软件");
            ui.click(w.pb_ok);
            EXPECT_EQ(ui::message().return_value, 1);
            EXPECT_EQ(snapshot(), before) << r.table;
            ASSERT_TRUE(w.is_open());
            EXPECT_EQ(w.dw_2.row_count(), 2);
            EXPECT_EQ(w.dw_1.get_item(1, "ddmc"), value("夏季补货"));
            // The next press sends everything again.
            drop(name, r.table);
            ui.click(w.pb_ok);
            EXPECT_EQ(w.dw_1.get_item(1, "ddbh"), value("00000101000004"));
        });
        EXPECT_EQ(count("dd_spxx WHERE ddbh = '00000101000003'"), 2) << r.table;
        EXPECT_EQ(count("dd_spmx WHERE ddbh = '00000101000003'"), 2) << r.table;
        exec("DELETE FROM dd_spmx WHERE ddbh = '00000101000003'");
        exec("DELETE FROM dd_spxx WHERE ddbh = '00000101000003'");
        exec("DELETE FROM dd_dingdan WHERE ddbh = '00000101000003'");
        exec("DELETE FROM sys_log");
    }
}

TEST_P(save_window_test, keys_that_run_out_fail_the_save) {
    if (IsSkipped()) return;
    // The last serial of this computer's line keys: one line fits, two not.
    exec("INSERT INTO dd_spxx (spbh, ddbh) VALUES ('00000101999998', 'other')");
    const std::string before = snapshot();
    run("add", [&](w_order_add& w) {
        enter_order(w);
        ui.expect_message("表dd_spxx的编号已经用完，不能再增加记录!!!");
        ui.click(w.pb_ok);
        EXPECT_EQ(ui::message().return_value, 1);
        EXPECT_EQ(snapshot(), before);
        ui.click(w.cb_delete);
        ui.click(w.pb_ok);
        EXPECT_EQ(w.dw_1.get_item(1, "ddbh"), value("00000101000004"));
    });
    EXPECT_EQ(rows("SELECT spbh FROM dd_spxx WHERE ddbh = '00000101000003'"), strings{"00000101999999"});
}

TEST_P(save_window_test, a_commit_that_fails_is_a_failed_save) {
    if (!pg()) GTEST_SKIP() << "a check deferred to the commit is PostgreSQL's";
    exec(
        "CREATE FUNCTION late_f() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN RAISE EXCEPTION 'refused'; "
        "END $f$");
    exec(
        "CREATE CONSTRAINT TRIGGER late AFTER INSERT ON dd_spmx DEFERRABLE INITIALLY DEFERRED FOR EACH ROW "
        "EXECUTE FUNCTION late_f()");
    const std::string before = snapshot();
    run("add", [&](w_order_add& w) {
        enter_order(w);
        ui.expect_message("采购单数据库更新失败，请再试更新一遍!!!");
        ui.click(w.pb_ok);
        EXPECT_EQ(ui::message().return_value, 1);
        EXPECT_TRUE(w.is_open());
        EXPECT_EQ(w.dw_2.row_count(), 2);
    });
    EXPECT_EQ(snapshot(), before);
}

TEST_P(save_window_test, the_close_question_keeps_the_window_open_unless_the_save_went_through) {
    if (IsSkipped()) return;
    run("add", [&](w_order_add& w) {
        enter_order(w);
        // Refused: the check's message, the window stays.
        w.dw_1.set_item(1, "ddmc", "");
        ui.expect_message("数据已被改变，是否要保存???").answer(1);
        ui.expect_message("采购单名称不能为空，请重新输入!!!");
        ui.close_from_title_bar(w);
        ASSERT_TRUE(w.is_open());
        // Cancel: nothing happens.
        ui.expect_message("数据已被改变，是否要保存???").answer(3);
        ui.close_from_title_bar(w);
        ASSERT_TRUE(w.is_open());
        // A write that fails: its message, the window stays with the order.
        w.dw_1.set_item(1, "ddmc", "夏季补货");
        trigger("refuse_write", "BEFORE INSERT", "dd_spxx", "RAISE");
        ui.expect_message("数据已被改变，是否要保存???").answer(1);
        ui.expect_message("采购商品明细数据库更新失败，请再试更新一遍!!!");
        ui.close_from_title_bar(w);
        ASSERT_TRUE(w.is_open());
        EXPECT_EQ(w.dw_2.row_count(), 2);
        // Saved: the window closes, whatever an earlier failure left behind.
        drop("refuse_write", "dd_spxx");
        ui::message().return_value = 1;
        ui.expect_message("数据已被改变，是否要保存???").answer(1);
        ui.close_from_title_bar(w);
        EXPECT_FALSE(w.is_open());
    });
    EXPECT_EQ(count("dd_spxx WHERE ddbh = '00000101000003'"), 2);
    EXPECT_EQ(log_lines(), strings{"采购管理 添加了采购单号为:00000101000003 的记录"});
}

TEST_P(save_window_test, a_window_without_its_list_still_saves) {
    if (IsSkipped()) return;
    // The page's list gone while the window is open.
    auto held = std::make_unique<ui::datawindow_control>(nullptr, "dw_1");
    held->set_definition(list->dw_1.definition());
    held->set_transaction(sqlca);
    held->retrieve();
    held->scroll_to_row(2);
    bool ran = false;
    ui.on_modal("w_order_add", [&](ui::window& w) {
        auto& entry = dynamic_cast<w_order_add&>(w);
        ran = true;
        held.reset();
        entry.dw_1.set_item(1, "bz", "改");
        ui.click(entry.pb_ok);
        EXPECT_FALSE(entry.is_open());
    });
    gs_parm = "modify";
    ui::open_with_parm("w_order_add", held.get());
    EXPECT_TRUE(ran);
    EXPECT_EQ(query("SELECT bz FROM dd_dingdan WHERE ddbh = ?", {second_order}), value("改"));

    // Opened without a list: saved, and the next order.
    ui.on_modal("w_order_add", [&](ui::window& w) {
        auto& entry = dynamic_cast<w_order_add&>(w);
        enter_order(entry);
        ui.click(entry.pb_ok);
        EXPECT_EQ(entry.dw_1.get_item(1, "ddbh"), value("00000101000004"));
        ui.click(entry.pb_cancel);
    });
    gs_parm = "add";
    ui::open_with_parm("w_order_add", "");
    EXPECT_EQ(log_lines(), (strings{"采购管理 修改了采购单号为:" + second_order + " 的记录",
                                    "采购管理 添加了采购单号为:00000101000003 的记录"}));
}

}  // namespace
}  // namespace order_entry
