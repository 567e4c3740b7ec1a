// The save of a warehouse transfer on both engines: keys, the posting out of
// the sending store and into the receiving store (rows made where the
// receiving store has none), one unit of work that a refusal at any
// statement, a stock row changed meanwhile or a lost connection rolls back
// whole, and two saves at once on two connections.
#include "modules/remove/warehouse/tbdj_save.hpp"

#include <gtest/gtest.h>

#include "modules/base/functions/gf_max_bh.hpp"
#include "modules/base/main/register.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/dw/registry.hpp"
#include "schema/demo.hpp"
#include "tests/remove/warehouse/cktb_fixture.hpp"
#include "tests/support/engine_site.hpp"

namespace cktb {
namespace {

using dbtest::backend;
using ui::icon;

class tbdj_save_test : public engine_site::fixture {
  protected:
    void SetUp() override {
        if (!open_demo()) return;
        base::register_classes();
        remove_lib::register_classes();
        open_other();
        // Store 002 has never had the lambswool sweater: the transfer brings it.
        exec("DELETE FROM kc_spxx WHERE ckdm = '002' AND barcode = '6901003'");
        exec("DELETE FROM kc_spmc WHERE ckdm = '002' AND barcode = '6901003'");
        // Store 001 has enough for every save a test makes.
        exec("UPDATE kc_spxx SET kcsl = 100 WHERE ckdm = '001'");
        exec("UPDATE kc_spmc SET xh01 = 20, xh02 = 20, xh03 = 20, xh04 = 20 WHERE ckdm = '001'");
        sign_in_001();
        list = store_site::open_list<w_test_list>();
    }

    std::string snapshot() {
        return fixture::snapshot({"SELECT * FROM kc_tbdj ORDER BY tbbh",
                                  "SELECT * FROM kc_tbsp ORDER BY mxbh", "SELECT * FROM kc_tbmx ORDER BY bh",
                                  "SELECT * FROM kc_spxx ORDER BY code",
                                  "SELECT * FROM kc_spmc ORDER BY bh"});
    }
    std::int64_t stock(const char* ckdm, const char* barcode, const char* column = "kcsl") {
        return query(std::string("SELECT ") + column + " FROM kc_spxx WHERE ckdm = ? AND barcode = ?",
                     {ckdm, barcode})
            .long_or(-999);
    }
    std::int64_t colour(const char* ckdm, const char* barcode, const char* color, const char* slot) {
        return query(std::string("SELECT ") + slot +
                         " FROM kc_spmc WHERE ckdm = ? AND barcode = ? AND color = ?",
                     {ckdm, barcode, color})
            .long_or(-999);
    }

    void refuse(const std::string& name, const std::string& when, const std::string& table) {
        trigger(name, when, table, "RAISE");
    }

    // Opens the window in "add" and runs the body while it is open.
    void run_add(const std::function<void(w_cktb_add&)>& body) {
        store_site::run_entry(ui, "w_cktb_add", list->dw_1, "add", "", body);
    }
    void dialog_enters(const std::vector<std::pair<std::string, std::vector<long>>>& q) {
        ui.on_modal("w_cktb_spmx", [this, q](ui::window& w) {
            auto& d = dynamic_cast<w_cktb_spmx&>(w);
            for (const auto& [c, slots] : q)
                for (long r = 1; r <= d.dw_2.row_count(); ++r)
                    if (d.dw_2.get_item(r, "color").string_or("") == c)
                        for (std::size_t n = 0; n < slots.size(); ++n)
                            if (slots[n])
                                ui.type_cell(d.dw_2, r, base::slot(int(n + 1)), std::to_string(slots[n]));
            ui.click(d.pb_ok);
        });
    }
    // To store 002: a T-shirt in two colours, a scarf, and a sweater that
    // store 002 does not keep.
    void enter_document(w_cktb_add& w) {
        ui.type_cell(w.dw_1, 1, "rkc", "002");
        ui.press_key(ui::key::tab);
        auto line = [&](const char* barcode) {
            ui.click(w.cb_add);
            ui.type_cell(w.dw_2, w.dw_2.get_row(), "barcode", barcode);
            ui.press_key(ui::key::tab);
        };
        dialog_enters({{"白色", {2}}, {"黑色", {0, 1}}});
        line("6901001");
        line("6901004");
        ui.type_cell(w.dw_2, 2, "tbsl", "1");
        dialog_enters({{"红色", {0, 1}}});
        line("6901003");
        ui.click_cell(w.dw_1, 1, "bz");
        ASSERT_EQ(w.dw_2.row_count(), 3);
    }

