// The save of a transfer out as a unit on both engines: keys, totals and the
// stock taken out of the sending store (with the null rules), the check of
// lines against their size rows, one unit of work that a refusal at any
// write, a stock row changed meanwhile or a failed load rolls back whole, two
// saves at once on two connections, and a stored document saved again by
// the difference of its stock effect.
#include <gtest/gtest.h>

#include "modules/remove/transfer_out/dcdj_save.hpp"
#include "tests/remove/transfer_out/dcsave_fixture.hpp"

namespace dcsave {
namespace {

using remove_lib::dcdj_save;
using step = dcdj_save::step;

class dcsave_unit_test : public save_fixture {
  protected:
    // The snapshot while kc_spmc is away.
    std::string snapshot_without_colours() {
        std::string s;
        for (const char* sql : {"SELECT * FROM kc_dcdj ORDER BY dcbh", "SELECT * FROM kc_dcsp ORDER BY mxbh",
                                "SELECT * FROM kc_dcmx ORDER BY bh", "SELECT * FROM kc_spxx ORDER BY code"}) {
            auto cur = other_->open_cursor(sql);
            if (!cur) return "query failed: " + other_->sqlerrtext;
            while (cur->fetch()) {
                for (const value& v : cur->row()) s += v.debug_string() + "|";
                s += "\n";
            }
        }
        return s;
    }
};

value money(const char* text) {
    return value(*rt::decimal::parse(text));
}

TEST_P(dcsave_unit_test, a_new_document_is_numbered_and_its_goods_leave_the_sending_store) {
    // Null rules: a null bqtb counts as 0, a null kcsl stays null, a null
    // colour slot counts as 0 on either side.
    exec("UPDATE kc_spxx SET bqtb = NULL WHERE ckdm = '001' AND barcode = '6901004'");
    exec("UPDATE kc_spxx SET kcsl = NULL WHERE ckdm = '001' AND barcode = '6901003'");
    exec(
        "UPDATE kc_spmc SET xh01 = NULL, xh02 = 5 WHERE ckdm = '001' AND barcode = '6901001' AND color = "
        "'白色'");
    const auto t_shirt = stock("6901001").long_or(-999), scarf = stock("6901004").long_or(-999),
               jeans = stock("6901002").long_or(-999);
    const auto scarf_colour = colour("6901004", "不分色", "xh01").long_or(-999);
    const auto black_l = colour("6901001", "黑色", "xh03").long_or(-999),
               red_m = colour("6901003", "红色", "xh01").long_or(-999);

    panes p(sqlca);
    p.new_header();
    p.line("6901001", 3, money("297"));
    p.size_row("6901001", "白色", {2, value()});
    p.size_row("6901001", "黑色", {0, 0, 1});
    p.line(" 6901004 ", 2, money("298"));
    p.line("6901003", 1, money("399"));
    p.size_row("6901003", "红色", {1});
    p.line("6901002", -3, money("-777"));  // passes the checks, moves nothing
    p.line("6909999", 2, money("10"));     // goods 001 keeps no stock of
    ASSERT_EQ(dcdj_save::check_sizes(p.header, p.lines, p.sizes).text, "");
    dcdj_save save(sqlca, p.header, p.lines, p.sizes, false);
    ASSERT_EQ(save.run(), step::none) << save.last_error();
    EXPECT_EQ(save.document_key(), "00000101000002");

    EXPECT_EQ(query("SELECT dcdh || '>' || jsdh || ' ' || dcrq || ' ' || pos || ' ' || amount FROM kc_dcdj "
                    "WHERE dcbh = '00000101000002'"),
              value("001>002 20260309 01 5"));
    EXPECT_EQ(query("SELECT money FROM kc_dcdj WHERE dcbh = '00000101000002'").decimal_or(0),
              *rt::decimal::parse("227"));
    // Cost: 3 × 45 + 2 × 60 + 1 × 180; nothing from the negative line or
    // the goods without stock.
    EXPECT_EQ(query("SELECT jhje FROM kc_dcdj WHERE dcbh = '00000101000002'").decimal_or(0),
              *rt::decimal::parse("435"));
    // Lines: consecutive keys after the demo's, the header's number, store
    // and date; size rows: keys after the demo's, their line's key.
    EXPECT_EQ(query("SELECT MIN(mxbh) || ' ' || MAX(mxbh) || ' ' || COUNT(*) FROM kc_dcsp WHERE dcbh = "
                    "'00000101000002' AND ckdm = '001' AND dcrq = '20260309'"),
              value("00000101000003 00000101000007 5"));
    EXPECT_EQ(query("SELECT mxbh FROM kc_dcsp WHERE dcbh = '00000101000002' AND barcode = '6901003'"),
              value("00000101000005"));
    EXPECT_EQ(query("SELECT MIN(bh) || ' ' || MAX(bh) || ' ' || COUNT(*) FROM kc_dcmx WHERE dcbh = "
                    "'00000101000002' AND dcrq = '20260309'"),
              value("00000101000003 00000101000006 4"));
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_dcmx WHERE mxbh = '00000101000003'").long_or(0), 2);
    // The scarf, without sizes, typed without a size row: it gets the one of
    // its colour, last.
    EXPECT_EQ(query("SELECT mxbh || ' ' || color || ' ' || xh01 FROM kc_dcmx WHERE bh = '00000101000006'"),
              value("00000101000004 不分色 2"));
    EXPECT_EQ(query("SELECT mxbh FROM kc_dcmx WHERE dcbh = '00000101000002' AND barcode = '6901003'"),
              value("00000101000005"));

    EXPECT_EQ(stock("6901001").long_or(-999), t_shirt - 3);
    EXPECT_EQ(stock("6901001", "bqtb"), value(3));
    EXPECT_EQ(stock("6901004").long_or(-999), scarf - 2);
    EXPECT_EQ(colour("6901004", "不分色", "xh01").long_or(-999), scarf_colour - 2);
    EXPECT_EQ(stock("6901004", "bqtb"), value(2));
    EXPECT_TRUE(stock("6901003").is_null());
    EXPECT_EQ(stock("6901003", "bqtb"), value(1));
    EXPECT_EQ(stock("6901002").long_or(-999), jeans);
    EXPECT_EQ(stock("6901002", "bqtb"), value(0));
    EXPECT_EQ(colour("6901001", "白色", "xh01"), value(-2));
    EXPECT_EQ(colour("6901001", "白色", "xh02"), value(5));
    EXPECT_EQ(colour("6901001", "黑色", "xh03").long_or(-999), black_l - 1);
    EXPECT_EQ(colour("6901003", "红色", "xh01").long_or(-999), red_m - 1);
    // The receiving store's stock waits for the transfer file.
    EXPECT_EQ(stock("6901001", "bqdr", "002"), value(0));
}

TEST_P(dcsave_unit_test, lines_and_size_rows_must_agree) {
    struct check_case {
        const char* what;
        std::function<void(panes&)> edit;
        const char* text;
        long line;
    };
    const check_case cases[] = {
        {"agreeing", [](panes&) {}, "", 0},
        {"another store's row", [](panes& p) { p.size_row("6901001", "白色", {1}, "002"); },
         "商品 6901001 的尺码明细不属于本单调出店的任何一行,请重新输入!!!", 0},
        {"a row of no line", [](panes& p) { p.size_row("6901003", "红色", {1}); },
         "商品 6901003 的尺码明细不属于本单调出店的任何一行,请重新输入!!!", 0},
        {"a line above its rows", [](panes& p) { p.lines.set_item(2, "amount", 4); },
         "第 2 行调出数量与尺码明细合计不符,请重新输入!!!", 2},
        {"a negative line with rows", [](panes& p) { p.lines.set_item(2, "amount", -3); },
         "第 2 行调出数量与尺码明细合计不符,请重新输入!!!", 2},
        // Rows the pane's filter hides count as well.
        {"hidden rows",
         [](panes& p) {
             p.lines.set_item(2, "amount", 2);
             p.sizes.set_filter([](const rt::dw::row_view&) { return false; });
             p.sizes.filter();
         },
         "第 2 行调出数量与尺码明细合计不符,请重新输入!!!", 2},
    };
    for (const check_case& c : cases) {
        SCOPED_TRACE(c.what);
        panes p(sqlca);
        p.new_header();
        p.line("6901004", 2);
        p.line(" 6901001 ", 3);
        p.size_row("6901001", "白色", {2});
        p.size_row("6901001", "黑色", {0, 1});
        c.edit(p);
        dcdj_save::refusal r = dcdj_save::check_sizes(p.header, p.lines, p.sizes);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.line, c.line);
    }
}

// A save stopped at any of its writes, or by a stock row changed since it
// was read, leaves documents and stock as they were; the same panes saved
// again once the database takes them write the document once.
TEST_P(dcsave_unit_test, a_save_stopped_anywhere_changes_nothing) {
    struct stop {
        const char* when;
        const char* table;
        const char* body;
        step failed;
        const char* message;
    };
    const stop stops[] = {
        {"BEFORE INSERT", "kc_dcdj", "RAISE", step::header, "调出商品数据库更新失败，请再试更新一遍!!!"},
        {"BEFORE INSERT", "kc_dcsp", "RAISE", step::lines, "调出商品明细数据库更新失败，请再试更新一遍!!!"},
        {"BEFORE INSERT", "kc_dcmx", "RAISE", step::sizes,
         "调出商品尺码明细数据库更新失败，请再试更新一遍!!!"},
        {"BEFORE UPDATE", "kc_spxx", "RAISE", step::goods, "库存商品数据库更新失败，请再试更新一遍!!!"},
        {"BEFORE UPDATE", "kc_spmc", "RAISE", step::colours, "库存商品明细数据库更新失败，请再试更新一遍!!!"},
        {"AFTER INSERT", "kc_dcmx",
         "UPDATE kc_spxx SET kcsl = kcsl + 100 WHERE ckdm = '001' AND barcode = '6901001'", step::goods,
         "库存商品数据库更新失败，请再试更新一遍!!!"},
        {"AFTER UPDATE", "kc_spxx",
         "UPDATE kc_spmc SET xh01 = xh01 + 1 WHERE ckdm = '001' AND barcode = '6901001' AND color = '白色'",
         step::colours, "库存商品明细数据库更新失败，请再试更新一遍!!!"},
    };
    int k = 0;
    for (const stop& s : stops) {
        SCOPED_TRACE(std::string(s.when) + " " + s.table);
        const std::string name = "stop_" + std::to_string(++k);
        const auto documents = query("SELECT COUNT(*) FROM kc_dcdj").long_or(0);
        panes p(sqlca);
        p.new_header();
        p.line("6901001", 3);
        p.size_row("6901001", "白色", {2});
        p.size_row("6901001", "黑色", {0, 1});
        p.line("6901004", 1);
        trigger(name, s.when, s.table, s.body);
        const std::string before = snapshot();
        dcdj_save save(sqlca, p.header, p.lines, p.sizes, false);
        EXPECT_EQ(save.run(), s.failed);
        EXPECT_EQ(dcdj_save::message(save.failed()), s.message);
        EXPECT_EQ(snapshot(), before);
        drop(name, s.table);
        const auto kcsl = stock("6901001").long_or(-999);
        dcdj_save again(sqlca, p.header, p.lines, p.sizes, false);
        EXPECT_EQ(again.run(), step::none) << again.last_error();
        EXPECT_EQ(query("SELECT COUNT(*) FROM kc_dcdj").long_or(0), documents + 1);
        EXPECT_EQ(query("SELECT COUNT(*) FROM kc_dcsp WHERE dcbh = ?", {again.document_key()}).long_or(0), 2);
        EXPECT_EQ(stock("6901001").long_or(-999), kcsl - 3);
    }

    // A stock load that fails stops the save instead of storing the
    // document without its stock effect.
    exec("ALTER TABLE kc_spmc RENAME TO kc_spmc_away");
    const std::string before = snapshot_without_colours();
    panes p(sqlca);
    p.new_header();
    p.line("6901004", 1);
    dcdj_save save(sqlca, p.header, p.lines, p.sizes, false);
    EXPECT_EQ(save.run(), step::stock_load);
    EXPECT_EQ(dcdj_save::message(step::stock_load), "库存商品数据库更新失败，请再试更新一遍!!!");
    EXPECT_EQ(snapshot_without_colours(), before);
    exec("ALTER TABLE kc_spmc_away RENAME TO kc_spmc");
}

TEST_P(dcsave_unit_test, a_failed_commit_is_a_failed_save) {
    if (!pg()) GTEST_SKIP() << "a check deferred to the commit is PostgreSQL's";
    exec(
        "CREATE FUNCTION late_f() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN RAISE EXCEPTION 'refused'; "
        "END $f$");
    exec(
        "CREATE CONSTRAINT TRIGGER late AFTER INSERT ON kc_dcdj DEFERRABLE INITIALLY DEFERRED FOR EACH ROW "
        "EXECUTE FUNCTION late_f()");
    const std::string before = snapshot();
    panes p(sqlca);
    p.new_header();
    p.line("6901004", 1);
    dcdj_save save(sqlca, p.header, p.lines, p.sizes, false);
    EXPECT_EQ(save.run(), step::commit);
    EXPECT_EQ(dcdj_save::message(step::commit), "调出商品数据库更新失败，请再试更新一遍!!!");
    EXPECT_EQ(snapshot(), before);
}

TEST_P(dcsave_unit_test, two_saves_at_once_never_lose_a_posting) {
    auto second = db_->connect();
    ASSERT_TRUE(second);
    const auto kcsl = stock("6901001").long_or(-999);
    const auto white_s = colour("6901001", "白色", "xh01").long_or(-999);
    auto document = [](panes& p) {
        p.new_header();
        p.line("6901001", 1);
        p.size_row("6901001", "白色", {1});
    };
    panes a(sqlca), b(*second);
    document(a);
    document(b);
    dcdj_save sa(sqlca, a.header, a.lines, a.sizes, false);
    ASSERT_TRUE(sa.load_stock() && sa.number_and_post());
    gs_pos = "02";  // another computer of the store: other keys, the same stock
    dcdj_save sb(*second, b.header, b.lines, b.sizes, false);
    ASSERT_TRUE(sb.load_stock() && sb.number_and_post());
    EXPECT_EQ(sb.document_key().substr(0, 8), "00000102");
    ASSERT_EQ(sa.write(), step::none);
    ASSERT_EQ(sqlca.commit(), 0);
    const std::string after_a = snapshot();
    EXPECT_EQ(sb.write(), step::goods);
    second->rollback();
    EXPECT_EQ(snapshot(), after_a);
    dcdj_save retry(*second, b.header, b.lines, b.sizes, false);
    EXPECT_EQ(retry.run(), step::none) << retry.last_error();
    EXPECT_EQ(stock("6901001").long_or(-999), kcsl - 2);
    EXPECT_EQ(colour("6901001", "白色", "xh01").long_or(-999), white_s - 2);
}

// The demo's document 00000101000001 (001 to 002): T-shirts 3 (white S and
// M, black L) and scarves 2.
TEST_P(dcsave_unit_test, a_stored_document_saved_again_moves_the_stock_by_the_difference) {
    const auto t_shirt = stock("6901001").long_or(-999), scarf = stock("6901004").long_or(-999),
               sweater = stock("6901003").long_or(-999);
    const auto white_s = colour("6901001", "白色", "xh01").long_or(-999),
               white_m = colour("6901001", "白色", "xh02").long_or(-999),
               black_l = colour("6901001", "黑色", "xh03").long_or(-999),
               red_l = colour("6901003", "红色", "xh02").long_or(-999);
    const std::string doc = "00000101000001";
    {
        panes p(sqlca);
        p.read(doc);
        ASSERT_EQ(p.lines.row_count(), 2);
        // One more white S, the scarves gone, a red sweater L added.
        p.sizes.set_item(1, "xh01", 2);
        p.lines.set_item(1, "amount", 4);
        p.lines.delete_row(2);
        p.line("6901003", 1, money("399"));
        p.size_row("6901003", "红色", {0, 1});
        ASSERT_EQ(dcdj_save::check_sizes(p.header, p.lines, p.sizes).text, "");
        dcdj_save save(sqlca, p.header, p.lines, p.sizes, true);
        ASSERT_EQ(save.run(), step::none) << save.last_error();
        EXPECT_EQ(save.document_key(), doc);
    }
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_dcdj").long_or(0), 1);
    EXPECT_EQ(query("SELECT amount FROM kc_dcdj WHERE dcbh = ?", {doc}), value(5));
    EXPECT_EQ(query("SELECT jhje FROM kc_dcdj WHERE dcbh = ?", {doc}).decimal_or(0),
              *rt::decimal::parse("360"));
    // The kept line keeps its key, the new one takes the next free key; the
    // deleted line is gone.
    EXPECT_EQ(query("SELECT amount FROM kc_dcsp WHERE mxbh = '00000101000001'"), value(4));
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_dcsp WHERE mxbh = '00000101000002'").long_or(-1), 0);
    EXPECT_EQ(query("SELECT mxbh FROM kc_dcsp WHERE dcbh = ? AND barcode = '6901003'", {doc}),
              value("00000101000003"));
    EXPECT_EQ(query("SELECT xh01 FROM kc_dcmx WHERE bh = '00000101000001'"), value(2));
    EXPECT_EQ(query("SELECT bh || ' ' || mxbh FROM kc_dcmx WHERE dcbh = ? AND barcode = '6901003'", {doc}),
              value("00000101000003 00000101000003"));
    // The stock by the difference.
    EXPECT_EQ(stock("6901001").long_or(-999), t_shirt - 1);
    EXPECT_EQ(stock("6901001", "bqtb"), value(1));
    EXPECT_EQ(stock("6901004").long_or(-999), scarf + 2);
    EXPECT_EQ(stock("6901004", "bqtb"), value(-2));
    EXPECT_EQ(stock("6901003").long_or(-999), sweater - 1);
    EXPECT_EQ(colour("6901001", "白色", "xh01").long_or(-999), white_s - 1);
    EXPECT_EQ(colour("6901001", "白色", "xh02").long_or(-999), white_m);
    EXPECT_EQ(colour("6901001", "黑色", "xh03").long_or(-999), black_l);
    EXPECT_EQ(colour("6901003", "红色", "xh02").long_or(-999), red_l - 1);

    // Saved again unchanged: no movement at all.
    const std::string saved = snapshot();
    {
        panes p(sqlca);
        p.read(doc);
        dcdj_save save(sqlca, p.header, p.lines, p.sizes, true);
        ASSERT_EQ(save.run(), step::none) << save.last_error();
    }
    EXPECT_EQ(snapshot(), saved);
}

TEST_P(dcsave_unit_test, a_stored_document_changed_by_someone_else_is_not_saved_over) {
    const std::string doc = "00000101000001";
    struct change {
        const char* what;
        const char* sql;
    };
    for (const change& c :
         {change{"a line's quantity",
                 "UPDATE kc_dcsp SET amount = 5 WHERE mxbh = "
                 "'00000101000002'"},
          change{"a size row", "UPDATE kc_dcmx SET xh03 = 2 WHERE bh = '00000101000002'"},
          change{"a line added",
                 "INSERT INTO kc_dcsp (mxbh, dcbh, barcode, amount, ckdm) "
                 "VALUES ('00000102000001', '00000101000001', '6901003', 1, "
                 "'001')"},
          change{"the document deleted", "DELETE FROM kc_dcdj WHERE dcbh = '00000101000001'"}}) {
        SCOPED_TRACE(c.what);
        panes p(sqlca);
        p.read(doc);
        p.lines.set_item(1, "amount", 2);
        p.sizes.set_item(1, "xh02", 0);
        exec(c.sql);
        const std::string before = snapshot();
        dcdj_save save(sqlca, p.header, p.lines, p.sizes, true);
        EXPECT_EQ(save.run(), step::changed);
        EXPECT_EQ(dcdj_save::message(step::changed), "数据已被其它用户改变，请刷新后再执行!!!");
        EXPECT_EQ(snapshot(), before);
    }
}

TAVREL_BOTH_ENGINES(dcsave_unit_test);

}  // namespace
}  // namespace dcsave
