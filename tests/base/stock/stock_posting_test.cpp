// The stock rules of a transfer, on both engines: what a posting does to the
// sending and the receiving store's goods and colour rows, null counters,
// rows made for the receiving store, one row per store and barcode, loading
// only the rows posted to (in batches), sums a column cannot hold, and
// writing back so that a change made meanwhile to a posted column fails the
// update while a change to another column survives it.
#include "modules/base/stock/stock_posting.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "modules/base/main/register.hpp"
#include "schema/demo.hpp"
#include "schema/schema.hpp"
#include "tests/db/scratch_db.hpp"

namespace {

using base::size_slots;
using dbtest::backend;
using rt::value;

class stock_posting_test : public dbtest::both_engines {
  protected:
    void SetUp() override {
        both_engines::SetUp();
        if (!tx_) return;
        base::register_classes();
        const std::vector<std::string> tables = {"kc_spxx", "kc_spmc"};
        ASSERT_EQ(schema::create_tables(*tx_, tables), 0) << tx_->sqlerrtext;
        struct goods {
            const char *code, *ckdm, *barcode;
            value kcsl, bqtb, bqdr;
        };
        for (const goods& g :
             {goods{"K1", "A", "G1", 10, nullptr, 0}, goods{"K2", "B", "G1", nullptr, nullptr, nullptr},
              goods{"K3", "A", "G2", 5, 0, 0}, goods{"K4", "B", "G3", 4, 0, 1},
              goods{"K5", "A", "G4", 10, 0, 0}, goods{"K6", "C", "G4", 20, 0, 0},
              goods{"K7", "C", "G1", 9, 0, 0}, goods{"K8", "A", "G6", 2, 0, 0}})
            exec(
                "INSERT INTO kc_spxx (code, ckdm, barcode, sphh, name, nsprice, qcsl, bqjh, bqxs, bqth, "
                "bqtb, bqdr, "
                "kcsl, xh01) VALUES (?, ?, ?, 'SP', '名称', 12.5, 8, 2, 1, 3, ?, ?, ?, 'S')",
                {g.code, g.ckdm, g.barcode, g.bqtb, g.bqdr, g.kcsl});
        struct colour {
            const char *bh, *ckdm, *barcode, *color;
            value xh01, xh02;
        };
        for (const colour& c :
             {colour{"M1", "A", "G1", "白", 5, nullptr}, colour{"M2", "B", "G1", "白", nullptr, 1},
              colour{"M3", "A", "G2", "红", 3, 3}, colour{"M4", "B", "G1", "黑", 2, 2}})
            exec("INSERT INTO kc_spmc (bh, ckdm, barcode, color, xh01, xh02) VALUES (?, ?, ?, ?, ?, ?)",
                 {c.bh, c.ckdm, c.barcode, c.color, c.xh01, c.xh02});
        ASSERT_EQ(tx_->commit(), 0);
    }
    void exec(const std::string& sql, std::initializer_list<value> params = {}) {
        ASSERT_EQ(tx_->execute(sql, params), 0) << tx_->sqlerrtext;
    }
    std::string row(const std::string& sql, std::initializer_list<value> params) {
        auto t = second_connection(true);
        auto cur = t->open_cursor(sql, std::vector<value>(params));
        std::string s;
        if (cur && cur->fetch())
            for (const value& v : cur->row()) s += (s.empty() ? "" : " ") + v.debug_string();
        return s;
    }
    std::string goods(const char* code) {
        return row(
            "SELECT ckdm, barcode, name, qcsl, bqjh, bqxs, bqth, bqtb, bqdr, kcsl FROM kc_spxx WHERE code = "
            "?",
            {code});
    }
    std::string colours(const char* bh) {
        return row("SELECT ckdm, barcode, color, xh01, xh02, xh03 FROM kc_spmc WHERE bh = ?", {bh});
    }
    static size_slots slots(value a, value b) {
        size_slots m;
        m[0] = a;
        m[1] = b;
        return m;
    }
};

TEST_P(stock_posting_test, loads_only_the_rows_of_the_stores_and_barcodes_posted_to_in_key_order) {
    base::stock_posting p(*tx_);
    // Many barcodes are read in batches, every row found by its store and barcode.
    std::vector<std::string> barcodes;
    for (int i = 0; i < 1200; ++i) barcodes.push_back("NONE" + std::to_string(i));
    barcodes.insert(barcodes.begin() + 700, "G4");
    barcodes.push_back("G1");
    ASSERT_EQ(p.load({"A", "B"}, barcodes), 1) << p.last_error();
    std::vector<std::string> codes;
    for (long r = 1; r <= p.goods.row_count(); ++r)
        codes.push_back(p.goods.get_item(r, "code").string_or(""));
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<std::string>{"K1", "K2", "K5"}));
    EXPECT_EQ(p.colours.row_count(), 3);
    EXPECT_EQ(p.goods.get_item(p.goods_row("A", "G4"), "code"), value("K5"));
    EXPECT_EQ(p.goods.get_item(p.goods_row("B", "G1"), "code"), value("K2"));
    EXPECT_EQ(p.colours.get_item(p.colour_row("B", "G1", "黑"), "bh"), value("M4"));
    EXPECT_EQ(p.goods_row("C", "G4"), 0);
    EXPECT_EQ(p.colour_row("A", "G1", "黑"), 0);
    // The object's own SELECT is not changed by the narrowing.
    EXPECT_EQ(p.goods.sql_select(), p.goods.definition().select);
    ASSERT_EQ(p.load({"A", "B"}, {}), 1);
    EXPECT_EQ(p.goods.row_count(), 0);
}

