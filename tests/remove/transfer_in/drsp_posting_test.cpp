// The stock posting of an imported transfer, on both engines: one file whose
// lines cover the cases of the goods and colour stock (a row of the receiver
// raised, or made from the sender's row in this database or in the file,
// nothing made from nowhere), each checked as a table of expected rows, and
// the keys of the documents, lines and size rows.
#include <gtest/gtest.h>

#include "modules/base/dw/dw_columns.hpp"
#include "runtime/dw/datastore.hpp"
#include "tests/remove/transfer_in/drsp_fixture.hpp"

namespace drsp {
namespace {

class drsp_posting_test : public drsp_fixture {
  protected:
    // Goods of the cases, in this database: the receiver's rows (002) and the
    // sender's (001) with counters set apart.
    void stock_rows() {
        const char* insert =
            "INSERT INTO kc_spxx (code, ckdm, barcode, sphh, name, qcsl, bqjh, bqdr, bqth, bqtb, bqxs, kcsl) "
            "VALUES (?, ?, ?, ?, ?, 9, 9, ?, 4, 1, 1, ?)";
        struct row {
            const char *code, *ckdm, *barcode;
            value bqdr, kcsl;
        };
        for (const row& r :
             {row{"T1", "002", "B5", value(), value(10)}, row{"T2", "002", "BN", value(2), value()},
              row{"T3", "002", "B0", value(1), value(10)}, row{"T4", "001", "BL", value(1), value(10)},
              row{"T5", "001", "BL2", value(1), value(10)}, row{"T6", "001", "BM", value(1), value(10)},
              row{"T7", "002", "B'Q", value(0), value(1)}})
            exec(insert,
                 {value(r.code), value(r.ckdm), value(r.barcode), value(std::string("H-") + r.barcode),
                  value(std::string("货") + r.barcode), r.bqdr, r.kcsl});
        exec("INSERT INTO kc_spmc (bh, ckdm, barcode, color, xh01) VALUES ('C1', '002', 'B5', '红', 1)");
        exec("INSERT INTO kc_spmc (bh, ckdm, barcode, color, xh05) VALUES ('C2', '001', 'BL', '蓝', 7)");
    }

    // The file: one header, its lines in this order, and size rows.
    std::vector<std::string> file_rows() {
        std::vector<std::string> rows = {
            "INSERT INTO kc_dcdj (dcbh, dcdh, amount, jsdh) VALUES ('D1', '001', 0, '002')",
            "INSERT INTO kc_spxx (code, ckdm, barcode, sphh, name, qcsl, bqth, kcsl) VALUES "
            "('F1', '001', 'BF', 'H-BF', '货BF', 9, 4, 10)",
            "INSERT INTO kc_spmc (bh, ckdm, barcode, color, xh01) VALUES ('F2', '001', 'BF', '绿', 8)",
        };
        struct line {
            const char *mxbh, *barcode, *amount;
        };
        for (const line& l : {line{"L01", "B5", "5"}, line{"L02", "BN", "5"}, line{"L03", "B0", "0"},
                              line{"L04", "B0", "-3"}, line{"L05", "B0", "NULL"}, line{"L06", "BL", "5"},
                              line{"L07", "BF", "5"}, line{"L08", "BX", "5"}, line{"L09", "BL2", "2"},
                              line{"L10", "BL2", "3"}, line{"L11", "BM", "-3"}, line{"L12", "B''Q", "4"}})
            rows.push_back(std::string("INSERT INTO kc_dcsp (mxbh, dcbh, barcode, amount) VALUES ('") +
                           l.mxbh + "', 'D1', '" + l.barcode + "', " + l.amount + ")");
        struct size_row {
            const char *mxbh, *color, *slots;
        };
        for (const size_row& s : {size_row{"L01", "'红'", "2, NULL, 1"}, size_row{"L03", "'红'", "1, 0, 0"},
                                  size_row{"L06", "'蓝'", "1, NULL, 2"}, size_row{"L06", "NULL", "1, 1, 1"},
                                  size_row{"L07", "'绿'", "3, 0, 0"}})
            rows.push_back(
                std::string("INSERT INTO kc_dcmx (bh, dcbh, mxbh, barcode, color, xh01, xh02, xh03) ") +
                "VALUES ('S" + std::to_string(rows.size()) + "', 'D1', '" + s.mxbh + "', 'x', " + s.color +
                ", " + s.slots + ")");
        return rows;
    }

