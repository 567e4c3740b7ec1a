// The special-goods page as a user finds it: opened from the menu with an
// empty list and the stores offered; its query bar as one table of cases
// (store, goods number, the day or range of days, blanks, quotes and typed
// wildcards); the pictures, menus, keys and double click under the rights;
// the delete of the selected requests, and a delete the database refuses
// rolled back with the list read again.
#include <gtest/gtest.h>

#include "modules/giftdesk/requests/uo_tssp_brow.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/ui/keys.hpp"
#include "tests/giftdesk/requests/tssp_site.hpp"
#include "tests/support/main_menu.hpp"

namespace special {
namespace {

class page : public site {
  protected:
    uo_tssp_brow& open_page(const std::string& module, const std::string& status = "店长") {
        gs_module = module;
        gs_userstatus = status;
        auto* p = dynamic_cast<uo_tssp_brow*>(main_menu::open_from_menu(ui, main, "特殊商品"));
        EXPECT_NE(p, nullptr);
        return *p;
    }
    texts listed(uo_tssp_brow& p) { return sorted(store_site::column(p.dw_1, "mxbh")); }
    // Selects the requests with Ctrl held and deletes them: Delete, Yes.
    void delete_requests(uo_tssp_brow& p, const texts& keys, const char* failure = nullptr) {
        ui.click_cell(p.dw_1, base::find_text(p.dw_1, "mxbh", keys[0]), "sphh");
        ui.hold_key(ui::key::control);
        for (std::size_t i = 1; i < keys.size(); ++i)
            ui.click_cell(p.dw_1, base::find_text(p.dw_1, "mxbh", keys[i]), "sphh");
        ui.release_key(ui::key::control);
        ui.expect_message("确定删除选定的行及相关的数据吗???").icon(ui::icon::question).answer(1);
        if (failure) ui.expect_message(failure).icon(ui::icon::information);
        ui.press_key(ui::key::del);
    }
    w_tavro_main* main = nullptr;
};

TEST_P(page, opens_empty_with_the_stores_offered) {
    auto& p = open_page("H3H3+");
    EXPECT_EQ(p.dw_1.row_count(), 0);
    EXPECT_TRUE(p.dw_1.read_only());
    EXPECT_EQ(p.dw_1.dataobject(), "dw_tssp_brow");
    EXPECT_EQ(p.dw_1.title(), "补 货 清 单");
    EXPECT_EQ(p.ddlb_1.text(), "");
    EXPECT_EQ(p.ddlb_1.total_items(), 4);  // 全部, 000, 001, 002
    EXPECT_EQ(p.ddlb_1.item_text(1), "全部");
    EXPECT_TRUE(p.p_add.enabled());
    EXPECT_EQ(p.p_modify.picture_name(), "modify4.gif");
    EXPECT_EQ(p.iw_syntax, p.dw_1.sql_select());
    ui::close(*main);
    // No view right: the box once, after the page has opened; nothing to read.
    ui.expect_message("对不起，你没有权限查看!!!");
    auto& none = open_page("H1H4");
    ui::yield();
    EXPECT_EQ(none.iw_syntax, "");
    EXPECT_EQ(none.ddlb_1.total_items(), 4);
    ui.click(none.cb_query);
    EXPECT_EQ(none.dw_1.row_count(), 0);
}

TEST_P(page, the_query_bar_finds_requests_by_its_conditions) {
    exec("UPDATE kc_tssp SET riqi = '20260301' WHERE mxbh = ?", {coat});
    exec("UPDATE kc_tssp SET riqi = '20260315' WHERE mxbh = ?", {jeans});
    exec("UPDATE kc_tssp SET riqi = '20260401' WHERE mxbh = ?", {scarf});
    const std::string odd = "00000101000009";
    exec(
        "INSERT INTO kc_tssp (mxbh, ckdm, sphh, name, riqi) VALUES (?, '001', ' Q''\"; 9', '帽', '20260331')",
        {odd});
    const texts all = sorted({coat, jeans, scarf, odd});
    struct row {
        const char* store;
        const char* sphh;
        const char* start;
        const char* end;
        texts expected;
    };
    const row rows[] = {
        {"", "", "", "", all},
        {"全部", "", "", "", all},
        {"001", "", "", "", sorted({coat, jeans, odd})},
        {"", "A1", "", "", {coat}},
        {"", "   ", "", "", all},           // blanks only: no condition
        {"", " Q", "", "", {odd}},          // searched with its blank
        {"", "Q'\"; 9", "", "", {odd}},     // quote, double quote and semicolon as letters
        {"", "_2%", "", "", {jeans}},       // typed wildcards keep their meaning
        {"", "", "20260315", "", {jeans}},  // the start alone: that day
        {"", "", "", "20260315", all},      // the end alone: no date condition
        {"", "", "20260301", "20260331", sorted({coat, jeans, odd})},
        {"", "", "20260401", "20260301", {}},
        {"", "", "2026-03-01", "", {}},  // another form compared as typed
        {"002", "C", "20260301", "20260401", {scarf}},
    };
    auto& p = open_page("H3");
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.store) + "/" + r.sphh + "/" + r.start + "/" + r.end);
        if (*r.store)
            ui.select_item(p.ddlb_1, r.store);
        else
            p.ddlb_1.set_text("");
        for (auto [sle, text] :
             {std::pair{&p.sle_3, r.sphh}, std::pair{&p.sle_1, r.start}, std::pair{&p.sle_2, r.end}}) {
            sle->set_text("");
            if (*text) ui.type(*sle, text, true);
        }
        ui.click(p.cb_query);
        EXPECT_EQ(listed(p), r.expected);
        EXPECT_EQ(p.dw_1.sql_select(), p.iw_syntax);
    }
    // The calendar fills the box of the last button pressed and stays open
    // through a search until a day is picked.
    ui.click(p.pb_1);
    ui.click(p.pb_2);
    ui.click(p.cb_query);
    EXPECT_TRUE(p.ole_1.visible());
    ui.click_calendar(p.ole_1, rt::date(2026, 3, 9));
    EXPECT_EQ(p.sle_2.text(), "20260309");
    EXPECT_EQ(p.sle_1.text(), "20260301");
    EXPECT_FALSE(p.ole_1.visible());
}

