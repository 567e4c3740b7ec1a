// The import of one upload file at head office, on both engines: the checks
// of its file, sender and marker (a refused file never stops the run), the
// key upsert and the tables without a key, rows of another store left out
// and rows head office holds for another store never changed, tables that are
// not the upload's never written, a failed table ending the file so that its
// next import ends as a clean one, and the marking and write-back of a file
// wholly imported.
#include <algorithm>

#include "runtime/core/files.hpp"
#include "runtime/core/text.hpp"
#include "schema/schema.hpp"
#include "tests/hqlink/import/import_site.hpp"

namespace hqlink_test {
namespace {

class import_driver : public import_site {};

TEST_P(import_driver, a_file_not_of_a_store_or_imported_before_is_refused) {
    if (!open_import_site()) return;
    struct refusal {
        const char* why;
        std::string ckdm, state;
        std::vector<std::string> rows;
        std::string message;
        result outcome;
        const char* site = "000";
        const char* name = "001_SALE20261217.db";
        // The store whose registered key signed it (by default its marker's):
        // the file is opened and refused for what it holds.
        std::optional<std::string> signer = std::nullopt;
    };
    const refusal cases[] = {
        {"head office's own store",
         "000",
         "1",
         {},
         "上传文件错误!!!\n这是本店(000)自己的上传文件。",
         result::refused,
         "000",
         "000_SALE20261217.db"},
        {"no store of the chain",
         "009",
         "1",
         {},
         "上传文件错误!!!\n店号009不是分店。",
         result::refused,
         "000",
         "001_SALE20261217.db",
         "001"},
        {"no store at all",
         "",
         "1",
         {},
         "上传文件错误!!!",
         result::refused,
         "000",
         "001_SALE20261217.db",
         "001"},
        {"no marker row", "001", "1", {"DELETE FROM sys_upload"}, "上传文件错误!!!", result::refused},
        {"marked imported", "001", "0", {}, "", result::already},
        // A store importing its own upload would post its day twice.
        {"this site's own store",
         "001",
         "1",
         {},
         "上传文件错误!!!\n这是本店(001)自己的上传文件。",
         result::refused,
         "001"},
        {"named for another store",
         "001",
         "1",
         {},
         "上传文件错误!!!\n文件名与文件中的店号001不符。",
         result::refused,
         "000",
         "002_SALE20261217.db",
         "002"},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.why);
        upload_marker m;
        m.ckdm = c.ckdm;
        m.state = c.state;
        m.signed_by = c.signer;
        gs_ckdm = c.site;
        std::vector<std::string> rows = c.rows;
        rows.push_back("INSERT INTO kc_thgl (thdh, ckdm, amount) VALUES ('T9', '" + c.ckdm + "', 1)");
        const std::string file = upload(c.name, {"kc_thgl"}, rows, m);
        // A file imported before is named once on the end page, with the
        // others, not in a box of its own.
        if (!c.message.empty()) ui.expect_message(rt::lower(file) + c.message);
        EXPECT_EQ(import({file}), std::vector<result>{c.outcome});
        EXPECT_EQ(already, c.outcome == result::already ? texts{rt::lower(file)} : texts{});
        EXPECT_EQ(count("kc_thgl WHERE thdh = 'T9'"), 0);
    }
}

// A listed file that is no whole upload (cut short, or without its marker
// table) is refused with its name, and the files after it are imported.
TEST_P(import_driver, a_bad_file_is_refused_and_the_run_goes_on) {
    if (!open_import_site()) return;
    const std::string whole = upload("001_SALE20261217.cdb", {"kc_thgl"},
                                     {"INSERT INTO kc_thgl (thdh, ckdm) VALUES ('T7', '001')"});
    const std::string cut = folder + "/up/002_SALE20261217.cdb";
    const std::string bytes = rt::read_file(whole).value_or("");
    ASSERT_GT(bytes.size(), 100u);
    ASSERT_TRUE(rt::write_file(cut, bytes.substr(0, bytes.size() / 2)));
    // A database with the upload's tables but no marker table.
    const std::string unmarked = folder + "/up/003_SALE20261217.db";
    std::string error;
    const std::vector<std::string> tables = {"kc_thgl"};
    ASSERT_TRUE(schema::make_exchange_template(unmarked, tables, error)) << error;
    ui.expect_message(rt::lower(cut) + "上传文件错误!!!").starting();
    ui.expect_message(rt::lower(unmarked) + "上传文件错误!!!").starting();
    EXPECT_EQ(import({cut, unmarked, whole}),
              (std::vector<result>{result::refused, result::refused, result::imported}));
    EXPECT_EQ(count("kc_thgl WHERE thdh = 'T7'"), 1);
}

// An upload whose rows carry head office's keys of another store (store 001's
// rows, every store code in them 002's, sent as store 002's): each merge that
// changes a row head office holds passes it over, the tables carried whole
// too (credit accounts and members by the store head office holds them for,
// messages by their recipient's store), and changes nothing it would post
// to; they are named on the end page, and the upload's own new rows go in.
TEST_P(import_driver, a_row_head_office_holds_for_another_store_is_never_changed) {
    if (!open_import_site([](rt::db::transaction& tx) {
            for (const char* sql : {"INSERT INTO kc_thgl (thdh, ckdm, amount) VALUES ('T1', '001', 5)",
                                    "INSERT INTO sys_message (bh, sjr, fjr, zt, hfzt) VALUES ('MSG1', "
                                    "'zhangsan', 'admin', '盘点', 0)",
                                    "INSERT INTO xs_szzb (szbh, ckdm, szje, yqje, wqje, szr) VALUES ('SZ2', "
                                    "'001', 80, 0, 80, '周六')",
                                    "INSERT INTO yg_kqgl (bh, ygbh, kqrq, sbsj, sxb, ckdm, pos) VALUES "
                                    "('000001012612170001', '001', "
                                    "'20261217', '083000', 1, '001', '01')"})
                ASSERT_EQ(tx.execute(sql), 0) << sql << ": " << tx.sqlerrtext;
        }))
        return;
    const std::string k1 = "00000101000001";
    struct forged {
        const char* table;
        std::string key;  // store 001's at head office
        std::string row;  // with store 002's code
    };
    const std::string k201 = "00000101000201", k202 = "00000101000202", k21 = "00000101000021";
    const forged cases[] = {
        {"xs_sale", k201,
         "INSERT INTO xs_sale (xsbh, ckdm, xsrq, ssje, cardno) VALUES ('00000101000201', '002', "
         "'20261217', 999, 'C0001')"},
        {"xs_xsmx", k202,
         "INSERT INTO xs_xsmx (mxbh, ckdm, xsrq, barcode, amount) VALUES ('00000101000202', '002', "
         "'20261217', '6901001', 5)"},
        {"cw_djgl", k1, "INSERT INTO cw_djgl (djbh, ckdm, dinje, status) VALUES ('" + k1 + "', '002', 1, 0)"},
        {"xs_szgl", k1,
         "INSERT INTO xs_szgl (mxbh, ckdm, money, qzbz, szbh) VALUES ('" + k1 + "', '002', 1, 0, '" + k1 +
             "')"},
        {"hy_czlog", k21,
         "INSERT INTO hy_czlog (czbh, ckdm, cardno, money) VALUES ('00000101000021', '002', 'V0001', 1)"},
        {"kc_zpzs", k1,
         "INSERT INTO kc_zpzs (mxbh, ckdm, barcode, amount) VALUES ('" + k1 + "', '002', 'ZP0002', 9)"},
        {"cw_dbj", k1, "INSERT INTO cw_dbj (dbjbh, ckdm, xsbh, xfe) VALUES ('" + k1 + "', '002', 'X9', 50)"},
        {"kc_thgl", "T1", "INSERT INTO kc_thgl (thdh, ckdm, amount) VALUES ('T1', '002', 7)"},
        {"yg_kqgl", "000001012612170001",
         "INSERT INTO yg_kqgl (bh, ygbh, kqrq, sbsj, xbsj, sxb, ckdm, pos) VALUES ('000001012612170001', "
         "'201', "
         "'20261217', '090000', '180000', 0, '002', '01')"},
        {"xs_szzb", k1,
         "INSERT INTO xs_szzb (szbh, ckdm, szje, yqje, wqje, szr, mobile) VALUES ('" + k1 +
             "', '002', 1, 0, 1, '改名', '13000000000')"},
        {"hy_member", "M0001",
         "INSERT INTO hy_member (no, cardno, name, ckdm, mobile1, yfen, ljxf) VALUES ('M0001', 'C0001', "
         "'改名', "
         "'002', '13000000000', 0, 0)"},
        {"sys_user", "zhangsan",
         "INSERT INTO sys_user (username, password, ckdm) VALUES ('zhangsan', 'S-forged', '002')"},
        {"sys_message", "MSG1",
         "INSERT INTO sys_message (bh, sjr, fjr, zt, hfzt, hfrq) VALUES ('MSG1', 'zhangsan', 'admin', "
         "'盘点', 1, "
         "'20261217')"},
    };
    std::vector<std::string> tables = {"cw_djxfmx"}, rows;
    for (const forged& c : cases) {
        tables.push_back(c.table);
        rows.push_back(c.row);
    }
    rows.push_back("INSERT INTO kc_thgl (thdh, ckdm, amount) VALUES ('T2', '002', 3)");
    // Store 001's account as store 002 received it, store 001's code kept:
    // passed over without a word.
    rows.push_back(
        "INSERT INTO xs_szzb (szbh, ckdm, szje, yqje, wqje, szr) VALUES ('SZ2', '001', 80, 0, 80, '改名')");
    const auto held = [this] {
        return snapshot({"SELECT * FROM xs_sale ORDER BY xsbh", "SELECT * FROM xs_xsmx ORDER BY mxbh",
                         "SELECT * FROM cw_djgl ORDER BY djbh", "SELECT * FROM xs_szgl ORDER BY mxbh",
                         "SELECT * FROM xs_szzb ORDER BY szbh", "SELECT * FROM hy_czlog ORDER BY czbh",
                         "SELECT * FROM kc_zpzs ORDER BY mxbh", "SELECT * FROM cw_dbj ORDER BY dbjbh",
                         // The member data (every store's figures of a member count).
                         "SELECT no, name, sex, mobile1, ckdm, pos, balance, ljcz FROM hy_member ORDER BY no",
                         "SELECT * FROM kc_spxx ORDER BY code", "SELECT * FROM kc_zpxx ORDER BY spbh",
                         "SELECT * FROM kc_thgl WHERE thdh = 'T1'", "SELECT * FROM yg_kqgl ORDER BY bh",
                         "SELECT * FROM sys_user ORDER BY username",
                         "SELECT * FROM sys_message ORDER BY bh"});
    };
    const std::string before = held();
    const std::string file = upload("002_SALE20261217.cdb", tables, rows, upload_marker{.ckdm = "002"});
    EXPECT_EQ(import({file}), std::vector<result>{result::imported});
    EXPECT_EQ(differences(held(), before), "");
    EXPECT_EQ(query("SELECT ckdm FROM kc_thgl WHERE thdh = 'T2'").string_or(), "002");
    texts expected;
    for (const forged& c : cases) {
        expected.push_back(std::string(c.table) + "表有1行在总部是其他店的数据，没有导入：" + c.key);
    }
    std::sort(expected.begin(), expected.end());
    texts got = notes;
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
}

// A file that leaves out the columns naming who holds a row (the store of a
// pickup note and of an account, a message's recipient) changes no row of
// another store's: its pickup notes are no store's, the account and the
// message are passed over.
TEST_P(import_driver, a_file_without_its_store_columns_changes_no_other_stores_rows) {
    if (!open_import_site([](rt::db::transaction& tx) {
            for (const char* sql : {"INSERT INTO kc_thgl (thdh, ckdm, amount) VALUES ('T1', '001', 5)",
                                    "INSERT INTO sys_message (bh, sjr, fjr, zt, hfzt) VALUES ('MSG1', "
                                    "'zhangsan', 'admin', '盘点', 0)"})
                ASSERT_EQ(tx.execute(sql), 0) << sql << ": " << tx.sqlerrtext;
        }))
        return;
    const std::string k1 = "00000101000001";
    const auto held = [this] {
        return snapshot({"SELECT * FROM kc_thgl ORDER BY thdh", "SELECT * FROM xs_szzb ORDER BY szbh",
                         "SELECT * FROM sys_message ORDER BY bh"});
    };
    const std::string before = held();
    const std::string file = upload(
        "002_SALE20261217.cdb", {"kc_thgl", "xs_szzb", "sys_message"},
        {"INSERT INTO kc_thgl (thdh, amount) VALUES ('T1', 7)",
         "INSERT INTO xs_szzb (szbh, szje, yqje, wqje, szr) VALUES ('" + k1 + "', 1, 0, 1, '改名')",
         "INSERT INTO sys_message (bh, fjr, zt, hfzt, hfrq) VALUES ('MSG1', 'admin', '盘点', 1, '20261217')",
         "DELETE FROM pbcatcol WHERE (pbc_tnam IN ('kc_thgl', 'xs_szzb') AND pbc_cnam = 'ckdm') OR "
         "(pbc_tnam = 'sys_message' AND pbc_cnam = 'sjr')"},
        {.ckdm = "002"});
    EXPECT_EQ(import({file}), std::vector<result>{result::imported});
    EXPECT_EQ(differences(held(), before), "");
    texts got = notes;
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (texts{"kc_thgl表有1行不是002店的数据，没有导入",
                          "sys_message表有1行在总部是其他店的数据，没有导入：MSG1",
                          "xs_szzb表有1行在总部是其他店的数据，没有导入：" + k1}));
}

