// The import of one upload file at head office, on both engines: the checks
// of its sender and marker, the key upsert and the tables without a key, rows
// of another store left out, tables that are not the upload's never written,
// a table this program cannot merge yet left for a later import, and the
// marking and write-back of a file wholly imported.
#include "runtime/core/text.hpp"
#include "tests/hqlink/import_site.hpp"

namespace hqlink_test {
namespace {

class import_driver : public import_site {};

TEST_P(import_driver, a_file_not_of_a_store_or_imported_before_is_refused) {
    if (!open_import_site()) return;
    struct refusal {
        const char* why;
        std::string ckdm, state;
        std::vector<std::string> rows;
        const char* message;
        result outcome;
    };
    const refusal cases[] = {
        {"head office's own store", "000", "1", {}, "上传文件错误!!!", result::refused},
        {"no store of the chain", "009", "1", {}, "上传文件错误!!!", result::refused},
        {"no store at all", "", "1", {}, "上传文件错误!!!", result::refused},
        {"no marker row", "001", "1", {"DELETE FROM sys_upload"}, "上传文件错误!!!", result::refused},
        {"marked imported", "001", "0", {}, "文件已经导入!!!", result::already},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.why);
        upload_marker m;
        m.ckdm = c.ckdm;
        m.state = c.state;
        std::vector<std::string> rows = c.rows;
        rows.push_back("INSERT INTO kc_thgl (thdh, ckdm, amount) VALUES ('T9', '001', 1)");
        const std::string file = upload("001_SALE20261217.db", {"kc_thgl"}, rows, m);
        ui.expect_message(rt::lower(file) + c.message);
        EXPECT_EQ(import({file}), std::vector<result>{c.outcome});
        EXPECT_EQ(count("kc_thgl WHERE thdh = 'T9'"), 0);
    }
}

// Rows found by their trimmed key are overwritten column by column (nulls
// and exact decimals too), new keys added, a key given twice taken last; a
// row of another store stays out and is named.
TEST_P(import_driver, the_key_upsert_writes_the_uploaded_rows) {
    if (!open_import_site([](rt::db::transaction& tx) {
            ASSERT_EQ(tx.execute("INSERT INTO kc_thgl (thdh, ckdm, amount, cs, bz, jsr) VALUES ('T1', '001', 5, 1.5, "
                                 "'旧', '李四')"),
                      0)
                << tx.sqlerrtext;
            ASSERT_EQ(tx.execute("INSERT INTO msg_log (mxbh, ckdm, fsrq) VALUES ('M1', '001', '20261217')"), 0);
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
    EXPECT_EQ(query("SELECT jsr FROM kc_thgl WHERE thdh = 'T1'").string_or(), "李四") << "not in the upload: kept";
    EXPECT_EQ(query("SELECT amount FROM kc_thgl WHERE thdh = 'T2'").long_or(), 9);
    EXPECT_EQ(count("kc_thgl WHERE thdh LIKE '%T2%'"), 1);
    EXPECT_EQ(count("kc_thgl WHERE thdh = 'T3'"), 0);
    EXPECT_EQ(notes, texts{"kc_thgl表有1行不是001店的数据，没有导入"});
    EXPECT_EQ(count("msg_log"), 2) << "the row head office holds is not added again";

    // A later upload of an overlapping period: the same rows change nothing.
    upload_marker later;
    later.scsj = "210000";
    const std::string again = upload("001_SALE20261218.cdb", {"kc_thgl", "msg_log"}, rows, later);
    const std::string before = snapshot({"SELECT * FROM kc_thgl ORDER BY thdh", "SELECT * FROM msg_log ORDER BY mxbh"});
    EXPECT_EQ(import({again}), std::vector<result>{result::imported});
    EXPECT_EQ(snapshot({"SELECT * FROM kc_thgl ORDER BY thdh", "SELECT * FROM msg_log ORDER BY mxbh"}), before);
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
    EXPECT_EQ(count("kc_thgl WHERE thdh = 'T6'"), 1) << "the tables it could merge are in";
    EXPECT_EQ(snapshot({"SELECT * FROM sys_menu ORDER BY bh"}), menu);
    EXPECT_EQ(notes, (texts{rt::lower(compressed) + "：sys_menu表不是上传数据，没有导入",
                            rt::lower(partly) + "：xs_sale表没有导入"}));
    // The compressed file was written back marked: offered again, refused.
    ui.expect_message(rt::lower(compressed) + "文件已经导入!!!");
    ui.expect_message(rt::lower(plain) + "文件已经导入!!!");
    EXPECT_EQ(import({compressed, plain}), (std::vector<result>{result::already, result::already}));
}

INSTANTIATE_TEST_SUITE_P(engines, import_driver, testing::Values(backend::sqlite, backend::postgresql));

}  // namespace
}  // namespace hqlink_test
