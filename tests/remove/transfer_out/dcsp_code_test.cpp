// The transfer-out entry's reading of typed codes under the site's barcode
// rule, and the stock stand-ins it reads, on the demo database.
#include <gtest/gtest.h>

#include <set>

#include "modules/base/functions/gf_check_spmx.hpp"
#include "modules/remove/transfer_out/typed_code.hpp"
#include "runtime/dw/datastore.hpp"
#include "services/globals.hpp"
#include "tests/base/site_fixture.hpp"

namespace {

using remove_lib::cut_typed_code;

struct cut_case {
    const char* rule;
    const char* xm02;
    const char* typed;
    const char* barcode;
    const char* size_code;  // nullptr: no size code to look up
};

TEST(typed_code, cuts_each_rule_as_the_examples_show) {
    // "AB12-05-38" and "AB1238" are barcodes of the store and never cut.
    const std::set<std::string> store = {"AB12-05-38", "AB1238", "LONGBARCODE1"};
    const cut_case cases[] = {
        // No rule, rule "1" or an unknown rule: the code is the barcode.
        {"", "4+2+2", " AB12-05-38 ", "AB12-05-38", nullptr},
        {"1", "4+2+2", "AB120538", "AB120538", nullptr},
        {"9", "4+2+2", "AB120538", "AB120538", nullptr},
        // Rule "2": barcode, colour, size; hyphens dropped; size filled with 0.
        {"2", "4+2+2", "AB12-06-38", "AB12", "38"},
        {"2", "4+2+2", "AB12-06-3", "AB12", "03"},
        {"2", "4+2+2", "AB12-05-38", "AB12-05-38", nullptr},
        {"2", "4+2+2", "AB1", "AB1", "00"},
        // Rule "3": barcode, size, colour.
        {"3", "4+2+3", "AB1238005", "AB12", "38"},
        {"3", "4+3+3", "AB1238005", "AB12", "380"},
        {"3", "4+2+3", "LONGBARCODE1", "LONGBARCODE1", nullptr},
        // Rule "4": by the length of the code.
        {"4", "4+2", "AB1239", "AB12", "39"},
        {"4", "4+2", "AB12", "AB12", "00"},
        {"4", "4+2", "AB1-238", "AB1-2", "38"},
        {"4", "4+2", "AB123", "AB123", "00"},
        {"4", "4+2", "AB1238", "AB1238", "00"},
        {"4", "4+2", "AB12345", "AB12345", "00"},
        {"4", "4+2", "AB12-3456", "AB12-3456", "00"},
        // Rule "5": barcode, colour, size, a further field; no filling.
        {"5", "4+2+2+3", "AB12-05-3", "AB12", "3"},
        {"5", "4+2+2+3", "AB12053812.5", "AB12", "38"},
        // Malformed widths read as 0: the barcode is cut to nothing.
        {"2", "a+b+c", "AB12-06-38", "", ""},
        {"2", "", "AB12-06-38", "", ""},
        // A missing "+" leaves that field 0 and the text for the next one.
        {"2", "4+2", "AB120538", "AB12", "05"},
        {"4", "-3+2", "AB", "", "AB"},
        {"2", "9999999999999+1+1", "AB", "AB", "0"},
        // Characters count as characters, not bytes.
        {"2", "2+1+1", "衬衫白M", "衬衫", "M"},
    };
    for (const cut_case& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " " + c.xm02 + " " + c.typed);
        auto cut =
            cut_typed_code(c.rule, c.xm02, c.typed, [&](const std::string& t) { return store.count(t) > 0; });
        EXPECT_EQ(cut.barcode, c.barcode);
        EXPECT_EQ(cut.sized, c.size_code != nullptr);
        if (c.size_code) {
            EXPECT_EQ(cut.size_code, c.size_code);
        }
    }
}

TEST(typed_code, reads_widths_from_the_left) {
    using remove_lib::field_widths;
    using w = std::vector<std::int64_t>;
    EXPECT_EQ(field_widths("4+2+2", 3), (w{4, 2, 2}));
    EXPECT_EQ(field_widths("4+2+2+9", 3), (w{4, 2, 0}));  // "2+9" is no whole number
    EXPECT_EQ(field_widths("4", 3), (w{0, 0, 4}));
    EXPECT_EQ(field_widths("", 2), (w{0, 0}));
    EXPECT_EQ(field_widths("x+5", 2), (w{0, 5}));
}

class dcsp_stock_test : public site_fixture {
  protected:
    void SetUp() override {
        site_fixture::SetUp();
        make_demo_db();
        connect_sqlca();
    }
    void set_rule(const char* rule, const char* widths) {
        ASSERT_EQ(other().execute("INSERT INTO sys_option (name, xm01, xm02) VALUES (?, ?, ?)",
                                  {"条形码编码规则", rule, widths}),
                  0)
            << other().sqlerrtext;
    }
};

