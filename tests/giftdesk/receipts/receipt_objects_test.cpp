// The receipt objects: the list with the date shown as yyyy-mm-dd, each
// line's purchase and retail amounts (exact decimals) and the three totals
// under them; the form with the required fields' labels in navy and the
// quantities and prices in "#########.00".
#include <gtest/gtest.h>

#include "runtime/dw/datastore.hpp"
#include "runtime/dw/row_view.hpp"
#include "tests/giftdesk/receipts/receipt_site.hpp"

namespace receipt {
namespace {

class objects : public site {};

TEST_P(objects, the_list_shows_dates_amounts_and_totals) {
    // A fractional quantity makes the products below test decimal arithmetic, and the eight-digit
    // date gives the display format something to convert.
    exec("UPDATE kc_zpjh SET amount = 2.5, riqi = '20261201' WHERE spbh = ?", {cups_in});
    rt::dw::datastore ds("dw_giftdesk_jhbrow");
    ds.set_transaction(sqlca);
    ds.add_condition("ckdm = ?", {value("001")});
    ds.set_sort("spbh A");
    ASSERT_EQ(ds.retrieve(), 2);
    // The checks on row 1 need cups_in first, which the ascending spbh order gives, although that
    // column is hidden from the list.
    ds.sort();
    EXPECT_FALSE(ds.definition().column("spbh")->visible);
    EXPECT_EQ(ds.display_text(1, ds.column_index("riqi")), "2026-12-01");
    // A row expression is evaluated against one row, so the view ties the datastore to row 1 of
    // the primary buffer.
    rt::dw::row_view cups(ds, *ds.row_at(1, rt::dw::buffer::primary), 1);
    // from_units counts millionths: 18.50 × 2.5 = 46.25, hence 46'250'000. A null result would
    // become 0 and fail here.
    EXPECT_EQ(ds.definition().computed_field("jhje")->row_expr(cups).decimal_or(0),
              rt::decimal::from_units(46'250'000));  // 18.50 × 2.5
    EXPECT_EQ(ds.definition().computed_field("lsje")->row_expr(cups).decimal_or(0),
              rt::decimal::from_units(97'500'000));  // 2.5 × 39.00
    // Totals are evaluated over the whole datastore, not a row view. The store's other receipt
    // adds 100 pieces, 320.00 purchase and 990.00 retail, so the quantity total is 2.5 + 100 =
    // 102.5.
    auto total = [&](const char* name) { return ds.definition().computed_field(name)->summary_expr(ds); };
    EXPECT_EQ(total("compute_1").decimal_or(0), rt::decimal::from_units(102'500'000));
    EXPECT_EQ(total("compute_2").decimal_or(0), rt::decimal::from_units(46'250'000 + 320'000'000));
    EXPECT_EQ(total("compute_3").decimal_or(0), rt::decimal::from_units(97'500'000 + 990'000'000));
    EXPECT_EQ(ds.header_text("jhje_t"), "进货金额");
    EXPECT_EQ(ds.header_text("lsje_t"), "零售金额");
    EXPECT_EQ(ds.header_text("riqi_t"), "入库日期");
    EXPECT_EQ(ds.header_text("t_total"), "合  计");
}

TEST_P(objects, the_form_marks_what_the_save_requires) {
    rt::dw::datastore ds("dw_giftdesk_jhadd");
    for (const auto& c : ds.definition().columns) {
        const bool required = c.name == "ckdm" || c.name == "sphh" || c.name == "barcode" ||
                              c.name == "name" || c.name == "amount" || c.name == "price" ||
                              c.name == "nsprice" || c.name == "jsr" || c.name == "czy";
        // Both directions are checked: a required field without navy fails, and so does a navy
        // label on any other column, which must read -1. A change to the required fields has to be
        // made in this list too.
        EXPECT_EQ(c.label_color, required ? 0x800000 : -1) << c.name;
    }
    // jfed shares the number format though its label is not marked as required.
    for (const char* number : {"amount", "price", "nsprice", "jfed"})
        EXPECT_EQ(ds.definition().column(number)->format, "#########.00") << number;
    EXPECT_EQ(ds.header_text("name_t"), "商品名称：");
    EXPECT_EQ(ds.header_text("size_t"), "规    格：");
    EXPECT_EQ(ds.definition().column("size")->edit.dddw_name, "dw_alone_two");
    EXPECT_EQ(ds.definition().column("unit")->edit.dddw_name, "dw_alone_record");
}

INSTANTIATE_TEST_SUITE_P(engines, objects, engines, dbtest::engine_name);

}  // namespace
}  // namespace receipt
