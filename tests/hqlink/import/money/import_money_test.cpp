// The merges of the stores' gifts given, vouchers, deposits and credit at head
// office, on both engines: each imported once, then again as an unmarked copy
// of the same upload and as a later upload that carries the same rows, which
// must leave head office as the first import left it; the store's own figures
// that no merge posts; and a refused save rolled back whole with its message.
#include "runtime/core/text.hpp"
#include "tests/hqlink/import/import_site.hpp"

namespace hqlink_test {
namespace {

std::vector<std::string> split(const std::string& s, char at) {
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == at)
            out.emplace_back();
        else
            out.back().push_back(c);
    }
    return out;
}

class import_money : public import_site {
  protected:
    // A figure as text with two places ("NULL" for none).
    std::string figure(const std::string& sql, std::initializer_list<rt::value> params = {}) {
        const rt::value v = query(sql, params);
        return v.is_null() ? "NULL" : v.decimal_or().to_string(2);
    }
    // The first row of a query, its numbers with two places.
    std::string row_of(const std::string& sql) {
        auto cur = other_->open_cursor(sql);
        if (!cur || !cur->fetch()) return "no row: " + sql;
        std::string s;
        for (const rt::value& v : cur->row()) {
            const bool number = v.type() == rt::value_type::long_ || v.type() == rt::value_type::decimal ||
                                v.type() == rt::value_type::double_;
            s += (v.is_null() ? "NULL" : number ? v.decimal_or().to_string(2) : v.string_or()) + "|";
        }
        return s;
    }
    std::string gift(const char* barcode) {
        return figure("SELECT kcsl FROM kc_zpxx WHERE ckdm = '001' AND barcode = ?", {barcode});
    }
    std::string account(const char* szbh, const char* column) {
        return figure(std::string("SELECT ") + column + " FROM xs_szzb WHERE szbh = ?", {szbh});
    }
    // Imports `rows` once, then an unmarked copy of the file and a later upload
    // of the same rows; `again` expects the boxes each repeat shows. The
    // tables' rows after the repeats are those after the first import.
    void import_thrice(const std::vector<std::string>& tables, const std::vector<std::string>& rows,
                       std::initializer_list<const char*> queries, const std::function<void()>& again = {},
                       const std::function<void()>& check = {}) {
        const std::string file = upload("001_SALE20261217.cdb", tables, rows);
        if (again) again();
        ASSERT_EQ(import({file}), std::vector<result>{result::imported});
        if (check) check();
        const std::string after = snapshot(queries);
        const std::string copy = upload("001_SALE20261217.db", tables, rows);
        upload_marker later;
        later.scrq = "20261218";
        const std::string overlap = upload("001_SALE20261218.cdb", tables, rows, later);
        if (again) again();
        EXPECT_EQ(import({copy, overlap}), (std::vector<result>{result::already, result::imported}));
        EXPECT_EQ(snapshot(queries), after);
    }
};

std::string zpzs(const char* mxbh, const char* barcode, const char* amount) {
    return std::string(
               "INSERT INTO kc_zpzs (mxbh, ckdm, barcode, name, amount, cardno, zsrq, zssj, syy) VALUES ('") +
           mxbh + "', '001', '" + barcode + "', '赠品', " + amount +
           ", 'C0001', '20261217', '103000', '张三')";
}

