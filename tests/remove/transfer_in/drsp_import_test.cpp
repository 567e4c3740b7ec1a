// The import of a goods transfer file through the transfers-in page, on both
// engines: the documents and the stock raised in one unit of work, the file
// marked and written back, and every refusal before anything is stored (a
// file for another store, one imported before or a copy of it, a damaged
// file, a database refusing any of the five updates).
#include "modules/remove/transfer_in/drsp_import.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "runtime/core/clock.hpp"
#include "tests/remove/transfer_in/drsp_fixture.hpp"

namespace drsp {
namespace {

class drsp_import_test : public drsp_fixture {
  protected:
    long stock(const char* barcode) {
        return query("SELECT kcsl FROM kc_spxx WHERE ckdm = '002' AND barcode = ?", {value(barcode)})
            .long_or(-1);
    }
    long slot(const char* color, const char* xh) {
        return query(std::string("SELECT ") + xh +
                         " FROM kc_spmc WHERE ckdm = '002' AND barcode = '6901001' AND color = ?",
                     {value(color)})
            .long_or(-1);
    }
    // What the database holds of the import: documents, records and stock.
    std::vector<long> state() {
        return {count("kc_drdj"), count("kc_drsp"), count("kc_drmx"), count("kc_import"),
                count("kc_spxx"), stock("6901001"), stock("6901004"), slot("白色", "xh01")};
    }
};

TEST_P(drsp_import_test, a_file_becomes_a_document_of_this_store_and_raises_its_stock) {
    const long t_shirts = stock("6901001"), scarves = stock("6901004");
    const long white_s = slot("白色", "xh01"), black_l = slot("黑色", "xh03");
    const std::string file = make_file("001OUT00200000101000001.cdb", demo_file_rows());
    fs::copy_file(file, root + "/copy.cdb");
    fs::copy_file(file + ".sig", root + "/copy.cdb.sig");
    open_page();
    import(file, {"导入成功!!!"});

    const std::string drbh = "00000201000001";
    EXPECT_EQ(query("SELECT drdh FROM kc_drdj WHERE drbh = ?", {value(drbh)}).string_or(), "001");
    EXPECT_EQ(query("SELECT ckdm FROM kc_drdj WHERE drbh = ?", {value(drbh)}).string_or(), "002");
    EXPECT_EQ(query("SELECT jsr FROM kc_drdj WHERE drbh = ?", {value(drbh)}).string_or(), "李四");
    EXPECT_EQ(query("SELECT drrq FROM kc_drdj WHERE drbh = ?", {value(drbh)}).string_or(),
              rt::today().yyyymmdd());
    EXPECT_EQ(query("SELECT amount FROM kc_drdj WHERE drbh = ?", {value(drbh)}).long_or(-1), 5);
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_drsp WHERE drbh = ?", {value(drbh)}).long_or(-1), 2);
    // The size rows hang on the new line number and carry this store's code.
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_drmx WHERE drbh = ? AND mxbh = ? AND ckdm = '002'",
                    {value(drbh), value("00000201000001")})
                  .long_or(-1),
              2);
    EXPECT_EQ(
        query("SELECT drbh FROM kc_import WHERE kind = 'OUT' AND dcdh = '001' AND dcbh = '00000101000001'")
            .string_or(),
        drbh);
    EXPECT_EQ(stock("6901001"), t_shirts + 3);
    EXPECT_EQ(stock("6901004"), scarves + 2);
    EXPECT_EQ(slot("白色", "xh01"), white_s + 1);
    EXPECT_EQ(slot("黑色", "xh03"), black_l + 1);

    // The page shows the new document, current, with its lines.
    ASSERT_EQ(page->dw_1.row_count(), 1);
    EXPECT_EQ(page->dw_1.get_item(1, "drbh").string_or(), drbh);
    EXPECT_EQ(page->dw_1.get_row(), 1);
    EXPECT_EQ(page->dw_2.row_count(), 2);
    EXPECT_EQ(page->dw_1.modified_count() + page->dw_1.deleted_count(), 0);

    // Marked and written back compressed; neither it nor a copy taken before
    // goes in again.
    EXPECT_FALSE(fs::exists(root + "/001OUT00200000101000001.db"));
    std::vector<long> after = state();
    import(file, {"对不起，此文件已经导入，不能再导入!!!"});
    import(root + "/copy.cdb", {"对不起，此文件已经导入，不能再导入!!!"});
    EXPECT_EQ(state(), after);
}