// Rows found by their trimmed key are overwritten column by column (nulls
// and exact decimals too), new keys added, a key given twice taken last; a
// row of another store stays out and is named.
TEST_P(import_driver, the_key_upsert_writes_the_uploaded_rows) {
    if (!open_import_site([](rt::db::transaction& tx) {
            ASSERT_EQ(
                tx.execute(
                    "INSERT INTO kc_thgl (thdh, ckdm, amount, cs, bz, jsr) VALUES ('T1', '001', 5, 1.5, "
                    "'旧', '李四')"),
                0)
                << tx.sqlerrtext;
            ASSERT_EQ(tx.execute("INSERT INTO msg_log (mxbh, ckdm, fsrq) VALUES ('M1', '001', '20261217')"),
                      0);
        }))
        return;
    const std::vector<std::string> rows = {
        "INSERT INTO kc_thgl (thdh, ckdm, amount, cs, bz) VALUES ('T1', '001', 7, 123456789.37, NULL)",
        "DELETE FROM pbcatcol WHERE pbc_tnam = 'kc_thgl' AND pbc_cnam = 'jsr'",
        "INSERT INTO kc_thgl (thdh, ckdm, amount) VALUES ('T2  ', '001', 8)",
        "INSERT INTO kc_thgl (thdh, ckdm, amount) VALUES ('  T2', '001', 9)",
        "INSERT INTO kc_thgl (thdh, ckdm, amount) VALUES ('T3', '002', 1)",
        "INSERT INTO msg_log (mxbh, ckdm, fsrq) VALUES ('M1', '001', '20261217')",
        "INSERT INTO msg_log (mxbh, ckdm, fsrq) VALUES ('M2', '001', '20261217')"};
    const std::string file = upload("001_SALE20261217.cdb", {"kc_thgl", "msg_log"}, rows);
    EXPECT_EQ(import({file}), std::vector<result>{result::imported});
    EXPECT_EQ(query("SELECT amount FROM kc_thgl WHERE thdh = 'T1'").long_or(), 7);
    EXPECT_EQ(query("SELECT cs FROM kc_thgl WHERE thdh = 'T1'").decimal_or().to_string(2), "123456789.37");
    EXPECT_TRUE(query("SELECT bz FROM kc_thgl WHERE thdh = 'T1'").is_null());
    EXPECT_EQ(query("SELECT jsr FROM kc_thgl WHERE thdh = 'T1'").string_or(), "李四")
        << "not in the upload: kept";
    EXPECT_EQ(query("SELECT amount FROM kc_thgl WHERE thdh = 'T2'").long_or(), 9);
    EXPECT_EQ(count("kc_thgl WHERE thdh LIKE '%T2%'"), 1);
    EXPECT_EQ(count("kc_thgl WHERE thdh = 'T3'"), 0);
    EXPECT_EQ(notes, texts{"kc_thgl表有1行不是001店的数据，没有导入"});
    EXPECT_EQ(count("msg_log"), 2) << "the row head office holds is not added again";

    // A later upload of an overlapping period: the same rows change nothing.
    upload_marker later;
    later.scsj = "210000";
    const std::string again = upload("001_SALE20261218.cdb", {"kc_thgl", "msg_log"}, rows, later);
    const std::string before =
        snapshot({"SELECT * FROM kc_thgl ORDER BY thdh", "SELECT * FROM msg_log ORDER BY mxbh"});
    EXPECT_EQ(import({again}), std::vector<result>{result::imported});
    EXPECT_EQ(snapshot({"SELECT * FROM kc_thgl ORDER BY thdh", "SELECT * FROM msg_log ORDER BY mxbh"}),
              before);
}

