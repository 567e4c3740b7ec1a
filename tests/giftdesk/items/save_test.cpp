// The gift item save on both engines: a new item keyed by gf_max_bh with the
// window ready for the next; the checks and the one row per store and barcode
// in every mode; a changed barcode carried into the store's gift documents
// with the save, or not at all (No, a quantity refused, a statement or the
// write failing); and a quantity typed over a posting made meanwhile refused
// instead of overwriting it. Whatever did not commit keeps the window open.
#include <gtest/gtest.h>

#include "tests/giftdesk/gift_site.hpp"

namespace gift {
namespace {

class save : public site {
  protected:
    void fill(w_giftdesk_add& w, const char* barcode, const char* kcsl = "6") {
        ui.choose(w.dw_1, 1, "ckdm", "岚川服饰一店");
        ui.type_cell(w.dw_1, 1, "sphh", "Z4001");
        ui.type_cell(w.dw_1, 1, "barcode", barcode);
        ui.type_cell(w.dw_1, 1, "name", "雨伞");
        ui.type_cell(w.dw_1, 1, "kcsl", kcsl);
        ui.click_cell(w.dw_1, 1, "bz");
    }
};

TEST_P(save, add_keys_the_item_refreshes_the_list_and_starts_the_next) {
    run("add", [&](w_giftdesk_add& w) {
        fill(w, "ZP0009");
        ui.click(w.cb_yes);
        EXPECT_TRUE(w.is_open());
        EXPECT_EQ(w.dw_1.row_count(), 1);
        EXPECT_EQ(w.dw_1.modified_count(), 0);
        EXPECT_EQ(item("00000101000004", "ckdm, barcode, sphh, name, kcsl"), "001|ZP0009|Z4001|雨伞|6.00");
        EXPECT_EQ(list->dw_1.row_count(), 6);
        // On the new item, wherever the list's order puts it.
        EXPECT_EQ(list->dw_1.get_item(list->dw_1.get_row(), "spbh").string_or(""), "00000101000004");
    });
}

TEST_P(save, checks_refuse_in_order_and_keep_the_window_open) {
    struct row {
        const char* what;
        std::function<void(w_giftdesk_add&)> type;
        const char* message;
        const char* column;
    };
    const row rows[] = {
        {"nothing typed but the quantity", [&](w_giftdesk_add& w) { ui.type_cell(w.dw_1, 1, "kcsl", "3"); },
         "店号不能为空，请重新输入!!!", "ckdm"},
        {"no goods number", [&](w_giftdesk_add& w) { ui.choose(w.dw_1, 1, "ckdm", "岚川服饰一店"); },
         "货号不能为空，请重新输入!!!", "sphh"},
        {"no barcode",
         [&](w_giftdesk_add& w) {
             ui.choose(w.dw_1, 1, "ckdm", "岚川服饰一店");
             ui.type_cell(w.dw_1, 1, "sphh", "Z9");
         },
         "条形码不能为空，请重新输入!!!", "barcode"},
        {"the store's barcode", [&](w_giftdesk_add& w) { fill(w, "ZP0002"); },
         "条形码不能重复，请重新输入!!!", "barcode"},
        {"quantity 0", [&](w_giftdesk_add& w) { fill(w, "ZP0009", "0"); }, "数量不能为零，请重新输入!!!",
         "kcsl"},
        {"quantity 0.5", [&](w_giftdesk_add& w) { fill(w, "ZP0009", "0.5"); }, "数量不能为零，请重新输入!!!",
         "kcsl"},
        {"quantity cleared", [&](w_giftdesk_add& w) { fill(w, "ZP0009", ""); }, "数量不能为零，请重新输入!!!",
         "kcsl"},
    };
    const std::string before = items();
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        run("add", [&](w_giftdesk_add& w) {
            r.type(w);
            ui.expect_message(r.message).icon(ui::icon::exclamation);
            ui::message().return_value = 0;
            ui.click(w.cb_yes);
            EXPECT_EQ(ui::message().return_value, 1);
            EXPECT_TRUE(w.is_open());
            EXPECT_EQ(w.dw_1.get_column_name(), r.column);
        });
    }
    EXPECT_EQ(items(), before);
    // The same barcode in another store is the normal case.
    run("add", [&](w_giftdesk_add& w) {
        fill(w, "ZP0004");
        ui.click(w.cb_yes);
    });
    EXPECT_EQ(count("kc_zpxx"), 6);
}

TEST_P(save, copy_and_modify_meet_the_store_barcode_too) {
    const std::string before = items();
    run(
        "copy",
        [&](w_giftdesk_add& w) {
            ui.expect_message("条形码不能重复，请重新输入!!!");
            ui.click(w.cb_yes);
            EXPECT_TRUE(w.is_open());
            // Given a barcode of its own, the copy is a new item.
            ui.type_cell(w.dw_1, 1, "barcode", "ZP0010");
            ui.click(w.cb_yes);
            EXPECT_FALSE(w.is_open());
        },
        bag_001);
    EXPECT_EQ(item("00000101000004", "ckdm, barcode, name, kcsl, bz"), "001|ZP0010|帆布包|25.00|会员赠品");
    run(
        "modify",
        [&](w_giftdesk_add& w) {
            ui.type_cell(w.dw_1, 1, "barcode", "ZP0003");
            ui.expect_message("条形码不能重复，请重新输入!!!");
            ui.click(w.cb_yes);
        },
        bag_001);
    // Unchanged, an item does not meet itself.
    run(
        "modify",
        [&](w_giftdesk_add& w) {
            ui.type_cell(w.dw_1, 1, "bz", "换新款");
            ui.click(w.cb_yes);
            EXPECT_FALSE(w.is_open());
        },
        bag_001);
    EXPECT_EQ(item(bag_001, "barcode, bz"), "ZP0002|换新款");
}

TEST_P(save, a_changed_barcode_follows_into_the_stores_documents_with_the_save) {
    add_document_lines("001", "ZP0001", "1");
    add_document_lines("002", "ZP0001", "2");
    run(
        "modify",
        [&](w_giftdesk_add& w) {
            EXPECT_EQ(w.iw_barcode, "ZP0001");
            ui.type_cell(w.dw_1, 1, "barcode", "ZP0101");
            ui.type_cell(w.dw_1, 1, "name", "保温杯二代");
            ui.click_cell(w.dw_1, 1, "bz");
            ui.expect_message("确定修改条码吗，系统会对相关的数据进行调整??")
                .icon(ui::icon::question)
                .answer(1);
            ui.click(w.cb_yes);
            EXPECT_FALSE(w.is_open());
        },
        cup_001);
    EXPECT_EQ(item(cup_001, "barcode, name"), "ZP0101|保温杯二代");
    const std::string docs = documents();
    for (const char* key : {"ZS1", "JH1", "DR1", "DC1"})
        EXPECT_NE(docs.find(std::string(key) + "|001|ZP0101|Z1001|保温杯二代|500ML|个|"), std::string::npos)
            << key;
    for (const char* key : {"ZS2", "JH2", "DR2", "DC2"})
        EXPECT_NE(docs.find(std::string(key) + "|002|ZP0001|Z1001|保温杯|500ML|个|"), std::string::npos)
            << key;
}

TEST_P(save, a_changed_barcode_not_saved_leaves_every_document_as_it_was) {
    add_document_lines("001", "ZP0001", "1");
    const std::string before = items() + documents();
    // No to the question: nothing written, the window stays (1 for the close question).
    run(
        "modify",
        [&](w_giftdesk_add& w) {
            ui.type_cell(w.dw_1, 1, "barcode", "ZP0101");
            ui.expect_message("确定修改条码吗，系统会对相关的数据进行调整??").answer(2);
            ui::message().return_value = 0;
            ui.click(w.cb_yes);
            EXPECT_EQ(ui::message().return_value, 1);
            EXPECT_TRUE(w.is_open());
            // Yes, but a quantity below 1: the rename goes back with the save.
            ui.type_cell(w.dw_1, 1, "kcsl", "0");
            ui.expect_message("确定修改条码吗，系统会对相关的数据进行调整??").answer(1);
            ui.expect_message("数量不能为零，请重新输入!!!");
            ui.click(w.cb_yes);
            EXPECT_EQ(items() + documents(), before);
            // Yes, but one statement refused: all of it goes back, told.
            ui.type_cell(w.dw_1, 1, "kcsl", "40");
            trigger("keep_receipts", "BEFORE UPDATE", "kc_zpdrmx", "RAISE");
            ui.expect_message("确定修改条码吗，系统会对相关的数据进行调整??").answer(1);
            ui.expect_message("赠品数据库更新失败，请再试更新一遍!!!");
            ui.click(w.cb_yes);
            EXPECT_TRUE(w.is_open());
            EXPECT_EQ(items() + documents(), before);
            drop("keep_receipts", "kc_zpdrmx");
            // Yes, but the item's own write refused: the rename goes back too.
            trigger("keep_items", "BEFORE UPDATE", "kc_zpxx", "RAISE");
            ui.expect_message("确定修改条码吗，系统会对相关的数据进行调整??").answer(1);
            ui.expect_message("赠品数据库更新失败，请再试更新一遍!!!");
            ui.click(w.cb_yes);
            EXPECT_EQ(items() + documents(), before);
            drop("keep_items", "kc_zpxx");
            // And OK once more does it all.
            ui.expect_message("确定修改条码吗，系统会对相关的数据进行调整??").answer(1);
            ui.click(w.cb_yes);
            EXPECT_FALSE(w.is_open());
        },
        cup_001);
    // The line added above and the demo's receipt of the store's cups.
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_zpjh WHERE barcode = 'ZP0101'").long_or(0), 2);
}

TEST_P(save, a_quantity_typed_over_a_posting_made_meanwhile_is_refused) {
    run(
        "modify",
        [&](w_giftdesk_add& w) {
            exec("UPDATE kc_zpxx SET kcsl = 37 WHERE spbh = ?", {cup_001});  // three given meanwhile
            ui.type_cell(w.dw_1, 1, "kcsl", "45");
            ui.click_cell(w.dw_1, 1, "bz");
            ui.expect_message("赠品数据库更新失败，请再试更新一遍!!!");
            ui.click(w.cb_yes);
            EXPECT_TRUE(w.is_open());
        },
        cup_001);
    EXPECT_EQ(item(cup_001, "kcsl"), "37.00");
    // A change of other fields keeps the posting.
    run(
        "modify",
        [&](w_giftdesk_add& w) {
            exec("UPDATE kc_zpxx SET kcsl = 35 WHERE spbh = ?", {cup_001});
            ui.type_cell(w.dw_1, 1, "jfed", "220");
            ui.click(w.cb_yes);
            EXPECT_FALSE(w.is_open());
        },
        cup_001);
    EXPECT_EQ(item(cup_001, "kcsl, jfed"), "35.00|220.00");
}

TEST_P(save, the_same_barcode_saved_at_once_on_another_computer_fails_this_save) {
    // The other computer's row lands between this save's check and its write.
    trigger(
        "second_computer", "AFTER INSERT", "kc_zpxx",
        "INSERT INTO kc_zpxx (spbh, ckdm, barcode, kcsl) VALUES ('X' || NEW.spbh, NEW.ckdm, NEW.barcode, 2)");
    run("add", [&](w_giftdesk_add& w) {
        fill(w, "ZP0009");
        ui.expect_message("赠品数据库更新失败，请再试更新一遍!!!");
        ui::message().return_value = 0;
        ui.click(w.cb_yes);
        EXPECT_EQ(ui::message().return_value, 1);
        EXPECT_TRUE(w.is_open());
        EXPECT_EQ(w.dw_1.get_item(1, "barcode").string_or(""), "ZP0009");
    });
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_zpxx WHERE barcode = 'ZP0009'").long_or(0), 0);
}

INSTANTIATE_TEST_SUITE_P(engines, save, engines, dbtest::engine_name);

}  // namespace
}  // namespace gift