TEST_P(page, pictures_menus_keys_and_the_double_click_follow_the_rights) {
    struct row {
        const char* module;
        const char* status;
        bool add, modify, remove;
    };
    for (const row& r : {row{"H3", "店长", false, false, false}, row{"H3+H3-", "店长", true, false, true},
                         row{"H3*", "店长", false, true, false}, row{"", "超级用户", true, true, true},
                         row{"h3+h3*h3-", "店长", false, false, false}}) {
        SCOPED_TRACE(std::string(r.module) + "/" + r.status);
        if (std::string(r.module) == "h3+h3*h3-") ui.expect_message("对不起，你没有权限查看!!!");
        auto& p = open_page(r.module, r.status);
        ui::yield();
        ui.click(p.cb_query);
        if (p.dw_1.row_count() > 0) {
            ui.click_cell(p.dw_1, 2, "sphh");
            EXPECT_EQ(p.p_modify.picture_name(), r.modify ? "modify1.gif" : "modify4.gif");
            EXPECT_EQ(p.p_delete.picture_name(), r.remove ? "delete1.gif" : "delete4.gif");
            ui.expect_popup("");
            ui.right_click_cell(p.dw_1, 2, "sphh");
            const auto& menu = ui.popups().back();
            EXPECT_EQ(menu.entry("m_add")->enabled, r.add);
            EXPECT_EQ(menu.entry("m_copy")->enabled, r.add);
            EXPECT_EQ(menu.entry("m_modify")->enabled, r.modify);
            EXPECT_EQ(menu.entry("m_replace")->enabled, r.modify);
            EXPECT_EQ(menu.entry("m_delete")->enabled, r.remove);
            EXPECT_TRUE(menu.entry("m_see")->enabled);
        }
        EXPECT_EQ(p.p_add.enabled(), r.add);
        // Keys, the events themselves and the double click test the right.
        const bool rows = p.dw_1.row_count() > 0;
        texts raised;
        for (const char* e : {"ue_changeprice", "ue_replace", "ue_filter", "ue_goto", "ue_print"})
            p.on(e, [&raised, e] { raised.push_back(e); });
        std::string opened;
        ui.on_modal("w_tssp_add", [&](ui::window& w) {
            opened += gs_parm + " ";
            ui.click(*w.find_control("cb_cancel"));
        });
        p.dw_1.set_focus();
        for (char letter : {'A', 'C', 'M', 'O', 'F', 'H', 'G', 'P'})
            ui.press_key(ui::key::letter(letter), ui::keyflag::control);
        const std::string by_rights = std::string(r.add ? "add " : "") + (r.add && rows ? "copy " : "") +
                                      (r.modify && rows ? "modify " : "");
        EXPECT_EQ(opened, by_rights);
        const texts keys = r.modify
                               ? texts{"ue_changeprice", "ue_filter", "ue_replace", "ue_goto", "ue_print"}
                               : texts{"ue_filter", "ue_goto", "ue_print"};
        EXPECT_EQ(raised, keys);
        opened.clear();
        for (const char* e : {"ue_add", "ue_copy", "ue_modify", "ue_see"}) p.trigger_event(e);
        EXPECT_EQ(opened, by_rights + (rows ? "see " : ""));
        opened.clear();
        ui.double_click_cell(p.dw_1, 0, "sphh");
        if (rows) ui.double_click_cell(p.dw_1, 1, "sphh");
        EXPECT_EQ(opened, rows ? (r.modify ? "modify " : "see ") : "");
        if (r.remove && rows) ui.expect_message("确定删除选定的行及相关的数据吗???").answer(2);
        p.trigger_event("ue_delete");
        ui::close(*main);
    }
}

