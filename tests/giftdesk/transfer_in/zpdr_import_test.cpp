// The import of a gift transfer file through the gift transfers-in page, on
// both engines: the documents and the gift stock in one unit of work by the
// posting rules, the file marked and written back, and every refusal before
// anything is stored (a file for another store, one imported before or a copy
// of it, a damaged file, a database refusing any of the three writes).
#include <gtest/gtest.h>

#include <fstream>

#include "runtime/core/clock.hpp"
#include "tests/giftdesk/transfer_in/zpdr_site.hpp"

namespace zpdr {
namespace {

class zpdr_import_test : public site {};

// Two documents for 002. D1: a gift 002 holds, with a fraction (a); one it
// lacks that 001 holds here (b, taken from here although the file carries it
// too); one only the file carries (c), twice; one found nowhere (d); one 002
// lacks with quantity 0; one 002 holds with quantity 0. D2: a gift whose
// stock is unknown (null).
std::vector<std::string> two_documents() {
    return {header_row("'D1'", "'002'", "9.5"),
            header_row("'D2'", "' 002 '", "5"),
            line_row("L1", "'D1'", "ZP0001", "2.5"),
            line_row("L2", "'D1'", "ZP0002", "3"),
            line_row("L3", "'D1'", "ZP0009", "4"),
            line_row("L4", "'D1'", "ZP0008", "1"),
            line_row("L5", "'D1'", "ZP0009", "1"),
            line_row("L6", "'D1'", "ZP0003", "0"),
            line_row("L7", "'D1'", "ZP0004", "0"),
            line_row("L8", "'D2'", "ZP0004", "5"),
            item_row("F1", "ZP0002"),
            item_row("F2", "ZP0009")};
}

TEST_P(zpdr_import_test, a_file_becomes_transfers_in_of_this_store_and_raises_its_gift_stock) {
    exec("UPDATE kc_zpxx SET kcsl = NULL WHERE ckdm = '002' AND barcode = 'ZP0004'");
    const std::string file = make_file("f.db", two_documents());
    fs::copy_file(file, root + "/copy.db");
    fs::copy_file(file + ".sig", root + "/copy.db.sig");
    open_page();
    import(file, {"导入成功!!!"});

    const std::string today = rt::today().yyyymmdd();
    EXPECT_EQ(rows("SELECT drbh, dcck, drck, amount, riqi, jsr, pos, shy, bz FROM kc_zpdr WHERE drbh LIKE "
                   "'00000201%' "
                   "ORDER BY drbh"),
              (texts{"00000201000001|001|002|9.50|" + today + "|李四|01|王五|店庆",
                     "00000201000002|001| 002 |5.00|" + today + "|李四|01|王五|店庆"}));
    EXPECT_EQ(
        rows("SELECT mxbh, barcode, sphh, name, amount, drbh, ckdm, riqi FROM kc_zpdrmx WHERE drbh LIKE "
             "'00000201%' ORDER BY mxbh"),
        (texts{"00000201000001|ZP0001|FZP0001|文件ZP0001|2.00|00000201000001|002|" + today,
               "00000201000002|ZP0002|FZP0002|文件ZP0002|3.00|00000201000001|002|" + today,
               "00000201000003|ZP0009|FZP0009|文件ZP0009|4.00|00000201000001|002|" + today,
               "00000201000004|ZP0008|FZP0008|文件ZP0008|1.00|00000201000001|002|" + today,
               "00000201000005|ZP0009|FZP0009|文件ZP0009|1.00|00000201000001|002|" + today,
               "00000201000006|ZP0003|FZP0003|文件ZP0003|0.00|00000201000001|002|" + today,
               "00000201000007|ZP0004|FZP0004|文件ZP0004|0.00|00000201000001|002|" + today,
               "00000201000008|ZP0004|FZP0004|文件ZP0004|5.00|00000201000002|002|" + today}));
    // The keys of gift rows advance with every line: lines 2, 3 and 6 made
    // rows, with the sender's row here for 2 and 6 and the file's for 3.
    EXPECT_EQ(
        rows("SELECT spbh, barcode, name, kcsl, bz, jfed FROM kc_zpxx WHERE ckdm = '002' ORDER BY spbh"),
        (texts{"00000201000001|ZP0001|保温杯|14.00||200.00", "00000201000002|ZP0004|雨伞|~||180.00",
               "00000201000004|ZP0002|帆布包|3.00|会员赠品|150.00",
               "00000201000005|ZP0009|文件ZP0009|5.00|文件备注|10.00",
               "00000201000008|ZP0003|袜子|0.00||50.00"}));
    EXPECT_EQ(rows("SELECT kind, dcdh, dcbh, drbh FROM kc_import WHERE kind = 'ZP' ORDER BY dcbh"),
              (texts{"ZP|001|D1|00000201000001", "ZP|001|D2|00000201000002"}));
    // The list is not read again; the next query shows the new documents.
    EXPECT_EQ(page->dw_1.row_count(), 0);

    // Marked and written back; neither it nor a copy taken before goes in again.
    EXPECT_EQ(marker_of(file), "0");
    const std::string after = everything();
    import(file, {again});
    import(root + "/copy.db", {again});
    EXPECT_EQ(everything(), after);
    EXPECT_EQ(marker_of(root + "/copy.db"), "1");
}

TEST_P(zpdr_import_test, the_store_test_ignores_letter_case_and_the_rows_take_this_stores_code) {
    exec("INSERT INTO kc_zpxx (spbh, ckdm, barcode, name, kcsl) VALUES ('X1', 'S01', 'ZP0001', '保温杯', 5)");
    gs_ckdm = "S01";
    open_page();
    import(make_file("case.db", {header_row("'D1'", "' s01 '"), line_row("L1", "'D1'", "ZP0001", "2")}),
           {"导入成功!!!"});
    EXPECT_EQ(rows("SELECT drck FROM kc_zpdr WHERE dcck = '001'"), texts{" s01 "});
    EXPECT_EQ(rows("SELECT ckdm FROM kc_zpdrmx WHERE barcode = 'ZP0001' AND drbh <> '00000101000001'"),
              texts{"S01"});
    EXPECT_EQ(stock("S01", "ZP0001"), "7.00");
    EXPECT_EQ(stock("s01", "ZP0001"), "none");
}

// A gift transfer goes in once however a copy writes its number: blanks
// around it (a Chinese keyboard's full-width blank too) or its letters in
// the other case post no gift a second time.
TEST_P(zpdr_import_test, a_copy_that_writes_the_number_otherwise_posts_nothing_again) {
    open_page();
    const std::string before = stock("002", "ZP0001");
    import(make_file("f.db", {header_row("'D1'", "'002'"), line_row("L1", "'D1'", "ZP0001", "2")}),
           {"导入成功!!!"});
    const std::string after = everything();
    EXPECT_NE(stock("002", "ZP0001"), before);
    for (const char* number : {"' D1 '", "'d1'", "'\u3000D1'", "'d1\u00A0'"}) {
        SCOPED_TRACE(number);
        import(make_file("f.db", {header_row(number, "'002'"), line_row("L1", number, "ZP0001", "2")}),
               {again});
        EXPECT_EQ(everything(), after);
    }
}

TEST_P(zpdr_import_test, a_file_is_checked_before_anything_is_imported) {
    struct refusal {
        const char* name;
        std::vector<std::string> rows;
        const char* marker;
        const char* message;
    };
    const std::vector<std::string> one = {header_row("'D1'", "'002'"), line_row("L1", "'D1'", "ZP0001", "1")};
    std::vector<refusal> cases = {
        {"another store", {header_row("'D1'", "'003'")}, "1", foreign},
        {"the second header for another store",
         {header_row("'D1'", "'002'"), header_row("'D2'", "'003'")},
         "1",
         foreign},
        {"a header without receiver", {header_row("'D1'", "NULL")}, "1", foreign},
        {"a header with a blank number", {header_row("' '", "'002'")}, "1", foreign},
        {"marked imported", one, "0", again},
        {"marker without value", one, "NULL", again},
        {"no marker row", {one[0], one[1], "DELETE FROM state"}, "1", again},
        {"a line whose amount is no number",
         {one[0], "INSERT INTO kc_zpdcmx (mxbh, dcbh, barcode, amount) VALUES ('L1', 'D1', 'ZP0001', 'abc')"},
         "1",
         "文件错误，请检察是否是调入本店的数据文件。\n文件格式不对，数据表kc_"
         "zpdcmx的列amount中有不是数字的数据!"},
    };
    open_page();
    const std::string before = everything();
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = make_file("f.db", c.rows, c.marker);
        const std::string marker = marker_of(file);
        import(file, {c.message});
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(marker_of(file), marker);
    }
    // A damaged file never reaches the database.
    const std::string damaged = root + "/damaged.db";
    std::ofstream(damaged) << "not a database";
    test_keys::sign(damaged, sending_store(), services::signed_kind::gift_transfer);
    ui.expect_file_dialog(damaged);
    ui.expect_message(std::string(foreign) + "\n文件" + damaged + "不是数据交换文件!");
    page->trigger_event("ue_add");
    EXPECT_EQ(everything(), before);
    // A file without headers imports nothing and is marked.
    const std::string empty = make_file("empty.db", {});
    import(empty, {"导入成功!!!"});
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(marker_of(empty), "0");
}

TEST_P(zpdr_import_test, a_refused_write_stores_nothing_and_leaves_the_file_importable) {
    open_page();
    const std::string before = everything();
    // ZP0001 raises 002's row, ZP0002 adds one.
    const std::string file =
        make_file("f.db", {header_row("'D1'", "'002'"), line_row("L1", "'D1'", "ZP0001", "1"),
                           line_row("L2", "'D1'", "ZP0002", "1")});
    struct refused {
        const char* table;
        const char* when;
    };
    int n = 0;
    for (const refused& r : {refused{"kc_zpdr", "BEFORE INSERT"}, refused{"kc_zpdrmx", "BEFORE INSERT"},
                             refused{"kc_zpxx", "BEFORE UPDATE"}, refused{"kc_zpxx", "BEFORE INSERT"},
                             refused{"kc_import", "BEFORE INSERT"}}) {
        SCOPED_TRACE(std::string(r.table) + " " + r.when);
        const std::string name = "refuse" + std::to_string(++n);
        sqlca.rollback();
        trigger(name, r.when, r.table, "RAISE");
        import(file, {"导入失败!!!"});
        sqlca.rollback();
        drop(name, r.table);
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(marker_of(file), "1");
    }
    if (pg()) {
        // A COMMIT the server refuses (a check it defers to the end of the
        // unit of work) is a failed import too: the file stays unmarked.
        sqlca.rollback();
        exec(
            "CREATE FUNCTION at_commit_f() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN RAISE EXCEPTION "
            "'refused'; END $f$");
        exec(
            "CREATE CONSTRAINT TRIGGER at_commit AFTER INSERT ON kc_zpdr DEFERRABLE INITIALLY DEFERRED FOR "
            "EACH "
            "ROW EXECUTE FUNCTION at_commit_f()");
        import(file, {"导入失败!!!"});
        sqlca.rollback();
        exec("DROP TRIGGER at_commit ON kc_zpdr");
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(marker_of(file), "1");
    }
    import(file, {"导入成功!!!"});
    EXPECT_EQ(stock("002", "ZP0001"), "13.00");
    EXPECT_EQ(stock("002", "ZP0002"), "1.00");
}

TEST_P(zpdr_import_test, a_cancelled_dialog_does_nothing) {
    open_page();
    const std::string before = everything();
    ui.expect_file_dialog("");
    page->trigger_event("ue_add");
    EXPECT_EQ(everything(), before);
    const ui::window* stat = ui::find_window("w_stat");
    EXPECT_TRUE(!stat || !stat->is_open());
}

INSTANTIATE_TEST_SUITE_P(engines, zpdr_import_test, engines, dbtest::engine_name);

}  // namespace
}  // namespace zpdr