// Attendance rows of two stores never meet: rows numbered with the store go
// in as they are; a row numbered the earlier way (till, date, serial) goes
// in under its store's number, unless head office took it under the earlier
// number for that store before.
TEST_P(import_driver, attendance_rows_of_two_stores_never_meet) {
    if (!open_import_site([](rt::db::transaction& tx) {
            ASSERT_EQ(
                tx.execute(
                    "INSERT INTO yg_kqgl (bh, ygbh, kqrq, sbsj, sxb, ckdm, pos) VALUES ('012612170001', "
                    "'001', '20261217', '083000', 1, '001', '01')"),
                0)
                << tx.sqlerrtext;
        }))
        return;
    const auto row = [](const char* bh, const char* ygbh, const char* ckdm) {
        return std::string("INSERT INTO yg_kqgl (bh, ygbh, kqrq, sbsj, xbsj, sxb, ckdm, pos) VALUES ('") +
               bh + "', '" + ygbh + "', '20261217', '083000', '180000', 0, '" + ckdm + "', '01')";
    };
    const std::string one = upload("001_SALE20261217.cdb", {"yg_kqgl"},
                                   {row("012612170001", "001", "001"), row("012612170002", "002", "001"),
                                    row("000001012612170003", "003", "001")});
    const std::string two =
        upload("002_SALE20261217.cdb", {"yg_kqgl"},
               {row("012612170001", "201", "002"), row("000002012612170002", "202", "002")},
               upload_marker{.ckdm = "002"});
    EXPECT_EQ(import({one, two}), (std::vector<result>{result::imported, result::imported}));
    EXPECT_EQ(snapshot({"SELECT bh, ygbh, ckdm, xbsj FROM yg_kqgl ORDER BY bh"}),
              "000001012612170002|002|001|180000|\n"
              "000001012612170003|003|001|180000|\n"
              "000002012612170001|201|002|180000|\n"
              "000002012612170002|202|002|180000|\n"
              "012612170001|001|001|180000|\n");
    EXPECT_EQ(notes, texts{});
}