TEST_P(drsp_import_test, a_file_is_checked_before_anything_is_imported) {
    auto header = [](const char* dcbh, const char* jsdh) {
        return std::string("INSERT INTO kc_dcdj (dcbh, dcdh, amount, jsdh) VALUES (") + dcbh +
               ", '001', 1, " + jsdh + ")";
    };
    struct refusal {
        const char* name;
        std::vector<std::string> rows;
        const char* marker;
        const char* message;
    };
    const char* foreign = "文件错误，请检察是否是调入本店的数据文件。";
    const char* again = "对不起，此文件已经导入，不能再导入!!!";
    std::vector<refusal> cases = {
        {"another store", {header("'A1'", "'003'")}, "1", foreign},
        {"the second header for another store",
         {header("'A1'", "'002'"), header("'A2'", "'003'")},
         "1",
         foreign},
        {"a header without receiver", {header("'A1'", "NULL")}, "1", foreign},
        {"a header with a blank number", {header("' '", "'002'")}, "1", foreign},
        {"a header with a full-width blank for a number", {header("'\u3000'", "'002'")}, "1", foreign},
        {"marked imported", demo_file_rows(), "0", again},
        {"marker without value", demo_file_rows(), "NULL", again},
        {"a line whose amount is no number",
         {header("'A1'", "'002'"),
          "INSERT INTO kc_dcsp (mxbh, dcbh, barcode, amount, money) VALUES ('L1', 'A1', '6901001', 'abc', "
          "'x')"},
         "1",
         "文件格式不对，数据表kc_dcsp的列amount中有不是数字的数据!"},
    };
    open_page();
    const std::vector<long> before = state();
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.name);
        import(make_file("f.db", c.rows, c.marker), {c.message});
        EXPECT_EQ(state(), before);
        EXPECT_EQ(page->dw_1.row_count(), 0);
    }
    // A damaged file never reaches the database.
    const std::string damaged = root + "/damaged.db";
    std::ofstream(damaged) << "not a database";
    test_keys::sign(damaged, sending_store(), services::signed_kind::transfer);
    ui.expect_message("文件" + damaged + "不是数据交换文件!");
    import(damaged, {});
    EXPECT_EQ(state(), before);
    // Blanks around this store's code pass.
    import(make_file("blanks.db", {header("'A1'", "' 002 '")}), {"导入成功!!!"});
}

// A document goes in once however a copy writes its number or its sender:
// blanks around them (a Chinese keyboard's full-width blank, a no-break
// space), letters in the other case. The record holds them trimmed and in
// capitals, so its key refuses such a copy too.
TEST_P(drsp_import_test, a_copy_that_writes_the_number_otherwise_is_refused) {
    // Store S01 signs its files, by the key head office registered for it.
    test_keys::register_key(*other_, "S01", root + "/s01");
    auto file = [this](const char* sender, const char* number) {
        const std::string f =
            make_file("f.db", {std::string("INSERT INTO kc_dcdj (dcbh, dcdh, amount, jsdh) VALUES ('") +
                               number + "', '" + sender + "', 1, '002')"});
        test_keys::sign(f, root + "/s01", services::signed_kind::transfer);
        return f;
    };
    open_page();
    import(file("s01", "00000101000001"), {"导入成功!!!"});
    EXPECT_EQ(query("SELECT dcdh || '/' || dcbh FROM kc_import WHERE kind = 'OUT' AND UPPER(dcdh) = 'S01'")
                  .string_or(),
              "S01/00000101000001");
    const std::vector<long> after = state();
    for (const auto& [sender, number] :
         {std::pair{"s01", " 00000101000001 "}, std::pair{" S01 ", "00000101000001"},
          std::pair{"s01", "00000101000001\u3000"}, std::pair{"\u00A0S01\u3000", "\u3000 00000101000001"}}) {
        SCOPED_TRACE(std::string(sender) + "/" + number);
        import(file(sender, number), {"对不起，此文件已经导入，不能再导入!!!"});
        EXPECT_EQ(state(), after);
    }
    // A record written before in another form is found all the same.
    exec(
        "INSERT INTO kc_import (kind, dcdh, dcbh, drbh, drrq) VALUES ('OUT', 's01', ' b7 ', 'X', "
        "'20260101')");
    import(file("S01", "B7"), {"对不起，此文件已经导入，不能再导入!!!"});
    EXPECT_EQ(state()[0], after[0]);
    exec(
        "INSERT INTO kc_import (kind, dcdh, dcbh, drbh, drrq) VALUES ('OUT', 'S01', '\u3000B8\u3000', 'X', "
        "'20260101')");
    import(file("S01", "B8"), {"对不起，此文件已经导入，不能再导入!!!"});
    EXPECT_EQ(state()[0], after[0]);
}