TEST_P(stock_posting_test, a_transfer_moves_goods_and_colours_by_the_stock_rules) {
    base::stock_posting p(*tx_);
    ASSERT_EQ(p.load({"A", "B"}, {"G1", "G2", "G3", "G4", "G5", "G6"}), 1);
    // Out of A: kcsl and the transfers-out counter, a null counter taken as 0.
    p.transfer_goods_out("A", "G1", 2);
    // Into B: a null kcsl stays null, the counter counts.
    EXPECT_TRUE(p.transfer_goods_in("A", "B", "G1", 2, "N1"));
    // B lacks G2: a copy of A's row as posted, with its own key.
    p.transfer_goods_out("A", "G2", 3);
    EXPECT_TRUE(p.transfer_goods_in("A", "B", "G2", 3, "N2"));
    // A lacks G3: nothing out, B's row raised; neither has G5: nothing at all.
    p.transfer_goods_out("A", "G3", 1);
    EXPECT_TRUE(p.transfer_goods_in("A", "B", "G3", 1, "N3"));
    p.transfer_goods_out("A", "G5", 1);
    EXPECT_TRUE(p.transfer_goods_in("A", "B", "G5", 1, "N5"));
    p.transfer_goods_out("A", "G4", 4);
    // Below 1 posts nothing, but a row made for it carries the quantity.
    p.transfer_goods_out("A", "G6", -1);
    EXPECT_TRUE(p.transfer_goods_in("A", "B", "G6", -1, "N6"));
    // Colours: sizes minus and plus the size row, a null size as 0 on an
    // existing row and left null on a new one.
    p.transfer_colour_out("A", "G1", "白", slots(1, 2));
    EXPECT_TRUE(p.transfer_colour_in("A", "B", "G1", "白", slots(1, 2), "C1"));
    p.transfer_colour_out("A", "G1", "黑", slots(1, nullptr));
    EXPECT_TRUE(p.transfer_colour_in("A", "B", "G1", "黑", slots(1, nullptr), "C2"));
    p.transfer_colour_out("A", "G2", "红", slots(2, nullptr));
    EXPECT_TRUE(p.transfer_colour_in("A", "B", "G2", "红", slots(2, nullptr), "C3"));
    EXPECT_TRUE(p.transfer_colour_in("A", "B", "G3", "蓝", slots(1, 1), "C4"));
    // A row to make and no key left for it.
    EXPECT_FALSE(p.transfer_goods_in("A", "C", "G2", 1, ""));
    ASSERT_EQ(p.update_goods(), 1) << p.last_error();
    ASSERT_EQ(p.update_colours(), 1) << p.last_error();
    ASSERT_EQ(tx_->commit(), 0);

    EXPECT_EQ(goods("K1"), "A G1 名称 8 2 1 3 2 0 8");
    EXPECT_EQ(goods("K2"), "B G1 名称 8 2 1 3 NULL 2 NULL");
    EXPECT_EQ(goods("K3"), "A G2 名称 8 2 1 3 3 0 2");
    EXPECT_EQ(goods("N2"), "B G2 名称 0 0 0 3 0 3 3");
    EXPECT_EQ(goods("K4"), "B G3 名称 8 2 1 3 0 2 5");
    EXPECT_EQ(goods("N3"), "");
    EXPECT_EQ(goods("N5"), "");
    EXPECT_EQ(goods("K5"), "A G4 名称 8 2 1 3 4 0 6");
    EXPECT_EQ(goods("K6"), "C G4 名称 8 2 1 3 0 0 20");
    EXPECT_EQ(goods("K8"), "A G6 名称 8 2 1 3 0 0 2");
    EXPECT_EQ(goods("N6"), "B G6 名称 0 0 0 3 0 -1 -1");
    EXPECT_EQ(row("SELECT nsprice, xh01 FROM kc_spxx WHERE code = 'N2'", {}), "12.5 S");
    // Every size of a posted row is written, its empty sizes as 0.
    EXPECT_EQ(colours("M1"), "A G1 白 4 -2 0");
    EXPECT_EQ(colours("M2"), "B G1 白 1 3 0");
    EXPECT_EQ(colours("M4"), "B G1 黑 3 2 0");
    EXPECT_EQ(colours("M3"), "A G2 红 1 3 0");
    EXPECT_EQ(colours("C3"), "B G2 红 2 NULL NULL");
    EXPECT_EQ(colours("C1") + colours("C2") + colours("C4"), "");
}