// Gifts given: a new line lowers the stock by its whole pieces (the stock
// keeps its fraction), a known line moves it by the change of its amount once
// and takes the new amount, an empty amount is 0, an empty stock stays
// empty, and a gift the store's stock lacks is said line by line and counted.
TEST_P(import_money, gifts_given_move_the_stores_gift_stock_once) {
    if (!open_import_site([](rt::db::transaction& tx) {
            ASSERT_EQ(tx.execute("UPDATE kc_zpxx SET kcsl = 10.75 WHERE ckdm = '001' AND barcode = 'ZP0001'"),
                      0);
            ASSERT_EQ(tx.execute("UPDATE kc_zpxx SET kcsl = NULL WHERE ckdm = '001' AND barcode = 'ZP0003'"),
                      0);
        }))
        return;
    const std::string known = "00000101000001";  // the demo's giving: ZP0002, 1 piece
    const std::vector<std::string> rows = {
        zpzs("00000101000101", "ZP0001", "2.75"), zpzs(known.c_str(), "ZP0002", "4"),
        zpzs("00000101000102", "ZP0003", "3"), zpzs("00000101000103", "ZP9999", "2"),
        zpzs("00000101000104", "ZP0001", "NULL")};
    const auto missing = [this] {
        ui.expect_message("在001店没找到条形码为：ZP9999的商品???");
        ui.expect_message("共:2件商品没更新!!!").title("软件");
    };
    import_thrice(
        {"kc_zpzs"}, rows, {"SELECT * FROM kc_zpzs ORDER BY mxbh", "SELECT * FROM kc_zpxx ORDER BY spbh"},
        missing, [&] {
            EXPECT_EQ(gift("ZP0001"), "8.75");
            EXPECT_EQ(gift("ZP0002"), "22.00");
            EXPECT_EQ(gift("ZP0003"), "NULL");
            EXPECT_EQ(figure("SELECT amount FROM kc_zpzs WHERE mxbh = ?", {known}), "4.00");
            EXPECT_EQ(count("kc_zpzs WHERE mxbh LIKE '000001010001%'"), 4);
            EXPECT_EQ(query("SELECT syy FROM kc_zpzs WHERE mxbh = '00000101000103'").string_or(), "张三");
        });
    // The store lowers the line again: the stock takes back the difference.
    const std::string fewer = upload("001_SALE20261219.cdb", {"kc_zpzs"},
                                     {zpzs(known.c_str(), "ZP0002", "1")}, upload_marker{.scrq = "20261219"});
    EXPECT_EQ(import({fewer}), std::vector<result>{result::imported});
    EXPECT_EQ(gift("ZP0002"), "25.00");
}

std::string dbj(const char* dbjbh, const char* money, const char* syzt, const char* xsbh) {
    return std::string(
               "INSERT INTO cw_dbj (dbjbh, money, yxqx, ckdm, syzt, xfe, mzye, xsbh, jsr) VALUES ('") +
           dbjbh + "', " + money + ", '20270101', '001', '" + syzt + "', 45, 5, " + xsbh + ", '李四')";
}

// Vouchers: a new one is stored as the store has it; a known one takes the
// reported use and "W"; a known one without a use keeps everything.
TEST_P(import_money, vouchers_take_the_stores_use) {
    if (!open_import_site([](rt::db::transaction& tx) {
            ASSERT_EQ(tx.execute(
                          "INSERT INTO cw_dbj (dbjbh, money, yxqx, ckdm, syzt) VALUES ('00000101000003', 20, "
                          "'20270101', '001', 'A')"),
                      0);
        }))
        return;
    import_thrice(
        {"cw_dbj"},
        {dbj("00000101000001", "99", "Y", "' 00000101000077'"), dbj("00000101000002", "30", "B", "'S2'"),
         dbj("00000101000003", "1", "Y", "'   '"), dbj(" 00000101000004 ", "40", "C", "NULL")},
        {"SELECT * FROM cw_dbj ORDER BY dbjbh"}, {}, [&] {
            const auto row = [&](const std::string& k) {
                return row_of("SELECT money, syzt, xfe, mzye, xsbh, jsr FROM cw_dbj WHERE dbjbh = '" + k +
                              "'");
            };
            EXPECT_EQ(row("00000101000001"), "50.00|W|45.00|5.00| 00000101000077|王五|");
            EXPECT_EQ(row("00000101000002"), "30.00|B|45.00|5.00|S2|李四|");
            EXPECT_EQ(row("00000101000003"), "20.00|A|NULL|NULL|NULL|NULL|");
            EXPECT_EQ(row(" 00000101000004 "), "40.00|C|45.00|5.00|NULL|李四|");
        });
}

