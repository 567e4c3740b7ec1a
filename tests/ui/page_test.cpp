// A browse page opened by class name into the main window: its functions
// called by name, the rights message posted during initialisation, shortcut
// keys read from the keyboard state, and its pop-up menus.
#include "tests/ui/samples.hpp"

namespace samples {
namespace {

// The ui_test constructor has already made the user "超级用户", so a page opened through open_page()
// starts with every right and two rows. Tests that need fewer rights lower the globals after the
// call, which leaves those rows in the list.
class page_test : public ui_test {
  protected:
    uo_sample_brow& open_page() {
        ui::open("w_sample_main");
        main = ui::find_window<w_sample_main>();
        main->open_page("uo_sample_brow");
        return dynamic_cast<uo_sample_brow&>(*main->page);
    }
    w_sample_main* main = nullptr;
};

// With "A1+" in gs_module before the page opens, right("") fails, so of_initialize posts
// ue_message and adds no rows.
TEST_F(page_test, the_refusal_message_shows_after_the_openers_script) {
    gs_userstatus = "一般用户";
    gs_module = "A1+";
    ui.expect_message("对不起，你没有权限查看!!!").title("岚川软件").icon(ui::icon::information);
    // The opener's script is one event: open the page, size it, initialise it.
    main = nullptr;
    ui::open("w_sample_main");
    auto* w = ui::find_window<w_sample_main>();
    // Running open_page inside an event matters: the posted ue_message has to wait until this
    // whole script is done.
    w->on("ue_open_page", [w] { w->open_page("uo_sample_brow"); });
    w->trigger_event("ue_open_page");
    auto& t = trace();
    // Gives an entry's position in the trace. An entry that is absent gets t.size(), so the check
    // fails when the left-hand one was never recorded.
    auto at = [&](const std::string& s) { return std::find(t.begin(), t.end(), s) - t.begin(); };
    EXPECT_LT(at("page opened"), at("page.ue_message"));
    EXPECT_LT(at("of_initialize end"), at("page.ue_message"));
    auto& page = dynamic_cast<uo_sample_brow&>(*w->page);
    EXPECT_EQ(page.dw_1.total_items(), 0);
    EXPECT_TRUE(page.dw_1.has_focus());
    EXPECT_EQ(page.class_name(), "uo_sample_brow");
    EXPECT_EQ(page.y(), 100);
}

// The resize reaches the page through w_sample_main::resize, which takes 100 off the height (1764
// gives 1664) and then calls of_resize.
TEST_F(page_test, of_resize_lays_the_page_out_for_its_size) {
    auto& page = open_page();
    ui.resize_window(*main, 3411, 1764);
    EXPECT_EQ(page.width(), 3411);
    EXPECT_EQ(page.dw_1.width(), 3401);
    EXPECT_EQ(page.dw_1.height(), 1225);  // (1664 - 0 - 30) * 3 / 4 = 1225.5, cut
}

TEST_F(page_test, ctrl_shortcuts_read_the_keys_held_now) {
    auto& page = open_page();
    // "G3+" grants adding but not deleting, which is why the last key press below records ue_key
    // and no ue_delete.
    gs_userstatus = "";
    gs_module = "G3+";
    ui.on_modal("w_sample_entry", [&](ui::window& w) {
        // open_with_parm passed the list's address, and the entry window's open kept it in iw_dw.
        EXPECT_EQ(dynamic_cast<w_sample_entry&>(w).iw_dw, &page.dw_1);
        ui.click(dynamic_cast<w_sample_entry&>(w).cb_cancel);
    });
    trace().clear();
    // Ctrl with A and F held: the add runs first, then the filter.
    ui.hold_key(ui::key::control);
    // F is held before A is pressed, so the single key event for A finds both letters down.
    ui.hold_key(ui::key::letter('F'));
    ui.press_key(ui::key::letter('A'), ui::keyflag::control);
    ui.release_key(ui::key::letter('F'));
    // Ctrl+Delete does nothing; Delete alone needs the "-" right.
    ui.press_key(ui::key::del, ui::keyflag::control);
    // With Control up, Delete reaches the other branch of ue_key, where the right is checked.
    ui.release_key(ui::key::control);
    ui.press_key(ui::key::del);
    // The window's key event follows the list's own.
    EXPECT_EQ(trace(), (std::vector<std::string>{"base.dw_1.key", "base.ue_key", "base.ue_add", "open add",
                                                 "sle_2.getfocus", "sle_2.losefocus", "closequery", "close",
                                                 "base.ue_filter", "page.ue_filter", "main.key 65",
                                                 "base.dw_1.key", "base.ue_key", "main.key 46",
                                                 "base.dw_1.key", "base.ue_key", "main.key 46"}));
    EXPECT_EQ(gs_parm, "add");
}

TEST_F(page_test, delete_asks_and_removes_the_current_row) {
    auto& page = open_page();
    ui.select_item(page.dw_1, 2);
    // Answer 2 is No: ue_delete returns before delete_item, and the row stays selected for the
    // second try.
    ui.expect_message("确定删除选定的行及相关的数据吗???").buttons(ui::button_set::yes_no).answer(2);
    ui.press_key(ui::key::del);
    EXPECT_EQ(page.dw_1.total_items(), 2);
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(1);
    ui.press_key(ui::key::del);
    EXPECT_EQ(page.dw_1.total_items(), 1);
}

TEST_F(page_test, double_click_on_a_row_opens_the_entry_window_to_see_it) {
    auto& page = open_page();
    std::string title;
    ui.on_modal("w_sample_entry", [&](ui::window& w) {
        title = w.title();
        ui.click(dynamic_cast<w_sample_entry&>(w).cb_yes);  // OK in "see" closes at once
    });
    ui.double_click(page.dw_1);  // no row selected: nothing
    EXPECT_EQ(title, "");
    // Row 1 passes both guards, row > 0 in the handler and the selected row that "see" needs.
    ui.select_item(page.dw_1, 1);
    ui.double_click(page.dw_1);
    EXPECT_EQ(title, "样例单据\"查看\"");
}

TEST_F(page_test, right_click_menu_is_built_afresh_and_its_choice_runs_after_the_script) {
    auto& page = open_page();
    gs_userstatus = "";
    gs_module = "G3+G3-";
    // An empty name chooses nothing, so the menu's state can be examined without running a
    // handler.
    ui.expect_popup("");
    ui.right_click(page.dw_1, 50, 60);
    ASSERT_EQ(ui.popups().size(), 1u);
    const auto& p = ui.popups()[0];
    EXPECT_EQ(p.item, "m_edit");
    // The menu is placed in the main window's coordinates, so the offsets of page and list are
    // added to the click.
    EXPECT_EQ(p.x, page.x() + page.dw_1.x() + 50);
    EXPECT_EQ(p.y, page.y() + page.dw_1.y() + 60);
    EXPECT_FALSE(p.entry("m_copy")->visible);
    EXPECT_FALSE(p.entry("m_modify")->visible);
    EXPECT_TRUE(p.entry("m_add")->enabled);
    EXPECT_TRUE(p.entry("m_delete")->enabled);
    // Replacing needs the "*" sign, which "G3+G3-" lacks.
    EXPECT_FALSE(p.entry("m_replace")->enabled);

    // An empty list: the items that need a row are off in the next menu.
    page.dw_1.reset();
    ui.on_modal("w_sample_entry",
                [&](ui::window& w) { ui.click(dynamic_cast<w_sample_entry&>(w).cb_cancel); });
    trace().clear();
    ui.expect_popup("m_add");
    ui.right_click(page.dw_1, 5, 5);
    // The "-" right is still there; the empty list alone turns this item off.
    EXPECT_FALSE(ui.popups()[1].entry("m_delete")->enabled);
    EXPECT_FALSE(ui.popups()[1].entry("m_see")->enabled);
    EXPECT_EQ(trace()[0], "base.dw_1.rbuttondown");
    EXPECT_EQ(trace()[1], "page.rbuttondown done");
    EXPECT_EQ(trace()[2], "base.ue_add");
}

TEST_F(page_test, file_menu_pops_up_under_its_picture_and_disabled_items_cannot_be_chosen) {
    auto& page = open_page();
    gs_userstatus = "";
    gs_module = "G3";
    page.p_files.place(3000, 20, 64, 64);
    std::vector<std::string> failures;
    // Replaces the fixture's handler, which would fail the test, because the refused choice is the
    // expected result here.
    ui.on_failure = [&](const std::string& m) { failures.push_back(m); };
    ui.expect_popup("m_import");
    ui.click(page.p_files);
    ASSERT_EQ(ui.popups().size(), 1u);
    EXPECT_EQ(ui.popups()[0].x, page.x() + 3000);
    // The picture's top (20), its height (64) and a gap of 16 put the menu 100 below the page's
    // top.
    EXPECT_EQ(ui.popups()[0].y, page.y() + 20 + 64 + 16);
    EXPECT_EQ(failures, std::vector<std::string>{"pop-up item m_import is hidden or disabled"});
    EXPECT_EQ(ui.popups()[0].chosen, "");
}

TEST_F(page_test, a_closed_page_leaves_its_holder) {
    auto& page = open_page();
    // The holder is fetched first, as the page is not to be used once it is closed.
    ui::object* holder = page.parent();
    EXPECT_EQ(ui::close_user_object(page), 1);
    EXPECT_EQ(holder->find_control("uo_sample_brow"), nullptr);
    // of_initialize had put the focus on dw_1, so closing the page must also clear it.
    EXPECT_EQ(ui::get_focus(), nullptr);
}

}  // namespace
}  // namespace samples