TEST_P(stock_posting_test, a_posted_column_changed_meanwhile_fails_the_update_another_one_does_not) {
    base::stock_posting p(*tx_);
    ASSERT_EQ(p.load({"A", "B"}, {"G1"}), 1);
    p.transfer_goods_out("A", "G1", 1);
    auto other = second_connection(true);
    ASSERT_EQ(other->execute("UPDATE kc_spxx SET name = '新名称' WHERE code = 'K1'"), 0);
    ASSERT_EQ(p.update_goods(), 1) << p.last_error();
    ASSERT_EQ(tx_->commit(), 0);
    EXPECT_EQ(goods("K1"), "A G1 新名称 8 2 1 3 1 0 9");

    ASSERT_EQ(p.load({"A", "B"}, {"G1"}), 1);
    p.transfer_goods_out("A", "G1", 1);
    ASSERT_EQ(other->execute("UPDATE kc_spxx SET kcsl = kcsl - 5 WHERE code = 'K1'"), 0);
    EXPECT_EQ(p.update_goods(), -1);
    tx_->rollback();
    EXPECT_EQ(goods("K1"), "A G1 新名称 8 2 1 3 1 0 4");
}

TEST_P(stock_posting_test, goods_alone_and_some_sizes_are_read_and_written_by_their_own_columns) {
    base::stock_posting p(*tx_);
    auto other = second_connection(true);
    // Goods alone: the counters, not what only a copy carries; what another
    // save changes meanwhile in the other columns stays.
    ASSERT_EQ(p.load({"A"}, {"G1"}, base::stock_posting::part::goods), 1) << p.last_error();
    EXPECT_LT(p.goods.column_index("name"), 0);
    ASSERT_TRUE(p.move_goods(p.goods_row("A", "G1"), -2, "bqxs", 2));
    ASSERT_EQ(other->execute("UPDATE kc_spxx SET name = '新名称', xh01 = 'M' WHERE code = 'K1'"), 0);
    ASSERT_EQ(p.update_goods(), 1) << p.last_error();
    ASSERT_EQ(tx_->commit(), 0);
    EXPECT_EQ(goods("K1"), "A G1 新名称 8 2 3 3 NULL 0 8");
    EXPECT_EQ(row("SELECT xh01 FROM kc_spxx WHERE code = 'K1'", {}), "M");
    // Some sizes: only those; another size changed meanwhile stays.
    base::stock_posting::size_set second{};
    second[1] = true;
    ASSERT_EQ(p.load({"A"}, {"G2"}, base::stock_posting::part::colours, &second), 1) << p.last_error();
    EXPECT_LT(p.colours.column_index("xh01"), 0);
    const long m3 = p.colour_row("A", "G2", "红");
    ASSERT_GT(m3, 0);
    p.colours.set_item(m3, "xh02", value(1));
    ASSERT_EQ(other->execute("UPDATE kc_spmc SET xh01 = 9 WHERE bh = 'M3'"), 0);
    ASSERT_EQ(p.update_colours(), 1) << p.last_error();
    ASSERT_EQ(tx_->commit(), 0);
    EXPECT_EQ(colours("M3"), "A G2 红 9 1 NULL");
    // A later posting of the whole rows reads them whole again.
    ASSERT_EQ(p.load({"A"}, {"G1", "G2"}), 1) << p.last_error();
    EXPECT_EQ(p.goods.get_item(p.goods_row("A", "G1"), "name"), value("新名称"));
    EXPECT_EQ(p.colours.get_item(p.colour_row("A", "G2", "红"), "xh01"), value(9));
}