std::string djgl(const char* djbh, const char* dinje, const char* status, const char* bz) {
    return std::string(
               "INSERT INTO cw_djgl (djbh, ckdm, name, dinje, money, status, bz, txj, tpos, tsybh, triqi, "
               "ttime, tjsr, tczy) VALUES ('") +
           djbh + "', '001', '顾客', " + dinje + ", 300, " + status + ", '" + bz +
           "', 90, 2, 'T1', '20261217', '180000', '李四', '张三')";
}
std::string use(const char* mxbh, const char* djbh, const char* xflb, const char* money) {
    return std::string("INSERT INTO cw_djxfmx (mxbh, djbh, xflb, money, ckdm, xsrq) VALUES ('") + mxbh +
           "', '" + djbh + "', '" + xflb + "', " + money + ", '001', '20261217')";
}

// Deposits: a known deposit loses the "消费" lines not applied before and is
// closed as the store closed it; a new one keeps the store's remaining
// amount, which holds its lines. A later upload with one more use line
// subtracts that line alone.
TEST_P(import_money, deposits_lose_each_use_once) {
    if (!open_import_site([](rt::db::transaction& tx) {
            for (const char* sql :
                 {"INSERT INTO cw_djgl (djbh, ckdm, dinje, status) VALUES ('00000101000002', '001', "
                  "100, 1)",
                  "INSERT INTO cw_djgl (djbh, ckdm, dinje, status) VALUES ('00000101000004', '001', "
                  "NULL, NULL)"})
                ASSERT_EQ(tx.execute(sql), 0) << tx.sqlerrtext;
        }))
        return;
    const std::string d1 = "00000101000001";  // the demo's: 200 left
    std::vector<std::string> rows = {
        djgl("00000101000001", "150", "1", "用了两次"), djgl("00000101000002", "90", "0", "退定"),
        djgl("00000101000003", "80", "1", "新定金"),    djgl("00000101000004", "0", "NULL", "无余额"),
        use("U1", "00000101000001", "消费", "30"),      use("U2", "00000101000001", "消费", "20"),
        use("U3", "00000101000001", "退定", "40"),      use("U4", "00000101000003", "消费", "20"),
        use("U5", "00000101000002", "消费", "10"),      use("U6", "00000101000004", "消费", "30")};
    import_thrice({"cw_djgl", "cw_djxfmx"}, rows, {"SELECT * FROM cw_djgl ORDER BY djbh"}, {}, [&] {
        EXPECT_EQ(figure("SELECT dinje FROM cw_djgl WHERE djbh = ?", {d1}), "150.00");
        EXPECT_EQ(query("SELECT bz FROM cw_djgl WHERE djbh = ?", {d1}).string_or(), "用了两次");
        EXPECT_EQ(
            row_of("SELECT dinje, status, txj, tpos, tsybh, triqi, ttime, tjsr, tczy, bz FROM cw_djgl WHERE "
                   "djbh = '00000101000002'"),
            "0.00|0.00|90.00|2.00|T1|20261217|180000|李四|张三|退定|");
        EXPECT_EQ(figure("SELECT dinje FROM cw_djgl WHERE djbh = '00000101000003'"), "80.00");
        EXPECT_EQ(figure("SELECT dinje FROM cw_djgl WHERE djbh = '00000101000004'"), "-30.00");
        EXPECT_EQ(query("SELECT status FROM cw_djgl WHERE djbh = '00000101000004'").is_null(), true);
        EXPECT_EQ(count("kc_import WHERE kind = 'DJXF' AND dcdh = '001'"), 5);
    });
    rows.push_back(use("U7", "00000101000001", "消费", "25"));
    const std::string more =
        upload("001_SALE20261219.cdb", {"cw_djgl", "cw_djxfmx"}, rows, upload_marker{.scrq = "20261219"});
    EXPECT_EQ(import({more}), std::vector<result>{result::imported});
    EXPECT_EQ(figure("SELECT dinje FROM cw_djgl WHERE djbh = ?", {d1}), "125.00");
    EXPECT_EQ(figure("SELECT dinje FROM cw_djgl WHERE djbh = '00000101000003'"), "80.00");
}