// Only a file whose every table is in is marked and written back, compressed
// or plain; a table that fails keeps the file unmarked, and a table that is
// not an upload's is never written.
TEST_P(import_driver, only_a_wholly_imported_file_is_marked) {
    if (!open_import_site()) return;
    const std::string plain =
        upload("001_SALE20261217.db", {"kc_thgl"}, {"INSERT INTO kc_thgl (thdh, ckdm) VALUES ('T5', '001')"});
    upload_marker two;
    two.ckdm = "002";
    const std::string compressed = upload("002_SALE20261217.cdb", {"kc_dhgl", "sys_menu"},
                                          {"INSERT INTO kc_dhgl (dhdh, ckdm) VALUES ('D5', '002')",
                                           "INSERT INTO sys_menu (bh, itemname) VALUES (999, '外来')"},
                                          two);
    upload_marker three;
    three.scsj = "230000";
    const std::string partly =
        upload("001_SALE20261219.db", {"kc_thgl", "xs_sale"},
               {"INSERT INTO kc_thgl (thdh, ckdm) VALUES ('T6', '001')",
                "INSERT INTO xs_sale (xsbh, ckdm, xsrq) VALUES ('X6', '001', '20261219')"},
               three);
    const std::string menu = snapshot({"SELECT * FROM sys_menu ORDER BY bh"});
    trigger("refuse_sales", "BEFORE INSERT", "xs_sale", "RAISE");
    ui.expect_message("refused").starting();
    ui.expect_message("销售记录更新失败!!!");
    EXPECT_EQ(import({plain, compressed, partly}),
              (std::vector<result>{result::imported, result::imported, result::incomplete}));
    EXPECT_EQ(file_value(plain, "SELECT state FROM sys_upload").long_or(-1), 0);
    EXPECT_EQ(file_value(partly, "SELECT state FROM sys_upload").long_or(-1), 1);
    EXPECT_EQ(count("kc_thgl WHERE thdh = 'T6'"), 1)
        << "a table that does not build on the failed one goes in";
    EXPECT_EQ(snapshot({"SELECT * FROM sys_menu ORDER BY bh"}), menu);
    EXPECT_EQ(notes, (texts{rt::lower(compressed) + "：sys_menu表不是上传数据，没有导入",
                            rt::lower(partly) + "：xs_sale表没有导入（销售记录更新失败!!!）"}));
    // The compressed file was written back marked: offered again, refused.
    EXPECT_EQ(import({compressed, plain}), (std::vector<result>{result::already, result::already}));
    EXPECT_EQ(already, (texts{rt::lower(compressed), rt::lower(plain)}));
}