TEST_P(drsp_import_test, a_refused_update_stores_nothing_and_leaves_the_file_unmarked) {
    open_page();
    const std::vector<long> before = state();
    const std::string file = make_file("f.db", demo_file_rows());
    for (const char* table : {"kc_drdj", "kc_drsp", "kc_drmx", "kc_spxx", "kc_spmc"}) {
        SCOPED_TRACE(table);
        std::string t(table);
        if (pg()) {
            exec("CREATE FUNCTION refuse_" + t +
                 "() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ "
                 "LANGUAGE plpgsql");
            exec("CREATE TRIGGER refuse_" + t + " BEFORE INSERT OR UPDATE ON " + t +
                 " FOR EACH ROW EXECUTE FUNCTION refuse_" + t + "()");
        } else {
            for (const char* op : {"INSERT", "UPDATE"})
                exec("CREATE TRIGGER refuse_" + t + "_" + op + " BEFORE " + op + " ON " + t +
                     " BEGIN SELECT RAISE(ABORT, 'refused'); END");
        }
        import(file, {"导入失败!!!"});
        EXPECT_EQ(state(), before);
        EXPECT_EQ(page->dw_1.row_count(), 0);
        EXPECT_EQ(page->dw_3.row_count(), 0);
        if (pg()) {
            exec("DROP TRIGGER refuse_" + t + " ON " + t);
            exec("DROP FUNCTION refuse_" + t + "()");
        } else {
            for (const char* op : {"INSERT", "UPDATE"}) exec("DROP TRIGGER refuse_" + t + "_" + op);
        }
    }
    import(file, {"导入成功!!!"});
    EXPECT_EQ(page->dw_1.row_count(), 1);
}

// Another computer imports the same document between the check and the save:
// the record's key refuses the second, which stores nothing.
TEST_P(drsp_import_test, a_document_recorded_meanwhile_fails_the_import) {
    rt::db::transaction file;
    file.dbms = "SQLITE";
    file.database = make_file("f.db", demo_file_rows());
    file.autocommit = true;
    ASSERT_EQ(file.connect(), 0) << file.sqlerrtext;
    remove_lib::drsp_import import(sqlca, file);
    ASSERT_EQ(import.check("002"), remove_lib::drsp_import::outcome::imported);
    exec(
        "INSERT INTO kc_import (kind, dcdh, dcbh, drbh, drrq) VALUES ('OUT', '001', '00000101000001', 'X', "
        "'20260101')");
    const std::vector<long> before = state();
    // The later of two imports of one file is told the file was imported.
    EXPECT_EQ(import.run("002", "李四", "20260309"), remove_lib::drsp_import::outcome::already_imported);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(import.headers.row_count(), 0);
}

// The program's own template (or any database of its folder) picked as a
// received file is refused, by whatever name it is reached, and stays as it
// was: a template marked imported would make every file written from it read
// as imported at its receiver.
TEST_P(drsp_import_test, the_programs_own_template_is_never_imported_nor_written) {
    fs::copy_file(bin + "/out.db", program + "/out.db");
    fs::create_hard_link(program + "/out.db", root + "/linked.db");
    fs::create_symlink(program + "/out.db", root + "/pointing.db");
    const std::string bytes = rt::read_file(program + "/out.db").value();
    open_page();
    const std::vector<long> before = state();
    for (const std::string& picked : {program + "/out.db", root + "/linked.db", root + "/pointing.db"}) {
        SCOPED_TRACE(picked);
        ui.expect_message("文件" + picked + "不是数据交换文件!");
        import(picked, {});
        EXPECT_EQ(rt::read_file(program + "/out.db").value(), bytes);
        EXPECT_EQ(state(), before);
    }
}

// An amount whose posting a stock column cannot hold fails the import on
// both engines, on a row the store has and on one made for it; nothing is
// stored, and no stock becomes null.
TEST_P(drsp_import_test, an_amount_past_what_stock_holds_is_refused) {
    open_page();
    const std::vector<long> before = state();
    for (const char* barcode : {"6901004", "6909999"}) {
        SCOPED_TRACE(barcode);
        const std::string b = barcode;
        const std::string file = make_file(
            "big" + b + ".cdb",
            {"INSERT INTO kc_dcdj (dcbh, dcdh, amount, jsdh) VALUES ('B" + b + "', '001', 1, '002')",
             "INSERT INTO kc_dcsp (mxbh, dcbh, barcode, sphh, amount, money, ckdm) VALUES ('L" + b + "', 'B" +
                 b + "', '" + b + "', 'SP', 9223372036854775807, 1.00, '001')",
             "INSERT INTO kc_spxx (code, ckdm, barcode, sphh, name, kcsl) VALUES ('K" + b + "', '001', '" +
                 b + "', 'SP', '货', 1)"});
        import(file, {"导入失败!!!"});
        EXPECT_EQ(state(), before);
        EXPECT_EQ(query("SELECT COUNT(*) FROM kc_spxx WHERE kcsl IS NULL").long_or(-1), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(engines, drsp_import_test,
                         testing::Values(dbtest::backend::sqlite, dbtest::backend::postgresql),
                         dbtest::engine_name);

}  // namespace
}  // namespace drsp