    w_test_list* list = nullptr;
};

TEST_P(tbdj_save_test, a_save_numbers_the_document_and_moves_the_stock_of_both_stores) {
    rt::clock_override at(rt::datetime{{2026, 3, 9}, {10, 0, 0}});
    const auto out_kcsl = stock("001", "6901001"), in_kcsl = stock("002", "6901001");
    const auto white_s = colour("001", "6901001", "白色", "xh01"),
               white_s_in = colour("002", "6901001", "白色", "xh01");
    exec("UPDATE kc_spxx SET bqth = 7 WHERE ckdm = '001' AND barcode = '6901003'");
    run_add([&](w_cktb_add& w) {
        enter_document(w);
        const std::string plain = rt::dw::find_object(w.dw_3.dataobject())->column("xh01")->header;
        w.dw_2.set_row(1);
        w.dw_2.trigger_event("rowfocuschanged");
        ASSERT_EQ(w.dw_3.header_text("xh01_t"), "S");
        ui.click(w.cb_yes);
        // Saved: a fresh transfer in the same window, its size pane without
        // the captions of the goods shown last.
        EXPECT_TRUE(w.is_open());
        EXPECT_EQ(w.dw_2.row_count(), 0);
        EXPECT_EQ(w.dw_3.row_count(), 0);
        EXPECT_EQ(w.dw_3.header_text("xh01_t"), plain);
        EXPECT_NE(plain, "S");
        EXPECT_TRUE(w.dw_3.definition().column("xh05")->visible);
        EXPECT_EQ(w.dw_1.get_item(1, "ckc"), value("001"));
        EXPECT_EQ(w.dw_1.get_item(1, "dcr"), value("张三"));
        EXPECT_TRUE(w.dw_1.get_item(1, "rkc").is_null());
        EXPECT_TRUE(w.dw_1.has_focus());
        EXPECT_EQ(w.dw_1.get_column_name(), "ckc");  // as on opening
    });
    // Keys of this store and computer, after the demo's 1 and 2.
    EXPECT_EQ(query("SELECT ckc || '>' || rkc || ' ' || tbrq || ' ' || dcr FROM kc_tbdj WHERE tbbh = "
                    "'00000101000003'"),
              value("001>002 20260309 张三"));
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_tbsp WHERE tbbh = '00000101000003'").long_or(0), 3);
    EXPECT_EQ(query("SELECT mxbh FROM kc_tbsp WHERE tbbh = '00000101000003' AND barcode = '6901003'"),
              value("00000101000006"));
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_tbmx WHERE mxbh = '00000101000004'").long_or(0), 2);
    // The sweater's dialog showed both colours 001 keeps: a size row each.
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_tbmx WHERE barcode = '6901003' AND mxbh = '00000101000006'")
                  .long_or(0),
              2);
    EXPECT_EQ(query("SELECT MAX(bh) FROM kc_tbmx"), value("00000101000009"));
    // Out of 001, into 002.
    EXPECT_EQ(stock("001", "6901001"), out_kcsl - 3);
    EXPECT_EQ(stock("001", "6901001", "bqtb"), 3);
    EXPECT_EQ(stock("002", "6901001"), in_kcsl + 3);
    EXPECT_EQ(stock("002", "6901001", "bqdr"), 3);
    EXPECT_EQ(colour("001", "6901001", "白色", "xh01"), white_s - 2);
    EXPECT_EQ(colour("002", "6901001", "白色", "xh01"), white_s_in + 2);
    // 002 gets the sweater as 001 keeps it: its own key, the piece as stock
    // and transfer in, no other movement but returns.
    EXPECT_EQ(
        query("SELECT code || ' ' || name || ' ' || xh01 || ' ' || qcsl || ' ' || bqtb || ' ' || bqdr || ' ' "
              "|| bqth || ' ' || kcsl FROM kc_spxx WHERE ckdm = '002' AND barcode = '6901003'"),
        value("00000101000003 羊毛衫 M 0 0 1 7 1"));
    // Its colour rows: keyed by the fourth and fifth size rows of the save
    // (the scarf's one colour is the third), the sizes as entered, the others
    // empty.
    EXPECT_EQ(query("SELECT bh FROM kc_spmc WHERE ckdm = '002' AND barcode = '6901003' AND color = '红色'"),
              value("00000101000004"));
    EXPECT_EQ(query("SELECT bh FROM kc_spmc WHERE ckdm = '002' AND barcode = '6901003' AND color = '灰色'"),
              value("00000101000005"));
    EXPECT_EQ(colour("002", "6901003", "红色", "xh02"), 1);
    EXPECT_TRUE(
        query("SELECT xh01 FROM kc_spmc WHERE ckdm = '002' AND barcode = '6901003' AND color = '红色'")
            .is_null());
    // The list was read again and stands on its last row.
    EXPECT_EQ(list->dw_1.row_count(), 3);
    EXPECT_EQ(list->dw_1.get_row(), 3);
}

TEST_P(tbdj_save_test, checks_stop_the_save_before_anything_is_read_or_written) {
    const std::string before = snapshot();
    run_add([&](w_cktb_add& w) {
        struct header_case {
            const char* ckc;
            const char* rkc;
            const char* dcr;
            const char* message;
            const char* column;
        };
        for (const header_case& c :
             {header_case{"", "002", "张三", "调出店铺不能为空，请重新输入!!!", "ckc"},
              header_case{"001", "  ", "张三", "接收店铺不能为空，请重新输入!!!", "rkc"},
              header_case{" 002", "002 ", "张三", "调出店铺与接收店铺相同，请重新输入!!!", "ckc"},
              header_case{"001", "002", "", "调出人不能为空，请重新输入!!!", "dcr"}}) {
            SCOPED_TRACE(c.message);
            w.dw_1.set_item(1, "ckc", c.ckc);
            w.dw_1.set_item(1, "rkc", c.rkc);
            w.dw_1.set_item(1, "dcr", c.dcr);
            ui::message().return_value = 0;
            ui.expect_message(c.message).icon(icon::exclamation);
            ui.click(w.cb_yes);
            EXPECT_EQ(ui::message().return_value, 1);
            EXPECT_EQ(w.dw_1.get_column_name(), c.column);
            EXPECT_TRUE(w.dw_1.has_focus());
        }
        // Lines: every one is examined and the last failure is reported; a
        // negative quantity is refused like none.
        w.dw_1.set_item(1, "dcr", "   ");  // blanks are a sender
        for (int n = 0; n < 4; ++n) w.dw_2.insert_row(0);
        w.dw_2.set_item(1, "barcode", "6901004");
        w.dw_2.set_item(1, "tbsl", value(1));
        w.dw_2.set_item(3, "barcode", "6901003");
        w.dw_2.set_item(3, "tbsl", value(0));
        w.dw_2.set_item(4, "tbsl", value(2));
        ui.expect_message("第 4 行条形码为空,请重新输入!!!").icon(icon::information);
        ui.click(w.cb_yes);
        EXPECT_EQ(w.dw_2.get_row(), 4);
        EXPECT_EQ(w.dw_2.get_column_name(), "barcode");
        w.dw_2.set_item(4, "barcode", "6901002");
        w.dw_2.set_item(2, "barcode", "6901001");
        w.dw_2.set_item(2, "tbsl", value(-2));
        w.dw_2.set_item(3, "tbsl", value(1));
        ui.expect_message("第 2 行调拔数量为零,请重新输入!!!");
        ui.click(w.cb_yes);
        EXPECT_EQ(w.dw_2.get_row(), 2);
        EXPECT_EQ(w.dw_2.get_column_name(), "tbsl");
        EXPECT_TRUE(w.dw_2.has_focus());
    });
    EXPECT_EQ(snapshot(), before);
}

// A save stopped at any of its writes leaves documents and stock as they
// were; the window keeps the entries, and saving again (once the database
// takes it) writes the transfer once under new keys.
TEST_P(tbdj_save_test, a_save_stopped_at_any_write_changes_nothing) {
    struct stop {
        const char* when;
        const char* table;
        // A refusal, or a change of a stock row the save has read.
        const char* body;
        const char* message;
    };
    const stop stops[] = {
        {"BEFORE INSERT", "kc_tbdj", "RAISE", "盘点商品数据库更新失败，请再试更新一遍!!!"},
        {"BEFORE INSERT", "kc_tbsp", "RAISE", "盘点商品明细数据库更新失败，请再试更新一遍!!!"},
        {"BEFORE INSERT", "kc_tbmx", "RAISE", "盘点商品明细数据库更新失败，请再试更新一遍!!!"},
        {"AFTER INSERT", "kc_tbmx",
         "UPDATE kc_spxx SET kcsl = kcsl + 100 WHERE ckdm = '001' AND barcode = '6901001'",
         "库存商品数据库更新失败，请再试更新一遍!!!"},
        {"BEFORE INSERT", "kc_spxx", "RAISE", "库存商品数据库更新失败，请再试更新一遍!!!"},
        {"AFTER INSERT", "kc_spxx",
         "UPDATE kc_spmc SET xh01 = xh01 + 1 WHERE ckdm = '002' AND barcode = '6901001' AND color = '白色'",
         "库存商品明细数据库更新失败，请再试更新一遍!!!"},
        {"BEFORE INSERT", "kc_spmc", "RAISE", "库存商品明细数据库更新失败，请再试更新一遍!!!"},
    };
    int k = 0;
    for (const stop& s : stops) {
        SCOPED_TRACE(std::string(s.when) + " " + s.table);
        const std::string name = "stop_" + std::to_string(++k);
        const std::string before = snapshot();
        const auto documents = query("SELECT COUNT(*) FROM kc_tbdj").long_or(0);
        run_add([&](w_cktb_add& w) {
            enter_document(w);
            trigger(name, s.when, s.table, s.body);
            const bool box = std::string(s.body) == "RAISE" &&
                             (std::string(s.table) == "kc_tbdj" || std::string(s.table) == "kc_tbmx");
            std::size_t shown = ui.messages().size();
            // The header form and the size pane show the database's own box
            // first, whose text is the engine's; the boxes are read afterwards.
            if (box) {
                ui.on_failure = [](const std::string&) {};
            } else {
                ui.expect_message(s.message).icon(icon::information);
            }
            ui.click(w.cb_yes);
            ui.on_failure = [](const std::string& what) { ADD_FAILURE() << what; };
            ASSERT_EQ(ui.messages().size(), shown + (box ? 2 : 1));
            if (box) {
                EXPECT_EQ(ui.messages()[shown].request.title, "数据库错误");
            }
            EXPECT_EQ(ui.messages().back().request.text, s.message);
            EXPECT_TRUE(w.is_open());
            EXPECT_EQ(w.dw_2.row_count(), 3);
            EXPECT_EQ(snapshot(), before);
            drop(name, s.table);
            ui.click(w.cb_yes);
            EXPECT_EQ(w.dw_2.row_count(), 0);
        });
        EXPECT_EQ(query("SELECT COUNT(*) FROM kc_tbdj").long_or(0), documents + 1);
        EXPECT_EQ(
            query("SELECT COUNT(*) FROM kc_tbsp WHERE tbbh = (SELECT MAX(tbbh) FROM kc_tbdj)").long_or(0), 3);
        exec("DELETE FROM kc_spxx WHERE ckdm = '002' AND barcode = '6901003'");
        exec("DELETE FROM kc_spmc WHERE ckdm = '002' AND barcode = '6901003'");
    }
}

TEST_P(tbdj_save_test, a_lost_connection_in_the_middle_of_the_save_changes_nothing) {
    if (!pg()) GTEST_SKIP() << "the server ends the connection itself on PostgreSQL";
    const std::string before = snapshot();
    run_add([&](w_cktb_add& w) {
        enter_document(w);
        trigger("lost", "BEFORE INSERT", "kc_tbsp", "PERFORM pg_terminate_backend(pg_backend_pid())");
        ui.expect_message("盘点商品明细数据库更新失败，请再试更新一遍!!!");
        ui.click(w.cb_yes);
        EXPECT_TRUE(w.is_open());
        EXPECT_EQ(w.dw_2.row_count(), 3);
    });
    EXPECT_FALSE(sqlca.connected());
    EXPECT_EQ(snapshot(), before);
}

// Two saves on two connections, read before either wrote.
class two_saves {
  public:
    two_saves(rt::db::transaction& t, const std::string& barcode, long q, const char* from = "001",
              const char* color = "白色")
        : tx(t) {
        header.set_dataobject("dw_tbdj_add");
        lines.set_dataobject("dw_tbdj_spxx");
        sizes.set_dataobject("dw_tbdj_spmx");
        header.insert_row(0);
        for (auto [c, v] : {std::pair{"ckc", from}, {"rkc", "002"}, {"tbrq", "20260309"}, {"dcr", "张三"}})
            header.set_item(1, c, v);
        lines.insert_row(0);
        lines.set_item(1, "barcode", barcode);
        lines.set_item(1, "tbsl", value(q));
        sizes.insert_row(0);
        for (auto [c, v] : {std::pair{"ckdm", from}, {"barcode", barcode.c_str()}, {"color", color}})
            sizes.set_item(1, c, v);
        sizes.set_item(1, "xh01", value(q));
        for (rt::dw::datastore* ds : {&header, &lines, &sizes}) {
            ds->set_transaction(tx);
            // The failure is the save's to report.
            ds->dberror = [](long, const std::string&, const std::string&, rt::dw::buffer, long) {
                return 1L;
            };
        }
    }
    rt::db::transaction& tx;
    rt::dw::datastore header, lines, sizes;
};

TEST_P(tbdj_save_test, two_saves_at_once_never_share_a_key_nor_lose_a_posting) {
    auto second = db_->connect();
    ASSERT_TRUE(second);
    const auto kcsl = stock("001", "6901001");
    const auto white_s = colour("001", "6901001", "白色", "xh01");
    ASSERT_GE(white_s, 2);
    two_saves a(sqlca, "6901001", 1), b(*second, "6901001", 1);
    remove_lib::tbdj_save sa(a.tx, a.header, a.lines, a.sizes), sb(b.tx, b.header, b.lines, b.sizes);
    // The same computer: both read the same highest keys and the same stock.
    ASSERT_TRUE(sa.load_stock());
    ASSERT_TRUE(sa.number_and_post());
    ASSERT_TRUE(sb.load_stock());
    ASSERT_TRUE(sb.number_and_post());
    EXPECT_EQ(sa.document_key(), sb.document_key());
    ASSERT_EQ(sa.write(), remove_lib::tbdj_save::step::none);
    ASSERT_EQ(a.tx.commit(), 0);
    EXPECT_EQ(sb.write(), remove_lib::tbdj_save::step::header);
    b.tx.rollback();
    // Saved again, the second transfer takes the next keys and finds the
    // stock as the first left it.
    remove_lib::tbdj_save again(b.tx, b.header, b.lines, b.sizes);
    EXPECT_EQ(again.run(), remove_lib::tbdj_save::step::none) << again.last_error();
    EXPECT_NE(again.document_key(), sa.document_key());
    EXPECT_EQ(query("SELECT COUNT(DISTINCT mxbh) FROM kc_tbsp").long_or(0),
              query("SELECT COUNT(*) FROM kc_tbsp").long_or(-1));
    EXPECT_EQ(stock("001", "6901001"), kcsl - 2);
    EXPECT_EQ(colour("001", "6901001", "白色", "xh01"), white_s - 2);

    // Another computer: other keys, but the stock row changed since it was
    // read makes the later save fail whole instead of overwriting.
    two_saves c(sqlca, "6901001", 1), d(*second, "6901001", 1);
    remove_lib::tbdj_save sc(c.tx, c.header, c.lines, c.sizes);
    ASSERT_TRUE(sc.load_stock() && sc.number_and_post());
    gs_pos = "02";
    remove_lib::tbdj_save sd(d.tx, d.header, d.lines, d.sizes);
    ASSERT_TRUE(sd.load_stock() && sd.number_and_post());
    EXPECT_EQ(sd.document_key().substr(0, 8), "00000102");
    const std::string before = snapshot();
    ASSERT_EQ(sc.write(), remove_lib::tbdj_save::step::none);
    ASSERT_EQ(c.tx.commit(), 0);
    const std::string after_c = snapshot();
    EXPECT_EQ(sd.write(), remove_lib::tbdj_save::step::goods);
    d.tx.rollback();
    EXPECT_EQ(snapshot(), after_c);
    EXPECT_NE(after_c, before);
    EXPECT_EQ(stock("001", "6901001"), kcsl - 3);
    remove_lib::tbdj_save retry(d.tx, d.header, d.lines, d.sizes);
    EXPECT_EQ(retry.run(), remove_lib::tbdj_save::step::none) << retry.last_error();
    EXPECT_EQ(stock("001", "6901001"), kcsl - 4);
    EXPECT_EQ(colour("001", "6901001", "白色", "xh01"), white_s - 4);
}

// Two computers each bring store 002 a goods it has no row of, from two
// stores at once: both make the row, but a store holds one row per barcode
// (and per barcode and colour), so the later save fails whole with the
// stock message, and saved again it posts onto the row the first one made.
TEST_P(tbdj_save_test, two_saves_making_the_same_new_stock_row_never_leave_two) {
    auto second = db_->connect();
    ASSERT_TRUE(second);
    exec("UPDATE kc_spxx SET kcsl = 100 WHERE ckdm = '000'");
    exec("UPDATE kc_spmc SET xh01 = 20, xh02 = 20, xh03 = 20 WHERE ckdm = '000'");
    two_saves a(sqlca, "6901003", 1, "001", "红色"), b(*second, "6901003", 2, "000", "红色");
    remove_lib::tbdj_save sa(a.tx, a.header, a.lines, a.sizes);
    ASSERT_TRUE(sa.load_stock() && sa.number_and_post());
    gs_pos = "02";
    remove_lib::tbdj_save sb(b.tx, b.header, b.lines, b.sizes);
    ASSERT_TRUE(sb.load_stock() && sb.number_and_post());
    ASSERT_EQ(sa.write(), remove_lib::tbdj_save::step::none) << sa.last_error();
    ASSERT_EQ(a.tx.commit(), 0);
    const std::string after_a = snapshot();
    EXPECT_EQ(sb.write(), remove_lib::tbdj_save::step::goods);
    EXPECT_EQ(remove_lib::tbdj_save::message(sb.failed()), "库存商品数据库更新失败，请再试更新一遍!!!");
    b.tx.rollback();
    EXPECT_EQ(snapshot(), after_a);
    remove_lib::tbdj_save retry(b.tx, b.header, b.lines, b.sizes);
    EXPECT_EQ(retry.run(), remove_lib::tbdj_save::step::none) << retry.last_error();
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_spxx WHERE ckdm = '002' AND barcode = '6901003'"), value(1));
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_spmc WHERE ckdm = '002' AND barcode = '6901003'"), value(1));
    EXPECT_EQ(stock("002", "6901003"), 3);
    EXPECT_EQ(stock("002", "6901003", "bqdr"), 3);
    EXPECT_EQ(colour("002", "6901003", "红色", "xh01"), 3);
    // The database itself refuses a second row, whoever writes it.
    EXPECT_NE(other_->execute("INSERT INTO kc_spxx (code, ckdm, barcode) VALUES ('X1', '002', '6901003')"),
              0);
    EXPECT_NE(
        other_->execute("INSERT INTO kc_spmc (bh, ckdm, barcode, color) VALUES ('X1', '002', '6901003', "
                        "'红色')"),
        0);
}

// A quantity whose posting a stock column cannot hold fails the save with
// the stock message; no stock becomes null or wraps around.
TEST_P(tbdj_save_test, a_posting_past_what_a_column_holds_fails_the_save) {
    exec("UPDATE kc_spxx SET kcsl = 2147483000 WHERE ckdm = '002' AND barcode = '6901001'");
    const std::string before = snapshot();
    two_saves a(sqlca, "6901001", 1000);
    remove_lib::tbdj_save save(a.tx, a.header, a.lines, a.sizes);
    EXPECT_EQ(save.run(), remove_lib::tbdj_save::step::goods);
    EXPECT_EQ(remove_lib::tbdj_save::message(save.failed()), "库存商品数据库更新失败，请再试更新一遍!!!");
    EXPECT_EQ(snapshot(), before);
}

TEST_P(tbdj_save_test, keys_past_six_digits_are_refused_and_nothing_is_written) {
    EXPECT_EQ(base::next_bh("00000101000041"), "00000101000042");
    EXPECT_EQ(base::next_bh("00000101099999"), "00000101100000");
    EXPECT_EQ(base::next_bh("00000101999999"), "");
    EXPECT_EQ(base::next_bh("0000010"), "");
    EXPECT_EQ(base::next_bh("000001010000x1"), "");
    // The lines' first key is the last one: the second line has none left.
    exec("INSERT INTO kc_tbsp (mxbh, tbbh) VALUES ('00000101999998', 'old')");
    const std::string before = snapshot();
    run_add([&](w_cktb_add& w) {
        enter_document(w);
        ui.expect_message("表kc_tbsp的编号已经用完，不能再增加记录!!!").icon(icon::exclamation);
        ui.click(w.cb_yes);
        EXPECT_TRUE(w.is_open());
        EXPECT_EQ(w.dw_2.row_count(), 3);
    });
    EXPECT_EQ(snapshot(), before);
}

TAVREL_BOTH_ENGINES(tbdj_save_test);

}  // namespace
}  // namespace cktb
