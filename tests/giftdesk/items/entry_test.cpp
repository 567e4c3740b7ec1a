// The gift item window in its modes as a clerk meets it: titles, what the
// form holds and protects, an item gone meanwhile, other modes; Enter moving
// on as Tab, Esc leaving without a question, and the close question (no
// question over an untouched new row; Cancel stays; No drops; Yes saves, and
// a save that did not commit keeps the window open with the entries).
#include <gtest/gtest.h>

#include "runtime/ui/keys.hpp"
#include "tests/giftdesk/gift_site.hpp"

namespace gift {
namespace {

class entry : public site {};

TEST_P(entry, modes_titles_and_what_the_form_holds) {
    run("add", [&](w_giftdesk_add& w) {
        EXPECT_EQ(w.title(), "\"新增\"赠品");
        EXPECT_EQ(w.dw_1.row_count(), 1);
        EXPECT_TRUE(w.dw_1.get_item(1, "ckdm").is_null());
        EXPECT_EQ(w.iw_barcode, "");
    });
    run(
        "modify",
        [&](w_giftdesk_add& w) {
            EXPECT_EQ(w.title(), "\"修改\"赠品");
            EXPECT_EQ(w.iw_spbh, bag_001);
            EXPECT_EQ(w.iw_barcode, "ZP0002");
            EXPECT_TRUE(w.dw_1.protected_item(1, w.dw_1.column_index("ckdm")));
            EXPECT_FALSE(w.dw_1.protected_item(1, w.dw_1.column_index("barcode")));
        },
        bag_001);
    run(
        "copy",
        [&](w_giftdesk_add& w) {
            EXPECT_EQ(w.title(), "\"复制\"赠品");
            EXPECT_EQ(w.dw_1.get_item(1, "spbh").string_or("x"), "");
            EXPECT_EQ(joined({w.dw_1.get_item(1, "ckdm"), w.dw_1.get_item(1, "barcode"),
                              w.dw_1.get_item(1, "kcsl")}),
                      "001|ZP0002|25.00");
            EXPECT_EQ(w.iw_barcode, "");
        },
        bag_001);
    run(
        "see",
        [&](w_giftdesk_add& w) {
            EXPECT_EQ(w.title(), "查看赠品");
            EXPECT_TRUE(w.dw_1.read_only());
            ui.click(w.cb_yes);
            EXPECT_FALSE(w.is_open());
        },
        bag_001);
    run("pos", [&](w_giftdesk_add& w) {
        EXPECT_EQ(w.title(), "赠品");
        EXPECT_EQ(w.dw_1.row_count(), 0);
    });
}

TEST_P(entry, an_item_gone_meanwhile_closes_modify_with_its_message) {
    point_list_at(bag_001);
    exec("DELETE FROM kc_zpxx WHERE spbh = ?", {bag_001});
    ui.expect_message("数据已被其它用户改变，请刷新后再执行!!!")
        .icon(ui::icon::exclamation)
        .title("岚川软件");
    gs_parm = "modify";
    ui::open_with_parm("w_giftdesk_add", &list->dw_1);
    EXPECT_EQ(ui::find_window("w_giftdesk_add"), nullptr);
    run("copy", [&](w_giftdesk_add& w) { EXPECT_EQ(w.dw_1.row_count(), 0); });
}

TEST_P(entry, enter_moves_on_as_tab_and_esc_asks_before_leaving_what_was_typed) {
    run("add", [&](w_giftdesk_add& w) {
        ui.click_cell(w.dw_1, 1, "sphh");
        ui.press_key(ui::key::enter);
        EXPECT_EQ(w.dw_1.get_column_name(), "barcode");
        ui.type_cell(w.dw_1, 1, "barcode", "ZP0100");
        ui.press_key(ui::key::enter);
        EXPECT_EQ(w.dw_1.get_column_name(), "name");
        EXPECT_TRUE(w.is_open());
        ui.expect_message("数据已被改变，是否要保存???").answer(3);
        ui.press_key(ui::key::escape);
        EXPECT_TRUE(w.is_open());
        EXPECT_EQ(w.dw_1.get_item(1, "barcode").string_or(""), "ZP0100");
        ui.expect_message("数据已被改变，是否要保存???").answer(2);
        ui.press_key(ui::key::escape);
        EXPECT_FALSE(w.is_open());
    });
    // Nothing typed: Esc closes without a question; a click on 取消 drops
    // what was typed without one.
    run("add", [&](w_giftdesk_add& w) {
        ui.press_key(ui::key::escape);
        EXPECT_FALSE(w.is_open());
    });
    run("add", [&](w_giftdesk_add& w) {
        ui.type_cell(w.dw_1, 1, "barcode", "ZP0100");
        ui.click(w.cb_cancel);
        EXPECT_FALSE(w.is_open());
    });
    EXPECT_EQ(count("kc_zpxx"), 5);
}

TEST_P(entry, the_close_question) {
    // An untouched new row: no question.
    run("add", [&](w_giftdesk_add& w) {
        ui.close_from_title_bar(w);
        EXPECT_FALSE(w.is_open());
    });
    // A copy as it opened: no question either. Changed: Cancel stays, No
    // leaves without writing.
    run(
        "copy",
        [&](w_giftdesk_add& w) {
            ui.close_from_title_bar(w);
            EXPECT_FALSE(w.is_open());
        },
        bag_001);
    run(
        "copy",
        [&](w_giftdesk_add& w) {
            ui.type_cell(w.dw_1, 1, "bz", "第二只");
            ui.expect_message("数据已被改变，是否要保存???").icon(ui::icon::question).answer(3);
            ui.close_from_title_bar(w);
            EXPECT_TRUE(w.is_open());
            ui.expect_message("数据已被改变，是否要保存???").answer(2);
            ui.close_from_title_bar(w);
            EXPECT_FALSE(w.is_open());
        },
        bag_001);
    EXPECT_EQ(count("kc_zpxx"), 5);
    // Yes over a refused check, and over No to the barcode question: open.
    run("add", [&](w_giftdesk_add& w) {
        ui.type_cell(w.dw_1, 1, "sphh", "Z9");
        ui.click_cell(w.dw_1, 1, "bz");
        ui.expect_message("数据已被改变，是否要保存???").answer(1);
        ui.expect_message("店号不能为空，请重新输入!!!");
        ui.close_from_title_bar(w);
        EXPECT_TRUE(w.is_open());
        EXPECT_EQ(w.dw_1.get_item(1, "sphh").string_or(""), "Z9");
    });
    run(
        "modify",
        [&](w_giftdesk_add& w) {
            ui.type_cell(w.dw_1, 1, "barcode", "ZP0200");
            ui.expect_message("数据已被改变，是否要保存???").answer(1);
            ui.expect_message("确定修改条码吗，系统会对相关的数据进行调整??").answer(2);
            ui.close_from_title_bar(w);
            EXPECT_TRUE(w.is_open());
            // Yes that saves closes.
            ui.expect_message("数据已被改变，是否要保存???").answer(1);
            ui.expect_message("确定修改条码吗，系统会对相关的数据进行调整??").answer(1);
            ui.close_from_title_bar(w);
            EXPECT_FALSE(w.is_open());
        },
        bag_001);
    EXPECT_EQ(item(bag_001, "barcode"), "ZP0200");
}

INSTANTIATE_TEST_SUITE_P(sqlite, entry, testing::Values(backend::sqlite), dbtest::engine_name);

}  // namespace
}  // namespace gift
