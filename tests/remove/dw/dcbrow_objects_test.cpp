// The transfer-out page's objects on both engines: the list sorted by number
// with its totals and shown date, the lines of one document, and the first
// step of a search, which finds a document without lines unless a condition
// asks for a line's column.
#include <gtest/gtest.h>

#include <algorithm>

#include "modules/base/main/register.hpp"
#include "modules/remove/register.hpp"
#include "runtime/dw/datastore.hpp"
#include "schema/schema.hpp"
#include "tests/db/scratch_db.hpp"

namespace {

using rt::value;

// Seeds three transfer documents and their lines on each engine, then retrieves the page's
// datastores over that same connection and compares rows, totals and headers with figures worked
// out from the seed. The helpers read a datastore only after its retrieve, since both the column
// values and the summary expressions come from the rows it holds. The expected numbers in the
// tests depend on the seed rows, so a change to one means recalculating the other.
class dcbrow_objects_test : public dbtest::both_engines {
  protected:
    void SetUp() override {
        both_engines::SetUp();
        if (!tx_) return;
        base::register_classes();
        remove_lib::register_classes();
        const std::vector<std::string> tables = {"kc_dcdj", "kc_dcsp"};
        ASSERT_EQ(schema::create_tables(*tx_, tables), 0) << tx_->sqlerrtext;
        // Inserted as D2, D1, D3 so that a list in plain insertion order would fail the sorting
        // check. Every header gets amount 2 and money 3.5; only jhje differs from row to row.
        for (auto [dcbh, dcdh, jsdh, dcrq, jhje] : {std::tuple{"D2", "001", "003", "20240106", "10.50"},
                                                    {"D1", "001", "002", "20240105", "20.25"},
                                                    {"D3", "002", "001", "20240107", "1.00"}})
            exec(
                "INSERT INTO kc_dcdj (dcbh, dcdh, jsdh, dcrq, amount, money, jhje) VALUES (?, ?, ?, ?, 2, "
                "3.5, ?)",
                {dcbh, dcdh, jsdh, dcrq, rt::decimal::parse(jhje).value()});
        // D1 gets two lines, D2 one and D3 none, which gives the search a document with several
        // lines and one without lines.
        for (auto [mxbh, dcbh, sphh, amount] :
             {std::tuple{"L1", "D1", "TX1001", 3L}, {"L2", "D1", "WJ4001", 2L}, {"L3", "D2", "TX1002", 1L}})
            exec("INSERT INTO kc_dcsp (mxbh, dcbh, sphh, amount, money) VALUES (?, ?, ?, ?, 9.99)",
                 {mxbh, dcbh, sphh, amount});
        ASSERT_EQ(tx_->commit(), 0);
    }
    // A failed ASSERT returns from this helper only, so the caller goes on to its next statement
    // with the failure recorded.
    void exec(const std::string& sql, std::initializer_list<value> params) {
        ASSERT_EQ(tx_->execute(sql, params), 0) << tx_->sqlerrtext;
    }
    static std::vector<std::string> column(const rt::dw::datastore& ds, const char* name) {
        std::vector<std::string> out;
        // Datastore rows count from 1. The "<null>" fallback keeps a missing value distinguishable
        // from an empty string.
        for (long r = 1; r <= ds.row_count(); ++r) out.push_back(ds.get_item(r, name).string_or("<null>"));
        return out;
    }
    static value total(const rt::dw::datastore& ds, const char* field) {
        return ds.definition().computed_field(field)->summary_expr(ds);
    }
};

TEST_P(dcbrow_objects_test, the_list_and_the_lines_pane) {
    rt::dw::datastore list("dw_dcdj_brow");
    list.set_transaction(*tx_);
    ASSERT_EQ(list.retrieve(), 3) << list.last_error();
    EXPECT_EQ(column(list, "dcbh"), (std::vector<std::string>{"D1", "D2", "D3"}));
    EXPECT_EQ(list.display_text(1, list.column_index("dcrq")), "2024-01-05");
    // Three headers of 2 give 6, three of 3.5 give 10.50, and 10.50 + 20.25 + 1.00 gives 31.75.
    EXPECT_EQ(total(list, "compute_1").long_or(0), 6);
    EXPECT_EQ(total(list, "compute_2").decimal_or(), rt::decimal::parse("10.50").value());
    EXPECT_EQ(total(list, "jhje_f").decimal_or(), rt::decimal::parse("31.75").value());
    // Left to right as the users know the list, the cost beside the values.
    std::vector<std::string> shown;
    for (int c : list.visible_columns()) shown.push_back(list.definition().columns[c].header);
    EXPECT_EQ(shown,
              (std::vector<std::string>{"调出单号", "调出店号", "接收店号", "调出数量", "零售总价",
                                        "进货金额", "调出日期", "经 手 人", "送 货 员", "机器号", "备注"}));

    rt::dw::datastore lines("dw_dcsp_brow");
    lines.set_transaction(*tx_);
    ASSERT_EQ(lines.retrieve({value("D1")}), 2) << lines.last_error();
    // Only D1's lines count: 3 + 2 = 5, and 2 × 9.99 = 19.98. L3 belongs to D2 and would raise
    // both sums.
    EXPECT_EQ(total(lines, "compute_1").long_or(0), 5);
    EXPECT_EQ(total(lines, "compute_2").decimal_or(), rt::decimal::parse("19.98").value());
    EXPECT_EQ(lines.retrieve({value("D3")}), 0);
}

TEST_P(dcbrow_objects_test, the_first_step_of_a_search_keeps_headers_without_lines) {
    struct row {
        const char* condition;
        std::vector<value> params;
        std::vector<std::string> found;
    };
    for (const row& r :
         {row{"", {}, {"D1", "D2", "D3"}}, row{"kc_dcdj.dcdh = ?", {"002"}, {"D3"}},
          row{"kc_dcsp.sphh LIKE ?", {"%TX%"}, {"D1", "D2"}},
          row{"kc_dcdj.dcrq >= ? AND kc_dcdj.dcrq <= ?", {"20240105", "20240106"}, {"D1", "D2"}}}) {
        SCOPED_TRACE(r.condition);
        rt::dw::datastore ds("dw_dcdj_dcbh");
        ds.set_transaction(*tx_);
        // The empty condition stands for a search without criteria, so none is added and D3 must
        // appear although it has no lines.
        if (*r.condition) {
            ASSERT_EQ(ds.add_condition(r.condition, r.params), 1);
        }
        ASSERT_GE(ds.retrieve(), 0) << ds.last_error();
        std::vector<std::string> found = column(ds, "dcbh");
        // Sorting takes row order out of the comparison but keeps duplicates, so D1 must come back
        // once despite its two lines.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, r.found);
    }
}

TAVREL_BOTH_ENGINES(dcbrow_objects_test);

}  // namespace
