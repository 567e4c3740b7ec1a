// The page of the gifts given: opened from the menu (empty list, adding and
// changing greyed, the store and goods-number drop-downs); its query strip as
// one table of cases; a table of rights against the delete picture, the keys
// and the two menus; the opener's condition left out of the first query; a
// user without the view right; of_resize; and the delete of several selected
// records, the database refusing it once, the gift stock untouched.
#include <gtest/gtest.h>

#include <algorithm>

#include "modules/base/main/w_tavro_main.hpp"
#include "modules/giftdesk/giving/uo_giftdesk_sale.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/ui/keys.hpp"
#include "runtime/ui/registry.hpp"
#include "tests/giftdesk/giving/giving_site.hpp"
#include "tests/support/main_menu.hpp"
#include "tests/support/store_site.hpp"

namespace giving {
namespace {

class page : public site {
  protected:
    void SetUp() override {
        site::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        exec("UPDATE kc_zpzs SET zsrq = '20260301' WHERE mxbh = ?", {bag});
        exec("UPDATE kc_zpzs SET zsrq = '20260315' WHERE mxbh = ?", {umbrellas});
        exec(
            "INSERT INTO kc_zpzs (mxbh, ckdm, barcode, sphh, cardno, khxm, zsrq, amount) VALUES (?, '001', "
            "'X''\"9', 'Q;9', 'C 1''%', '王 ''大''', '20260331', 3)",
            {odd});
        exec(
            "INSERT INTO kc_zpzs (mxbh, ckdm, barcode, sphh, zsrq, amount) VALUES (?, '001', 'ZP0003', "
            "'Z2001', "
            "'20260320', 1)",
            {bare});
    }
    uo_giftdesk_sale& open_page(const std::string& module, const std::string& status = "店长") {
        gs_module = module;
        gs_userstatus = status;
        if (main) ui::close(*main);
        auto* p = dynamic_cast<uo_giftdesk_sale*>(main_menu::open_from_menu(ui, main, "赠品赠送"));
        EXPECT_NE(p, nullptr);
        return *p;
    }
    static texts listed(uo_giftdesk_sale& p) {
        texts t = store_site::column(p.dw_1, "mxbh");
        std::sort(t.begin(), t.end());
        return t;
    }
    std::string untouched() {
        return snapshot({"SELECT * FROM kc_zpxx ORDER BY spbh", "SELECT * FROM hy_member ORDER BY no"});
    }
    w_tavro_main* main = nullptr;
};

TEST_P(page, opens_empty_from_the_menu_with_its_drop_downs) {
    auto& p = open_page("H1H1+H1*H1-");
    EXPECT_EQ(p.dw_1.dataobject(), "dw_giftdesk_sale");
    EXPECT_EQ(p.dw_1.row_count(), 0);
    EXPECT_TRUE(p.dw_1.read_only());
    EXPECT_EQ(p.iw_syntax, p.dw_1.sql_select());
    for (auto [pic, name] : {std::pair{&p.p_add, "add4.gif"}, std::pair{&p.p_modify, "modify4.gif"},
                             std::pair{&p.p_delete, "delete4.gif"}}) {
        EXPECT_EQ(pic->picture_name(), name);
        EXPECT_FALSE(pic->enabled());
    }
    EXPECT_FALSE(p.ole_1.visible());
    EXPECT_EQ(p.ddlb_1.text(), "全部");
    texts stores, codes;
    for (int i = 1; i <= p.ddlb_1.total_items(); ++i) stores.push_back(p.ddlb_1.item_text(i));
    EXPECT_EQ(stores, (texts{"全部", "000", "001", "002"}));
    EXPECT_EQ(p.ddlb_2.text(), "");
    for (int i = 1; i <= p.ddlb_2.total_items(); ++i) codes.push_back(p.ddlb_2.item_text(i));
    EXPECT_EQ(codes, rows("SELECT DISTINCT sphh FROM kc_zpxx ORDER BY sphh"));
    EXPECT_EQ(main->focused_control(), &p.dw_1);
    // The list reaches the page's bottom, 10 units narrower than the page.
    p.set_size(3000, 1500);
    p.call_function("of_resize");
    EXPECT_EQ(p.dw_1.width(), 2990);
    EXPECT_EQ(p.dw_1.y() + p.dw_1.height(), 1500);
    EXPECT_EQ(p.dw_bar.width(), 2998);
    for (ui::control* line : std::initializer_list<ui::control*>{&p.uo_1, &p.uo_2, &p.uo_5})
        EXPECT_EQ(line->width(), 3000);
}

TEST_P(page, the_strip_finds_the_gifts_by_each_condition) {
    const texts all{bag, odd, bare, umbrellas};
    struct row {
        const char *store, *start, *end, *name, *card, *sphh;
        texts found;
    };
    const row rows[] = {
        {"全部", "", "", "", "", "", all},
        {"001", "", "", "", "", "", {bag, odd, bare}},
        {"002", "20260315", "", "", "", "", {umbrellas}},
        {"全部", "20260320", "", "", "", "", {bare}},  // the start date alone: that day
        {"全部", "", "20260301", "", "", "", all},     // the end date alone: no condition
        {"全部", "20260301", "20260315", "", "", "", {bag, umbrellas}},
        {"全部", "20260331", "20260301", "", "", "", {}},  // start after end
        {"全部", " ", "", "", "", "", {}},                 // a blank date as it stands
        {"全部", "", "", " ", "", "", {odd}},              // a name with a blank
        {"全部", "", "", "'大'", "", "", {odd}},
        {"全部", "", "", "", "%", "", {bag, odd, umbrellas}},  // every card number there is
        {"全部", "", "", "", "m000_", "", {bag, umbrellas}},   // any case, a typed wildcard
        {"全部", "", "", "", "", "Z", {bag, bare, umbrellas}},
        {"全部", "", "", "", "", "Q;9", {odd}},
        {"全部", "", "", "", "", "z1' OR '1'='1", {}},
        {"001", "20260301", "20260331", "刘", "M0001", "Z10", {bag}},
    };
    auto& p = open_page("H1H1-");
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.store) + "/" + r.start + "/" + r.end + "/" + r.name + "/" + r.card + "/" +
                     r.sphh);
        ui.select_item(p.ddlb_1, r.store);
        for (auto [box, text] : {std::pair<ui::control*, const char*>{&p.sle_1, r.start},
                                 {&p.sle_2, r.end},
                                 {&p.sle_3, r.name},
                                 {&p.sle_4, r.card},
                                 {&p.ddlb_2, r.sphh}}) {
            box->set_text("");
            if (*text) ui.type(*box, text, true);
        }
        ui.click(p.cb_query);  // never a message
        texts expected = r.found;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(listed(p), expected);
        EXPECT_EQ(p.dw_1.sql_select(), p.iw_syntax);
        EXPECT_EQ(p.p_delete.enabled(), !expected.empty());
        EXPECT_EQ(p.p_delete.picture_name(), expected.empty() ? "delete4.gif" : "delete1.gif");
    }
    // A goods number picked from the list.
    p.sle_1.set_text("");
    p.sle_2.set_text("");
    p.sle_3.set_text("");
    p.sle_4.set_text("");
    ui.select_item(p.ddlb_1, "全部");
    ui.select_item(p.ddlb_2, "Z3001");
    ui.click(p.cb_query);
    EXPECT_EQ(listed(p), texts{umbrellas});
    // The calendar fills the box of the last date button, starting on today.
    ui.click(p.pb_1);
    ui.click(p.pb_2);
    EXPECT_EQ(p.is_obj, "2");
    EXPECT_EQ(p.ole_1.value(), rt::today());
    ui.click(p.cb_query);
    EXPECT_TRUE(p.ole_1.visible());
    ui.click_calendar(p.ole_1, rt::date(2026, 3, 9));
    EXPECT_EQ(p.sle_2.text(), "20260309");
    EXPECT_EQ(p.sle_1.text(), "");
    EXPECT_FALSE(p.ole_1.visible());
}