// A store keeps one row of a barcode and one of a barcode and colour.
TEST_P(stock_posting_test, a_store_holds_one_row_per_barcode_and_colour) {
    EXPECT_NE(tx_->execute("INSERT INTO kc_spxx (code, ckdm, barcode) VALUES ('K9', 'A', 'G4')"), 0);
    EXPECT_TRUE(tx_->duplicate_key());
    EXPECT_NE(tx_->execute("INSERT INTO kc_spmc (bh, ckdm, barcode, color) VALUES ('M9', 'A', 'G1', '白')"),
              0);
    EXPECT_TRUE(tx_->duplicate_key());
    EXPECT_EQ(tx_->execute("INSERT INTO kc_spmc (bh, ckdm, barcode, color) VALUES ('M9', 'A', 'G1', '黑')"),
              0);
    tx_->rollback();
}

// A sum that a whole-number column cannot hold (32 bits on every engine) is
// no posting: the row stays as it was and the posting says so.
TEST_P(stock_posting_test, a_sum_a_column_cannot_hold_leaves_the_row_and_is_told) {
    struct row {
        const char* name;
        std::function<void(base::stock_posting&)> post;
        const char* code;  // the goods row that must stay as it was
    };
    const row rows[] = {
        {"out of a row", [](base::stock_posting& p) { p.transfer_goods_out("A", "G1", 2147483650LL); }, "K1"},
        {"into a row",
         [](base::stock_posting& p) { p.transfer_goods_in("A", "B", "G3", 2147483647LL, "N1"); }, "K4"},
        {"a row made",
         [](base::stock_posting& p) { p.transfer_goods_in("A", "B", "G2", 3000000000LL, "N2"); }, "K3"},
        {"sizes",
         [](base::stock_posting& p) {
             p.transfer_colour_in("A", "B", "G1", "白", slots(2147483648LL, 1), "");
         },
         "K1"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        base::stock_posting p(*tx_);
        ASSERT_EQ(p.load({"A", "B"}, {"G1", "G2", "G3"}), 1);
        const std::string before = goods(r.code) + colours("M2");
        r.post(p);
        EXPECT_TRUE(p.overflowed());
        ASSERT_EQ(p.update_goods(), 1);
        ASSERT_EQ(p.update_colours(), 1);
        ASSERT_EQ(tx_->commit(), 0);
        EXPECT_EQ(goods(r.code) + colours("M2"), before);
        EXPECT_EQ(goods("N2"), "");
    }
}

TAVREL_BOTH_ENGINES(stock_posting_test);

}  // namespace