// A table a file holds no row of leaves no record, nor does a file once its
// serial is taken: the serial says then which of its tables are in (all but
// those listed as waiting). Until then, and for a file of a program from
// before the serials, each table with rows is recorded, so that a file cut
// short and offered again takes only what is not in.
TEST_P(import_driver, the_records_of_a_files_tables_last_until_its_serial_stands_for_them) {
    if (!open_import_site()) return;
    const std::vector<std::string> tables = {"kc_dhgl", "kc_gygl", "kc_thgl", "kc_nbgy"};
    const auto rows = [](const char* n) {
        return std::vector<std::string>{
            std::string("INSERT INTO kc_thgl (thdh, ckdm) VALUES ('T") + n + "', '001')",
            std::string("INSERT INTO kc_dhgl (dhdh, ckdm) VALUES ('D") + n + "', '001')"};
    };
    const std::string whole = upload("001_SALE20261217.db", tables, rows("7"));
    upload_marker later;
    later.scsj = "230000";
    const std::string failing = upload("001_SALE20261217_new.db", tables, rows("8"), later);
    upload_marker old{.scrq = "20261216", .serial = 0};
    const std::string unnumbered = upload("001_SALE20261216.db", tables, rows("6"), old);
    const auto recorded = [&](const upload_marker& m) {
        std::vector<std::string> out;
        auto cur = other_->open_cursor(
            "SELECT drbh FROM kc_import WHERE kind = 'SALE' AND dcdh = '001' AND dcbh "
            "LIKE ? ORDER BY drbh",
            std::vector<rt::value>{rt::value(m.scrq + m.scsj + "-%")});
        while (cur && cur->fetch()) out.push_back(cur->get(0).string_or());
        return out;
    };
    EXPECT_EQ(import({whole}), std::vector<result>{result::imported});
    EXPECT_EQ(recorded({}), texts{});

    trigger("refuse_notes", "BEFORE INSERT", "kc_thgl", "RAISE");
    ui.expect_message("refused").starting();
    ui.expect_message("kc_thgl表更新失败!!!");
    EXPECT_EQ(import({failing}), std::vector<result>{result::incomplete});
    EXPECT_EQ(recorded(later), texts{});
    EXPECT_EQ(count("sys_upwait WHERE drbh = 'kc_thgl'"), 1);
    drop("refuse_notes", "kc_thgl");
    // The note of the other file is in already: it is not taken twice.
    exec("DELETE FROM kc_dhgl WHERE dhdh = 'D8'");
    EXPECT_EQ(import({failing}), std::vector<result>{result::imported});
    EXPECT_EQ(recorded(later), texts{});
    EXPECT_EQ(count("kc_thgl WHERE thdh IN ('T7', 'T8')"), 2);
    EXPECT_EQ(count("kc_dhgl WHERE dhdh = 'D8'"), 0);
    EXPECT_EQ(count("sys_upwait"), 0);
    EXPECT_EQ(import({failing, whole}), (std::vector<result>{result::already, result::already}));

    EXPECT_EQ(import({unnumbered}), std::vector<result>{result::imported});
    EXPECT_EQ(recorded(old), (texts{"kc_dhgl", "kc_thgl"}));
    EXPECT_EQ(import({unnumbered}), std::vector<result>{result::already});
}

