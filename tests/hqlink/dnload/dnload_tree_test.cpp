// The send-down wizard's first two pages: the tree of the 21 groups with the
// send-down items under them, ticks recorded only from an item's box and
// saved only by a delivered build, the pages back and forth, and the finance
// option kept in tavrel.ini.
#include <gtest/gtest.h>

#include "modules/base/signin/db_settings.hpp"
#include "modules/hqlink/dnload/dw/objects.hpp"
#include "runtime/core/ini.hpp"
#include "runtime/ui/keys.hpp"
#include "tests/hqlink/dnload/dnload_site.hpp"

namespace hqlink_test {
namespace {

// Drives the wizard's window through its first two pages and closes it without a build, so
// whatever reaches the settings file got there from clicks alone. A tick is read in three places:
// the state picture of the tree item, the sfxz column of the window's dw_1 list, and sys_menu
// through ticked(). open_dnload has to run first, because it sets sfxz to 0 throughout sys_menu,
// the starting point the cases compare with.
class dnload_tree : public dnload_site {
  protected:
    void SetUp() override { open_dnload(); }
    std::string finance_setting() {
        return rt::profile_string(base::settings_file(gs_path), "option", "DownFinance", "<missing>");
    }
    // Gives the tick as the window's own list holds it, saved or not. Rows count from 1, so a find
    // without a hit ends in -1, as does a null sfxz; neither can pass for an unticked 0.
    static long sfxz_in_list(w_dnload_data& w, const std::string& item) {
        const long row =
            w.dw_1.find([&](const rt::dw::row_view& r) { return r.get("itemname").string_or("") == item; }, 1,
                        w.dw_1.row_count());
        return row > 0 ? w.dw_1.get_item(row, "sfxz").long_or(-1) : -1;
    }
};

TEST_P(dnload_tree, shows_every_group_with_its_send_down_items_in_order) {
    // One row that belongs in the tree and three that each miss by one condition: a group outside
    // the fixed list, show at F, sfxf at 0. All four have sfxz 1, so only the first may appear,
    // with its box ticked.
    exec(
        "INSERT INTO sys_menu (bh, groupname, itemname, show, sfxf, sfxz, tablename) VALUES "
        "(5, '库存调拔', '最先', 'T', 1, 1, 'kc_cku'), (6, '别的组', '不在树里', 'T', 1, 1, 'kc_cku'), "
        "(7, '库存调拔', '隐藏', 'F', 1, 1, 'kc_cku'), (8, '库存调拔', '不下发', 'T', 0, 1, 'kc_cku')");
    EXPECT_TRUE(run<w_dnload_data>("w_dnload_data", [&](w_dnload_data& w) {
        ui.click(w.cb_next);
        texts groups, items;
        for (long g : w.tv_1.child_items(0)) {
            rt::ui::tree_view_item n;
            w.tv_1.get_item(g, n);
            groups.push_back(n.label);
        }
        EXPECT_EQ(groups, hqlink::dw::menu_types());
        const long group = node(w, "库存调拔");
        for (long i : w.tv_1.child_items(group)) {
            rt::ui::tree_view_item n;
            w.tv_1.get_item(i, n);
            // Picture 2 is a ticked box, picture 1 an empty one.
            items.push_back(n.label + (n.state_picture_index == 2 ? "+" : ""));
        }
        EXPECT_EQ(items, (texts{"最先+", "调出单据", "调入单据"}));
        EXPECT_TRUE(w.tv_1.child_items(node(w, "维修管理")).empty());
        // The first group stands open and selected.
        rt::ui::tree_view_item first;
        w.tv_1.get_item(w.tv_1.child_items(0).front(), first);
        EXPECT_TRUE(first.expanded);
        EXPECT_TRUE(first.selected);
    }));
}

TEST_P(dnload_tree, records_a_tick_only_from_an_items_box_and_saves_it_only_with_a_file) {
    EXPECT_TRUE(run<w_dnload_data>("w_dnload_data", [&](w_dnload_data& w) {
        ui.click(w.cb_next);
        const long group = node(w, "库存调拔"), item = node(w, "库存调拔", "调出单据");
        // A group: opened or closed and selected, its box never changes a row.
        rt::ui::tree_view_item n;
        w.tv_1.get_item(group, n);
        // The click toggles the group, so its state is kept beforehand instead of assuming that it
        // starts closed.
        const bool was_open = n.expanded;
        ui.click_tree_item(w.tv_1, group, true);
        w.tv_1.get_item(group, n);
        EXPECT_NE(n.expanded, was_open);
        EXPECT_EQ(n.state_picture_index, 1);
        EXPECT_TRUE(n.selected);
        // An item's label records nothing; its box does, both ways.
        ui.click_tree_item(w.tv_1, item, false);
        EXPECT_EQ(sfxz_in_list(w, "调出单据"), 0);
        ui.click_tree_item(w.tv_1, item, true);
        EXPECT_EQ(sfxz_in_list(w, "调出单据"), 1);
        ui.click_tree_item(w.tv_1, item, true);
        EXPECT_EQ(sfxz_in_list(w, "调出单据"), 0);
        // The box has now gone 0, 1, 0, 1: a tick is left standing, so that closing with Escape
        // has something to discard.
        ui.click_tree_item(w.tv_1, item, true);
        // Back keeps the tree as it was; Next shows it again.
        ui.click(w.cb_prior);
        EXPECT_EQ(w.st_3.text(), "选择下发数据方式。");
        EXPECT_TRUE(w.rb_1.visible());
        EXPECT_FALSE(w.tv_1.visible());
        EXPECT_FALSE(w.cb_prior.enabled());
        ui.click(w.cb_next);
        // The handle taken before going back must still name the same item, its tick included.
        w.tv_1.get_item(item, n);
        EXPECT_EQ(n.state_picture_index, 2);
        ui.press_key(ui::key::escape);
        EXPECT_FALSE(w.is_open());
    }));
    EXPECT_EQ(ticked("调出单据"), 0);
}

TEST_P(dnload_tree, opens_on_the_delivery_choice_and_enter_there_goes_on_as_next) {
    EXPECT_TRUE(run<w_dnload_data>("w_dnload_data", [&](w_dnload_data& w) {
        EXPECT_TRUE(w.rb_1.has_focus());
        ui.press_key(ui::key::tab);
        EXPECT_TRUE(w.rb_2.has_focus());
        ui.press_key(ui::key::tab);
        EXPECT_TRUE(w.cb_next.has_focus());  // 上一步 is off on the first page
        // Tab left the focus on Next, where Enter would prove nothing about the radio button.
        ui.focus(w.rb_1);
        ui.press_key(ui::key::enter);
        EXPECT_TRUE(w.tv_1.visible());
        EXPECT_FALSE(w.rb_1.visible());
        EXPECT_TRUE(w.cb_prior.enabled());
        ui.press_key(ui::key::escape);
        EXPECT_FALSE(w.is_open());
    }));
}

TEST_P(dnload_tree, keeps_the_finance_option_in_the_settings_file_at_each_click) {
    EXPECT_EQ(finance_setting(), "<missing>");
    EXPECT_TRUE(run<w_dnload_data>("w_dnload_data", [&](w_dnload_data& w) {
        EXPECT_TRUE(w.cbx_1.checked());
        ui.click(w.cb_next);
        ui.click(w.cbx_1);
        EXPECT_EQ(finance_setting(), "0");
        // Cancel does not take the setting back: the next window opens with the box clear.
        ui.click(w.cb_cancel);
    }));
    EXPECT_TRUE(run<w_dnload_data>("w_dnload_data", [&](w_dnload_data& w) {
        EXPECT_FALSE(w.cbx_1.checked());
        ui.click(w.cb_next);
        ui.click(w.cbx_1);
        EXPECT_EQ(finance_setting(), "1");
    }));
    // A value that is neither 0 nor 1 leaves the box clear, whereas a missing entry ticks it.
    ASSERT_EQ(rt::set_profile_string(base::settings_file(gs_path), "option", "DownFinance", "yes"), 1);
    EXPECT_TRUE(
        run<w_dnload_data>("w_dnload_data", [&](w_dnload_data& w) { EXPECT_FALSE(w.cbx_1.checked()); }));
}

INSTANTIATE_TEST_SUITE_P(engines, dnload_tree, testing::Values(backend::sqlite), dbtest::engine_name);

}  // namespace
}  // namespace hqlink_test