    std::string goods(const char* barcode, const char* column) {
        return query(std::string("SELECT ") + column + " FROM kc_spxx WHERE ckdm = '002' AND barcode = ?",
                     {value(barcode)})
            .debug_string();
    }
};

TEST_P(drsp_posting_test, each_line_posts_to_the_receivers_stock) {
    stock_rows();
    open_page();
    import(make_file("f.db", file_rows()), {"导入成功!!!"});

    // code, qcsl, bqjh, bqdr, bqth, bqtb, bqxs, kcsl of the receiver's row.
    struct expected {
        const char* barcode;
        std::vector<std::string> columns;
    };
    auto key = [](int serial) {
        return value("000002010000" + std::string(serial < 10 ? "0" : "") + std::to_string(serial))
            .debug_string();
    };
    const std::vector<std::string> columns = {"code", "qcsl", "bqjh", "bqdr", "bqth",
                                              "bqtb", "bqxs", "kcsl", "name"};
    auto n = [](long v) { return value(v).debug_string(); };
    const std::string null = value().debug_string();
    const std::vector<expected> table = {
        // Raised by a positive amount; a null bqdr counts as 0.
        {"B5",
         {value("T1").debug_string(), n(9), n(9), n(5), n(4), n(1), n(1), n(15),
          value("货B5").debug_string()}},
        // A null kcsl stays null.
        {"BN",
         {value("T2").debug_string(), n(9), n(9), n(7), n(4), n(1), n(1), null,
          value("货BN").debug_string()}},
        // 0, -3 and null leave the row as it was.
        {"B0",
         {value("T3").debug_string(), n(9), n(9), n(1), n(4), n(1), n(1), n(10),
          value("货B0").debug_string()}},
        // Made from the sender's row here: the line's key, the amount, bqth kept.
        {"BL", {key(6), n(5), n(5), n(5), n(4), n(0), n(0), n(5), value("货BL").debug_string()}},
        // Made from the file's row: bqth 0.
        {"BF", {key(7), n(5), n(5), n(5), n(0), n(0), n(0), n(5), value("货BF").debug_string()}},
        // Made by the first of two lines, raised by the second.
        {"BL2", {key(9), n(2), n(2), n(5), n(4), n(0), n(0), n(5), value("货BL2").debug_string()}},
        // A new row takes the amount whatever its sign.
        {"BM", {key(11), n(-3), n(-3), n(-3), n(4), n(0), n(0), n(-3), value("货BM").debug_string()}},
        // A quote in a barcode is a character like any other.
        {"B'Q",
         {value("T7").debug_string(), n(9), n(9), n(4), n(4), n(1), n(1), n(5),
          value("货B'Q").debug_string()}},
    };
    for (const expected& e : table) {
        SCOPED_TRACE(e.barcode);
        for (std::size_t i = 0; i < columns.size(); ++i)
            EXPECT_EQ(goods(e.barcode, columns[i].c_str()), e.columns[i]) << columns[i];
    }
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_spxx WHERE barcode = 'BX'").long_or(-1), 0);
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_spxx WHERE barcode = 'BL2'").long_or(-1), 2);

    // Colours: raised slot by slot (nulls as 0) by both size rows of 红;
    // made from the sender's row with the size row's slots, nulls kept; made
    // from the file's; nothing for a size row without colour.
    auto colour = [&](const char* barcode, const char* color, const char* column) {
        return query(std::string("SELECT ") + column +
                         " FROM kc_spmc WHERE ckdm = '002' AND barcode = ? AND color = ?",
                     {value(barcode), value(color)})
            .debug_string();
    };
    EXPECT_EQ(colour("B5", "红", "xh01"), n(3));
    EXPECT_EQ(colour("B5", "红", "xh02"), n(0));
    EXPECT_EQ(colour("B5", "红", "xh03"), n(1));
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_spmc WHERE barcode = 'B0'").long_or(-1), 0);
    EXPECT_EQ(colour("BL", "蓝", "xh01"), n(1));
    EXPECT_EQ(colour("BL", "蓝", "xh02"), null);
    EXPECT_EQ(colour("BL", "蓝", "xh05"), null);
    EXPECT_EQ(colour("BF", "绿", "xh01"), n(3));
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_spmc WHERE ckdm = '002' AND color IS NULL").long_or(-1), 0);
}

TEST_P(drsp_posting_test, keys_advance_at_fixed_points) {
    stock_rows();
    open_page();
    import(make_file("f.db", file_rows()), {"导入成功!!!"});
    auto keys = [&](const std::string& sql) {
        std::vector<std::string> out;
        rt::dw::datastore ds;
        ds.set_definition([&] {
            rt::dw::dw_object d;
            d.name = "d_keys";
            d.select = sql;
            d.columns = {base::text_column("k", 30)};
            d.columns[0].db_name = "k";
            return d;
        }());
        ds.set_transaction(*other_);
        ds.retrieve();
        for (long r = 1; r <= ds.row_count(); ++r) out.push_back(ds.get_item(r, "k").string_or());
        return out;
    };
    EXPECT_EQ(keys("SELECT drbh AS k FROM kc_drdj WHERE drdh = '001' ORDER BY drbh"),
              std::vector<std::string>{"00000201000001"});
    std::vector<std::string> lines =
        keys("SELECT mxbh AS k FROM kc_drsp WHERE drbh = '00000201000001' ORDER BY mxbh");
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines.front(), "00000201000001");
    EXPECT_EQ(lines.back(), "00000201000012");
    // Five size rows, one after another, on the lines they belong to; the
    // colour keys advanced with them whether or not a row was made.
    EXPECT_EQ(keys("SELECT bh AS k FROM kc_drmx WHERE drbh = '00000201000001' ORDER BY bh"),
              (std::vector<std::string>{"00000201000001", "00000201000002", "00000201000003",
                                        "00000201000004", "00000201000005"}));
    EXPECT_EQ(keys("SELECT mxbh AS k FROM kc_drmx WHERE drbh = '00000201000001' ORDER BY bh"),
              (std::vector<std::string>{"00000201000001", "00000201000003", "00000201000006",
                                        "00000201000006", "00000201000007"}));
    EXPECT_EQ(keys("SELECT bh AS k FROM kc_spmc WHERE ckdm = '002' AND barcode IN ('BL', 'BF') ORDER BY bh"),
              (std::vector<std::string>{"00000201000003", "00000201000005"}));
    EXPECT_EQ(keys("SELECT ckdm AS k FROM kc_drmx WHERE drbh = '00000201000001' GROUP BY ckdm"),
              std::vector<std::string>{"002"});
}

INSTANTIATE_TEST_SUITE_P(engines, drsp_posting_test,
                         testing::Values(dbtest::backend::sqlite, dbtest::backend::postgresql),
                         dbtest::engine_name);

}  // namespace
}  // namespace drsp