// Use lines whose sum comes off nothing (0 or less) are not taken: the
// store's later upload of the day carries them with one more, and the
// deposit loses their whole sum then, as one upload after both would take.
TEST_P(import_money, use_lines_that_come_off_nothing_wait_for_the_rest) {
    if (!open_import_site()) return;
    const char* d1 = "00000101000001";  // the demo's: 200 left
    std::vector<std::string> rows = {djgl(d1, "150", "1", "x"), use("U1", d1, "消费", "-20")};
    const std::string first = upload("001_SALE20261217.cdb", {"cw_djgl", "cw_djxfmx"}, rows);
    ASSERT_EQ(import({first}), std::vector<result>{result::imported});
    EXPECT_EQ(figure("SELECT dinje FROM cw_djgl WHERE djbh = ?", {d1}), "200.00");
    rows.push_back(use("U2", d1, "消费", "50"));
    const std::string later =
        upload("001_SALE20261217_new.cdb", {"cw_djgl", "cw_djxfmx"}, rows, upload_marker{.scsj = "190000"});
    ASSERT_EQ(import({later}), std::vector<result>{result::imported});
    EXPECT_EQ(figure("SELECT dinje FROM cw_djgl WHERE djbh = ?", {d1}), "170.00");
    EXPECT_EQ(count("kc_import WHERE kind = 'DJXF' AND dcdh = '001'"), 2);
}

std::string szgl(const char* mxbh, const char* szbh, const char* money, const char* qzbz) {
    return std::string(
               "INSERT INTO xs_szgl (mxbh, xsbh, money, szr, sfzh, sj, gh, zz, ckdm, qzbz, ssxj, qzrq, jsr, "
               "bz, qzsybh, szbh) VALUES ('") +
           mxbh + "', 'CHANGED', " + money + ", '周六', 'ID6', 'M6', 'P6', 'A6', '001', " + qzbz +
           ", 300, '20261217', '李四', '结清', 'Q1', " + szbh + ")";
}
std::string szqz(const char* mxbh, const char* szbh, const char* money) {
    return std::string("INSERT INTO xs_szqz (mxbh, szbh, money, riqi, ckdm, pos) VALUES ('") + mxbh + "', '" +
           szbh + "', " + money + ", '20261217', '001', '01')";
}

