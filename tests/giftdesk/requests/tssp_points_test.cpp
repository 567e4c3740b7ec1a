// The points-exchange page: it only lists (pictures greyed for everybody, no
// record item in the edit menu, the same list whatever the opener names); its
// search as one table of cases (store, day or range, a part of the name as
// typed, the points as a whole number, quotes as letters); the Delete key
// under "H1-", and a delete the database refuses rolled back with the list
// read again.
#include <gtest/gtest.h>

#include "modules/giftdesk/requests/uo_member_jfdh.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/ui/keys.hpp"
#include "tests/giftdesk/requests/tssp_site.hpp"
#include "tests/support/main_menu.hpp"

namespace special {
namespace {

class points : public site {
  protected:
    uo_member_jfdh& open_page(const std::string& module, const std::string& status = "店长") {
        gs_module = module;
        gs_userstatus = status;
        auto* p = dynamic_cast<uo_member_jfdh*>(main_menu::open_from_menu(ui, main, "积分兑换"));
        EXPECT_NE(p, nullptr);
        return *p;
    }
    static texts listed(uo_member_jfdh& p) { return sorted(store_site::column(p.dw_1, "mxbh")); }
    std::string exchanges() { return snapshot({"SELECT * FROM hy_jfdh ORDER BY mxbh"}); }
    w_tavro_main* main = nullptr;
};

TEST_P(points, only_lists_whoever_opens_it) {
    for (const char* status : {"店长", "超级用户"}) {
        SCOPED_TRACE(status);
        auto& p = open_page("H1H1+H1*H1-", status);
        EXPECT_EQ(p.dw_1.row_count(), 0);
        EXPECT_EQ(p.dw_1.dataobject(), "dw_jfdh_brow");
        EXPECT_TRUE(p.dw_1.read_only());
        EXPECT_EQ(p.ddlb_1.text(), "全部");
        EXPECT_EQ(p.ddlb_1.total_items(), 4);
        ui.click(p.cb_query);
        EXPECT_EQ(p.dw_1.row_count(), 3);
        ui.click_cell(p.dw_1, 1, "name");
        for (ui::picture* pic : {&p.p_add, &p.p_modify, &p.p_delete}) EXPECT_FALSE(pic->enabled());
        EXPECT_EQ(p.p_add.picture_name(), "add4.gif");
        ui.expect_popup("");
        ui.right_click_cell(p.dw_1, 1, "name");
        for (const char* item : {"m_add", "m_copy", "m_modify", "m_delete", "m_replace", "m_see"})
            EXPECT_FALSE(ui.popups().back().entry(item)->visible) << item;
        ui::close(*main);
    }
    // Another object named by the opener: the list keeps its own.
    auto& p = open_page("H1");
    p.of_initialize("dw_tssp_brow", "");
    EXPECT_EQ(p.dw_1.dataobject(), "dw_jfdh_brow");
}

TEST_P(points, the_search_finds_exchanges_by_its_conditions) {
    exec("UPDATE hy_jfdh SET riqi = '20260301' WHERE mxbh = ?", {chen_points});
    exec("UPDATE hy_jfdh SET riqi = '20260315' WHERE mxbh = ?", {liu_points});
    exec("UPDATE hy_jfdh SET riqi = '20260401' WHERE mxbh = ?", {zhou_points});
    const std::string odd = "00000101000009";
    exec(
        "INSERT INTO hy_jfdh (mxbh, ckdm, name, jfen, riqi) VALUES (?, '001', ' O''\"; 帽', 200, '20260331')",
        {odd});
    const texts all = sorted({chen_points, liu_points, zhou_points, odd});
    struct row {
        const char *store, *start, *end, *name, *points;
        texts expected;
    };
    const row rows[] = {
        {"全部", "", "", "", "", all},
        {"001", "", "", "", "", sorted({chen_points, liu_points, odd})},
        {"全部", "20260315", "", "", "", {liu_points}},
        {"全部", "", "20260315", "", "", all},
        {"全部", "20260301", "20260331", "", "", sorted({chen_points, liu_points, odd})},
        {"全部", "20260401", "20260301", "", "", {}},
        {"全部", " ", "", "", "", {}},  // a blank date is searched as typed
        {"全部", "", "", "刘", "", {liu_points}},
        {"全部", "", "", " ", "", {odd}},  // a blank name: names with a blank
        {"全部", "", "", "O'\"; ", "", {odd}},
        {"全部", "", "", "%", "", all},
        {"全部", "", "", "", "200", sorted({chen_points, odd})},
        {"全部", "", "", "", "150", {}},  // 150.50 is never a whole number
        {"002", "20260401", "", "周", "", {zhou_points}},
    };
    auto& p = open_page("H1");
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.store) + "/" + r.start + "/" + r.end + "/" + r.name + "/" + r.points);
        ui.select_item(p.ddlb_1, r.store);
        for (auto [box, text] : {std::pair<ui::control*, const char*>{&p.sle_1, r.start},
                                 {&p.sle_2, r.end},
                                 {&p.sle_3, r.name},
                                 {&p.em_1, r.points}}) {
            box->set_text("");
            if (*text) ui.type(*box, text, true);
        }
        ui.click(p.cb_query);
        EXPECT_EQ(listed(p), r.expected);
        EXPECT_EQ(p.dw_1.sql_select(), p.iw_syntax);
    }
    // The points box takes digits only.
    p.em_1.set_text("");
    ui.type(p.em_1, "1x2", true);
    EXPECT_EQ(p.em_1.text(), "12");
    // The calendar fills the box of the last button pressed.
    ui.click(p.pb_1);
    ui.click(p.pb_2);
    ui.click_calendar(p.ole_1, rt::date(2026, 3, 9));
    EXPECT_EQ(p.sle_2.text(), "20260309");
    EXPECT_FALSE(p.ole_1.visible());
}

TEST_P(points, the_delete_key_deletes_the_selected_exchanges) {
    for (const char* module : {"H1", "H1+H1*"}) {
        auto& p = open_page(module);
        ui.click(p.cb_query);
        ui.click_cell(p.dw_1, 1, "name");
        ui.press_key(ui::key::del);
        ui::close(*main);
    }
    EXPECT_EQ(count("hy_jfdh"), 3);
    auto& p = open_page("H1-");
    ui.select_item(p.ddlb_1, "001");
    ui.click(p.cb_query);
    const std::string before = exchanges();
    make_trigger("refuse_jfdh", "BEFORE DELETE", "hy_jfdh");
    ui.click_cell(p.dw_1, 1, "name");
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(1);
    ui.expect_message("赠品数据更新失败!!!").icon(ui::icon::information);
    ui.press_key(ui::key::del);
    EXPECT_EQ(exchanges(), before);
    EXPECT_EQ(listed(p), sorted({chen_points, liu_points}));  // the last search, nothing pending
    EXPECT_EQ(p.dw_1.deleted_count(), 0);
    drop_trigger("refuse_jfdh", "hy_jfdh");
    ui.click_cell(p.dw_1, 1, "name");
    ui.hold_key(ui::key::control);
    ui.click_cell(p.dw_1, 2, "name");
    ui.release_key(ui::key::control);
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(1);
    ui.press_key(ui::key::del);
    EXPECT_EQ(count("hy_jfdh"), 1);
    EXPECT_EQ(p.dw_1.row_count(), 0);
}

INSTANTIATE_TEST_SUITE_P(engines, points, engines, dbtest::engine_name);

}  // namespace
}  // namespace special