TEST_P(page, the_first_query_leaves_the_openers_condition_out) {
    gs_module = "H1";
    gs_userstatus = "店长";
    ui::open("w_tavro_main");
    main = ui::find_window<w_tavro_main>();
    ASSERT_NE(main, nullptr);
    auto* p = dynamic_cast<uo_giftdesk_sale*>(ui::open_user_object(*main, "uo_giftdesk_sale"));
    ASSERT_NE(p, nullptr);
    p->call_function("of_resize");
    p->call_function("of_initialize", {value("dw_giftdesk_sale"), value("ckdm = '002'")});
    EXPECT_EQ(p->dw_1.row_count(), 0);
    EXPECT_EQ(p->dw_1.retrieve(), 1);
    ui.click(p->cb_query);
    EXPECT_EQ(p->dw_1.row_count(), 4);
    EXPECT_EQ(p->dw_1.sql_select(), p->iw_syntax);
}

TEST_P(page, without_the_view_right_it_says_so_once_and_lists_nothing) {
    ui.expect_message("对不起，你没有权限查看!!!").icon(ui::icon::information);
    auto& p = open_page("E6+H2");
    EXPECT_EQ(p.iw_syntax, "");
    EXPECT_EQ(p.ddlb_1.total_items(), 4);
    EXPECT_GT(p.ddlb_2.total_items(), 0);
    ui.click(p.cb_query);
    EXPECT_EQ(p.dw_1.row_count(), 0);
}