// Credit: new lines and settlements are stored and posted once; a known line
// settled at the store takes the settlement and posts nothing; lines and
// settlements without their keys are left out; the store's copy of the
// accounts changes everything but head office's totals.
TEST_P(import_money, credit_lines_and_settlements_post_once) {
    if (!open_import_site([](rt::db::transaction& tx) {
            for (const char* sql :
                 {"UPDATE xs_szzb SET szje = 300, yqje = 120, wqje = 999 WHERE szbh = '00000101000001'",
                  "INSERT INTO xs_szzb (szbh, ckdm, szje, yqje, wqje) VALUES ('00000101000004', '001', NULL, "
                  "NULL, "
                  "NULL)"})
                ASSERT_EQ(tx.execute(sql), 0) << tx.sqlerrtext;
        }))
        return;
    const char* a1 = "00000101000001";
    const std::vector<std::string> rows = {
        szgl("00000101000001", "'00000101000001'", "500", "0"),  // known, settled at the store
        szgl("00000101000002", "'00000101000001'", "200", "NULL"),
        szgl("00000101000103", "'00000101000001'", "80", "1"),
        szgl("00000101000104", "'00000101000002'", "100", "1"),
        szgl("00000101000105", "'00000101000002'", "50", "1"),
        szgl("00000101000106", "'00000101000004'", "NULL", "1"),
        szgl("00000101000107", "NULL", "70", "1"),
        szgl("  ", "'00000101000001'", "1000", "1"),
        szgl(" 00000101000109 ", "' 00000101000001 '", "20", "1"),
        szqz("00000101000201", "00000101000001", "120"),
        szqz("00000101000202", "00000101000002", "30"),
        szqz("00000101000001", "00000101000001", "200"),  // known
        szqz("  ", "00000101000001", "1000"),
        szqz("00000101000204", "00000101000009", "10"),
        szqz("00000101000205", "00000101000004", "NULL"),
        "INSERT INTO xs_szzb (szbh, ckdm, szje, yqje, wqje, szr, mobile) VALUES ('00000101000001', '001', 1, "
        "1, 0, "
        "'新名字', 'M1')",
        "INSERT INTO xs_szzb (szbh, ckdm, szje, yqje, wqje, szr) VALUES ('00000201000003', '002', 70, 20, "
        "50, '钱七')"};
    const auto owed_follows = [this] {
        const std::string cur = snapshot({"SELECT szbh, szje, yqje, wqje FROM xs_szzb ORDER BY szbh"});
        for (const std::string& line : split(cur, '\n')) {
            if (line.empty()) continue;
            const auto f = split(line, '|');
            const auto d = [](const std::string& t) {
                return rt::decimal::parse(t).value_or(rt::decimal(0));
            };
            EXPECT_EQ(d(f[3]), d(f[1]) - d(f[2])) << line;
        }
    };
    import_thrice(
        {"xs_szgl", "xs_szqz", "xs_szzb"}, rows,
        {"SELECT * FROM xs_szgl ORDER BY mxbh", "SELECT * FROM xs_szqz ORDER BY mxbh",
         "SELECT * FROM xs_szzb ORDER BY szbh"},
        {}, [&] {
            EXPECT_EQ(account(a1, "szje"), "400.00");
            EXPECT_EQ(account(a1, "yqje"), "240.00");
            EXPECT_EQ(account(a1, "wqje"), "160.00");
            EXPECT_EQ(query("SELECT szr FROM xs_szzb WHERE szbh = ?", {a1}).string_or(), "新名字");
            EXPECT_EQ(account("00000101000002", "szje"), "150.00");
            EXPECT_EQ(account("00000101000002", "yqje"), "30.00");
            EXPECT_EQ(account("00000101000002", "wqje"), "120.00");
            EXPECT_EQ(query("SELECT szr FROM xs_szzb WHERE szbh = '00000101000002'").string_or(), "周六");
            EXPECT_EQ(account("00000101000004", "szje"), "0.00");
            EXPECT_EQ(account("00000101000004", "yqje"), "0.00");
            EXPECT_EQ(account("00000101000004", "wqje"), "0.00");
            EXPECT_EQ(account("00000201000003", "wqje"), "50.00");
            EXPECT_EQ(row_of("SELECT qzbz, money, ssxj, qzrq, jsr, bz, qzsybh, xsbh FROM xs_szgl WHERE "
                             "mxbh = '00000101000001'"),
                      "0.00|0.00|300.00|20261217|李四|结清|Q1|00000101000021|");
            EXPECT_EQ(figure("SELECT money FROM xs_szgl WHERE mxbh = '00000101000002'"), "200.00");
            EXPECT_EQ(count("xs_szgl WHERE mxbh = ' 00000101000109 '"), 1);
            EXPECT_EQ(count("xs_szgl WHERE mxbh IN ('00000101000107', '  ', '')"), 0);
            EXPECT_EQ(count("xs_szqz WHERE mxbh IN ('00000101000204', '00000101000205')"), 2);
            EXPECT_EQ(count("xs_szqz WHERE mxbh IN ('  ', '')"), 0);
            owed_follows();
        });
    owed_follows();
}

