// The merges of the stores' stock documents at head office, on both engines:
// documents with their lines, size rows and stock, a document merged once
// however often an upload brings it, the stock rows made for a receiver, the
// messages of goods that no stock row holds, and a failing save rolled back
// whole, left unrecorded and taken by the next import.
#include "runtime/core/text.hpp"
#include "tests/hqlink/import/import_site.hpp"

namespace hqlink_test {
namespace {

using ui::icon;

// Fixture for the document merges. Its readers fetch single figures from the stock tables, so a
// test can note them before an import and compare afterwards, while everything() catches changes
// in rows that no single check names.
class import_merges : public import_site {
  protected:
    // The column name is joined into the SQL because a placeholder can bind only values; store and
    // barcode are bound. The fallback of -999 keeps a row that isn't there from passing as a stock
    // of 0: with -999 before and after, a check for "3 less" fails.
    long goods(const char* store, const char* barcode, const char* column) {
        return query(std::string("SELECT ") + column + " FROM kc_spxx WHERE ckdm = ? AND barcode = ?",
                     {store, barcode})
            .long_or(-999);
    }
    // Reads one size slot of one colour row, with the same fallback as goods().
    long colour(const char* store, const char* barcode, const char* color, const char* slot) {
        return query(std::string("SELECT ") + slot +
                         " FROM kc_spmc WHERE ckdm = ? AND barcode = ? AND color = ?",
                     {store, barcode, color})
            .long_or(-999);
    }
    std::string gift(const char* store, const char* barcode) {
        return query("SELECT kcsl FROM kc_zpxx WHERE ckdm = ? AND barcode = ?", {store, barcode})
            .debug_string();
    }
    // Text of the documents, their lines and the stock, for comparing head office before and after
    // a repeated import. Each query is ordered by a column so that the same rows give the same
    // text whatever order the engine returns them in. kc_import isn't read here, so what a
    // repeated import records there doesn't count as a change.
    std::string everything() {
        return snapshot({"SELECT * FROM kc_dcdj ORDER BY dcbh", "SELECT * FROM kc_dcsp ORDER BY mxbh",
                         "SELECT * FROM kc_dcmx ORDER BY bh", "SELECT * FROM kc_drdj ORDER BY drbh",
                         "SELECT * FROM kc_drsp ORDER BY mxbh", "SELECT * FROM kc_drmx ORDER BY bh",
                         "SELECT * FROM kc_spxx ORDER BY code", "SELECT * FROM kc_spmc ORDER BY bh",
                         "SELECT * FROM kc_zpdc ORDER BY dcbh", "SELECT * FROM kc_zpdcmx ORDER BY mxbh",
                         "SELECT * FROM kc_zpdr ORDER BY drbh", "SELECT * FROM kc_zpdrmx ORDER BY mxbh",
                         "SELECT * FROM kc_zpxx ORDER BY spbh"});
    }
};

// Store 001 sent store 002 goods: one line of goods 001 holds, with two
// colours' size rows, one of a barcode 001 has no stock row for, and a size
// row of no line.
const std::vector<std::string> transfer_out = {
    "INSERT INTO kc_dcdj (dcbh, dcdh, amount, dcrq, jsdh, pos) VALUES ('00000101000050', '001', 4, "
    "'20261217', "
    "'002', '01')",
    "INSERT INTO kc_dcsp (mxbh, dcbh, barcode, sphh, amount, ckdm, dcrq) VALUES ('00000101000051', "
    "'00000101000050', '6901001', 'TX1001', 3, '001', '20261217')",
    "INSERT INTO kc_dcsp (mxbh, dcbh, barcode, sphh, amount, ckdm, dcrq) VALUES ('00000101000052', "
    "'00000101000050', '6909999', 'XX', 1, '001', '20261217')",
    "INSERT INTO kc_dcmx (bh, dcbh, dcrq, mxbh, ckdm, barcode, color, xh01, xh02) VALUES ('00000101000053', "
    "'00000101000050', '20261217', '00000101000051', '001', '6901001', '白色', 1, 2)",
    "INSERT INTO kc_dcmx (bh, dcbh, dcrq, mxbh, ckdm, barcode, color, xh01) VALUES ('00000101000054', "
    "'00000101000050', '20261217', '00000101000099', '001', '6901001', '黑色', 5)"};

// Imports the document once and checks the stock against the figures noted before, then brings the
// same rows twice more under other file names and expects the whole snapshot to stand still.
TEST_P(import_merges, transfer_out_moves_the_senders_stock_once) {
    if (!open_import_site()) return;
    // The expected values are differences from these figures, so they hold whatever stock the site
    // was opened with. They must be read before the import.
    const long kcsl = goods("001", "6901001", "kcsl"), bqtb = goods("001", "6901001", "bqtb");
    const long xh01 = colour("001", "6901001", "白色", "xh01"),
               xh02 = colour("001", "6901001", "白色", "xh02");
    const long black = colour("001", "6901001", "黑色", "xh01");
    const std::string file = upload("001_SALE20261217.cdb", {"kc_dcdj", "kc_dcsp", "kc_dcmx"}, transfer_out);
    // Expected boxes are set up before the import that shows them. This one is for the second
    // line, and the file still counts as imported.
    ui.expect_message("调出:001店没有找到条形码编号为:6909999的商品!!!").icon(icon::information);
    EXPECT_EQ(import({file}), std::vector<result>{result::imported});
    // The 3 is the quantity of the line of 6901001, not the 4 in the document's header. What
    // leaves kcsl is added to bqtb.
    EXPECT_EQ(goods("001", "6901001", "kcsl"), kcsl - 3);
    EXPECT_EQ(goods("001", "6901001", "bqtb"), bqtb + 3);
    EXPECT_EQ(colour("001", "6901001", "白色", "xh01"), xh01 - 1);
    EXPECT_EQ(colour("001", "6901001", "白色", "xh02"), xh02 - 2);
    EXPECT_EQ(colour("001", "6901001", "黑色", "xh01"), black) << "a size row of no line moves nothing";
    // Both lines are stored, the one without a stock row too. Of the two size rows only the one
    // belonging to a line is kept.
    EXPECT_EQ(count("kc_dcsp WHERE dcbh = '00000101000050'"), 2);
    EXPECT_EQ(count("kc_dcmx WHERE dcbh = '00000101000050'"), 1);
    EXPECT_EQ(query("SELECT jsdh FROM kc_dcdj WHERE dcbh = '00000101000050'").string_or(), "002");
    const std::string after = everything();

    // An unmarked copy of the same upload, and an upload of an overlapping
    // period written later that carries the document again.
    const std::string copy = upload("001_SALE20261217.db", {"kc_dcdj", "kc_dcsp", "kc_dcmx"}, transfer_out);
    // The default marker went with the first upload and its copy. A different scsj makes this a
    // separate, later upload, which is opened and merged instead of being refused as a copy.
    upload_marker later;
    later.scsj = "200000";
    const std::string overlap =
        upload("001_SALE20261218.cdb", {"kc_dcdj", "kc_dcsp", "kc_dcmx"}, transfer_out, later);
    // The two files are stopped at different levels: the copy as a file already taken, the
    // overlapping one only at its document, which head office holds. Results come in the order the
    // files were given.
    EXPECT_EQ(import({copy, overlap}), (std::vector<result>{result::already, result::imported}));
    EXPECT_EQ(everything(), after);
}

// Store 001 received from 002: goods 001 holds (raised), goods 001 lacks and
// 002 holds (copied from 002's rows), goods only head office holds (copied
// from any store's goods row and from head office's colour row), a barcode
// nobody holds, and a quantity of 0 on a row 001 holds.
TEST_P(import_merges, transfer_in_raises_or_makes_the_receivers_stock) {
    // Prepares the two ways of making a row. 6901003 is removed from 001 alone, so 002's rows
    // remain as the source; 6901004 is removed from both, so the source has to be found elsewhere.
    // A failing ASSERT_EQ leaves only this lambda; the test itself ends through the result of
    // open_import_site.
    if (!open_import_site([](rt::db::transaction& tx) {
            for (const char* sql :
                 {"DELETE FROM kc_spxx WHERE ckdm IN ('001', '002') AND barcode = '6901004'",
                  "DELETE FROM kc_spmc WHERE ckdm IN ('001', '002') AND barcode = '6901004'",
                  "DELETE FROM kc_spxx WHERE ckdm = '001' AND barcode = '6901003'",
                  "DELETE FROM kc_spmc WHERE ckdm = '001' AND barcode = '6901003'"})
                ASSERT_EQ(tx.execute(sql), 0) << tx.sqlerrtext;
        }))
        return;
    const long kcsl = goods("001", "6901001", "kcsl"), bqdr = goods("001", "6901001", "bqdr");
    const long white = colour("001", "6901001", "白色", "xh03");
    const long white1 = colour("001", "6901001", "白色", "xh01");
    // Noted to show that receiving goods doesn't lower the sender's count.
    const long sender = goods("002", "6901003", "kcsl");
    const std::string hd =
        "INSERT INTO kc_drdj (drbh, drdh, ckdm, amount, drrq) VALUES ('00000101000060', '002', '001', 9, "
        "'20261217')";
    // One line of document 00000101000060. Its mxbh is what the size rows refer to, so the numbers
    // passed here and to size() must agree.
    const auto line = [](const char* mxbh, const char* barcode, int amount) {
        return std::string("INSERT INTO kc_drsp (mxbh, drbh, barcode, amount, ckdm, drrq) VALUES ('") + mxbh +
               "', '00000101000060', '" + barcode + "', " + std::to_string(amount) + ", '001', '20261217')";
    };
    // Each size row has 2 in xh01 and NULL in xh03, so one row tests a size that moves stock and
    // an empty one.
    const auto size = [](const char* bh, const char* mxbh, const char* barcode, const char* color) {
        return std::string(
                   "INSERT INTO kc_drmx (bh, drbh, drrq, mxbh, ckdm, barcode, color, xh01, xh03) VALUES ('") +
               bh + "', '00000101000060', '20261217', '" + mxbh + "', '001', '" + barcode + "', '" + color +
               "', 2, NULL)";
    };
    const std::string file = upload(
        "001_SALE20261217.cdb", {"kc_drdj", "kc_drsp", "kc_drmx"},
        {hd, line("00000101000061", "6901001", 2), line("00000101000062", "6901003", 3),
         line("00000101000063", "6901004", 4), line("00000101000064", "6909999", 1),
         line("00000101000065", "6901001", 0), size("00000101000071", "00000101000061", "6901001", "白色"),
         size("00000101000072", "00000101000062", "6901003", "红色"),
         size("00000101000073", "00000101000063", "6901004", "不分色")});
    // Only 6909999 is told. The line with quantity 0 finds its stock row and the two missing goods
    // are made, so none of them has a box.
    ui.expect_message("调入:001店中没有找到条形码为:6909999的商品!!!");
    EXPECT_EQ(import({file}), std::vector<result>{result::imported});
    // Two lines name this barcode, with quantities 2 and 0, which together raise the stock by 2.
    EXPECT_EQ(goods("001", "6901001", "kcsl"), kcsl + 2);
    EXPECT_EQ(goods("001", "6901001", "bqdr"), bqdr + 2);
    EXPECT_EQ(colour("001", "6901001", "白色", "xh01"), white1 + 2);
    EXPECT_EQ(colour("001", "6901001", "白色", "xh03"), white) << "an empty size moves nothing";
    // Made from the sender's rows, the receiver's own counters.
    for (const char* barcode : {"6901003", "6901004"}) {
        const long q = barcode == std::string("6901003") ? 3 : 4;
        SCOPED_TRACE(barcode);
        EXPECT_EQ(goods("001", barcode, "kcsl"), q);
        EXPECT_EQ(goods("001", barcode, "bqdr"), q);
        EXPECT_EQ(goods("001", barcode, "bqjh"), q);
        // These counters start at 0 in a made row; figures standing in the copied row aren't taken
        // along.
        EXPECT_EQ(goods("001", barcode, "bqtb"), 0);
        EXPECT_EQ(goods("001", barcode, "qcsl"), 0);
        // The upload's lines carry no sphh, so the value can only have come with the copied row.
        EXPECT_EQ(
            query("SELECT sphh FROM kc_spxx WHERE ckdm = '001' AND barcode = ?", {barcode}).string_or(),
            query("SELECT sphh FROM kc_spxx WHERE ckdm = '000' AND barcode = ?", {barcode}).string_or());
    }
    // The made colour row takes the 2 of the size row, not the 3 of its line.
    EXPECT_EQ(colour("001", "6901003", "红色", "xh01"), 2);
    // Asked with is_null because colour() would put its fallback in place of the null. Adding to
    // an existing row leaves a slot alone when the size is empty, whereas a made row gets the
    // empty value itself.
    EXPECT_TRUE(query("SELECT xh03 FROM kc_spmc WHERE ckdm = '001' AND barcode = '6901003'").is_null())
        << "a made colour row takes the size row as it is";
    EXPECT_EQ(colour("001", "6901004", "不分色", "xh01"), 2) << "copied from head office's own row";
    EXPECT_EQ(goods("002", "6901003", "kcsl"), sender) << "the sender's stock is its own upload's";
    EXPECT_EQ(count("kc_spxx WHERE ckdm = '001' AND barcode = '6901003'"), 1);
    // All five lines are stored, including the one whose barcode nobody holds and the one with
    // quantity 0.
    EXPECT_EQ(count("kc_drsp WHERE drbh = '00000101000060'"), 5);
    EXPECT_EQ(count("kc_drmx WHERE drbh = '00000101000060'"), 3);
}

// Gift transfers: out lowers the sender's gift stock by the whole quantity
// whatever its sign; in raises the receiver's for a quantity above 0 and
// makes a missing item from the sender's row, else any store's.
TEST_P(import_merges, gift_transfers_move_gift_stock) {
    if (!open_import_site()) return;
    const std::string out = upload("001_SALE20261217.cdb", {"kc_zpdc", "kc_zpdcmx"},
                                   {"INSERT INTO kc_zpdc (dcbh, dcck, drck, amount, riqi) VALUES "
                                    "('00000101000080', '001', '002', 3, '20261217')",
                                    "INSERT INTO kc_zpdcmx (mxbh, barcode, amount, dcbh, ckdm, riqi) VALUES "
                                    "('00000101000081', 'ZP0001', 1.75, "
                                    "'00000101000080', '001', '20261217')",
                                    "INSERT INTO kc_zpdcmx (mxbh, barcode, amount, dcbh, ckdm, riqi) VALUES "
                                    "('00000101000082', 'ZP0003', -3, "
                                    "'00000101000080', '001', '20261217')",
                                    "INSERT INTO kc_zpdcmx (mxbh, barcode, amount, dcbh, ckdm, riqi) VALUES "
                                    "('00000101000083', 'ZP9999', 1, "
                                    "'00000101000080', '001', '20261217')"});
    // The second file is store 002's own upload, and its lines carry ckdm 002, so its marker has
    // to name that store.
    upload_marker store2;
    store2.ckdm = "002";
    // The amount is passed as text and joined in unquoted, so a negative number reaches the SQL as
    // written.
    const auto in_line = [](const char* mxbh, const char* barcode, const char* amount) {
        return std::string("INSERT INTO kc_zpdrmx (mxbh, barcode, amount, drbh, ckdm, riqi) VALUES ('") +
               mxbh + "', '" + barcode + "', " + amount + ", '00000201000090', '002', '20261217')";
    };
    // ZP0001 comes with 2 and -1, of which only the 2 counts. ZP0002 comes with 4 and 3: the first
    // line makes the row, the second raises it. ZP0003 is missing at 002 and comes with -1 only.
    // ZP7777 is held by nobody.
    const std::string in =
        upload("002_SALE20261217.cdb", {"kc_zpdr", "kc_zpdrmx"},
               {"INSERT INTO kc_zpdr (drbh, dcck, drck, amount, riqi) VALUES ('00000201000090', '001', "
                "'002', 9, '20261217')",
                in_line("00000201000091", "ZP0001", "2"), in_line("00000201000092", "ZP0001", "-1"),
                in_line("00000201000093", "ZP0002", "4"), in_line("00000201000094", "ZP0002", "3"),
                in_line("00000201000095", "ZP0003", "-1"), in_line("00000201000096", "ZP7777", "1")},
               store2);
    ui.expect_message("调出:001店没有找到条形码编号为:ZP9999的商品!!!");
    ui.expect_message("调入:002店中没有找到条形码为:ZP7777的商品!!!");
    EXPECT_EQ(import({out, in}), (std::vector<result>{result::imported, result::imported}));
    EXPECT_EQ(
        query("SELECT kcsl FROM kc_zpxx WHERE ckdm = '001' AND barcode = 'ZP0001'").decimal_or().to_string(2),
        "39.00");
    // Lowering by -3 adds 3, so the stock was 120 before.
    EXPECT_EQ(
        query("SELECT kcsl FROM kc_zpxx WHERE ckdm = '001' AND barcode = 'ZP0003'").decimal_or().to_string(2),
        "123.00");
    EXPECT_EQ(
        query("SELECT kcsl FROM kc_zpxx WHERE ckdm = '002' AND barcode = 'ZP0001'").decimal_or().to_string(2),
        "14.00");
    // 4 from the line that made the row and 3 from the line that found it; the count of 1 below
    // shows that no second row was made.
    EXPECT_EQ(
        query("SELECT kcsl FROM kc_zpxx WHERE ckdm = '002' AND barcode = 'ZP0002'").decimal_or().to_string(2),
        "7.00");
    // A missing item is made even for a quantity below 0 and starts with that quantity; the test
    // for "above 0" applies to rows already there.
    EXPECT_EQ(
        query("SELECT kcsl FROM kc_zpxx WHERE ckdm = '002' AND barcode = 'ZP0003'").decimal_or().to_string(2),
        "-1.00");
    // The name isn't in the upload's line, so it shows that the row was copied from another
    // store's.
    EXPECT_EQ(query("SELECT name FROM kc_zpxx WHERE ckdm = '002' AND barcode = 'ZP0002'").string_or(),
              "帆布包");
    EXPECT_EQ(count("kc_zpxx WHERE ckdm = '002' AND barcode = 'ZP0002'"), 1);
    EXPECT_EQ(count("kc_zpdcmx WHERE dcbh = '00000101000080'"), 3);
    EXPECT_EQ(count("kc_zpdrmx WHERE drbh = '00000201000090'"), 6);
}

// A save that fails rolls the table back whole: no document, no stock, no
// record; the file stays unmarked and the end page names the table. The next
// import, the fault gone, takes it.
TEST_P(import_merges, a_failed_save_is_rolled_back_and_retried) {
    if (!open_import_site()) return;
    const long kcsl = goods("001", "6901001", "kcsl");
    // Refuses the size rows only. The header, the lines and the stock change belong to the same
    // merge and have to disappear with them.
    trigger("refuse_sizes", "BEFORE INSERT", "kc_dcmx", "RAISE");
    const std::string file = upload("001_SALE20261217.cdb", {"kc_dcdj", "kc_dcsp", "kc_dcmx"}, transfer_out);
    ui.expect_message("调出:001店没有找到条形码编号为:6909999的商品!!!");
    ui.expect_message("refused").starting();  // the database's own text first
    ui.expect_message("调出商品明细更新失败!!!");
    EXPECT_EQ(import({file}), std::vector<result>{result::incomplete});
    EXPECT_EQ(count("kc_dcdj WHERE dcbh = '00000101000050'"), 0);
    EXPECT_EQ(goods("001", "6901001", "kcsl"), kcsl);
    EXPECT_EQ(count("kc_import WHERE kind = 'SALE'"), 0);
    // The end page names kc_dcdj, the table of the document's header, although the insert refused
    // was into kc_dcmx: the three tables are taken or dropped as one. The file's path appears in
    // lower case.
    EXPECT_EQ(notes, texts{rt::lower(file) + "：kc_dcdj表没有导入（调出商品明细更新失败!!!）"});
    // The trigger has to go before the second import, which would otherwise fail the same way.
    drop("refuse_sizes", "kc_dcmx");
    // The box comes again because the first attempt left nothing behind and the lines are worked
    // through anew.
    ui.expect_message("调出:001店没有找到条形码编号为:6909999的商品!!!");
    EXPECT_EQ(import({file}), std::vector<result>{result::imported});
    // 3 less than at the start, not 6, so the failed attempt posted nothing that stayed.
    EXPECT_EQ(goods("001", "6901001", "kcsl"), kcsl - 3);
    // In whole, the file's serial stands for its tables.
    EXPECT_EQ(count("sys_upxhdr WHERE ckdm = '001' AND zt = 1"), 1);
    EXPECT_EQ(count("sys_upwait"), 0);
}

// Runs each test above once per engine. A TEST_P without an instantiation has no cases to run.
INSTANTIATE_TEST_SUITE_P(engines, import_merges, testing::Values(backend::sqlite, backend::postgresql));

}  // namespace
}  // namespace hqlink_test