// The records around a file's tables (a waiting table taken off the list,
// the file's serial, its imported mark) fail aloud: the end page says so,
// and the file stays unmarked, to be taken again, which then ends it.
TEST_P(import_driver, a_record_that_fails_leaves_the_file_to_be_taken_again) {
    if (!open_import_site()) return;
    const auto starts = [](const std::string& line, const std::string& with) {
        return line.substr(0, with.size()) == with;
    };
    const std::vector<std::string> tables = {"kc_thgl", "xs_sale"};
    const std::vector<std::string> rows = {
        "INSERT INTO kc_thgl (thdh, ckdm) VALUES ('T1', '001')",
        "INSERT INTO xs_sale (xsbh, ckdm, xsrq) VALUES ('X1', '001', '20261217')"};

    // A table of a file from before the serials, listed as waiting (its
    // removal failed before), found in: its record cannot be taken off the
    // list now either.
    const upload_marker unnumbered{.serial = 0};
    EXPECT_EQ(import({upload("001_SALE20261217.db", tables, rows, unnumbered)}),
              std::vector<result>{result::imported});
    const std::string listed = upload("001_SALE20261217_copy.db", tables, rows, unnumbered);
    exec(
        "INSERT INTO sys_upwait (ckdm, dcbh, drbh, scsj, wjm, jlrq) VALUES ('001', "
        "'20261217180000-01-xs_sale', "
        "'xs_sale', '20261217180000', '001_sale20261217.db', '20261217')");
    trigger("refuse_unlisting", "BEFORE DELETE", "sys_upwait", "RAISE");
    EXPECT_EQ(import({listed}), std::vector<result>{result::incomplete});
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_TRUE(starts(notes[0], rt::lower(listed) + "：xs_sale表的待导入记录没有删除（")) << notes[0];
    EXPECT_EQ(file_value(listed, "SELECT state FROM sys_upload").long_or(-1), 1);
    drop("refuse_unlisting", "sys_upwait");
    EXPECT_EQ(import({listed}), std::vector<result>{result::already});
    EXPECT_EQ(count("sys_upwait"), 0);

    // A serial that cannot be recorded: later files would take the file for lost.
    const std::string serial =
        upload("001_SALE20261218.db", {"kc_thgl"}, {"INSERT INTO kc_thgl (thdh, ckdm) VALUES ('T2', '001')"},
               {.scrq = "20261218", .serial = 2});
    trigger("refuse_serials", "BEFORE INSERT", "sys_upxhdr", "RAISE");
    EXPECT_EQ(import({serial}), std::vector<result>{result::incomplete});
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_TRUE(starts(notes[0], rt::lower(serial) + "：上传序号没有登记（")) << notes[0];
    EXPECT_EQ(file_value(serial, "SELECT state FROM sys_upload").long_or(-1), 1);
    drop("refuse_serials", "sys_upxhdr");
    EXPECT_EQ(import({serial}), std::vector<result>{result::already});
    EXPECT_EQ(count("sys_upxhdr WHERE ckdm = '001' AND xh = 2"), 1);
    EXPECT_EQ(count("kc_import WHERE kind = 'SALE' AND dcbh LIKE '20261218%'"), 0)
        << "its serial taken at last, its tables' records go";

    // A file that cannot be marked imported.
    const std::string unmarked =
        upload("001_SALE20261219.db", {"kc_thgl"}, {"INSERT INTO kc_thgl (thdh, ckdm) VALUES ('T3', '001')"},
               {.scrq = "20261219", .serial = 3, .unmarkable = true});
    EXPECT_EQ(import({unmarked}), std::vector<result>{result::incomplete});
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_TRUE(starts(notes[0], rt::lower(unmarked) + "：文件没有标记为已导入（")) << notes[0];
    EXPECT_EQ(count("kc_thgl WHERE thdh = 'T3'"), 1);
}

