// The arrival page as a clerk works it: opened from the menu (empty until a
// query) or with an opener's condition, its rights, keys and menus, its
// layout and splitters, the query bar with its type-ahead and calendar, the
// size captions of its panes, and an order changed from it.
#include "modules/order/entry/w_order_add.hpp"
#include "modules/order/entry/w_order_spmx.hpp"
#include "tests/order/arrival/arrival_fixture.hpp"

namespace order_arrival {
namespace {

// The tests share a small set of goods lines and a recorder of what the page raises. The recorder
// is a member that lives through the whole test, so a test that loops over cases clears it before
// each one.
class arrival_page_test : public arrival_fixture {
  protected:
    // Store 001 has three of the four lines, and L1 and L3 share goods number A1 so that lists of
    // distinct numbers can be told from lists of lines. The barcode of L4 ends in a quote, which
    // must survive wherever the page puts a barcode into a condition. line() gives each its own
    // order, "D" plus the line number.
    void lines() {
        line("L1", "001", value("G1"), "20240110", value("B1"), "A1", 1, value("20240201"));
        line("L2", "002", value("G1"), "20240112", value("B2"), "B2", 1, value("20240205"));
        line("L3", "001", value("G2"), "20240115", value("B3"), "A1", 1, value("20240210"));
        line("L4", "001", value("G2"), "20240120", value("B4'"), "A3", 1, value("20240220"));
    }
    // The page events that the keys and menus raise, recorded in order.
    strings raised;
    // Modify and see are not in the event list because they show through the order window instead:
    // its handler notes the mode and the order number, such as "see DL3", and cancels at once so
    // that no order changes.
    void record_events(uo_order_ydwdmx& page) {
        for (const char* e :
             {"ue_filter", "ue_goto", "ue_print", "ue_add", "ue_copy", "ue_delete", "ue_replace"})
            page.on(e, [this, e] { raised.push_back(e); });
        ui.on_modal("w_order_add", [this](ui::window& w) {
            auto& add = dynamic_cast<w_order_add&>(w);
            raised.push_back(add.iw_stat + " " + add.iw_ddbh);
            ui.click(add.pb_cancel);
        });
    }
    // Gives the captions of the visible size columns in slot order, so a comparison checks which
    // columns show and what they are called at the same time. A slot's caption is the header named
    // after it with "_t".
    static strings visible_sizes(const rt::dw::datastore& g) {
        strings out;
        for (int n = 1; n <= 20; ++n)
            if (g.definition().column(base::slot(n))->visible)
                out.push_back(g.header_text(base::slot(n) + "_t"));
        return out;
    }
};

TEST_P(arrival_page_test, opens_from_the_menu_empty_with_its_frame) {
    lines();
    gs_userstatus = "超级用户";
    // Four lines are stored, so the empty list below comes from opening without a condition and
    // not from an empty table.
    auto& page = arrival();
    EXPECT_EQ(page.dw_1.dataobject(), "dw_order_spxx");
    EXPECT_EQ(page.dw_1.row_count(), 0);
    EXPECT_TRUE(page.dw_1.read_only());
    // Add and delete are greyed for the super user too; modify without a row.
    for (auto [p, name] : {std::pair{&page.p_add, "add4.gif"},
                           {&page.p_delete, "delete4.gif"},
                           {&page.p_modify, "modify4.gif"}}) {
        EXPECT_EQ(p->picture_name(), name);
        EXPECT_FALSE(p->enabled());
    }
    strings stores;
    for (int i = 1; i <= page.ddlb_1.total_items(); ++i) stores.push_back(page.ddlb_1.item_text(i));
    // The expected stores are read from the database in the order dw_cku_list gives them, so the
    // drop-down must keep that order after its leading "全部" entry.
    rt::dw::datastore cku("dw_cku_list");
    cku.set_transaction(sqlca);
    cku.retrieve();
    strings expected = {"全部"};
    for (long r = 1; r <= cku.row_count(); ++r) expected.push_back(cku.get_item(r, "ckdm").string_or(""));
    EXPECT_EQ(stores, expected);
    EXPECT_EQ(page.ddlb_1.text(), "全部");
    EXPECT_EQ(page.uo_6.st_1.text(), "采购尺码明细");
    EXPECT_EQ(page.uo_7.st_1.text(), "已到货尺码明细");
    EXPECT_EQ(page.uo_8.st_1.text(), "未到货尺码明细");
    EXPECT_EQ(page.dw2, &page.uo_6.dw_1);
    EXPECT_EQ(page.dw3->dataobject(), "dw_stock_sprk_size");
    EXPECT_EQ(page.dw4->dataobject(), "dw_order_cmmx");
    for (auto* g : {page.dw2, page.dw3, page.dw4}) EXPECT_TRUE(g->read_only());
    EXPECT_FALSE(page.lb_1.visible());
    EXPECT_FALSE(page.ole_1.visible());
    // The first query lists every line, the first current with its panes.
    run_arrival_query(page, {"", "", "", "", "", ""});
    // With every field blank and "全部" as the store, no condition narrows the list. The first line
    // becomes current by itself, and that is what turns the modify picture on.
    EXPECT_EQ(page.dw_1.row_count(), 4);
    EXPECT_EQ(page.dw_1.get_row(), 1);
    EXPECT_EQ(page.p_modify.picture_name(), "modify1.gif");
}

TEST_P(arrival_page_test, without_the_view_right_one_message_and_nothing_listed) {
    lines();
    // G3 does not include this page's module code C1, so the view right is missing. One expected
    // message covers both the opening and the later query.
    gs_module = "G3";
    ui.expect_message("对不起，你没有权限查看!!!").title(gs_inc + "软件");
    auto& page = arrival("(barcode = 'B1')");
    ui::yield();
    EXPECT_EQ(page.dw_1.row_count(), 0);
    // The refusal concerns the lines alone: the store list is still filled, so the query bar can
    // be worked, yet a query lists nothing either.
    EXPECT_GT(page.ddlb_1.total_items(), 1);
    run_arrival_query(page, {"", "", "", "", "", ""});
    EXPECT_EQ(page.dw_1.row_count(), 0);
    EXPECT_EQ(page.dw2->row_count(), 0);
}

TEST_P(arrival_page_test, rights_decide_modify_or_see_and_the_right_click_menu) {
    lines();
    struct row {
        const char* status;
        const char* module;
        long rate;
        bool modify, filter;
    };
    // As the rows show, C1 lets a user see, also behind another code as in "G2+C1", and "C1*" lets
    // him modify as well. Filtering depends on gl_rate instead: 100 allows it and 95 does not. The
    // super user has both, even with no module code and a rate of 0.
    for (const row& r : {row{"超级用户", "", 0, true, true}, row{"店长", "C1", 100, false, true},
                         row{"店长", "C1*", 95, true, false}, row{"店长", "G2+C1", 95, false, false}}) {
        SCOPED_TRACE(std::string(r.status) + "/" + r.module + "/" + std::to_string(r.rate));
        gs_userstatus = r.status;
        gs_module = r.module;
        gl_rate = r.rate;
        raised.clear();
        auto& page = arrival("(ckdm = '001')");
        record_events(page);
        ASSERT_EQ(page.dw_1.row_count(), 3);
        EXPECT_EQ(page.p_modify.picture_name(), r.modify ? "modify1.gif" : "modify4.gif");
        EXPECT_EQ(page.p_modify.enabled(), r.modify);
        ui.double_click_cell(page.dw_1, 0, "spbh");  // the header: nothing
        ui.click_cell(page.dw_1, row_of(page.dw_1, "spbh", "L3"), "spbh");
        ui.double_click_cell(page.dw_1, row_of(page.dw_1, "spbh", "L3"), "spbh");
        page.trigger_event("ue_modify");  // a modify without the right does nothing
        // Without the right the double click gives "see DL3" and the event adds nothing; with it
        // both open the order, so "modify DL3" stands twice. An entry for the header's double
        // click would break either list.
        strings expected = {std::string(r.modify ? "modify" : "see") + " DL3"};
        if (r.modify) expected.push_back("modify DL3");
        EXPECT_EQ(raised, expected);

        ui.expect_popup("");
        ui.right_click_cell(page.dw_1, 1, "spbh");
        // Popups of earlier cases may still be in the list, so the last one is taken as the menu
        // just opened.
        const auto& menu = ui.popups().back();
        for (const char* hidden : {"m_add", "m_copy", "m_-0", "m_delete", "m_replace", "m_query"})
            EXPECT_FALSE(menu.entry(hidden)->visible) << hidden;
        // The two rights show differently: filter disappears from the menu when not allowed, while
        // for modify the test looks at whether the entry is enabled.
        EXPECT_EQ(menu.entry("m_filter")->visible, r.filter);
        EXPECT_EQ(menu.entry("m_modify")->enabled, r.modify);
        EXPECT_TRUE(menu.entry("m_see")->visible && menu.entry("m_see")->enabled);
    }
}

TEST_P(arrival_page_test, keys_filter_by_gl_rate_go_to_and_print_and_nothing_else) {
    lines();
    struct row {
        const char* status;
        long rate;
        bool filter;
    };
    // Going to a line hangs on the same rate as filtering, so at 95 a shop manager is left with
    // printing alone, while the super user keeps all three at that rate.
    for (const row& r : {row{"店长", 100, true}, row{"店长", 95, false}, row{"超级用户", 95, true}}) {
        SCOPED_TRACE(std::string(r.status) + std::to_string(r.rate));
        gs_userstatus = r.status;
        gs_module = "C1+C1*C1-";
        gl_rate = r.rate;
        raised.clear();
        auto& page = arrival("(ckdm = '001')");
        record_events(page);
        ui.click_cell(page.dw_1, 1, "spbh");
        ui.hold_key(ui::key::control);
        ui.press_key(ui::key::letter('F'), ui::keyflag::control);
        for (char k : {'A', 'C', 'M', 'H'}) ui.press_key(ui::key::letter(k), ui::keyflag::control);
        // F stays down while G is pressed, and that one press raises both ue_filter and ue_goto,
        // since the page looks at which keys are held. This is the second ue_filter in the
        // expected list. F is released before P so that printing is tried alone.
        ui.hold_key(ui::key::letter('F'));
        ui.press_key(ui::key::letter('G'), ui::keyflag::control);  // Ctrl, F and G held together
        ui.release_key(ui::key::letter('F'));
        ui.press_key(ui::key::letter('P'), ui::keyflag::control);
        ui.release_key(ui::key::control);
        ui.press_key(ui::key::del);
        strings expected =
            r.filter ? strings{"ue_filter", "ue_filter", "ue_goto", "ue_print"} : strings{"ue_print"};
        EXPECT_EQ(raised, expected);
    }
}

TEST_P(arrival_page_test, layout_shares_the_height_in_four_bands_and_splitters_keep_the_grids) {
    auto& page = arrival();
    // Below the grid's top at 448 there remain 3244 - 448 = 2796. Three splitters of 28 take 84,
    // and the other 2712 give four bands of 678. So the list ends at 1126, the first panel starts
    // at 1154, and the last runs from 2566 to 3244.
    page.place(page.x(), page.y(), 3411, 3244);
    page.of_resize();
    EXPECT_EQ(page.dw_1.y(), 448);
    EXPECT_EQ(page.dw_1.height(), 678);
    EXPECT_EQ(page.st_hs1.y(), 1126);
    EXPECT_EQ(page.uo_6.y(), 1154);
    EXPECT_EQ(page.uo_6.height(), 678);
    EXPECT_EQ(page.uo_6.dw_1.height(), 602);
    EXPECT_EQ(page.st_hs2.y(), 1832);
    EXPECT_EQ(page.uo_7.y(), 1860);
    EXPECT_EQ(page.st_hs3.y(), 2538);
    EXPECT_EQ(page.uo_8.y(), 2566);
    // The last panel ends at the page's bottom edge, not past it.
    EXPECT_EQ(page.uo_8.y() + page.uo_8.height(), 3244);
    EXPECT_EQ(page.uo_8.width(), 3411);
    EXPECT_EQ(page.st_hs2.width(), 3401);
    // Dragging the middle bar down: the upper panel grows, the lower one
    // shrinks, and each grid fills its panel less 76.
    page.st_hs2.mousemove(0, 212, true);
    EXPECT_GT(page.uo_6.height(), 678);
    EXPECT_LT(page.uo_7.height(), 678);
    for (uo_order_mx* p : {&page.uo_6, &page.uo_7})
        EXPECT_EQ(p->dw_1.height(), p->height() - 76) << p->name();
    // A page lower than the query bar: bands of no height, never negative.
    page.place(page.x(), page.y(), 3411, 400);
    // The same sum gives 400 - 448 - 84 = -132 to share out, so the bands must stop at 0. The grid
    // inside a panel must stop there too, as its height is the panel's less 76.
    page.of_resize();
    for (ui::control* c : {static_cast<ui::control*>(&page.dw_1), static_cast<ui::control*>(&page.uo_6),
                           static_cast<ui::control*>(&page.uo_7.dw_1)})
        EXPECT_EQ(c->height(), 0) << c->name();
}

TEST_P(arrival_page_test, query_bar_conditions_type_ahead_and_calendar) {
    lines();
    line("L5", "001", value("G1"), "20240110", value("B5"), "x%_'1", 1, value("20240301"));
    line("L6", "001", value("G1"), "20240110", value("B6"), "XA_11", 1, value("20240301"));
    auto& page = arrival();
    struct query {
        strings fields;
        strings found;
    };
    // The fields are store, goods number, order dates from and to, then expected dates from and
    // to. A goods number matches anywhere, so "A" also finds XA_11. A start date alone means that
    // very day: 20240112 finds L2 and not the later L3 and L4. With both ends given, the bounds
    // themselves count, as L1 and L2 show.
    const query queries[] = {
        {{"", "", "", "", "", ""}, {"L1", "L2", "L3", "L4", "L5", "L6"}},
        {{"002", "", "", "", "", ""}, {"L2"}},
        {{"", "A", "", "", "", ""}, {"L1", "L3", "L4", "L6"}},
        {{"", "", "", "20240112", "", ""}, {"L1", "L2", "L3", "L4", "L5", "L6"}},  // an end date alone: none
        {{"", "", "20240112", "", "", ""}, {"L2"}},
        {{"", "", "20240110", "20240115", "20240201", "20240205"}, {"L1", "L2"}},
        {{"001", "A", "20240101", "20240131", "", ""}, {"L1", "L3", "L4", "L6"}},
        // Typed "%" and "_" keep their pattern meaning; a quote is itself.
        {{"", "_'", "", "", "", ""}, {"L5"}},
        {{"", "A_1", "", "", "", ""}, {"L6"}},
    };
    for (const query& q : queries) {
        std::string trace;
        for (const std::string& f : q.fields) trace += f + "|";
        SCOPED_TRACE(trace);
        run_arrival_query(page, q.fields);
        EXPECT_EQ(sorted(page.dw_1, "spbh"), q.found);
        // All queries run on one page, so a condition left in the list's select would narrow the
        // next query too.
        EXPECT_EQ(page.dw_1.sql_select(), page.iw_syntax1);
    }
    // The goods numbers of the listed lines that begin with what is typed,
    // each once.
    run_arrival_query(page, {"", "", "", "", "", ""});
    ui.type(page.sle_5, "a", true);
    EXPECT_TRUE(page.lb_1.visible());
    // Unlike the query, the type-ahead matches from the beginning and ignores case: "a" finds A1
    // and A3 but not XA_11. A1 comes once although L1 and L3 both have it, which also makes five
    // entries out of six lines below.
    EXPECT_EQ(page.lb_1.items().all(), (strings{"A1", "A3"}));
    ui.type(page.sle_5, " ", true);  // nothing left without the blanks: every one
    EXPECT_EQ(page.lb_1.total_items(), 5);
    ui.type(page.sle_5, "A", true);
    ui.select_item(page.lb_1, "A3");
    EXPECT_EQ(page.sle_5.text(), "A3");
    EXPECT_FALSE(page.lb_1.visible());
    // The calendar fills the field of the picker pressed.
    ui.click(page.pb_3);
    EXPECT_TRUE(page.ole_1.visible());
    ui.click_calendar(page.ole_1, rt::date{2024, 2, 3});
    EXPECT_EQ(page.sle_3.text(), "20240203");
    EXPECT_EQ(page.sle_1.text(), "");
    EXPECT_FALSE(page.ole_1.visible());
    // A click on the list closes the calendar and the type-ahead.
    ui.click(page.pb_1);
    ui.type(page.sle_5, "A", true);
    ui.click_cell(page.dw_1, 1, "spbh");
    EXPECT_FALSE(page.ole_1.visible());
    EXPECT_FALSE(page.lb_1.visible());
}

TEST_P(arrival_page_test, panes_are_captioned_with_the_leading_run_of_size_names) {
    line("L1", "001", value("G1"), "20240110", value("B1"));
    ordered("G1", "001", "20240110", "B1", "白", {1});
    // Replaces the size names of the barcode for one case. The old record goes first because the
    // cases share a database, and an empty list leaves no record at all, which is a case of its
    // own. A null in the list is stored as null.
    auto names = [&](const std::vector<value>& slots) {
        exec("DELETE FROM kc_spxx WHERE ckdm = '001' AND barcode = 'B1'");
        if (slots.empty()) return;
        exec("INSERT INTO kc_spxx (code, ckdm, barcode) VALUES ('SZB1', '001', 'B1')");
        for (std::size_t n = 0; n < slots.size(); ++n)
            exec("UPDATE kc_spxx SET " + base::slot(int(n + 1)) + " = ? WHERE code = 'SZB1'", {slots[n]});
    };
    struct row {
        std::vector<value> slots;
        strings shown;
    };
    strings twenty;
    std::vector<value> twenty_names;
    for (int n = 1; n <= 20; ++n) {
        twenty.push_back("S" + std::to_string(n));
        twenty_names.emplace_back("S" + std::to_string(n));
    }
    // The captions stop at the first empty or null name, so XL after a gap is not shown. Twenty
    // names fill every slot with no gap to stop at, and without a record no size column shows.
    const row rows[] = {
        {{value("S"), value("M"), value("L"), value(""), value("XL")}, {"S", "M", "L"}},
        {twenty_names, twenty},
        {{value("S"), value("M"), nullptr, value("XL")}, {"S", "M"}},
        {{}, {}},
    };
    for (const row& r : rows) {
        names(r.slots);
        auto& page = arrival("(barcode = 'B1')");
        for (auto* g : {page.dw2, page.dw3, page.dw4}) {
            EXPECT_EQ(visible_sizes(*g), r.shown) << g->dataobject();
            // The total column does not depend on the names and stays visible even when no size
            // does.
            EXPECT_TRUE(g->definition().computed_field("heji")->visible);
        }
    }
}

// The road: an order changed from its line, saved, and the panes follow.
TEST_P(arrival_page_test, an_order_changed_from_the_page_refreshes_list_and_panes) {
    // The order is written out here because ordered() sets no line number, while this size row
    // must belong to line L1 and order D1.
    exec(
        "INSERT INTO dd_dingdan (ddbh, ckdm, cjdm, ddmc, riqi, amount, jsr, czy, yqdhr) VALUES "
        "('D1', '001', 'G001', '订单', '20240110', 3, '张三', '张三', '20240201')");
    exec(
        "INSERT INTO dd_spxx (spbh, ckdm, cjdm, riqi, sphh, barcode, name, amount, yqdhr, ddbh) VALUES "
        "('L1', '001', 'G001', '20240110', 'TX1001', '6901001', '纯棉T恤', 3, '20240201', 'D1')");
    exec(
        "INSERT INTO dd_spmx (mxbh, ddbh, spbh, cjdm, ckdm, sphh, barcode, name, color, xh01, xh02, yqdhr, "
        "riqi) "
        "VALUES ('M1', 'D1', 'L1', 'G001', '001', 'TX1001', '6901001', '纯棉T恤', '白色', 1, 2, '20240201', "
        "'20240110')");
    stocked("G001", "20240112", "6901001", "白色", {1});
    gs_module = "C1*";
    auto& page = arrival("(barcode = '6901001')");
    ASSERT_EQ(page.dw_1.row_count(), 1);
    // Ordered 1 + 2 = 3, less the 1 stocked after the order date, leaves 2.
    EXPECT_EQ(total(*page.dw4), 2);
    bool saved = false;
    // Both handlers must be set before the double click, as the order window and the size dialog
    // inside it open and close during that call.
    ui.on_modal("w_order_spmx", [&](ui::window& w) {
        auto& d = dynamic_cast<w_order_spmx&>(w);
        // The 0 leaves the first size as it was: the pane shows 1 and 5 afterwards.
        store_site::type_sizes(ui, d.dw_2, {{"白色", {0, 5}}});
        ui.click(d.pb_ok);
    });
    ui.on_modal("w_order_add", [&](ui::window& w) {
        auto& add = dynamic_cast<w_order_add&>(w);
        EXPECT_EQ(add.iw_stat, "modify");
        ui.click_cell(add.dw_2, 1, "sphh");
        ui.click(add.cb_modify);  // the line's sizes in the size dialog: white M becomes 5
        ui.click(add.pb_ok);
        saved = !add.is_open();
        // An order window that refused to save would stay open, so it is cancelled here and the
        // test fails on saved instead.
        if (add.is_open()) ui.click(add.pb_cancel);
    });
    ui.double_click_cell(page.dw_1, 1, "spbh");
    ASSERT_TRUE(saved);
    EXPECT_EQ(page.dw_1.row_count(), 1);
    // No query is run again here, so the page itself must have read the list and panes anew after
    // the save: 1 + 5 ordered less 1 stocked gives 5.
    EXPECT_EQ(slots(*page.dw2, "白色", 2), (strings{"1", "5"}));
    EXPECT_EQ(total(*page.dw4), 5);
}

TAVREL_BOTH_ENGINES(arrival_page_test);

}  // namespace
}  // namespace order_arrival
