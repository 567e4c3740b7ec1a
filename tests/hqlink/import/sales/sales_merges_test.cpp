// The merges of the stores' sales lines, size rows, sales and ledger lines at
// head office, on both engines: what each posts to the store's stock, the
// members and the accounts, the boxes of missing stock, and that importing the
// same rows again (a copy of the file, an overlapping upload written later)
// leaves head office as the first import left it. A save or read that fails
// rolls the table back whole and leaves it unrecorded.
#include <map>

#include "runtime/core/text.hpp"
#include "tests/hqlink/import/import_site.hpp"

namespace hqlink_test {
namespace {

using ui::icon;

// Fixture for the merges of sales and ledger rows. Its readers return text, so an empty column can
// be told from 0, a difference many of these checks turn on. Most tests give their rows, boxes and
// checks to import_once_twice_and_overlapping, which does the importing.
class sales_merges : public import_site {
  protected:
    // The column is joined into the SQL, since a column name can't be bound. The store comes last
    // and defaults to 001, whose uploads most tests import.
    std::string goods(const char* barcode, const char* column, const char* store = "001") {
        return query(std::string("SELECT ") + column + " FROM kc_spxx WHERE ckdm = ? AND barcode = ?",
                     {store, barcode})
            .debug_string();
    }
    std::string colour(const char* barcode, const char* color, const char* slot) {
        return query(std::string("SELECT ") + slot +
                         " FROM kc_spmc WHERE ckdm = '001' AND barcode = ? AND color = ?",
                     {barcode, color})
            .debug_string();
    }
    // A figure as text with two places ("NULL" for null).
    std::string money(const std::string& sql, std::initializer_list<rt::value> params = {}) {
        // Null is tested first, before decimal_or can put a fallback in its place. Fixing two
        // places makes 5 read "5.00" on either engine, however the column returns it.
        const rt::value v = query(sql, params);
        return v.is_null() ? "NULL" : v.decimal_or().to_string(2);
    }
    // The four uploaded tables and the four they post to. Each query is ordered, so two snapshots
    // differ only when the data does. The failure test also uses this to show that a rollback left
    // nothing.
    std::string everything() {
        return snapshot({"SELECT * FROM xs_xsmx ORDER BY mxbh", "SELECT * FROM xs_spmc ORDER BY mxbh",
                         "SELECT * FROM xs_sale ORDER BY xsbh", "SELECT * FROM cw_list ORDER BY mxbh",
                         "SELECT * FROM kc_spxx ORDER BY code", "SELECT * FROM kc_spmc ORDER BY bh",
                         "SELECT * FROM hy_member ORDER BY no", "SELECT * FROM cw_account ORDER BY zhbh"});
    }