TEST_F(dcsp_stock_test, decodes_against_the_store_and_names_the_size) {
    using remove_lib::decode_typed_code;
    // No option row: the code as typed, without a size.
    auto d = decode_typed_code("001", " 6901001-01-02 ");
    EXPECT_EQ(d.barcode, "6901001-01-02");
    EXPECT_EQ(d.size_name, "");
    set_rule("2", "7+2+2");
    d = decode_typed_code("001", "6901001-01-02");
    EXPECT_EQ(d.barcode, "6901001");
    EXPECT_EQ(d.size_name, "M");
    // A barcode of the store is whole; one of another store is cut.
    ASSERT_EQ(other().execute("UPDATE kc_spxx SET barcode = '690100101' WHERE ckdm = '002' AND barcode = "
                              "'6901002'"),
              0);
    d = decode_typed_code("001", "690100101");
    EXPECT_EQ(d.barcode, "6901001");
    EXPECT_EQ(d.size_name, "");  // size code "00" has no name
    EXPECT_EQ(decode_typed_code("002", "690100101").barcode, "690100101");
    // A quote is a value like any other.
    EXPECT_EQ(decode_typed_code("001", "69'01-01-02").barcode, "69'0101");
}

TEST_F(dcsp_stock_test, stand_ins_read_one_store_and_barcode) {
    rt::dw::datastore add("dw_storage_spxx_add");
    add.set_transaction(sqlca);
    ASSERT_EQ(add.retrieve({"001", "6901001"}), 1);
    EXPECT_GT(add.get_item(1, "kcsl").long_or(0), 0);
    EXPECT_EQ(add.get_item(1, "nsprice"), rt::value(rt::decimal::parse("99").value()));
    EXPECT_EQ(add.retrieve({"001", "nosuch"}), 0);

    rt::dw::datastore sizes("dw_storage_size_list");
    sizes.set_transaction(sqlca);
    ASSERT_EQ(sizes.retrieve({"001", "6901001"}), 1);
    EXPECT_EQ(sizes.get_item(1, "xh04"), rt::value("XL"));

    rt::dw::datastore colours("dw_storage_size_update");
    colours.set_transaction(sqlca);
    colours.add_condition("ckdm = ?", {"001"});
    colours.add_condition("barcode = ?", {"6901001"});
    colours.add_condition("color = ?", {"黑色"});
    ASSERT_EQ(colours.retrieve(), 1);
    EXPECT_EQ(colours.get_item(1, "color"), rt::value("黑色"));

    for (const char* list : {"dw_spxx_barcode", "dw_spxx_sphh"}) {
        rt::dw::datastore ds(list);
        ds.set_transaction(sqlca);
        EXPECT_GT(ds.retrieve(), 2) << list;
    }
}

TEST_F(dcsp_stock_test, sized_goods_take_their_quantity_from_size_rows) {
    EXPECT_TRUE(gf_check_spmx(" 001 ", "6901001 "));
    EXPECT_FALSE(gf_check_spmx("001", "6901004"));  // sold without sizes
    EXPECT_FALSE(gf_check_spmx("001", "nosuch"));
    EXPECT_FALSE(gf_check_spmx("", "6901001"));
    // The placeholder name is no size: such goods are typed when the store
    // keeps them in one colour, and sized by colour when in several.
    ASSERT_EQ(other().execute("UPDATE kc_spxx SET xh01 = '尺码01' WHERE barcode IN ('6901001', '6901002')"),
              0);
    EXPECT_FALSE(gf_check_spmx("001", "6901002"));
    EXPECT_TRUE(gf_check_spmx("001", "6901001"));
    ASSERT_EQ(other().execute("INSERT INTO kc_spmc (bh, ckdm, barcode, color, xh01) VALUES ('c9', '001', "
                              "'6901004', '红色', 1)"),
              0);
    EXPECT_TRUE(gf_check_spmx("001", "6901004"));
}

TEST_F(dcsp_stock_test, demo_holds_a_transfer_out_whose_lines_agree_with_its_size_rows) {
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_dcdj").long_or(0), 1);
    EXPECT_EQ(query("SELECT amount FROM kc_dcdj").long_or(0),
              query("SELECT SUM(amount) FROM kc_dcsp").long_or(-1));
    EXPECT_EQ(query("SELECT amount FROM kc_dcsp WHERE barcode = '6901001'").long_or(0),
              query("SELECT SUM(xh01 + xh02 + xh03) FROM kc_dcmx").long_or(-1));
}

}  // namespace