// A refused write rolls the table back whole with the list's message; the
// file stays unmarked and the next import, the fault gone, takes the table.
TEST_P(import_money, a_refused_write_is_rolled_back_with_its_message) {
    struct refusal {
        const char* table;  // refused
        const char* when;
        const char* message;
        std::vector<std::string> tables;
        std::vector<std::string> rows;
        const char* watched;  // a query whose rows must not move
    };
    const std::vector<refusal> cases = {
        {"kc_zpzs",
         "BEFORE INSERT",
         "赠品赠送数据库更新失败!!!",
         {"kc_zpzs"},
         {zpzs("00000101000101", "ZP0001", "3")},
         "SELECT kcsl FROM kc_zpxx ORDER BY spbh"},
        {"kc_zpxx",
         "BEFORE UPDATE",
         "赠品库存商品更新失败!!!",
         {"kc_zpzs"},
         {zpzs("00000101000111", "ZP0001", "3")},
         "SELECT mxbh FROM kc_zpzs ORDER BY mxbh"},
        {"cw_dbj",
         "BEFORE INSERT",
         "代金券数据库更新失败!!!",
         {"cw_dbj"},
         {dbj("00000101000002", "1", "A", "NULL")},
         "SELECT dbjbh FROM cw_dbj ORDER BY dbjbh"},
        {"cw_djgl",
         "BEFORE UPDATE",
         "定金数据库更新失败!!!",
         {"cw_djgl", "cw_djxfmx"},
         {djgl("00000101000001", "150", "1", "x"), use("U1", "00000101000001", "消费", "30")},
         "SELECT dcbh FROM kc_import WHERE kind = 'DJXF' ORDER BY dcbh"},
        {"xs_szgl",
         "BEFORE INSERT",
         "赊账数据库更新失败!!!",
         {"xs_szgl"},
         {szgl("00000101000103", "'00000101000001'", "80", "1")},
         "SELECT szje FROM xs_szzb ORDER BY szbh"},
        {"xs_szzb",
         "BEFORE UPDATE",
         "赊账总表数据库更新失败!!!",
         {"xs_szgl"},
         {szgl("00000101000113", "'00000101000001'", "80", "1")},
         "SELECT mxbh FROM xs_szgl ORDER BY mxbh"},
        {"xs_szqz",
         "BEFORE INSERT",
         "赊账数据库更新失败!!!",
         {"xs_szqz"},
         {szqz("00000101000201", "00000101000001", "120")},
         "SELECT yqje FROM xs_szzb ORDER BY szbh"},
    };
    if (!open_import_site()) return;
    int n = 0;
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.table);
        const std::string watched = snapshot({c.watched});
        const std::string name = "001_SALE202612" + std::to_string(10 + n++) + ".cdb";
        const std::string file = upload(name, c.tables, c.rows, upload_marker{.scrq = name.substr(8, 8)});
        trigger("refuse", c.when, c.table, "RAISE");
        ui.expect_message("refused").starting();
        ui.expect_message(c.message);
        EXPECT_EQ(import({file}), std::vector<result>{result::incomplete});
        EXPECT_EQ(snapshot({c.watched}), watched);
        drop("refuse", c.table);
        if (pg()) exec("DROP FUNCTION refuse_f()");
        EXPECT_EQ(import({file}), std::vector<result>{result::imported});
        EXPECT_NE(snapshot({c.watched}), watched);
    }
}

// A deposit's use lines that cannot be read (the file lacks them) fail the
// table instead of counting as none.
TEST_P(import_money, unreadable_use_lines_fail_the_deposits) {
    if (!open_import_site()) return;
    const std::string file =
        upload("001_SALE20261217.cdb", {"cw_djgl"}, {djgl("00000101000001", "150", "1", "x")});
    ui.expect_message("定金数据库更新失败!!!").starting();
    EXPECT_EQ(import({file}), std::vector<result>{result::incomplete});
    EXPECT_EQ(figure("SELECT dinje FROM cw_djgl WHERE djbh = '00000101000001'"), "200.00");
}

INSTANTIATE_TEST_SUITE_P(engines, import_money, testing::Values(backend::sqlite, backend::postgresql));

}  // namespace
}  // namespace hqlink_test
