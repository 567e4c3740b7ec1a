// The gift stock table and its objects: the list sorted with its amounts and
// totals, one row per store and barcode held by the database, the list and
// the form written back with their changed columns in the WHERE (a posting
// made meanwhile is never overwritten), the lookup's list, the distinct
// choices and the code lists' one row per type and code.
#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/dw/datastore.hpp"
#include "runtime/dw/row_view.hpp"
#include "tests/giftdesk/gift_site.hpp"

namespace gift {
namespace {

// Tests the data objects directly, through datastores instead of windows. A datastore is built
// from an object's name, given the sqlca transaction and retrieved; the tests then read its rows,
// its computed fields and its definition, or change a row and write it back. Changes made behind
// its back, by plain SQL, play the part of other users. The unique keys are tested by inserts over
// the second connection, other_, with no data object involved.
class objects : public site {};

TEST_P(objects, the_list_is_sorted_with_its_amounts_and_totals) {
    // One item without a price shows how the amounts and the total treat null.
    exec("UPDATE kc_zpxx SET price = NULL WHERE spbh = ?", {socks_001});
    rt::dw::datastore ds("dw_giftdesk_brow");
    ds.set_transaction(sqlca);
    ASSERT_EQ(ds.retrieve(), 5);
    EXPECT_EQ(store_site::column(ds, "spbh"),
              (texts{cup_001, bag_001, socks_001, cup_002, "00000201000002"}));
    EXPECT_FALSE(ds.definition().column("spbh")->visible);
    EXPECT_EQ(ds.display_text(1, ds.column_index("price")), "18.50");
    const auto* amount = ds.definition().computed_field("compute_2");
    ASSERT_NE(amount, nullptr);
    rt::dw::row_view first(ds, *ds.row_at(1, rt::dw::buffer::primary), 1);
    rt::dw::row_view socks(ds, *ds.row_at(3, rt::dw::buffer::primary), 3);
    EXPECT_EQ(amount->row_expr(first).decimal_or(0), rt::decimal(740));  // 18.50 × 40
    EXPECT_TRUE(amount->row_expr(socks).is_null());                      // no price, no amount
    // 1560 for 40 pieces is 39.00 apiece, so this amount rests on another price than the 18.50
    // behind compute_2.
    EXPECT_EQ(ds.definition().computed_field("compute_3")->row_expr(first).decimal_or(0), rt::decimal(1560));
    auto total = [&](const char* name) { return ds.definition().computed_field(name)->summary_expr(ds); };
    EXPECT_EQ(total("compute_1").decimal_or(0), rt::decimal(205));  // 40 + 25 + 120 + 12 + 8
    // Four terms for five rows: the socks have no amount and are passed over, instead of turning
    // the whole sum null. Their 120 pieces still count in the 205 above.
    EXPECT_EQ(total("compute_4").decimal_or(0), rt::decimal(740 + 300 + 222 + 120));
    EXPECT_EQ(ds.header_text("compute_2_t"), "进货金额");
    EXPECT_EQ(ds.header_text("t_total"), "合  计");
    // Narrowed as the stock postings narrow it.
    ds.add_condition("ckdm = ? AND barcode = ?", {value("002"), value("ZP0001")});
    // Both halves of the condition are needed for a single row, as ZP0001 is stocked in 001 and in
    // 002.
    ASSERT_EQ(ds.retrieve(), 1);
    EXPECT_EQ(ds.get_item(1, "spbh").string_or(""), cup_002);
}

TEST_P(objects, one_row_per_store_and_barcode_the_same_barcode_in_another_store) {
    auto insert = [&](const char* spbh, const char* store) {
        return other_->execute("INSERT INTO kc_zpxx (spbh, ckdm, barcode, kcsl) VALUES (?, ?, 'ZP0002', 1)",
                               {spbh, store});
    };
    EXPECT_EQ(insert("X1", "002"), 0);
    // Store 001 already holds ZP0002. The item number X2 is new, so it is the pair of store and
    // barcode that collides.
    EXPECT_NE(insert("X2", "001"), 0);
    EXPECT_TRUE(other_->duplicate_key());
    // The name is new to the units; type and code together are what is taken.
    EXPECT_NE(other_->execute(
                  "INSERT INTO pub_code (bh, code, codetype, codename) VALUES (999, '01', '单位', '箱')"),
              0);
    EXPECT_TRUE(other_->duplicate_key());
}

TEST_P(objects, list_and_form_write_only_what_changed_and_fail_over_a_change_made_meanwhile) {
    for (const char* object : {"dw_giftdesk_brow", "dw_giftdesk_add"}) {
        SCOPED_TRACE(object);
        rt::dw::datastore ds(object);
        ds.set_transaction(sqlca);
        ds.dberror = [](long, const std::string&, const std::string&, rt::dw::buffer, long) { return 1L; };
        // The form's object takes an item number and reads one row; the list's takes no argument
        // and reads them all.
        if (std::string(object) == "dw_giftdesk_add")
            ASSERT_EQ(ds.retrieve({value(cup_001)}), 1);
        else
            ASSERT_EQ(ds.retrieve(), 5);
        // Looked up by item number because the row's place differs between the two objects. The
        // datastore has now read a stock of 40.
        const long row = base::find_text(ds, "spbh", cup_001);
        // A posting elsewhere: 40 became 38.
        exec("UPDATE kc_zpxx SET kcsl = 38 WHERE spbh = ?", {cup_001});
        // Only the name changes, so the stock is neither written nor compared, and the 38 posted
        // meanwhile survives.
        ds.set_item(row, "name", value("不锈钢保温杯"));
        ASSERT_EQ(ds.update(), 1);
        ASSERT_EQ(sqlca.commit(), 0);
        EXPECT_EQ(item(cup_001, "name, kcsl"), "不锈钢保温杯|38.00");
        // A figure typed over the stale 40 meets the 38 and writes nothing.
        ds.set_item(row, "kcsl", value(rt::decimal(50)));
        // The update looks for the row with the stock it once read, 40. The table holds 38, so no
        // row matches and the update reports failure.
        EXPECT_EQ(ds.update(), -1);
        sqlca.rollback();
        EXPECT_EQ(item(cup_001, "name, kcsl"), "不锈钢保温杯|38.00");
        // Puts back what the second pass of the loop starts from.
        exec("UPDATE kc_zpxx SET kcsl = 40, name = '保温杯' WHERE spbh = ?", {cup_001});
    }
}

TEST_P(objects, the_lookup_list_and_the_choices) {
    rt::dw::datastore q("dw_giftdesk_query");
    const auto& d = q.definition();
    for (const char* hidden : {"spbh", "price", "nsprice"}) EXPECT_FALSE(d.column(hidden)->visible) << hidden;
    EXPECT_FALSE(d.column("jfed")->updatable);
    EXPECT_EQ(d.column("kcsl")->format, "#########.00");
    EXPECT_EQ(d.update.table, "kc_zpxx");
    q.set_transaction(sqlca);
    ASSERT_EQ(q.retrieve(), 5);
    EXPECT_EQ(d.computed_field("compute_1")->summary_expr(q).decimal_or(0), rt::decimal(205));

    // Sorted in the test, by bytes, so that the comparison does not hang on the order in which a
    // database returns the choices.
    auto sorted = [&](const char* object, const char* column) {
        rt::dw::datastore ds(object);
        ds.set_transaction(sqlca);
        ds.retrieve();
        texts v = store_site::column(ds, column);
        std::sort(v.begin(), v.end());
        return v;
    };
    // Five items give four numbers: the cup is stocked in two stores under Z1001 and is offered
    // once.
    EXPECT_EQ(sorted("dw_zpxx_sphh", "sphh"), (texts{"Z1001", "Z1002", "Z2001", "Z3001"}));
    EXPECT_EQ(sorted("dw_zpxx_name", "name"), (texts{"保温杯", "帆布包", "袜子", "雨伞"}));

    rt::dw::datastore form("dw_zpxx_query");
    texts labels;
    for (const auto& c : form.definition().columns) {
        // Name and label are joined so that one comparison fixes the columns, their order and the
        // exact label, blanks and colon included.
        labels.push_back(c.name + c.header);
        EXPECT_EQ(c.edit.dddw_name, "dw_alone_record");
    }
    EXPECT_EQ(labels, (texts{"ckdm店    号：", "barcode条 形 码：", "sphh货    号：", "name商品名称：",
                             "size规    格："}));
}

INSTANTIATE_TEST_SUITE_P(engines, objects, engines, dbtest::engine_name);

}  // namespace
}  // namespace gift
