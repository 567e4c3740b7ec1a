// The catalog-driven copy into the head-office snapshot with its send-down
// filters: what each table sends (transfer window, sales by item and N days,
// members by item, amounts, vouchers), the figures reset with the finance
// option on and off, the lending documents without a line to take back, two
// items adding up, names that are no catalog table, and a failing table that
// leaves nothing behind. Head office's own rows never change.
#include <gtest/gtest.h>

#include "modules/hqlink/dnload/snapshot_rules.hpp"
#include "modules/hqlink/exchange/table_copy.hpp"
#include "runtime/core/clock.hpp"
#include "tests/hqlink/hqlink_site.hpp"

namespace hqlink_test {
namespace {

// Copies single tables from head office's database, sqlca, into a SQLite file made from the empty
// template, and compares what arrived with what the filters should let through. The fixture reads
// the catalog, then builds one table_copy over it and both connections; copy() asks snapshot_rules
// for the rules of a table and item and hands them to that copier. An empty text means success,
// otherwise it is the error message. keys() and file_row() read the result over the connection
// that wrote it. Rows are dated relative to today through day(), negative for the past, so that
// the cases hold on whatever day they run.
std::string day(long k) {
    return rt::today().add_days(k).yyyymmdd();
}

class snapshot_copy : public site {
  protected:
    // The order matters: the work file must exist before the connection opens it, and the catalog
    // must be filled before the copier is built on it. With autocommit off, the rows of a copy
    // stay in a transaction that can still be undone.
    void SetUp() override {
        if (!open_site()) return;
        fs::copy_file(folder + "/empty.db", folder + "/work.db");
        file.dbms = "SQLITE";
        file.database = folder + "/work.db";
        file.autocommit = false;
        ASSERT_EQ(file.connect(), 0) << file.sqlerrtext;
        catalog.set_dataobject("dw_dnload_column");
        catalog.set_transaction(sqlca);
        ASSERT_GT(catalog.retrieve(), 0);
        copier = std::make_unique<hqlink::table_copy>(catalog, source, target, sqlca, file);
    }
    // The copier works over the file's connection, so it goes before that connection is closed;
    // the site is torn down last.
    void TearDown() override {
        copier.reset();
        file.disconnect();
        site::TearDown();
    }

    // Runs one table as one menu item would send it. The rules are made anew for each call, so the
    // item, the finance option and the day count of one call do not carry over to the next; only
    // skip_present is taken from the fixture.
    std::string copy(const std::string& table, const std::string& item = "", bool no_finance = true,
                     long days = 7) {
        hqlink::snapshot_options o{.no_finance = no_finance, .days = days, .today = rt::today()};
        hqlink::copy_rules rules = hqlink::snapshot_rules(table, item, o, sqlca);
        rules.skip_present = skip_present;
        return copier->copy(table, rules);
    }

    // The keys in the file's table, sorted, "" for none.
    std::string keys(const std::string& table, const std::string& key) {
        std::string out;
        auto cur = file.open_cursor("SELECT " + key + " FROM " + table + " ORDER BY " + key);
        if (!cur) return "query failed: " + file.sqlerrtext;
        while (cur->fetch()) out += (out.empty() ? "" : " ") + cur->get(0).string_or("");
        return out;
    }
    // Ends each value with a bar and each row with a line break, so a single count of 0 reads
    // "0|\n" and no rows read as an empty text. A failed query returns its error, which then shows
    // up in the failed comparison.
    std::string file_row(const std::string& sql) {
        std::string out;
        auto cur = file.open_cursor(sql);
        if (!cur) return "query failed: " + file.sqlerrtext;
        while (cur->fetch()) {
            for (const rt::value& v : cur->row()) out += v.string_or("null") + "|";
            out += "\n";
        }
        return out;
    }

