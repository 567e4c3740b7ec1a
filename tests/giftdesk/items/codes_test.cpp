// The code lists behind the name, model (规格) and unit fields: the code
// type read from a field's label, the next code read as a number, the switch,
// each field's list read afresh on focus, and a typed value: a code gives way
// to its name, a known name writes nothing, a new name is added and committed
// at once, and an addition that the database refuses is rolled back silently.
#include <gtest/gtest.h>

#include "modules/giftdesk/items/code_lists.hpp"
#include "tests/giftdesk/gift_site.hpp"

namespace gift {
namespace {

class codes : public site {
  protected:
    void option(const value& xm01, bool present = true) {
        exec("DELETE FROM sys_option WHERE name = '自动保存代码'");
        if (present) exec("INSERT INTO sys_option (name, xm01) VALUES ('自动保存代码', ?)", {xm01});
    }
    std::string code_of(const char* type, const char* name) {
        return query("SELECT code FROM pub_code WHERE codetype = ? AND codename = ?", {type, name})
            .string_or("");
    }
};

TEST(code_type, is_the_label_without_blanks_and_closing_colon) {
    struct row {
        const char* label;
        const char* type;
    };
    for (const row& r :
         {row{"商品名称：", "商品名称"}, row{"规    格：", "规格"}, row{" 单    位： ", "单位"},
          row{"单位:", "单位"}, row{"单位：:", "单位："}, row{"单位", "单位"}})
        EXPECT_EQ(giftdesk::code_type_of_label(r.label), r.type) << r.label;
}

TEST_P(codes, the_next_code_follows_the_highest_read_as_a_number) {
    EXPECT_EQ(giftdesk::next_code("颜色"), "06");
    EXPECT_EQ(giftdesk::next_code("新类别"), "01");
    exec("INSERT INTO pub_code (bh, code, codetype, codename) VALUES (201, '09', 'T', 'a')");
    EXPECT_EQ(giftdesk::next_code("T"), "10");
    exec("INSERT INTO pub_code (bh, code, codetype, codename) VALUES (202, '99', 'T', 'b')");
    exec("INSERT INTO pub_code (bh, code, codetype, codename) VALUES (203, 'X7', 'T', 'c')");
    EXPECT_EQ(giftdesk::next_code("T"), "100");
    exec("INSERT INTO pub_code (bh, code, codetype, codename) VALUES (204, '100', 'T', 'd')");
    EXPECT_EQ(giftdesk::next_code("T"), "101");
}

TEST_P(codes, the_switch_is_on_for_1_and_null_only) {
    EXPECT_TRUE(giftdesk::auto_save_codes());
    option(value());
    EXPECT_TRUE(giftdesk::auto_save_codes());
    option("0");
    EXPECT_FALSE(giftdesk::auto_save_codes());
    option("", false);
    EXPECT_FALSE(giftdesk::auto_save_codes());
}

TEST_P(codes, a_field_reads_its_own_list_on_focus_again_each_time) {
    run("add", [&](w_giftdesk_add& w) {
        ui.click_cell(w.dw_1, 1, "unit");
        rt::dw::datastore* units = w.dw_1.get_child("unit");
        ASSERT_NE(units, nullptr);
        texts names = store_site::column(*units, "pbc_cmnt");
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (texts{"个", "件", "双", "把"}));
        EXPECT_EQ(units->get_item(base::find_text(*units, "pbc_cmnt", "把"), "pbc_ownr").string_or(""), "03");
        exec("INSERT INTO pub_code (bh, code, codetype, codename) VALUES (300, '05', '单位', '盒')");
        ui.click_cell(w.dw_1, 1, "size");
        EXPECT_GT(base::find_text(*w.dw_1.get_child("size"), "pbc_cmnt", "大号"), 0);
        ui.click_cell(w.dw_1, 1, "unit");
        EXPECT_EQ(units->row_count(), 5);
    });
}

TEST_P(codes, typed_values_codes_names_and_new_names) {
    const long before = count("pub_code");
    run("add", [&](w_giftdesk_add& w) {
        // A code of the list gives way to its name; nothing written.
        ui.type_cell(w.dw_1, 1, "unit", "03");
        ui.click_cell(w.dw_1, 1, "bz");
        EXPECT_EQ(w.dw_1.get_item(1, "unit").string_or(""), "把");
        // A name the list holds, and an emptied field, write nothing.
        ui.type_cell(w.dw_1, 1, "name", "袜子");
        ui.click_cell(w.dw_1, 1, "bz");
        ui.type_cell(w.dw_1, 1, "name", "");
        ui.click_cell(w.dw_1, 1, "bz");
        EXPECT_EQ(count("pub_code"), before);
        // A new name joins its type with the next code, committed at once.
        ui.type_cell(w.dw_1, 1, "size", "特大号");
        ui.click_cell(w.dw_1, 1, "bz");
        EXPECT_EQ(w.dw_1.get_item(1, "size").string_or(""), "特大号");
        EXPECT_EQ(code_of("规格", "特大号"), "05");
        EXPECT_EQ(query("SELECT MAX(bh) FROM pub_code").long_or(0),
                  query("SELECT bh FROM pub_code WHERE codename = '特大号'").long_or(-1));
        // The form's own row is not written by that commit.
        EXPECT_EQ(count("kc_zpxx"), 5);
    });
    EXPECT_EQ(count("pub_code"), before + 1);
}

TEST_P(codes, switched_off_or_refused_the_typed_text_stays_and_nothing_is_added) {
    option("0");
    const long before = count("pub_code");
    run("add", [&](w_giftdesk_add& w) {
        ui.type_cell(w.dw_1, 1, "unit", "03");
        ui.click_cell(w.dw_1, 1, "bz");
        EXPECT_EQ(w.dw_1.get_item(1, "unit").string_or(""), "03");
        ui.type_cell(w.dw_1, 1, "name", "围巾");
        ui.click_cell(w.dw_1, 1, "bz");
    });
    EXPECT_EQ(count("pub_code"), before);
    option("1");
    trigger("keep_codes", "BEFORE INSERT", "pub_code", "RAISE");
    run("add", [&](w_giftdesk_add& w) {
        ui.type_cell(w.dw_1, 1, "name", "围巾");
        ui.click_cell(w.dw_1, 1, "bz");
        EXPECT_EQ(w.dw_1.get_item(1, "name").string_or(""), "围巾");
    });
    EXPECT_EQ(count("pub_code"), before);
    // The next change of the same text tries again.
    drop("keep_codes", "pub_code");
    run("add", [&](w_giftdesk_add& w) {
        ui.type_cell(w.dw_1, 1, "name", "围巾");
        ui.click_cell(w.dw_1, 1, "bz");
    });
    EXPECT_EQ(code_of("商品名称", "围巾"), "05");
}

INSTANTIATE_TEST_SUITE_P(engines, codes, engines, dbtest::engine_name);

}  // namespace
}  // namespace gift