    // Imports the rows once; then a copy of the file is refused and an
    // upload of an overlapping period, written later, with the same rows
    // changes nothing. `boxes` are the boxes an import of the rows shows
    // (again: when head office holds them already).
    void import_once_twice_and_overlapping(const texts& tables, const texts& rows,
                                           const std::function<void(bool again)>& boxes,
                                           const std::function<void()>& check) {
        const std::string file = upload("001_SALE20261217.cdb", tables, rows);
        // The boxes have to be expected before the import that shows them.
        boxes(false);
        // An ASSERT, because a snapshot taken after a failed first import would be a useless
        // baseline. It leaves this helper only, not the test that called it.
        ASSERT_EQ(import({file}), std::vector<result>{result::imported});
        // Runs before the snapshot, so what the later imports are compared with has been checked
        // by figures first.
        check();
        const std::string after = everything();
        const std::string copy = upload("001_SALE20261217.db", tables, rows);
        upload_marker later;
        // The copy above keeps the default marker of the first file and is refused for it. The
        // changed scrq makes the next file an upload of its own, whose rows are merged again.
        later.scrq = "20261218";
        const std::string overlap = upload("001_SALE20261218.cdb", tables, rows, later);
        // Called once for two files: the copy is refused before its rows are read, so only the
        // overlapping upload can show boxes.
        boxes(true);
        EXPECT_EQ(import({copy, overlap}), (std::vector<result>{result::already, result::imported}));
        EXPECT_EQ(everything(), after);
    }
};

// The amount is joined in without quotes, so "2.9" arrives as a number and "NULL" as an empty
// quantity.
std::string xsmx(const char* mxbh, const char* barcode, const char* amount, const char* ckdm = "001") {
    return std::string("INSERT INTO xs_xsmx (mxbh, ckdm, xslb, xsrq, barcode, amount) VALUES ('") + mxbh +
           "', '" + ckdm + "', '零售', '20261217', '" + barcode + "', " + amount + ")";
}

// --- sales lines ----------------------------------------------------------------------

// Store 001's stock: 6901001 at kcsl 10, bqxs 4; 6901002 with bqxs empty;
// 6901003 with kcsl empty; 6901004 sold before in line S0 (2 pieces).
void sales_line_stock(rt::db::transaction& tx) {
    // S0's 2 pieces are already in the bqxs of 6901004. When S0 comes again with another quantity,
    // only the difference may be posted, and this starting point makes that visible. The function
    // returns void because ASSERT_EQ needs it to.
    for (const char* sql :
         {"UPDATE kc_spxx SET kcsl = 10, bqxs = 4 WHERE ckdm = '001' AND barcode = '6901001'",
          "UPDATE kc_spxx SET kcsl = 10, bqxs = NULL WHERE ckdm = '001' AND barcode = '6901002'",
          "UPDATE kc_spxx SET kcsl = NULL, bqxs = 0 WHERE ckdm = '001' AND barcode = '6901003'",
          "UPDATE kc_spxx SET kcsl = 20, bqxs = 2 WHERE ckdm = '001' AND barcode = '6901004'",
          "INSERT INTO xs_xsmx (mxbh, ckdm, xslb, xsrq, barcode, amount) VALUES ('S0', '001', '零售', "
          "'20261216', "
          "'6901004', 2)"})
        ASSERT_EQ(tx.execute(sql), 0) << tx.sqlerrtext;
}

// Covers new lines, a changed line, lines without stock, and empty or fractional quantities in one
// upload, then a correction downwards in later uploads.
TEST_P(sales_merges, sales_lines_sell_from_the_store_stock_once) {
    if (!open_import_site(sales_line_stock)) return;
    const std::string other_store = goods("6901001", "kcsl", "002");
    // Traced for 6901001: S1, S6 and S7 sell 3, 2 and 0, so kcsl goes from 10 to 5 and bqxs from 4
    // to 9. S3 sells -1 from an empty count: kcsl becomes 0 + 1 and bqxs 0 - 1.
    const texts rows = {xsmx("S1", "6901001", "3"),   xsmx("S2", "6901002", "3"),
                        xsmx("S3", "6901003", "-1"),  xsmx("S0", "6901004", "5"),
                        xsmx("S4", "6909999", "2"),   xsmx("S5", "6908888", "3"),
                        xsmx("S6", "6901001", "2.9"), xsmx("S7", "6901001", "NULL")};
    // Lines without stock are told at every import of them.
    const auto boxes = [this](bool) {
        ui.expect_message("在001店没找到条形码为：6909999的商品???")
            .title(gs_inc + "软件")
            .icon(icon::information);
        ui.expect_message("在001店没找到条形码为：6908888的商品???");
        // The total counts pieces, not lines: 2 of 6909999 and 3 of 6908888 make 5. Its title
        // lacks the gs_inc prefix that the line boxes have.
        ui.expect_message("共:5件商品没更新!!!").title("软件");
    };
    import_once_twice_and_overlapping({"xs_xsmx"}, rows, boxes, [this, &other_store] {
        EXPECT_EQ(goods("6901001", "kcsl"), "5") << "3 and 2.9 as 2; an empty quantity as 0";
        EXPECT_EQ(goods("6901001", "bqxs"), "9");
        EXPECT_EQ(goods("6901002", "kcsl"), "7");
        EXPECT_EQ(goods("6901002", "bqxs"), "3") << "an empty counter counts as 0";
        EXPECT_EQ(goods("6901003", "kcsl"), "1") << "an empty stock count counts as 0; a return adds";
        EXPECT_EQ(goods("6901003", "bqxs"), "-1");
        // Stock 20 less the difference of 5 and 2 is 17, and bqxs 2 plus 3 is 5. Posting the full
        // 5 again would give 15 and 7.
        EXPECT_EQ(goods("6901004", "kcsl"), "17") << "a stored line of 2 uploaded with 5 sells 3 more";
        EXPECT_EQ(goods("6901004", "bqxs"), "5");
        // The stored line takes the new quantity, which is what makes the next import of the same
        // row find a difference of 0.
        EXPECT_EQ(money("SELECT amount FROM xs_xsmx WHERE mxbh = 'S0'"), "5.00");
        EXPECT_EQ(money("SELECT amount FROM xs_xsmx WHERE mxbh = 'S6'"), "2.90") << "stored as uploaded";
        // The seven new lines and S0, which was there before and is not stored twice.
        EXPECT_EQ(count("xs_xsmx WHERE mxbh LIKE 'S%'"), 8) << "lines without stock are stored too";
        // Store 002 has the same barcode; its stock must not move with 001's sales.
        EXPECT_EQ(goods("6901001", "kcsl", "002"), other_store);
    });

    // A later upload lowers line S0 to 1: the stock takes back 4, once.
    upload_marker next;
    // Past the 20261218 of the overlapping upload, so this one is the latest.
    next.scrq = "20261219";
    const std::string lower = upload("001_SALE20261219.cdb", {"xs_xsmx"}, {xsmx("S0", "6901004", "1")}, next);
    // The marker is changed between the two uploads, after the first file has been made with it.
    // With equal markers the second would be refused as a copy, and the test wants it merged.
    next.scsj = "190000";
    const std::string again = upload("001_SALE20261219.db", {"xs_xsmx"}, {xsmx("S0", "6901004", "1")}, next);
    EXPECT_EQ(import({lower, again}), (std::vector<result>{result::imported, result::imported}));
    // The line falls from 5 to 1, so 4 pieces go back: 17 + 4 = 21 and bqxs 5 - 4 = 1. The second
    // file finds the line at 1 already and posts nothing.
    EXPECT_EQ(goods("6901004", "kcsl"), "21");
    EXPECT_EQ(goods("6901004", "bqxs"), "1");
}

// Missing stock whose quantities come to 0 or less: the line boxes, no total.
TEST_P(sales_merges, missing_stock_adding_up_to_nothing_gives_no_total) {
    if (!open_import_site()) return;
    // The quantities 2 and -2 come to 0, so only the two line boxes are expected below.
    const std::string file = upload("001_SALE20261217.cdb", {"xs_xsmx"},
                                    {xsmx("S1", "6909999", "2"), xsmx("S2", "6908888", "-2")});
    ui.expect_message("在001店没找到条形码为：6909999的商品???");
    ui.expect_message("在001店没找到条形码为：6908888的商品???");
    EXPECT_EQ(import({file}), std::vector<result>{result::imported});
    EXPECT_EQ(count("xs_xsmx WHERE mxbh LIKE 'S%'"), 2);
}

// Another store's line in 001's upload is held back by the driver's store
// rule: neither stored nor posted, and named on the end page.
TEST_P(sales_merges, another_stores_line_is_held_back) {
    if (!open_import_site()) return;
    const std::string before = goods("6901001", "kcsl", "002");
    // The marker is 001's by default while the row itself says 002; this mismatch is what the
    // store rule looks at.
    const std::string file = upload("001_SALE20261217.cdb", {"xs_xsmx"}, {xsmx("S1", "6901001", "1", "002")});
    // A row held back doesn't make the file incomplete; only the note on the end page tells of it.
    EXPECT_EQ(import({file}), std::vector<result>{result::imported});
    EXPECT_EQ(count("xs_xsmx WHERE mxbh LIKE 'S%'"), 0);
    EXPECT_EQ(goods("6901001", "kcsl", "002"), before);
    // An ASSERT, since the next line reads notes[0].
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("xs_xsmx表有1行不是001店的数据，没有导入"), std::string::npos) << notes[0];
}

// --- sales size rows ----------------------------------------------------------------------

std::string spmc(const char* mxbh, const char* color, const std::string& sizes) {
    // The sizes string fills xh01, xh02, xh03 and xh10 in that order. Other slots, such as xh04,
    // stay out of the INSERT and so count as not sold. The barcode is fixed, and the colour picks
    // the stock row.
    return std::string(
               "INSERT INTO xs_spmc (mxbh, ckdm, xslb, xsrq, barcode, color, xh01, xh02, xh03, xh10) VALUES "
               "('") +
           mxbh + "', '001', '零售', '20261217', '6901001', '" + color + "', " + sizes + ")";
}

TEST_P(sales_merges, size_rows_take_their_sizes_from_the_colour_stock_once) {
    // Both colours start with filled and empty slots. Z0 is held already with 1 in xh01 and comes
    // again with other sizes, to show that a held size row isn't compared or corrected the way a
    // held sales line is.
    if (!open_import_site([](rt::db::transaction& tx) {
            for (const char* sql : {"UPDATE kc_spmc SET xh01 = 3, xh02 = 5, xh03 = NULL, xh04 = 7, xh10 = "
                                    "NULL WHERE ckdm = '001' "
                                    "AND barcode = '6901001' AND color = '白色'",
                                    "UPDATE kc_spmc SET xh01 = 3, xh02 = 5, xh03 = NULL, xh10 = NULL WHERE "
                                    "ckdm = '001' AND barcode = "
                                    "'6901001' AND color = '黑色'",
                                    "INSERT INTO xs_spmc (mxbh, ckdm, xsrq, barcode, color, xh01) VALUES "
                                    "('Z0', '001', '20261216', "
                                    "'6901001', '黑色', 1)"})
                ASSERT_EQ(tx.execute(sql), 0) << tx.sqlerrtext;
        }))
        return;
    // Z1 works on 3, 5, NULL and NULL: 3 + 1 = 4, 5 - 1 = 4, 0 - 0 = 0 and 0 - 2 = -2. Z2 has only
    // empty sizes and changes nothing. Z3's colour has no stock row.
    const texts rows = {spmc("Z1", "白色", "-1, 1, 0, 2"), spmc("Z2", "白色", "NULL, NULL, NULL, NULL"),
                        spmc("Z0", "黑色", "2, 2, 2, 2"), spmc("Z3", "绿色", "1, 1, 1, 1")};
    // A stored size row is passed over without a word.
    const auto boxes = [this](bool again) {
        // Z3 is stored at the first import in spite of its missing colour. At the next one it is a
        // held row and is skipped before its stock is looked for, so the box isn't repeated.
        if (!again)
            ui.expect_message("001库存明细中没有找到条形码为:6901001，颜色为:绿色的商品")
                .title(gs_inc + "软件");
    };
    import_once_twice_and_overlapping({"xs_spmc"}, rows, boxes, [this] {
        EXPECT_EQ(colour("6901001", "白色", "xh01"), "4") << "a negative size adds";
        EXPECT_EQ(colour("6901001", "白色", "xh02"), "4");
        EXPECT_EQ(colour("6901001", "白色", "xh03"), "0") << "0 sold turns an empty slot into 0";
        EXPECT_EQ(colour("6901001", "白色", "xh10"), "-2");
        EXPECT_EQ(colour("6901001", "白色", "xh04"), "7") << "a size not sold keeps its stock";
        // Posting Z0 again in full would leave 1, and posting the difference would leave 2.
        EXPECT_EQ(colour("6901001", "黑色", "xh01"), "3") << "a stored size row is never posted again";
        EXPECT_EQ(colour("6901001", "黑色", "xh10"), "NULL");
        // The held row keeps its old size too, unlike a sales line, which takes the uploaded
        // quantity.
        EXPECT_EQ(query("SELECT xh01 FROM xs_spmc WHERE mxbh = 'Z0'").debug_string(), "1");
        EXPECT_EQ(count("xs_spmc WHERE mxbh LIKE 'Z%'"), 4);
    });
}

// --- sales and member totals -----------------------------------------------------------------

std::string sale(const char* xsbh, const char* cardno, const char* ssje, const char* xslb = "零售") {
    // The card number is joined in as given, so callers bring their own quotes. That allows NULL
    // and cards with blanks around them.
    return std::string("INSERT INTO xs_sale (xsbh, ckdm, xslb, xsrq, ssje, cardno, syry) VALUES ('") + xsbh +
           "', '001', '" + xslb + "', '20261217', " + ssje + ", " + cardno + ", '张三')";
}

// Classes: A earns a point per 100, Z's amount is 0, F's 100.9. Members: C0001
// (class A, 2 purchases, 1250, 3 points used), C0002 (class Z, nothing on
// record), C0003 (class F), C0004 (no class, 10 so far). Sale X0 is held
// already.
void member_classes(rt::db::transaction& tx) {
    // Sets up the cases for the points: a plain class amount, an amount of 0, an amount with a
    // fraction, and a member without a class. C0002's empty totals must count as 0 when a sale is
    // added.
    for (const char* sql : {"INSERT INTO sys_hylb (hytype, grade, money) VALUES ('A', 2, 100)",
                            "INSERT INTO sys_hylb (hytype, grade, money) VALUES ('Z', 2, 0)",
                            "INSERT INTO sys_hylb (hytype, grade, money) VALUES ('F', 2, 100.9)",
                            "UPDATE hy_member SET mtype = 'A', accumulatetime = 2, accumulatevalue = 1250, "
                            "yfen = 3 WHERE cardno = "
                            "'C0001'",
                            "UPDATE hy_member SET mtype = 'Z', accumulatetime = NULL, accumulatevalue = "
                            "NULL, yfen = NULL, jfen = NULL "
                            "WHERE cardno = 'C0002'",
                            "UPDATE hy_member SET mtype = 'F', accumulatetime = 5, accumulatevalue = 0, yfen "
                            "= 1 WHERE cardno = 'C0003'",
                            "INSERT INTO hy_member (no, cardno, name, ckdm, accumulatetime, accumulatevalue, "
                            "yfen) VALUES ('M0004', "
                            "'C0004', '周四', '001', 1, 10, 0)",
                            "INSERT INTO xs_sale (xsbh, ckdm, xslb, xsrq, ssje, cardno) VALUES ('X0', '001', "
                            "'零售', '20261216', 100, "
                            "'C0001')"})
        ASSERT_EQ(tx.execute(sql), 0) << tx.sqlerrtext;
}

TEST_P(sales_merges, sales_add_to_their_members_totals_once) {
    if (!open_import_site(member_classes)) return;
    // X0 is held already and names its card with blanks around it. X5 to X7 have an unknown, an
    // empty and a blank card; they belong to no member but are stored like the others.
    const texts rows = {sale("X1", "'C0001'", "300"),
                        sale("X0", "' C0001 '", "120"),
                        sale("X2", "'C0002'", "80.5"),
                        sale("X3", "'C0003'", "-250", "退货"),
                        sale("X4", "'C0004'", "5.75", "批发退货"),
                        sale("X5", "'C9999'", "50"),
                        sale("X6", "NULL", "60"),
                        sale("X7", "'  '", "70")};
    import_once_twice_and_overlapping(
        {"xs_sale"}, rows, [](bool) {},
        [this] {
            // Figures are compared as text: purchase counts and points as whole numbers, the
            // accumulated value with two places.
            struct expected {
                const char* cardno;
                const char* accumulatetime;
                const char* accumulatevalue;
                const char* jfen;
                const char* wfen;
            };
            // C0001: 1250 + 300 = 1550, by 100 gives 15 points, less 3 used leaves 12. C0002: with
            // a class amount of 0 the value counts as it is, so 80.50 gives 80. C0003: -250 by
            // 100.9 is cut towards zero to -2, less 1 used is -3, and the 退货 sale adds no
            // purchase. C0004: no class, 15.75 gives 15, and the 批发退货 sale does count as a
            // purchase.
            for (const expected& e :
                 {expected{"C0001", "3", "1550.00", "15", "12"}, expected{"C0002", "1", "80.50", "80", "80"},
                  expected{"C0003", "5", "-250.00", "-2", "-3"},
                  expected{"C0004", "2", "15.75", "15", "15"}}) {
                SCOPED_TRACE(e.cardno);
                EXPECT_EQ(
                    query("SELECT accumulatetime FROM hy_member WHERE cardno = ?", {e.cardno}).debug_string(),
                    e.accumulatetime);
                EXPECT_EQ(money("SELECT accumulatevalue FROM hy_member WHERE cardno = ?", {e.cardno}),
                          e.accumulatevalue);
                EXPECT_EQ(query("SELECT jfen FROM hy_member WHERE cardno = ?", {e.cardno}).debug_string(),
                          e.jfen);
                EXPECT_EQ(query("SELECT wfen FROM hy_member WHERE cardno = ?", {e.cardno}).debug_string(),
                          e.wfen);
            }
            // The sale's own amount changes from 100 to 120, but C0001's total above has no part
            // of the 20: for a held sale only the row is renewed.
            EXPECT_EQ(money("SELECT ssje FROM xs_sale WHERE xsbh = 'X0'"), "120.00")
                << "a held sale is overwritten";
            EXPECT_EQ(query("SELECT cardno FROM xs_sale WHERE xsbh = 'X0'").string_or(), " C0001 ")
                << "text is copied as it is";
            // A sale of an unknown card is stored with its other columns as uploaded.
            EXPECT_EQ(query("SELECT syry FROM xs_sale WHERE xsbh = 'X5'").string_or(), "张三");
            EXPECT_EQ(count("xs_sale WHERE xsbh LIKE 'X%'"), 8);
        });
}

// --- ledger lines and account totals ------------------------------------------------------------

std::string ledger(const char* mxbh, const char* zhbh, const char* srje, const char* zcje,
                   const char* ckdm = "001") {
    // Each line carries 99999 in yue, far from any balance expected here, so a balance taken from
    // the line and not worked out from the account would show at once. The amounts are joined in
    // unquoted to allow NULL.
    return std::string(
               "INSERT INTO cw_list (mxbh, zhbh, name, ywrq, ywlx, srje, zcje, yue, ckdm) VALUES ('") +
           mxbh + "', '" + zhbh + "', '现金', '20261217', '收款', " + srje + ", " + zcje + ", 99999, '" +
           ckdm + "')";
}

TEST_P(sales_merges, ledger_lines_post_to_their_accounts_once) {
    // A1 starts consistent: 1000 + 200 - 300 = 900. A2 has no figures at all. A3 starts at 0
    // although the held line L0 names it with 5, so anything posted for L0 would stand out.
    if (!open_import_site([](rt::db::transaction& tx) {
            for (const char* sql :
                 {"INSERT INTO cw_account (zhbh, name, qcye, earning, payout, balance) VALUES ('A1', '现金', "
                  "1000, 200, "
                  "300, 900)",
                  "INSERT INTO cw_account (zhbh, name) VALUES ('A2', '银行')",
                  "INSERT INTO cw_account (zhbh, name, qcye, earning, payout, balance) VALUES ('A3', '零钱', "
                  "0, 0, 0, "
                  "0)",
                  "INSERT INTO cw_list (mxbh, zhbh, ywrq, srje, zcje) VALUES ('L0', 'A3', '20261216', 5, 0)"})
                ASSERT_EQ(tx.execute(sql), 0) << tx.sqlerrtext;
        }))
        return;
    // L2 names A1 with blanks around it, L4 has an empty payout, L5 names an account that doesn't
    // exist, L7 is store 002's line in 001's upload, and L0 is held already with another amount.
    const texts rows = {ledger("L1", "A1", "500", "0"),        ledger("L2", " A1 ", "0", "80"),
                        ledger("L3", "A1", "100", "40"),       ledger("L4", "A2", "50", "NULL"),
                        ledger("L5", "A9", "10", "0"),         ledger("L6", "A3", "0.1", "0"),
                        ledger("L7", "A3", "0.2", "0", "002"), ledger("L0", "A3", "777", "0")};
    import_once_twice_and_overlapping(
        {"cw_list"}, rows, [](bool) {},
        [this] {
            struct expected {
                const char* zhbh;
                const char* qcye;
                const char* earning;
                const char* payout;
                const char* balance;
            };
            // A1: earning 200 + 500 + 100 = 800, payout 300 + 80 + 40 = 420, balance 1000 + 800 -
            // 420 = 1380. A2: an empty qcye counts as 0 in the balance but stays empty itself. A3:
            // 0.1 and 0.2 from two stores make 0.30, without L0's 777.
            for (const expected& e : {expected{"A1", "1000.00", "800.00", "420.00", "1380.00"},
                                      expected{"A2", "NULL", "50.00", "0.00", "50.00"},
                                      expected{"A3", "0.00", "0.30", "0.00", "0.30"}}) {
                SCOPED_TRACE(e.zhbh);
                for (auto [column, value] : {std::pair{"qcye", e.qcye}, std::pair{"earning", e.earning},
                                             std::pair{"payout", e.payout}, std::pair{"balance", e.balance}})
                    EXPECT_EQ(
                        money(std::string("SELECT ") + column + " FROM cw_account WHERE zhbh = ?", {e.zhbh}),
                        value)
                        << column;
            }
            // The store rule that holds back sales lines of other stores doesn't apply to this
            // table, so L7 is stored and posted.
            EXPECT_EQ(count("cw_list WHERE mxbh LIKE 'L%'"), 8)
                << "L5 of an account head office lacks is kept; L7 of store 002 too";
            EXPECT_EQ(query("SELECT zhbh FROM cw_list WHERE mxbh = 'L2'").string_or(), "A1") << "trimmed";
            EXPECT_EQ(money("SELECT yue FROM cw_list WHERE mxbh = 'L1'"), "99999.00");
            // Neither the row nor the account takes the 777, whereas a held sale is overwritten.
            EXPECT_EQ(money("SELECT srje FROM cw_list WHERE mxbh = 'L0'"), "5.00") << "a held line stays";
        });
}

// --- failures ------------------------------------------------------------------------------

// Each merge's saves and reads refused in turn: the table rolls back whole
// with its message and stays unrecorded.
TEST_P(sales_merges, a_refused_save_or_read_rolls_the_table_back) {
    // One failure to provoke: which table is uploaded, where its merge is stopped and how, and the
    // boxes that must follow.
    struct refusal {
        const char* table;    // the upload's table
        const char* refused;  // the table whose write or read fails
        const char* when;     // trigger timing, or "RENAME" to take the table away
        const char* message;
        bool database_box;  // the database's own text is shown first
    };
    // The database's own text is expected just where the insert of the uploaded rows is refused; a
    // failing update or read of stock, members or accounts shows the merge's message alone. A
    // missing sys_hylb is told as a failure of the members, because the classes are read to work
    // out their points.
    const refusal cases[] = {
        {"xs_xsmx", "xs_xsmx", "BEFORE INSERT", "销售明细数据库更新失败!!!", true},
        {"xs_xsmx", "kc_spxx", "BEFORE UPDATE", "库存商品更新失败!!!", false},
        {"xs_xsmx", "kc_spxx", "RENAME", "库存商品更新失败!!!", false},
        {"xs_spmc", "xs_spmc", "BEFORE INSERT", "商品明细数据库更新失败!!!", true},
        {"xs_spmc", "kc_spmc", "BEFORE UPDATE", "库存商品明细更新失败!!!", false},
        {"xs_sale", "xs_sale", "BEFORE INSERT", "销售记录更新失败!!!", true},
        {"xs_sale", "hy_member", "BEFORE UPDATE", "会员资料更新失败!!!", false},
        {"xs_sale", "hy_member", "RENAME", "会员资料更新失败!!!", false},
        {"xs_sale", "sys_hylb", "RENAME", "会员资料更新失败!!!", false},
        {"cw_list", "cw_list", "BEFORE INSERT", "明细账数据库更新失败!!!", true},
        {"cw_list", "cw_account", "BEFORE UPDATE", "总账数据库更新失败!!!", false},
        {"cw_list", "cw_account", "RENAME", "总账数据库更新失败!!!", false},
    };
    // Gives the ledger line an account to post to and C0001 a class, so that the merges reach the
    // update or read that is to fail. Without them those cases would have nothing to refuse.
    if (!open_import_site([](rt::db::transaction& tx) {
            ASSERT_EQ(tx.execute(
                          "INSERT INTO cw_account (zhbh, qcye, earning, payout, balance) VALUES ('A1', 0, 0, "
                          "0, 0)"),
                      0);
            ASSERT_EQ(tx.execute("INSERT INTO sys_hylb (hytype, money) VALUES ('A', 10)"), 0);
            ASSERT_EQ(tx.execute("UPDATE hy_member SET mtype = 'A' WHERE cardno = 'C0001'"), 0);
        }))
        return;
    // One baseline serves all cases: each must leave head office as it was, so anything left by
    // one would fail its own comparison.
    const std::string before = everything();
    int n = 0;
    for (const refusal& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.refused + " " + c.when);
        // Each file from a computer of its own: a table that failed in
        // another's upload holds back nothing of this one.
        upload_marker m;
        m.source = "001-" + std::to_string(++n);
        m.serial = 1;
        // One valid row for each uploaded table, using goods, a member and an account that exist,
        // so the provoked failure is the only reason for a box.
        const std::map<std::string, std::string> row = {{"xs_xsmx", xsmx("S1", "6901001", "1")},
                                                        {"xs_spmc", spmc("Z1", "白色", "1, 1, 1, 1")},
                                                        {"xs_sale", sale("X1", "'C0001'", "30")},
                                                        {"cw_list", ledger("L1", "A1", "5", "1")}};
        // The counter is added to 20261200, giving 20261201 for the first case. The name ends in a
        // proper date as long as there are no more than 31 cases.
        const std::string file =
            upload("001_SALE" + std::to_string(20261200 + n) + ".cdb", {c.table}, {row.at(c.table)}, m);
        const bool rename = std::string(c.when) == "RENAME";
        const std::string name = "refuse" + std::to_string(n);
        if (rename) {
            // A trigger can refuse writes only. With the table renamed, reading it fails as well.
            exec(std::string("ALTER TABLE ") + c.refused + " RENAME TO gone");
        } else {
            trigger(name, c.when, c.refused, "RAISE");
        }
        // Expected ahead of the merge's message, and compared by its beginning only.
        if (c.database_box) ui.expect_message("refused").starting();
        if (rename) {
            ui.expect_message(c.message).starting();
        } else {
            ui.expect_message(c.message).title(gs_inc + "软件");
        }
        EXPECT_EQ(import({file}), std::vector<result>{result::incomplete});
        // Undone before the comparison, because everything() reads most of the tables that are
        // renamed here, and the next case needs the fault gone.
        if (rename) {
            exec(std::string("ALTER TABLE gone RENAME TO ") + c.refused);
        } else {
            drop(name, c.refused);
        }
        EXPECT_EQ(everything(), before);
        // No file is recorded in any case so far, so the count stays at 0 through the whole loop.
        EXPECT_EQ(count("kc_import WHERE kind = 'SALE'"), 0);
    }
}

// The prefix is the same as for the document merges; the suite name keeps the two sets of tests
// apart.
INSTANTIATE_TEST_SUITE_P(engines, sales_merges, testing::Values(backend::sqlite, backend::postgresql));

}  // namespace
}  // namespace hqlink_test