    rt::db::transaction file;
    rt::dw::datastore catalog, source, target;
    std::unique_ptr<hqlink::table_copy> copier;
    // When set, a copy passes over rows the file already holds instead of failing on them.
    bool skip_present = false;
};

TEST_P(snapshot_copy, sends_the_transfers_of_the_eleven_days_up_to_today) {
    exec("DELETE FROM kc_dcdj");
    exec("DELETE FROM kc_drdj");
    // The window has both ends in it: 10 days back and today are sent, 11 days back and tomorrow
    // are not. Each key carries its offset, so a wrong edge can be read from the result.
    for (const auto& [key, k] : {std::pair{"A-10", -10L}, {"B-11", -11L}, {"C0", 0L}, {"D+1", 1L}}) {
        exec("INSERT INTO kc_dcdj (dcbh, dcdh, jsdh, dcrq) VALUES (?, '000', '001', ?)", {key, day(k)});
        exec("INSERT INTO kc_drdj (drbh, ckdm, drrq) VALUES (?, '001', ?)", {key, day(k)});
    }
    // Taken after the inserts and compared after both copies, to show that the copy only reads
    // from head office.
    const std::string before =
        snapshot({"SELECT * FROM kc_dcdj ORDER BY dcbh", "SELECT * FROM kc_drdj ORDER BY drbh"});
    EXPECT_EQ(copy("kc_dcdj"), "");
    EXPECT_EQ(copy("kc_drdj"), "");
    EXPECT_EQ(keys("kc_dcdj", "dcbh"), "A-10 C0");
    EXPECT_EQ(keys("kc_drdj", "drbh"), "A-10 C0");
    EXPECT_EQ(snapshot({"SELECT * FROM kc_dcdj ORDER BY dcbh", "SELECT * FROM kc_drdj ORDER BY drbh"}),
              before);
}

TEST_P(snapshot_copy, splits_the_sales_by_the_item_that_sends_them) {
    // The kind is an rt::value and not a plain text so that one sale can have a null kind.
    struct sale {
        const char* key;
        rt::value kind;
        long k;
    };
    const sale sales[] = {{"r-7", "零售", -7}, {"r-8", "零售", -8},     {"r+3", "零售", 3},
                          {"w", "批发", -30},  {"wr", "批发退货", -30}, {"null", rt::value(), 0}};
    exec("DELETE FROM xs_sale");  // the sales are the test's alone
    for (const char* t : {"xs_qxgl", "xs_sale"}) {
        const std::string key = std::string(t) == "xs_qxgl" ? "sybh" : "xsbh";
        for (const sale& s : sales)
            exec("INSERT INTO " + std::string(t) + " (" + key + ", ckdm, xslb, xsrq) VALUES (?, '001', ?, ?)",
                 {s.key, s.kind, day(s.k)});
    }
    struct expectation {
        const char* item;
        long days;
        const char* qxgl;
        const char* sale;
    };
    // For retail N only bounds the past: with 7, r-7 goes and r-8 stays, while r+3 goes even with
    // N at 0. The sale with a null kind goes along in xs_qxgl but not in xs_sale. The two
    // wholesale items ignore N, as their rows are 30 days old, and an item with no rule of its own
    // sends all six.
    const expectation cases[] = {
        {"销售记录", 7, "null r+3 r-7", "r+3 r-7"},
        {"销售记录", 0, "null r+3", "r+3"},
        {"批发单据", 7, "w", "w"},
        {"批发退货", 7, "wr", "wr"},
        {"其他", 7, "null r+3 r-7 r-8 w wr", "null r+3 r-7 r-8 w wr"},
    };
    for (const expectation& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " N=" + std::to_string(c.days));
        for (const char* t : {"xs_qxgl", "xs_sale"}) {
            // Emptied before each case, so that the keys read back are those of this item alone.
            ASSERT_EQ(file.execute("DELETE FROM " + std::string(t)), 0);
            EXPECT_EQ(copy(t, c.item, true, c.days), "");
        }
        EXPECT_EQ(keys("xs_qxgl", "sybh"), c.qxgl);
        EXPECT_EQ(keys("xs_sale", "xsbh"), c.sale);
    }
}

TEST_P(snapshot_copy, reads_the_day_count_as_its_option_row_gives_it) {
    EXPECT_EQ(hqlink::sales_days(rt::value("3"), true), 3);
    // The same null gives 7 with the flag true and 0 with it false (the last line); text that is
    // no number gives 0 as well. A count of 0 does not stop retail sales, it only leaves out those
    // before today.
    EXPECT_EQ(hqlink::sales_days(rt::value(), true), 7);
    EXPECT_EQ(hqlink::sales_days(rt::value("一周"), true), 0);
    EXPECT_EQ(hqlink::sales_days(rt::value(""), true), 0);
    EXPECT_EQ(hqlink::sales_days(rt::value(), false), 0);
}

TEST_P(snapshot_copy, sends_members_amounts_and_vouchers_by_their_filters) {
    exec("DELETE FROM hy_member");  // the members are the test's alone
    for (const auto& [no, type] :
         {std::pair<const char*, rt::value>{"m1", "普通"}, {"m2", "消费卡"}, {"m3", rt::value()}})
        exec(
            "INSERT INTO hy_member (no, mtype, jfen, yfen, accumulatetime, accumulatevalue, zhxfje, ljxf, "
            "ljcz) "
            "VALUES (?, ?, 5, 6, 7, 8, 9, 10, 11)",
            {no, type});
    for (const char* t : {"cw_djgl", "cw_dbj", "xs_szzb"})
        exec(std::string("DELETE FROM ") + t);  // the demo's
    // Each pair sits on both sides of its filter: an amount of 0 is left out and 1 is sent. Below,
    // a voucher that ran out yesterday is left out and one valid through today is sent, and an
    // amount as small as 0.01 is enough.
    exec("INSERT INTO cw_djgl (djbh, ckdm, dinje) VALUES ('d0', '001', 0), ('d1', '001', 1)");
    exec("INSERT INTO cw_dbj (dbjbh, ckdm, yxqx) VALUES ('v-1', '001', ?), ('v0', '001', ?)",
         {day(-1), day(0)});
    exec("INSERT INTO xs_szzb (szbh, ckdm, wqje) VALUES ('s0', '001', 0), ('s1', '001', 0.01)");
    EXPECT_EQ(copy("hy_member", "会员资料"), "");
    EXPECT_EQ(copy("cw_djgl"), "");
    EXPECT_EQ(copy("cw_dbj"), "");
    EXPECT_EQ(copy("xs_szzb"), "");
    // m3, whose type is null, does not go with the ordinary members, nor with the other item
    // further down.
    EXPECT_EQ(keys("hy_member", "no"), "m1");
    EXPECT_EQ(keys("cw_djgl", "djbh"), "d1");
    EXPECT_EQ(keys("cw_dbj", "dbjbh"), "v0");
    EXPECT_EQ(keys("xs_szzb", "szbh"), "s1");
    // A second item listing the table adds its own members; rows the file
    // holds already are passed over, where a plain second pass fails whole.
    skip_present = true;
    EXPECT_EQ(copy("hy_member", "消费卡"), "");
    EXPECT_EQ(copy("hy_member", "会员资料"), "");
    EXPECT_EQ(keys("hy_member", "no"), "m1 m2");
    skip_present = false;
    // m1 is in the file already, so without skip_present this pass fails. The rows of the earlier
    // passes stay.
    EXPECT_EQ(copy("hy_member", "会员资料"), "hy_member表更新失败，请重新下发!!!");
    EXPECT_EQ(keys("hy_member", "no"), "m1 m2");
}

TEST_P(snapshot_copy, resets_the_figures_that_the_finance_option_names) {
    exec("DELETE FROM hy_member");  // the members and accounts are the test's alone
    exec("DELETE FROM cw_account");
    exec(
        "INSERT INTO hy_member (no, mtype, jfen, yfen, accumulatetime, accumulatevalue, zhxfje, ljxf, ljcz) "
        "VALUES ('m1', '普通', 5, 6, 7, 8, 9, 10, 11)");
    exec("INSERT INTO cw_account (zhbh, qcye, earning, payout, balance) VALUES ('a1', 1, 2, 3, 4)");
    // Every goods row gets the same six figures, so the whole table can later be checked as one
    // distinct line.
    exec("UPDATE kc_spxx SET bqjh = 1, bqxs = 2, bqth = 3, bqtb = 4, bqdr = 5, qcsl = 6");
    const std::string stock_before = snapshot({"SELECT * FROM kc_spxx ORDER BY 1"});
    struct expectation {
        bool no_finance;
        const char* member;
        const char* account;
        const char* stock;
    };
    // Member columns start as 5 to 11 in the order of the query below. accumulatetime, ljxf and
    // ljcz come out as 0 in both cases; the other four only when finance is left out. Of the stock
    // figures, bqdr and qcsl keep their 5 and 6 either way.
    const expectation cases[] = {
        {true, "0|0|0|0|0|0|0|\n", "0|0|0|0|\n", "0|0|0|0|5|6|"},
        {false, "5|6|0|8|9|0|0|\n", "1|2|3|4|\n", "1|2|3|4|5|6|"},
    };
    for (const expectation& c : cases) {
        SCOPED_TRACE(c.no_finance ? "finance left out" : "finance sent");
        for (const char* t : {"hy_member", "cw_account", "kc_spxx"})
            ASSERT_EQ(file.execute("DELETE FROM " + std::string(t)), 0);
        EXPECT_EQ(copy("hy_member", "会员资料", c.no_finance), "");
        EXPECT_EQ(copy("cw_account", "账户", c.no_finance), "");
        EXPECT_EQ(copy("kc_spxx", "", c.no_finance), "");
        EXPECT_EQ(
            file_row("SELECT jfen, yfen, accumulatetime, CAST(accumulatevalue AS INTEGER), CAST(zhxfje AS "
                     "INTEGER), CAST(ljxf AS INTEGER), CAST(ljcz AS INTEGER) FROM hy_member"),
            c.member);
        EXPECT_EQ(file_row("SELECT CAST(qcye AS INTEGER), CAST(earning AS INTEGER), CAST(payout AS INTEGER), "
                           "CAST(balance AS INTEGER) FROM cw_account"),
                  c.account);
        // One distinct line proves that no row escaped the reset; it would not show a lost row,
        // which is why the counts are compared as well.
        const std::string stock = file_row("SELECT DISTINCT bqjh, bqxs, bqth, bqtb, bqdr, qcsl FROM kc_spxx");
        EXPECT_EQ(stock, std::string(c.stock) + "\n");
        EXPECT_EQ(query("SELECT COUNT(*) FROM kc_spxx").long_or(-1),
                  std::stol(file_row("SELECT COUNT(*) FROM kc_spxx")));
        // These tables are not copied here: the rules are asked directly, and leave the whole
        // table out exactly when finance is left out.
        EXPECT_EQ(hqlink::passed_over("hy_xftj", {.no_finance = c.no_finance}), c.no_finance);
        EXPECT_EQ(hqlink::passed_over("cw_list", {.no_finance = c.no_finance}), c.no_finance);
    }
    // The zeros belong to the file alone; head office keeps its stock figures and the member's 5
    // points.
    EXPECT_EQ(snapshot({"SELECT * FROM kc_spxx ORDER BY 1"}), stock_before);
    EXPECT_EQ(query("SELECT jfen FROM hy_member WHERE no = 'm1'").long_or(-1), 5);
    EXPECT_TRUE(hqlink::never_sent("xs_jjjl"));
    EXPECT_TRUE(hqlink::never_sent("xs_jjsb"));
}

TEST_P(snapshot_copy, sends_a_lending_document_whole_only_with_a_line_to_take_back) {
    for (const auto& [head, lines] : {std::pair{"kc_gygl", "kc_gymx"}, {"kc_nbgy", "kc_nbgymx"}}) {
        const std::string h(head), l(lines);
        exec("INSERT INTO " + h +
             " (gybh, ckdm, riqi) VALUES ('g1', '001', '20240101'), ('g2', '001', '20240101'), "
             "('g3', '001', '20240101')");
        // g1 has one line with sfqh 1, g2 has only a 0 and a null, and g3 has no line at all. Only
        // g1 qualifies, and l2 goes with it in spite of its 0, because a document is sent with all
        // its lines.
        exec("INSERT INTO " + l +
             " (mxbh, gybh, ckdm, sfqh) VALUES ('l1', 'g1', '001', 1), ('l2', 'g1', '001', 0), "
             "('l3', 'g2', '001', 0), ('l4', 'g2', '001', NULL)");
        const std::string before = snapshot({("SELECT * FROM " + h + " ORDER BY gybh").c_str()});
        EXPECT_EQ(copy(h), "");
        EXPECT_EQ(copy(l), "");
        EXPECT_EQ(keys(h, "gybh"), "g1");
        EXPECT_EQ(keys(l, "mxbh"), "l1 l2");
        EXPECT_EQ(snapshot({("SELECT * FROM " + h + " ORDER BY gybh").c_str()}), before);
        EXPECT_EQ(count(l), 4);
    }
}

TEST_P(snapshot_copy, refuses_names_that_are_no_table_of_the_catalog) {
    for (const char* name : {" kc_cku", "kc_cku;", "kc_cku where 1=1", "pbcatcol", "no_such_table", ""}) {
        SCOPED_TRACE(name);
        // Only the start of the message is compared; what follows it is left open.
        EXPECT_EQ(copy(name).rfind("SyntaxFormSQL 错误：", 0), 0u);
    }
    // A table that the template lacks.
    ASSERT_EQ(file.execute("DROP TABLE pub_gys"), 0);
    // The error starts like that for an unknown name, so the prefix alone does not tell the two
    // apart.
    EXPECT_EQ(copy("pub_gys").rfind("SyntaxFormSQL 错误：", 0), 0u);
}

TEST_P(snapshot_copy, a_table_that_cannot_be_written_leaves_none_of_its_rows) {
    // More rows than a batch, so that the failure comes after a batch went in.
    exec("DELETE FROM kc_cku");
    // Taken from the copier's own constant, so the table stays larger than one batch if that size
    // changes. Were it 100, s1 to s110 would fill one batch and part of a second, and z, whose
    // name clashes with that of s1, would be row 111.
    const long rows = hqlink::table_copy::batch_rows + 10;
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(rows) +
         ") INSERT INTO kc_cku (ckdm, ckmc, iszd) SELECT 's' || CAST(i AS TEXT), CAST(i AS TEXT), 1 FROM n");
    // Written last, read in the second batch: its name is the first row's.
    exec("INSERT INTO kc_cku (ckdm, ckmc, iszd) VALUES ('z', '1', 1)");
    ASSERT_EQ(file.execute("CREATE UNIQUE INDEX one_name ON kc_cku (ckmc)"), 0);
    // Committed on its own, so that undoing the failed copy cannot take the index away with it.
    ASSERT_EQ(file.commit(), 0);
    EXPECT_EQ(copy("kc_cku"), "kc_cku表更新失败，请重新下发!!!");
    // Not even the first batch, which went in without a clash, is left.
    EXPECT_EQ(file_row("SELECT COUNT(*) FROM kc_cku"), "0|\n");
    // Without the clash every row arrives.
    ASSERT_EQ(file.execute("DROP INDEX one_name"), 0);
    EXPECT_EQ(copy("kc_cku"), "");
    EXPECT_EQ(file_row("SELECT COUNT(*) FROM kc_cku"), std::to_string(rows + 1) + "|\n");
    // Counts the last copy only: the rows of the failed attempt are not in it.
    EXPECT_EQ(copier->rows_written(), rows + 1);
}

// The engine changes only head office's side; the snapshot file is SQLite in both runs.
INSTANTIATE_TEST_SUITE_P(engines, snapshot_copy, testing::Values(backend::sqlite, backend::postgresql),
                         dbtest::engine_name);

}  // namespace
}  // namespace hqlink_test
