// The gift item page as a user finds it: opened from the menu with an empty
// list, the add picture greyed for everyone, the query bar's boxes filled; the
// view right; the query bar (bound values, typed wildcards, each query from
// the saved SELECT, the opener's condition dropped); pictures, edit menu and
// keys under their rights; the entry window and the lookup opened from it;
// the delete of exactly the selected items, a failed one rolled back and the
// list read again; the layout.
#include <gtest/gtest.h>

#include "modules/giftdesk/items/uo_giftdesk_brow.hpp"
#include "runtime/ui/keys.hpp"
#include "tests/giftdesk/gift_site.hpp"
#include "tests/support/main_menu.hpp"

namespace gift {
namespace {

// Opens the gift item page from the main menu and works it as a user would. open_page first sets
// the globals that carry the user's rights and status, then opens the page; search fills the query
// bar and presses its button, and listed reads a column of the result. In the rights string H1
// lets the user view, H1+ add, H1* modify and H1- delete. The main window is kept in a member, so
// that a test can close it before opening the page under other rights.
class page : public site {
  protected:
    uo_giftdesk_brow& open_page(const std::string& module, const std::string& status = "店长") {
        // Set before the menu opens the page, because the view right is tested while the page
        // opens.
        gs_module = module;
        gs_userstatus = status;
        auto* p = dynamic_cast<uo_giftdesk_brow*>(main_menu::open_from_menu(ui, main, "赠品资料"));
        EXPECT_NE(p, nullptr);
        return *p;
    }
    texts listed(uo_giftdesk_brow& p, const char* column = "spbh") {
        return store_site::column(p.dw_1, column);
    }
    // The texts are set directly, not chosen from the lists, so a test can also give an empty
    // store or a text that no list offers.
    void search(uo_giftdesk_brow& p, const std::string& store, const std::string& sphh,
                const std::string& name) {
        // As the boxes stand when the clerk presses the button.
        p.ddlb_1.set_text(store);
        p.ddlb_2.set_text(sphh);
        p.ddlb_3.set_text(name);
        ui.click(p.cb_query);
    }
    w_tavro_main* main = nullptr;
};

TEST_P(page, opens_empty_with_its_boxes_filled_and_add_greyed_for_everyone) {
    // The status alone is enough: the rights string is empty and the page still opens without a
    // refusal.
    auto& p = open_page("", "超级用户");
    EXPECT_EQ(p.dw_1.row_count(), 0);
    EXPECT_TRUE(p.dw_1.read_only());
    EXPECT_EQ(p.dw_1.dataobject(), "dw_giftdesk_brow");
    // iw_syntax keeps the SELECT as the object brings it; the queries start from this copy.
    EXPECT_EQ(p.iw_syntax, p.dw_1.sql_select());
    // Modify and delete are grey here because the list is empty; add stays grey with rows as well.
    for (const ui::picture* pic : {&p.p_add, &p.p_modify, &p.p_delete}) EXPECT_FALSE(pic->enabled());
    EXPECT_EQ(p.p_add.picture_name(), "add4.gif");
    EXPECT_EQ(p.ddlb_1.text(), "全部");
    texts stores, numbers;
    for (int i = 1; i <= p.ddlb_1.total_items(); ++i) stores.push_back(p.ddlb_1.item_text(i));
    for (int i = 1; i <= p.ddlb_2.total_items(); ++i) numbers.push_back(p.ddlb_2.item_text(i));
    // The entry 全部 is put ahead of the stores and is also the one selected at the start.
    EXPECT_EQ(stores, (texts{"全部", "000", "001", "002"}));
    EXPECT_EQ(numbers, (texts{"Z1001", "Z1002", "Z2001", "Z3001"}));
    EXPECT_EQ(p.ddlb_3.total_items(), 4);
    EXPECT_TRUE(p.ddlb_2.allow_edit());
    EXPECT_FALSE(p.ddlb_1.allow_edit());
}

TEST_P(page, without_the_view_right_it_says_so_and_reads_nothing) {
    // Scripted before the page opens, since the refusal comes up during the opening. G3+ gives a
    // right, but not to this page.
    ui.expect_message("对不起，你没有权限查看!!!").icon(ui::icon::information);
    auto& p = open_page("G3+");
    // Lets events still waiting run, so that the checks see the page in its final state.
    ui::yield();
    // With no transaction on the list and no saved SELECT, the query button below has nothing to
    // read with. The store box is filled all the same.
    EXPECT_EQ(p.dw_1.transaction(), nullptr);
    EXPECT_EQ(p.iw_syntax, "");
    EXPECT_EQ(p.ddlb_1.total_items(), 4);
    ui.click(p.cb_query);
    EXPECT_EQ(p.dw_1.row_count(), 0);
}

TEST_P(page, the_query_bar_finds_by_store_goods_number_and_name_values_bound) {
    auto& p = open_page("H1");
    struct row {
        const char* store;
        const char* sphh;
        const char* name;
        texts found;
    };
    // 全部 and an empty store both mean any store, and boxes holding only blanks set no condition.
    // 全部 has no such meaning in the goods number box, where it is searched for like other text and
    // finds nothing. "Z_00%1" finds Z1001, Z2001 and Z3001 but not Z1002, which has no 1 after its
    // zeros. Quotes and dashes are part of the text sought.
    const row rows[] = {
        {"全部", "", "", {cup_001, bag_001, socks_001, cup_002, "00000201000002"}},
        {"", "  ", " ", {cup_001, bag_001, socks_001, cup_002, "00000201000002"}},
        {"001", "Z1", "", {cup_001, bag_001}},
        {"002", "", "保温", {cup_002}},
        {"全部", "z100", "", {cup_001, bag_001, cup_002}},                        // any case
        {"全部", "Z_00%1", "", {cup_001, socks_001, cup_002, "00000201000002"}},  // typed wildcards
        {"全部", "全部", "", {}},
        {"全部", "Z1' OR '1'='1", "", {}},
        {"全部", "", "杯' --", {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.store) + "/" + r.sphh + "/" + r.name);
        search(p, r.store, r.sphh, r.name);
        EXPECT_EQ(listed(p), r.found);
        // The SELECT is back to the saved one after the query. If conditions stayed on it, the
        // search for 002 right after the one for 001 would find nothing.
        EXPECT_EQ(p.dw_1.sql_select(), p.iw_syntax);
    }
    // After a query that found nothing the toolbar has nothing to act on.
    EXPECT_FALSE(p.p_delete.enabled());
}

TEST_P(page, the_openers_condition_is_not_part_of_the_saved_select) {
    gs_module = "H1";
    ui::open("w_tavro_main");
    main = ui::find_window<w_tavro_main>();
    ASSERT_NE(main, nullptr);
    // Opened by hand instead of from the menu, so that the test can pass a condition of its own to
    // of_initialize.
    auto* p = dynamic_cast<uo_giftdesk_brow*>(ui::open_user_object(*main, "uo_giftdesk_brow"));
    ASSERT_NE(p, nullptr);
    p->call_function("of_resize");
    p->call_function("of_initialize", {value("dw_giftdesk_brow"), value("ckdm = '002'")});
    // The opener's condition holds for this first retrieve, which gives the two items of store
    // 002.
    EXPECT_EQ(p->dw_1.retrieve(), 2);
    ui.click(p->cb_query);
    // All five items: the query starts from the saved SELECT, which never took in the opener's
    // condition.
    EXPECT_EQ(p->dw_1.row_count(), 5);
}

TEST_P(page, pictures_menu_and_keys_follow_the_rights) {
    struct row {
        const char* module;
        bool add, modify, remove;
    };
    for (const row& r : {row{"H1", false, false, false}, row{"H1+H1-", true, false, true},
                         row{"H1+H1*H1-", true, true, true}}) {
        SCOPED_TRACE(r.module);
        auto& p = open_page(r.module);
        ui.click(p.cb_query);
        // Modify and delete need a current row, so a query and a click come before the pictures
        // are checked.
        ui.click_cell(p.dw_1, 2, "barcode");
        EXPECT_FALSE(p.p_add.enabled());
        EXPECT_EQ(p.p_modify.enabled(), r.modify);
        EXPECT_EQ(p.p_delete.picture_name(), r.remove ? "delete1.gif" : "delete4.gif");
        ui.expect_popup("");
        ui.right_click_cell(p.dw_1, 2, "barcode");
        const auto& menu = ui.popups().back();
        // Add is grey in the menu under all three sets of rights, while copy follows the add
        // right.
        EXPECT_FALSE(menu.entry("m_add")->enabled);
        EXPECT_EQ(menu.entry("m_copy")->enabled, r.add);
        EXPECT_EQ(menu.entry("m_modify")->enabled, r.modify);
        EXPECT_EQ(menu.entry("m_replace")->enabled, r.modify);
        EXPECT_EQ(menu.entry("m_delete")->enabled, r.remove);
        EXPECT_TRUE(menu.entry("m_see")->enabled);
        // The shortcut keys, each under its right; the events test it again.
        texts raised;
        // These events are only recorded here. The name is captured by value because the loop
        // variable changes with each turn.
        for (const char* e : {"ue_changeprice", "ue_replace", "ue_filter", "ue_goto", "ue_print"})
            p.on(e, [&raised, e] { raised.push_back(e); });
        std::string opened;
        // Notes the mode in which the entry window was opened, then cancels it so that the next
        // key can be tried.
        ui.on_modal("w_giftdesk_add", [&](ui::window& w) {
            opened += gs_parm + " ";
            ui.click(*w.find_control("cb_cancel"));
        });
        ui.hold_key(ui::key::control);
        for (char letter : {'A', 'C', 'M', 'O', 'F', 'H', 'G', 'P'}) {
            ui.hold_key(ui::key::letter(letter));
            // The event is raised by hand while the keys are held down, since it reads the state
            // of the keyboard.
            p.trigger_event("ue_key");
            ui.release_key(ui::key::letter(letter));
        }
        ui.release_key(ui::key::control);
        // The same actions without their keys: the rights must stop them here too.
        for (const char* e : {"ue_add", "ue_copy", "ue_modify"}) p.trigger_event(e);
        // Keys and events each contribute once, so full rights give "add copy modify add copy
        // modify ".
        const std::string expected = std::string(r.add ? "add copy " : "") + (r.modify ? "modify " : "") +
                                     (r.add ? "add copy " : "") + (r.modify ? "modify " : "");
        EXPECT_EQ(opened, expected);
        // In the order of the letters: O changes prices, F filters, H replaces, G goes to a row, P
        // prints. O and H need the modify right, so H1 alone leaves F, G and P.
        texts keys = r.modify ? texts{"ue_changeprice", "ue_filter", "ue_replace", "ue_goto", "ue_print"}
                              : texts{"ue_filter", "ue_goto", "ue_print"};
        EXPECT_EQ(raised, keys);
        // The question is expected only with the delete right; without it Del has to pass
        // silently. The answer 2 declines, so the items are still there for the next turn.
        if (r.remove) ui.expect_message("确定删除选定的行及相关的数据吗???").answer(2);
        ui.press_key(ui::key::del);
        // The next turn opens a new main window and page under its own rights.
        ui::close(*main);
    }
    // An empty list greys everything but add's own.
    auto& p = open_page("", "超级用户");
    ui.expect_popup("");
    // Row 0 is no row. The super user has the rights, so what greys the entries here is the empty
    // list.
    ui.right_click_cell(p.dw_1, 0, "barcode");
    for (const char* item : {"m_add", "m_copy", "m_modify", "m_delete", "m_see", "m_replace"})
        EXPECT_FALSE(ui.popups().back().entry(item)->enabled) << item;
    ui.expect_popup("");
    ui.click(p.p_files);
    for (const char* hidden : {"m_import", "m_output", "m_drsp", "m_dcsp"})
        EXPECT_FALSE(ui.popups().back().entry(hidden)->visible) << hidden;
}

TEST_P(page, a_double_click_on_a_row_looks_its_stock_up) {
    auto& p = open_page("H1");
    ui.click(p.cb_query);
    std::string mode;
    ui.on_modal("w_giftdesk_query", [&](ui::window& w) {
        mode = ui::message().string_parm;
        ui::close(w);
    });
    // A double click outside the rows opens nothing, so the mode stays empty.
    ui.double_click_cell(p.dw_1, 0, "barcode");
    EXPECT_EQ(mode, "");
    ui.double_click_cell(p.dw_1, 3, "name");
    EXPECT_EQ(mode, "query");
    // The mode is left in gs_parm as well as handed over as the window's parameter.
    EXPECT_EQ(gs_parm, "query");
}

TEST_P(page, deletes_exactly_the_selected_items) {
    auto& p = open_page("H1-");
    ui.click(p.cb_query);
    ui.click_cell(p.dw_1, 1, "barcode");
    // Control adds rows to the selection: 1, 3 and 4 are marked, which leaves the second and the
    // fifth item.
    ui.hold_key(ui::key::control);
    ui.click_cell(p.dw_1, 3, "barcode");
    ui.click_cell(p.dw_1, 4, "barcode");
    ui.release_key(ui::key::control);
    // The filter lets everything through and changes no row; it is set only to show that the
    // delete removes it.
    p.dw_1.set_filter([](const rt::dw::row_view&) { return true; });
    ui.expect_message("确定删除选定的行及相关的数据吗???").icon(ui::icon::question).answer(1);
    ui.click(p.p_delete);
    EXPECT_EQ(listed(p), (texts{bag_001, "00000201000002"}));
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_zpxx").long_or(0), 2);
    EXPECT_FALSE(p.dw_1.has_filter());
    // A current row but nothing selected: asked, nothing goes.
    p.dw_1.select_row(0, false);
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(1);
    p.trigger_event("ue_delete");
    EXPECT_EQ(count("kc_zpxx"), 2);
}

TEST_P(page, a_failed_delete_is_rolled_back_and_the_list_read_again) {
    auto& p = open_page("H1-");
    // Narrowed to three rows, so that the list read again after the failure can be told from the
    // full list of five.
    search(p, "001", "", "");
    ASSERT_EQ(p.dw_1.row_count(), 3);
    // The database itself refuses the delete, so the failure comes after the user has confirmed.
    trigger("keep_items", "BEFORE DELETE", "kc_zpxx", "RAISE");
    ui.click_cell(p.dw_1, 2, "barcode");
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(1);
    ui.expect_message("赠品数据更新失败!!!");
    ui.press_key(ui::key::del);
    EXPECT_EQ(count("kc_zpxx"), 5);
    EXPECT_EQ(p.dw_1.row_count(), 3);  // the last query's rows, nothing pending
    // The refused row must not wait in the delete buffer, or the next delete would send it along.
    EXPECT_EQ(p.dw_1.deleted_count(), 0);
    // The list read again holds its table on PostgreSQL until the unit of
    // work ends, as the next delete's COMMIT ends it; the trigger goes first.
    sqlca.rollback();
    drop("keep_items", "kc_zpxx");
    ui.click_cell(p.dw_1, 1, "barcode");
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(1);
    ui.press_key(ui::key::del);
    // One item fewer, and the bag refused earlier is still there: the second delete took only its
    // own row.
    EXPECT_EQ(count("kc_zpxx"), 4);
    EXPECT_EQ(item(bag_001, "barcode"), "ZP0002");
}

TEST_P(page, lays_out_for_its_size) {
    auto& p = open_page("H1");
    // The list keeps 10 units free in width (900 - 890) and 344 in height (800 - 456), while the
    // bar and the rules take the full 900.
    p.set_size(900, 800);
    p.call_function("of_resize");
    EXPECT_EQ(p.dw_1.width(), 890);
    EXPECT_EQ(p.dw_1.height(), 456);
    EXPECT_EQ(p.dw_bar.width(), 900);
    EXPECT_EQ(p.uo_5.width(), 900);
    // Widening the rule's object is not enough; the line drawn inside it has to end at the new
    // width too.
    for (const uo_hline* rule : {&p.uo_1, &p.uo_2, &p.uo_5}) EXPECT_EQ(rule->ln_2.end_x(), 900);
}

INSTANTIATE_TEST_SUITE_P(engines, page, engines, dbtest::engine_name);

}  // namespace
}  // namespace gift