// A head office's first night: its sales lines, never analysed by the
// server (its own analysis late, or off), are a table the planner knows
// nothing of, which it may read whole for every list of keys, and as the
// night grows it, ever more. The import counts the statistics of a table
// its files write that were never counted, and again whenever its files
// have made it grow past twice what they last counted: so the planner's
// picture grows with the table, and a file costs the same on the first
// night as later, whenever the server analyses. (SQLite plans by its
// indexes whatever it was told of the rows.)
TEST_P(import_driver, the_tables_a_night_grows_are_counted_again) {
    if (!open_import_site()) return;
    if (!pg()) GTEST_SKIP() << "SQLite finds rows by their indexes without statistics";
    sqlca.rollback();  // no read of the program's holds the table
    exec("DROP TABLE xs_xsmx");
    const std::vector<std::string> lines_table = {"xs_xsmx"};
    ASSERT_EQ(schema::create_tables(*other_, lines_table), 0) << other_->sqlerrtext;
    ASSERT_EQ(other_->commit(), 0);
    exec("ALTER TABLE xs_xsmx SET (autovacuum_enabled = false)");
    exec(
        "INSERT INTO xs_xsmx (mxbh, ckdm, xslb, xsrq, barcode, amount) SELECT 'H' || i, '002', '零售', "
        "'20261201', "
        "'6901003', 1 FROM generate_series(1, 300) AS i");
    const auto counted = [&] {
        return query("SELECT reltuples FROM pg_class WHERE relname = 'xs_xsmx'").decimal_or().truncate();
    };
    EXPECT_EQ(counted(), -1);
    const auto day = [&](const std::string& hhmmss, int lines) {
        std::vector<std::string> rows;
        for (int i = 1; i <= lines; ++i)
            rows.push_back("INSERT INTO xs_xsmx (mxbh, ckdm, xslb, xsrq, barcode, amount) VALUES ('U" +
                           hhmmss + "-" + std::to_string(i) + "', '001', '零售', '20261217', '6901001', 1)");
        return upload("001_SALE20261217_" + hhmmss + ".cdb", {"xs_xsmx"}, rows, {.scsj = hhmmss});
    };
    EXPECT_EQ(import({day("100000", 50)}), std::vector<result>{result::imported});
    EXPECT_EQ(counted(), 350) << "never counted: counted at once";
    EXPECT_EQ(query("SELECT COUNT(*) FROM pg_stats WHERE tablename = 'xs_xsmx' AND attname = 'mxbh' AND "
                    "n_distinct = -1")
                  .long_or(),
              1)
        << "the key that reads go by is counted";
    EXPECT_EQ(import({day("110000", 1100), day("120000", 50)}),
              (std::vector<result>{result::imported, result::imported}));
    EXPECT_EQ(counted(), 1450) << "grown past twice its count by the first file, not again by the second";
}

INSTANTIATE_TEST_SUITE_P(engines, import_driver, testing::Values(backend::sqlite, backend::postgresql));

}  // namespace
}  // namespace hqlink_test
