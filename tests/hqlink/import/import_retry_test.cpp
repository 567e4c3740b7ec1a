// A store's day imported after a failure ends as one clean import would, on
// both engines: days of store 001 with sales, a transfer out, gifts given,
// money, credit, members, cards and attendance, each imported with the
// head-office table of one of its tables refusing every write (each table in
// turn, one a day), then again; head office's every table then equals that of
// a head office that imported the same days once each.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "runtime/core/clock.hpp"
#include "runtime/core/text.hpp"
#include "schema/demo.hpp"
#include "tests/hqlink/import/import_site.hpp"

namespace hqlink_test {
namespace {

// The upload's tables, and for each the head-office table that refuses its
// writes on the day it fails: the table of the same name, but for the
// members, whose own table the sales merge writes first, where it is the
// record of the points added.
const std::vector<std::string> day_tables = {
    "kc_dcdj", "kc_dcsp", "kc_dcmx", "xs_sale", "xs_xsmx",   "xs_spmc",   "cw_list",  "kc_zpzs",
    "xs_szgl", "xs_szqz", "xs_szzb", "cw_djgl", "cw_djxfmx", "hy_member", "hy_czlog", "yg_kqgl"};
const char* const failing[] = {"kc_dcdj",   "xs_sale", "xs_xsmx",  "xs_spmc", "cw_list",
                               "kc_zpzs",   "xs_szgl", "xs_szqz",  "xs_szzb", "cw_djgl",
                               "cw_djxfmx", "hy_upjf", "hy_czlog", "yg_kqgl"};

// Store 001's day n ("202612" + day): new documents and lines under keys of
// the day, a new credit account the day's line opens and settles, and the
// store's figures of its members, its deposit and its card.
std::vector<std::string> store_day(int n, const std::string& day) {
    const std::string s = std::to_string(100 + n);  // the day's part of every key
    const auto key = [&s](int i) { return "'00000101" + s + std::to_string(100 + i) + "'"; };
    const std::string d = "'" + day + "'", account = key(9), deposit = "'00000101000001'";
    return {
        "INSERT INTO kc_dcdj (dcbh, dcdh, amount, dcrq, jsdh, pos) VALUES (" + key(1) + ", '001', 1, " + d +
            ", '002', '01')",
        "INSERT INTO kc_dcsp (mxbh, dcbh, barcode, sphh, amount, ckdm, dcrq) VALUES (" + key(2) + ", " +
            key(1) + ", '6901001', 'TX1001', 1, '001', " + d + ")",
        "INSERT INTO kc_dcmx (bh, dcbh, dcrq, mxbh, ckdm, barcode, color, xh01) VALUES (" + key(3) + ", " +
            key(1) + ", " + d + ", " + key(2) + ", '001', '6901001', '白色', 1)",
        "INSERT INTO xs_sale (xsbh, ckdm, xslb, xsrq, ssje, cardno, pos) VALUES (" + key(6) +
            ", '001', '零售', " + d + ", 120, 'C0001', '01')",
        "INSERT INTO xs_xsmx (mxbh, ckdm, xslb, xsrq, barcode, amount) VALUES (" + key(7) +
            ", '001', '零售', " + d + ", '6901001', 2)",
        "INSERT INTO xs_spmc (mxbh, ckdm, xslb, xsrq, barcode, color, xh01) VALUES (" + key(8) +
            ", '001', '零售', " + d + ", '6901001', '白色', 2)",
        "INSERT INTO cw_list (mxbh, zhbh, ywrq, srje, zcje, ckdm) VALUES (" + key(10) + ", 'ZH001', " + d +
            ", 120, 0, '001')",
        "INSERT INTO kc_zpzs (mxbh, ckdm, barcode, amount, cardno, zsrq) VALUES (" + key(11) +
            ", '001', 'ZP0002', 1, "
            "'C0001', " +
            d + ")",
        "INSERT INTO xs_szgl (mxbh, xsrq, money, szr, ckdm, qzbz, szbh) VALUES (" + key(12) + ", " + d +
            ", 100, '周六', '001', 1, " + account + ")",
        "INSERT INTO xs_szqz (mxbh, szbh, money, riqi, ckdm) VALUES (" + key(13) + ", " + account + ", 30, " +
            d + ", '001')",
        "INSERT INTO xs_szzb (szbh, ckdm, szje, yqje, wqje, szr) VALUES (" + account +
            ", '001', 100, 30, 70, '周六')",
        "INSERT INTO cw_djgl (djbh, ckdm, dinje, money, status) VALUES (" + deposit + ", '001', 150, 300, 1)",
        "INSERT INTO cw_djxfmx (mxbh, djbh, xflb, money, ckdm, xsrq) VALUES (" + key(15) + ", " + deposit +
            ", '消费', 10, '001', " + d + ")",
        "INSERT INTO hy_member (no, cardno, name, yfen, ljxf, ckdm, zhgmrq) VALUES ('M0001', 'C0001', "
        "'刘一', 3, 120, "
        "'001', " +
            d + ")",
        "INSERT INTO hy_member (no, cardno, name, yfen, ljxf, ckdm) VALUES ('M0003', 'C0003', '黄三', 5, 0, "
        "'002')",
        "INSERT INTO hy_czlog (czbh, czlb, cardno, money, czrq, ckdm) VALUES (" + key(16) +
            ", '充值', 'V0001', 40, " + d + ", '001')",
        "INSERT INTO yg_kqgl (bh, ygbh, kqrq, sbsj, sxb, ckdm, pos) VALUES ('00000101" + day.substr(2) +
            "0001', '001', " + d + ", '083000', 1, '001', '01')",
    };
}

class import_retry : public import_site {
  protected:
    // The store's days, one file each, as head office receives them.
    std::vector<std::string> days(const std::string& where, std::size_t how_many = std::size(failing)) {
        fs::create_directories(folder + "/up/" + where);
        std::vector<std::string> files;
        for (std::size_t n = 0; n < how_many; ++n) {
            const std::string day = "202612" + std::to_string(10 + n);
            upload_marker m;
            m.scrq = day;
            m.serial = long(n) + 1;  // each head office takes the days from the first
            // The store takes in the day's snapshot each morning.
            m.counted_from = "R" + day;
            files.push_back(upload(where + "/001_SALE" + day + ".db", day_tables, store_day(int(n), day), m));
        }
        return files;
    }
};

TEST_P(import_retry, a_day_imported_after_a_failure_ends_as_a_clean_import) {
    // Both head offices start from the demo data of the same day.
    rt::clock_override pin(rt::datetime::parse("20261231120000").value());
    if (!open_import_site()) return;

    // Head office as one clean import of each day leaves it.
    const std::string expected = dump_of_another_head_office([&] {
        for (const std::string& file : days("clean"))
            EXPECT_EQ(import({file}), std::vector<result>{result::imported});
    });

    // Each day with one table refusing every write, then again.
    const std::vector<std::string> files = days("retried");
    for (std::size_t n = 0; n < files.size(); ++n) {
        const std::string table = failing[n];
        SCOPED_TRACE(table);
        trigger("refuse_insert_" + table, "BEFORE INSERT", table, "RAISE");
        trigger("refuse_update_" + table, "BEFORE UPDATE", table, "RAISE");
        // Each merge says in its own words that it failed.
        ui.on_failure = [](const std::string&) {};
        EXPECT_EQ(import({files[n]}), std::vector<result>{result::incomplete});
        ui.on_failure = [](const std::string& what) { ADD_FAILURE() << what; };
        drop("refuse_insert_" + table, table);
        drop("refuse_update_" + table, table);
        EXPECT_EQ(import({files[n]}), std::vector<result>{result::imported});
    }
    EXPECT_EQ(differences(dump(*other_), expected), "");
}

// A table that keeps failing (the sales and the credit lines refused) holds
// back only the tables that build on it (the members, graded by the sales'
// points; the settlements and the accounts' copy, posted on the lines'
// accounts), and in the store's later days the same table and what builds on
// it: the days' other tables go in, and the end page names the failed table,
// why, and what waits for it. Once the fault is gone the days' files,
// imported again in their order, and the next day's end as one clean import
// of the three.
TEST_P(import_retry, a_table_that_keeps_failing_holds_back_only_what_builds_on_it) {
    rt::clock_override pin(rt::datetime::parse("20261231120000").value());
    if (!open_import_site()) return;
    const std::string expected = dump_of_another_head_office(
        [&] { EXPECT_EQ(import(days("clean", 3)), std::vector<result>(3, result::imported)); });

    const std::vector<std::string> files = days("kept", 3);
    for (const char* table : {"xs_sale", "xs_szgl"}) {
        trigger(std::string("refuse_insert_") + table, "BEFORE INSERT", table, "RAISE");
        trigger(std::string("refuse_update_") + table, "BEFORE UPDATE", table, "RAISE");
    }
    ui.on_failure = [](const std::string&) {};
    EXPECT_EQ(import({files[0], files[1]}), std::vector<result>(2, result::incomplete));
    ui.on_failure = [](const std::string& what) { ADD_FAILURE() << what; };
    const std::string first = rt::lower(files[0]), second = rt::lower(files[1]);
    EXPECT_EQ(
        notes,
        (texts{first + "：xs_sale表没有导入（销售记录更新失败!!!），hy_member表留待下次导入",
               first + "：xs_szgl表没有导入（赊账数据库更新失败!!!），xs_szqz、xs_szzb表留待下次导入",
               second + "：xs_sale、hy_member表留待下次导入（001_sale20261210.db的xs_sale表还没有导入）",
               second + "：xs_szgl、xs_szqz、xs_szzb表留待下次导入（001_sale20261210.db的xs_"
                        "szgl表还没有导入）"}));
    // The days' other tables are in: the attendance, the transfer out.
    EXPECT_EQ(count("yg_kqgl WHERE bh IN ('00000101261210"
                    "0001', '00000101261211"
                    "0001')"),
              2);
    EXPECT_EQ(count("kc_dcdj WHERE dcbh IN ('00000101100101', '00000101101101')"), 2);
    EXPECT_EQ(count("xs_szqz WHERE mxbh IN ('00000101100113', '00000101101113')"), 0);

    for (const char* table : {"xs_sale", "xs_szgl"}) {
        drop(std::string("refuse_insert_") + table, table);
        drop(std::string("refuse_update_") + table, table);
    }
    EXPECT_EQ(import(files), std::vector<result>(3, result::imported));
    EXPECT_EQ(notes, texts{});
    EXPECT_EQ(differences(dump(*other_), expected), "");
}

// A transfer in that failed on its day holds back the store's later days'
// transfers in and sales of the goods until it is in: store 001 lacks the
// goods its first day's transfer in brings (head office makes their stock
// rows from the sender's), and its next day transfers in and sells more of
// them. The first day's file fails once; the next day's file, imported alone
// meanwhile, takes its attendance but leaves its transfer in and its sales
// waiting, and says for what; the two days then imported end as one clean
// import of them in their order.
TEST_P(import_retry, a_later_days_file_waits_for_the_failed_table_it_builds_on) {
    rt::clock_override pin(rt::datetime::parse("20261231120000").value());
    const auto without_the_goods = [](rt::db::transaction& tx) {
        for (const char* sql : {"DELETE FROM kc_spxx WHERE ckdm = '001' AND barcode = '6901003'",
                                "DELETE FROM kc_spmc WHERE ckdm = '001' AND barcode = '6901003'"})
            ASSERT_EQ(tx.execute(sql), 0) << tx.sqlerrtext;
        ASSERT_EQ(tx.commit(), 0) << tx.sqlerrtext;
    };
    if (!open_import_site(without_the_goods)) return;
    const auto transfer_in = [](const std::string& day, const std::string& n, int q) {
        const std::string drbh = "'0000010120" + n + "01'", d = "'" + day + "'";
        return std::vector<std::string>{
            "INSERT INTO kc_drdj (drbh, drdh, ckdm, amount, drrq) VALUES (" + drbh + ", '002', '001', " +
                std::to_string(q) + ", " + d + ")",
            "INSERT INTO kc_drsp (mxbh, drbh, barcode, amount, ckdm, drrq) VALUES ('0000010120" + n +
                "02', " + drbh + ", '6901003', " + std::to_string(q) + ", '001', " + d + ")",
            "INSERT INTO kc_drmx (bh, drbh, drrq, mxbh, ckdm, barcode, color, xh01) VALUES ('0000010120" + n +
                "03', " + drbh + ", " + d + ", '0000010120" + n + "02', '001', '6901003', '红色', " +
                std::to_string(q) + ")"};
    };
    const auto files = [&](const std::string& where) {
        fs::create_directories(folder + "/up/" + where);
        std::vector<std::string> second = transfer_in("20261211", "11", 2);
        second.push_back(
            "INSERT INTO xs_xsmx (mxbh, ckdm, xslb, xsrq, barcode, amount) VALUES ('00000101201104', "
            "'001', '零售', '20261211', '6901003', 1)");
        second.push_back(
            "INSERT INTO yg_kqgl (bh, ygbh, kqrq, sbsj, sxb, ckdm, pos) VALUES ('000001012612110001', "
            "'001', '20261211', '083000', 1, '001', '01')");
        const std::vector<std::string> tables = {"kc_drdj", "kc_drsp", "kc_drmx", "xs_xsmx", "yg_kqgl"};
        return std::vector<std::string>{
            upload(where + "/001_SALE20261210.db", tables, transfer_in("20261210", "10", 3),
                   {.scrq = "20261210", .serial = 1}),
            upload(where + "/001_SALE20261211.db", tables, second, {.scrq = "20261211", .serial = 2})};
    };
    const std::string expected = dump_of_another_head_office([&] {
        without_the_goods(sqlca);
        EXPECT_EQ(import(files("clean")), std::vector<result>(2, result::imported));
    });

    const std::vector<std::string> retried = files("retried");
    trigger("refuse_transfers_in", "BEFORE INSERT", "kc_drdj", "RAISE");
    ui.on_failure = [](const std::string&) {};
    EXPECT_EQ(import({retried[0]}), std::vector<result>{result::incomplete});
    drop("refuse_transfers_in", "kc_drdj");
    ui.on_failure = [](const std::string& what) { ADD_FAILURE() << what; };
    EXPECT_EQ(import({retried[1]}), std::vector<result>{result::incomplete});
    EXPECT_EQ(notes, texts{rt::lower(retried[1]) +
                           "：kc_drdj、xs_xsmx表留待下次导入（001_sale20261210.db的kc_drdj表还没有导入）"});
    EXPECT_EQ(count("yg_kqgl WHERE bh = '000001012612110001'"), 1);
    EXPECT_EQ(count("kc_spxx WHERE ckdm = '001' AND barcode = '6901003'"), 0);
    EXPECT_EQ(count("xs_xsmx WHERE mxbh = '00000101201104'"), 0);

    EXPECT_EQ(import(retried), std::vector<result>(2, result::imported));
    EXPECT_EQ(notes, texts{});
    EXPECT_EQ(count("sys_upwait"), 0);
    EXPECT_EQ(differences(dump(*other_), expected), "");
}

// The import killed wherever it may be (before a file's first table and after
// each table's unit of work, the last before the file's marking), then run
// again: head office ends as one clean run of the same
// files leaves it, the stores' password changes included. The run: store
// 001's day with its member's and its user's new passwords, and store 002's.
class import_killed : public import_retry {
  protected:
    // Head office knows every member's and user's password.
    static void passwords_known(rt::db::transaction& t) {
        for (const char* sql : {"UPDATE sys_user SET password = 'H-' || username",
                                "UPDATE hy_member SET password = 'H-' || no"})
            ASSERT_EQ(t.execute(sql), 0) << t.sqlerrtext;
        ASSERT_EQ(t.commit(), 0) << t.sqlerrtext;
    }
    // The run's files, made once; a fresh copy of them for each run.
    std::vector<std::string> run_files() {
        if (made_.empty()) {
            fs::create_directories(folder + "/up/made");
            std::vector<std::string> day = store_day(0, "20261210");
            day.push_back("UPDATE hy_member SET password = 'S-m1' WHERE no = 'M0001'");
            day.push_back(
                "INSERT INTO sys_user (username, password, ckdm) VALUES ('zhangsan', 'S-zs', '001')");
            std::vector<std::string> tables = day_tables;
            tables.push_back("sys_user");
            made_.push_back(upload("made/001_SALE20261210.db", tables, day,
                                   {.scrq = "20261210", .counted_from = "R20261210"}));
            made_.push_back(
                upload("made/002_SALE20261210.db", {"hy_member", "sys_user", "kc_thgl"},
                       {"INSERT INTO hy_member (no, cardno, name, ckdm, yfen, ljxf, password) VALUES "
                        "('M0003', 'C0003', "
                        "'黄三', '002', 4, 40, 'S-m3')",
                        "INSERT INTO sys_user (username, password, ckdm) VALUES ('lisi', 'S-ls', '002')",
                        "INSERT INTO kc_thgl (thdh, ckdm, amount) VALUES ('T2', '002', 2)"},
                       {.ckdm = "002", .scrq = "20261210", .counted_from = "R20261210"}));
        }
        const std::string run = folder + "/up/run" + std::to_string(++runs_);
        fs::create_directories(run);
        std::vector<std::string> files;
        for (const std::string& f : made_) {
            const std::string copy = run + "/" + fs::path(f).filename().string();
            for (const std::string sig : {"", ".sig"}) fs::copy_file(f + sig, copy + sig);
            files.push_back(copy);
        }
        return files;
    }

