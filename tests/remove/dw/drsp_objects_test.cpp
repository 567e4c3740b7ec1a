// The transfer-in tables and their data-window objects on both engines, over
// the demo database: the list, the lines and size rows of one document, the
// number list that keeps documents without lines, and the record of imported
// documents refusing the same document twice.
#include "modules/remove/dw/drsp_objects.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "modules/base/main/register.hpp"
#include "modules/remove/register.hpp"
#include "runtime/dw/datastore.hpp"
#include "tests/support/engine_site.hpp"

namespace {

using dbtest::backend;
using rt::value;

class drsp_objects_test : public engine_site::fixture {
  protected:
    // When the demo database does not open, SetUp returns early: no classes are registered and tx_
    // stays null. Registration comes before any test asks for a data object by name.
    void SetUp() override {
        if (!open_demo_database()) return;
        reset_globals();
        base::register_classes();
        remove_lib::register_classes();
        tx_ = db_->connect();
        ASSERT_TRUE(tx_);
    }
    void TearDown() override { reset_globals(); }

    // The vector holds pointers, so a reference handed out earlier stays valid when a later call
    // makes the vector grow. Each call makes a fresh datastore, even for an object already in use.
    rt::dw::datastore& store(const char* object) {
        auto& ds = *stores_.emplace_back(std::make_unique<rt::dw::datastore>());
        EXPECT_EQ(ds.set_dataobject(object), 1);
        ds.set_transaction(*tx_);
        return ds;
    }

    // Declared before stores_, so it is destroyed after the datastores that were given this
    // transaction.
    std::unique_ptr<rt::db::transaction> tx_;
    std::vector<std::unique_ptr<rt::dw::datastore>> stores_;
};

TEST_P(drsp_objects_test, the_demo_document_reads_through_its_objects) {
    auto& list = store("dw_drdj_brow");
    ASSERT_EQ(list.retrieve(), 1) << list.last_error();
    EXPECT_EQ(list.get_item(1, "drbh").string_or(), "00000101000001");
    std::string day = list.get_item(1, "drrq").string_or();
    // The stored day is eight digits and the column shows it with dashes: 20260101 would read
    // 2026-01-01.
    EXPECT_EQ(list.display_text(1, list.column_index("drrq")),
              day.substr(0, 4) + "-" + day.substr(4, 2) + "-" + day.substr(6, 2));
    EXPECT_EQ(list.header_text("jhje_t"), "进货金额");
    for (const char* cost : {"jhje", "jhje_t", "jhje_f"}) EXPECT_EQ(list.set_visible(cost, false), 1) << cost;

    auto& lines = store("dw_drsp_brow");
    ASSERT_EQ(lines.retrieve({value("00000101000001")}), 2);
    EXPECT_EQ(lines.get_item(1, "sphh").string_or(), "NZ2001");
    auto& sizes = store("dw_drmx_brow");
    ASSERT_EQ(sizes.retrieve({value("00000101000001")}), 2);
    EXPECT_EQ(sizes.get_item(1, "heji").long_or(-1), 2);
    // The summary row "合  计": each slot's sum and the sum of the row totals.
    EXPECT_EQ(sizes.header_text("t_1"), "合  计");
    // Gives -1 when the field is absent or is not in the summary band, so a missing slot field
    // lowers the sum below and fails the comparison.
    auto total = [&](const char* name) {
        const auto* c = sizes.definition().computed_field(name);
        return c && c->summary ? c->summary_expr(sizes).long_or(-1) : -1;
    };
    long slots = 0;
    for (int n = 1; n <= 20; ++n) slots += total(("compute_" + std::to_string(n)).c_str());
    const long rows_total = sizes.get_item(1, "heji").long_or(0) + sizes.get_item(2, "heji").long_or(0);
    EXPECT_EQ(slots, rows_total);
    // The same figure is reached three ways: across the slots, down the row totals, and from the
    // grand total field.
    EXPECT_EQ(total("compute_21"), rows_total);
    EXPECT_EQ(store("dw_drsp_brow").retrieve({value("nothing")}), 0);
}

TEST_P(drsp_objects_test, the_number_list_keeps_documents_without_lines) {
    ASSERT_EQ(tx_->execute("INSERT INTO kc_drdj (drbh, drdh, ckdm, drrq) VALUES ('00000101000009', '002', "
                           "'001', '20260101')"),
              0)
        << tx_->sqlerrtext;
    auto& numbers = store("dw_drdj_drbh");
    ASSERT_EQ(numbers.retrieve(), 3) << numbers.last_error();  // two lines, and the bare header
    // A multiset, because a number is listed once per line and the repeats are what is counted.
    std::multiset<std::string> got;
    for (long r = 1; r <= numbers.row_count(); ++r) got.insert(numbers.get_item(r, "drbh").string_or());
    EXPECT_EQ(got.count("00000101000001"), 2u);
    EXPECT_EQ(got.count("00000101000009"), 1u);
    // A caller's condition may test the lines' columns.
    ASSERT_EQ(numbers.add_condition("kc_drsp.sphh LIKE ?", {value("%M3%")}), 1);
    // The bare header has no line whose sphh could match, so it drops out along with the line that
    // does not match.
    EXPECT_EQ(numbers.retrieve(), 1);
}

TEST_P(drsp_objects_test, a_recorded_document_cannot_be_recorded_again) {
    const std::string insert = "INSERT INTO kc_import (kind, dcdh, dcbh, drbh, drrq) VALUES (?, ?, ?, ?, ?)";
    // Nothing in this test inserted this document before, so the refusal comes from a record the
    // demo database already holds.
    EXPECT_NE(tx_->execute(insert, {"OUT", "002", "00000201000001", "x", "20260101"}), 0);
    // PostgreSQL refuses every further statement in a transaction after an error, so the rollback
    // must come before the next insert.
    ASSERT_EQ(tx_->rollback(), 0);
    // Only dcdh differs from the refused row, so the same dcbh under another dcdh counts as a
    // different document.
    EXPECT_EQ(tx_->execute(insert, {"OUT", "003", "00000201000001", "x", "20260101"}), 0) << tx_->sqlerrtext;
}

INSTANTIATE_TEST_SUITE_P(engines, drsp_objects_test, testing::Values(backend::sqlite, backend::postgresql),
                         dbtest::engine_name);

}  // namespace