TEST_P(page, rights_switch_the_delete_picture_the_keys_and_the_menus) {
    struct row {
        const char *status, *module;
        bool remove, add_item, transfer_item;
    };
    for (const row& r : {row{"店长", "H1", false, false, false}, row{"店长", "H1H1-", true, false, true},
                         row{"店长", "H1H1+H1*", false, true, false}, row{"超级用户", "", true, true, false},
                         row{"超级用户", "H1-", true, true, true}}) {
        SCOPED_TRACE(std::string(r.status) + "/" + r.module);
        auto& p = open_page(r.module, r.status);
        // The file menu on an empty list: no transfer item for anybody.
        ui.expect_popup("");
        ui.click(p.p_files);
        const auto& empty_files = ui.popups().back();
        EXPECT_FALSE(empty_files.entry("m_dcsp")->enabled);
        EXPECT_EQ(empty_files.entry("m_drsp")->enabled, r.add_item);
        ui.click(p.cb_query);
        ui.click_cell(p.dw_1, 2, "barcode");
        EXPECT_EQ(p.p_delete.enabled(), r.remove);
        EXPECT_EQ(p.p_delete.picture_name(), r.remove ? "delete1.gif" : "delete4.gif");
        EXPECT_FALSE(p.p_add.enabled() || p.p_modify.enabled());

        ui.expect_popup("");
        ui.click(p.p_files);
        const auto& files = ui.popups().back();
        EXPECT_EQ(files.item, "m_files");
        EXPECT_EQ(files.x, p.x() + p.p_files.x());
        EXPECT_EQ(files.y, p.y() + p.p_files.y() + p.p_files.height() + 16);
        for (const char* hidden : {"m_import", "m_output", "m_drsp", "m_dcsp"})
            EXPECT_FALSE(files.entry(hidden)->visible) << hidden;
        EXPECT_EQ(files.entry("m_drsp")->enabled, r.add_item);
        EXPECT_EQ(files.entry("m_dcsp")->enabled, r.transfer_item);

        ui.expect_popup("");
        ui.right_click_cell(p.dw_1, 3, "barcode");
        const auto& edit = ui.popups().back();
        EXPECT_EQ(edit.item, "m_edit");
        for (const char* hidden : {"m_add", "m_copy", "m_modify", "m_replace", "m_see"})
            EXPECT_FALSE(edit.entry(hidden)->visible) << hidden;
        EXPECT_TRUE(edit.entry("m_delete")->visible);
        EXPECT_EQ(edit.entry("m_delete")->enabled, r.remove);
        EXPECT_FALSE(edit.entry("m_modify")->enabled);
        EXPECT_EQ(p.dw_1.get_row(), 3);  // the row under the pointer is made current

        // Delete asks with the right and does nothing without; Ctrl+Delete
        // never; Ctrl+G needs no right.
        ui.click_cell(p.dw_1, 2, "barcode");
        if (r.remove)
            ui.expect_message("确定删除选定的行及相关的数据吗???").icon(ui::icon::question).answer(2);
        ui.press_key(ui::key::del);
        ui.press_key(ui::key::del, ui::keyflag::control);
        bool went = false;
        ui.on_modal("w_brows_goto", [&](ui::window& w) {
            went = true;
            ui::close(w);
        });
        ui.press_key(ui::key::letter('G'), ui::keyflag::control);
        EXPECT_TRUE(went);
        EXPECT_EQ(p.dw_1.row_count(), 4);
        // After a query that finds nothing the picture is greyed; the
        // right-click item still follows the right alone.
        ui.type(p.sle_3, "无此人", true);
        ui.click(p.cb_query);
        EXPECT_FALSE(p.p_delete.enabled());
        ui.expect_popup("");
        ui.right_click_cell(p.dw_1, 0, "");
        EXPECT_EQ(ui.popups().back().entry("m_delete")->enabled, r.remove);
    }
    EXPECT_EQ(count("kc_zpzs"), 4);
}