TEST_P(page, the_selected_requests_are_deleted_in_one_go) {
    auto& p = open_page("H3-");
    ui.click(p.cb_query);
    // Ctrl with Delete deletes nothing; No changes nothing.
    ui.click_cell(p.dw_1, 1, "sphh");
    ui.hold_key(ui::key::control);
    ui.press_key(ui::key::del);
    ui.release_key(ui::key::control);
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(2);
    ui.press_key(ui::key::del);
    EXPECT_EQ(count("kc_tssp"), 3);
    delete_requests(p, {coat, scarf});
    EXPECT_EQ(listed(p), texts{jeans});
    EXPECT_EQ(sorted({query("SELECT mxbh FROM kc_tssp").string_or("")}), texts{jeans});
    EXPECT_EQ(p.dw_1.deleted_count(), 0);
}

TEST_P(page, a_refused_delete_is_rolled_back_and_the_list_read_again) {
    auto& p = open_page("H3-");
    ui.select_item(p.ddlb_1, "001");
    ui.click(p.cb_query);
    const std::string before = requests();
    make_trigger("refuse_tssp", "BEFORE DELETE", "kc_tssp");
    delete_requests(p, {coat}, "特殊商品数据更新失败!!!");
    EXPECT_EQ(requests(), before);
    EXPECT_EQ(listed(p), sorted({coat, jeans}));  // the last search, nothing pending
    EXPECT_EQ(p.dw_1.deleted_count(), 0);
    drop_trigger("refuse_tssp", "kc_tssp");
    delete_requests(p, {jeans});
    EXPECT_EQ(count("kc_tssp"), 2);  // only what was asked for the second time
    EXPECT_EQ(stored(coat, "sphh"), "A1001");
}

INSTANTIATE_TEST_SUITE_P(engines, page, engines, dbtest::engine_name);

}  // namespace
}  // namespace special