  private:
    std::vector<std::string> made_;
    int runs_ = 0;
};

TEST_P(import_killed, anywhere_then_run_again_ends_as_one_clean_run) {
    rt::clock_override pin(rt::datetime::parse("20261231120000").value());
    if (!open_import_site()) return;
    const std::string expected = dump_of_another_head_office([&] {
        passwords_known(sqlca);
        EXPECT_EQ(import(run_files()), std::vector<result>(2, result::imported));
    });
    EXPECT_NE(expected.find("sys_user:zhangsan|张三|S-zs|"), std::string::npos)
        << "the clean run's passwords";

    int points = 0;
    for (int kill_at = 1;; ++kill_at) {
        SCOPED_TRACE("killed at step " + std::to_string(kill_at));
        // A head office of its own for each point.
        auto hq = demo_copy::database(GetParam(), {.site = "000"});
        ASSERT_TRUE(hq && hq->available());
        passwords_known(*hq->connect());
        register_demo_stores(*hq->connect(true));
        if (HasFatalFailure()) return;
        const std::vector<std::string> files = run_files();
        sqlca.disconnect();
        // Off this head office before it goes.
        struct disconnect_at_end {
            rt::db::transaction& t;
            ~disconnect_at_end() { t.disconnect(); }
        } off{sqlca};
        hq->apply(sqlca);
        sqlca.autocommit = false;
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ui.on_failure = [](const std::string&) {};
            if (sqlca.connect() != 0) _exit(3);
            snapshots_made();
            int step = 0;
            const auto at_step = [&] {
                if (++step == kill_at) _exit(9);
            };
            rt::dw::datawindow dw[6];
            hqlink::upload_import imp(sqlca, {dw[0], dw[1], dw[2], dw[3], dw[4], dw[5]});
            // The steps: before a file's first table and after each table.
            imp.on_progress = [&](long, long) { at_step(); };
            if (!imp.begin()) _exit(5);
            for (const std::string& f : files) imp.import_file(f);
            _exit(4);  // the run ended before that step
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 4) break;
        ASSERT_EQ(WEXITSTATUS(status), 9);
        ++points;
        ASSERT_EQ(sqlca.connect(), 0) << sqlca.sqlerrtext;
        ui.on_failure = [](const std::string&) {};  // a file found imported says so
        for (const result r : import(files)) EXPECT_TRUE(r == result::imported || r == result::already);
        ui.on_failure = [](const std::string& what) { ADD_FAILURE() << what; };
        EXPECT_EQ(differences(dump(*hq->connect()), expected), "");
        if (HasFailure()) break;
    }
    EXPECT_GE(points, 20) << "a step before the first table and one after each table of the two files";
    connect_sqlca();
}

INSTANTIATE_TEST_SUITE_P(engines, import_killed, testing::Values(backend::sqlite, backend::postgresql),
                         dbtest::engine_name);

INSTANTIATE_TEST_SUITE_P(engines, import_retry, testing::Values(backend::sqlite, backend::postgresql),
                         dbtest::engine_name);

}  // namespace
}  // namespace hqlink_test