// Several records, not next to each other, go in one write; the database
// refuses it once: a rollback, the message, the list read again with the
// last query, nothing pending. The gift stock and the members stay as they
// are.
TEST_P(page, deletes_the_selected_records_and_a_refusal_leaves_nothing_pending) {
    const std::string before = untouched();
    auto& p = open_page("H1H1-");
    ui.click(p.cb_query);
    ASSERT_EQ(p.dw_1.row_count(), 4);
    // A current row without a selected one: asked, nothing deleted, committed.
    ui.click_cell(p.dw_1, 1, "barcode");
    ui.hold_key(ui::key::control);
    ui.click_cell(p.dw_1, 1, "barcode");
    ui.release_key(ui::key::control);
    ASSERT_EQ(p.dw_1.get_row(), 1);
    ASSERT_FALSE(p.dw_1.is_selected(1));
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(1);
    ui.press_key(ui::key::del);
    EXPECT_EQ(count("kc_zpzs"), 4);

    auto select_first_and_last = [&] {
        ui.click_cell(p.dw_1, 1, "barcode");
        ui.hold_key(ui::key::control);
        ui.click_cell(p.dw_1, 3, "barcode");
        ui.release_key(ui::key::control);
    };
    const std::string all_rows = snapshot({"SELECT * FROM kc_zpzs ORDER BY mxbh"});
    make_trigger("refuse_zpzs", "BEFORE DELETE", "kc_zpzs");
    select_first_and_last();
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(1);
    ui.expect_message("赠品数据更新失败!!!").icon(ui::icon::information);
    ui.press_key(ui::key::del);
    EXPECT_EQ(snapshot({"SELECT * FROM kc_zpzs ORDER BY mxbh"}), all_rows);
    EXPECT_EQ(listed(p), (texts{bag, odd, bare, umbrellas}));
    EXPECT_EQ(p.dw_1.deleted_count(), 0);
    drop_trigger("refuse_zpzs", "kc_zpzs");

    const texts now = store_site::column(p.dw_1, "mxbh");
    ASSERT_EQ(now.size(), 4u);
    select_first_and_last();
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(1);
    ui.press_key(ui::key::del);
    // The rows left keep their order.
    EXPECT_EQ(store_site::column(p.dw_1, "mxbh"), (texts{now[1], now[3]}));
    texts stored{now[1], now[3]};
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(rows("SELECT mxbh FROM kc_zpzs ORDER BY mxbh"), stored);

    EXPECT_EQ(untouched(), before);
}

INSTANTIATE_TEST_SUITE_P(engines, page, engines, dbtest::engine_name);

}  // namespace
}  // namespace giving
