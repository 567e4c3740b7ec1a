// The order page as the user finds it: opened from the menu with every order
// listed, its layout, the toolbar, keys, menus, double click and events under
// each user's rights, the lines pane following the current order, and the
// calendar of the query bar.
#include "runtime/core/clock.hpp"
#include "runtime/dw/registry.hpp"
#include "tests/order/browse/browse_fixture.hpp"

namespace order_browse {
namespace {

// The tests set gs_userstatus and gs_module before calling orders(), so that the page opens under
// those rights. A test that opens the page more than once closes main before the next opening.
class browse_page_test : public browse_fixture {};

TEST_P(browse_page_test, opens_with_every_order_and_the_lines_of_the_current_one) {
    gs_userstatus = "超级用户";
    auto& page = orders();
    EXPECT_EQ(page.dw_1.dataobject(), "dw_order_brow");
    EXPECT_EQ(page.dw_1.title(), "入  库  单  据");
    EXPECT_EQ(page.dw_2.dataobject(), "dw_order_spxx");
    EXPECT_EQ(page.dw_2.title(), "采 购 单 商 品 明 细");
    // The blank in "P4 " is part of the stored number and must survive into the list.
    EXPECT_EQ(sorted(page.dw_1, "ddbh"), (strings{"P1", "P2", "P3", "P4 "}));
    EXPECT_EQ(page.iw_syntax1, rt::dw::find_object("dw_order_brow")->select);
    EXPECT_EQ(page.iw_syntax2, rt::dw::find_object("dw_order_spxx")->select);
    EXPECT_TRUE(page.dw_1.read_only());
    EXPECT_TRUE(page.dw_2.read_only());
    EXPECT_TRUE(page.dw_1.has_focus());
    EXPECT_FALSE(page.ole_1.visible());
    EXPECT_EQ(page.ddlb_1.text(), "");
    EXPECT_TRUE(page.ddlb_1.sorted());
    strings items;
    for (int i = 1; i <= page.ddlb_1.total_items(); ++i) items.push_back(page.ddlb_1.item_text(i));
    EXPECT_EQ(items, (strings{"G001", "G002", "G003"}));
    const std::string first = page.dw_1.get_item(1, "ddbh").string_or("");
    // Which order comes first is not assumed. The lines carry the number without blanks, so it is
    // trimmed and repeated once per line: with P1 first and two lines, the expected list is P1,
    // P1.
    EXPECT_EQ(sorted(page.dw_2, "ddbh"), strings(page.dw_2.row_count(), rt::trim(first)));
    // The pane was filled for one order only, yet its SELECT must read as the object's own again.
    EXPECT_EQ(page.dw_2.sql_select(), page.iw_syntax2);
}

// The lists' columns as the user reads them: headers, places, dates shown
// as yyyy-mm-dd, the quantities' total; the two spare objects are there.
TEST_P(browse_page_test, the_lists_show_their_columns_under_their_headers) {
    auto& page = orders();
    const long p1 = row_of(page.dw_1, "ddbh", "P1");
    // Makes P1 current so that the pane holds its lines; the arrival date checked below in the
    // pane's first row depends on it.
    ui.click_cell(page.dw_1, p1, "ddbh");
    struct shown {
        const ui::datawindow_control& dw;
        strings columns;
        strings headers;
    };
    const shown lists[] = {
        {page.dw_1,
         {"ddbh", "ckdm", "cjdm", "ddmc", "riqi", "yqdhr", "amount", "jsr", "czy", "bz"},
         {"采购单号", "店  号", "供应商", "采购单名称", "采购日期", "预期到货日", "数量", "经 手 人",
          "操 作 员", "备注"}},
        {page.dw_2,
         {"ddbh", "ckdm", "cjdm", "sphh", "barcode", "name", "amount", "riqi", "yqdhr", "bz"},
         {"采购单号", "店号", "供应商", "货  号", "条形码", "商品名称", "数量", "采购日期", "预期到货日",
          "备注"}},
    };
    for (const shown& l : lists) {
        SCOPED_TRACE(l.dw.dataobject());
        strings columns, headers;
        // The indexes point into the definition's columns. Names and headers are gathered in the
        // order given and compared whole, so an extra, missing or moved column fails; a header is
        // the object named after its column plus "_t".
        for (int c : l.dw.visible_columns()) {
            columns.push_back(l.dw.definition().columns[c].name);
            headers.push_back(l.dw.header_text(l.dw.definition().columns[c].name + "_t"));
        }
        EXPECT_EQ(columns, l.columns);
        EXPECT_EQ(headers, l.headers);
    }
    EXPECT_EQ(page.dw_1.definition().column("ddmc")->box.x, 1074);
    EXPECT_EQ(page.dw_2.definition().column("bz")->box.width, 1198);
    EXPECT_EQ(page.dw_1.display_text(p1, page.dw_1.column_index("riqi")), "2024-01-05");
    EXPECT_EQ(page.dw_2.display_text(1, page.dw_2.column_index("yqdhr")), "2024-01-20");
    EXPECT_EQ(page.dw_1.definition().computed_field("compute_1")->summary_expr(page.dw_1), value(11));
    for (const char* spare : {"dw_dingdan_query", "dw_order_riqi"})
        EXPECT_NE(rt::dw::find_object(spare), nullptr);
}

TEST_P(browse_page_test, the_openers_condition_narrows_the_first_list_only) {
    auto& page = orders("cjdm = 'G001'");
    EXPECT_EQ(sorted(page.dw_1, "ddbh"), (strings{"P1", "P3"}));
    // The SELECT is kept without the opener's condition, which is why the query below can bring P2
    // back.
    EXPECT_EQ(page.iw_syntax1, rt::dw::find_object("dw_order_brow")->select);
    // P3 drops out here because it has no goods line, and the query lists only orders that own a
    // matching one.
    query_all(page);
    // "P4 " is stored with a blank and its line without: numbers match as stored.
    EXPECT_EQ(sorted(page.dw_1, "ddbh"), (strings{"P1", "P2"}));
    // The next page is opened afresh under another condition, so the first has to be closed
    // before.
    ui::close(*main);
    // A condition it does not understand lists nothing.
    auto& refused = orders("cjdm = 'G001'; DROP TABLE dd_dingdan");
    EXPECT_EQ(refused.dw_1.row_count(), 0);
    // An empty list alone would not show that the second statement was not carried out; the four
    // orders still in the table do.
    EXPECT_EQ(count("dd_dingdan"), 4);
}

TEST_P(browse_page_test, lays_itself_out_for_its_size) {
    auto& page = orders();
    struct row {
        int w, h;
        int list_h, bar_y, pane_y, pane_h;
    };
    // The list starts at 448, the bar follows directly and the pane 24 below the bar's top. At
    // height 1704 that is 448 + 919 = 1367, then 1391, and the pane ends at 1697, 7 short of the
    // page. The remaining 1225 are split about three to one, 919 and 306. At height 400 nothing
    // remains, so both heights are 0 and not negative.
    for (const row& r : {row{3411, 1704, 919, 1367, 1391, 306}, row{2000, 1000, 391, 839, 863, 130},
                         row{1000, 400, 0, 448, 472, 0}}) {
        SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h));
        // One page goes through all three sizes, so the layout must come from the present size and
        // not from the places left by the previous one.
        page.set_size(r.w, r.h);
        page.call_function("of_resize");
        for (const ui::control* c : std::vector<const ui::control*>{&page.uo_1, &page.uo_2, &page.uo_5})
            EXPECT_EQ(c->width(), r.w);
        for (const ui::control* c : std::vector<const ui::control*>{&page.dw_1, &page.dw_2, &page.st_hs})
            EXPECT_EQ(c->width(), r.w - 10);
        EXPECT_EQ(page.dw_1.y(), 448);
        EXPECT_EQ(page.dw_1.height(), r.list_h);
        EXPECT_EQ(page.st_hs.y(), r.bar_y);
        EXPECT_EQ(page.dw_2.y(), r.pane_y);
        EXPECT_EQ(page.dw_2.height(), r.pane_h);
        EXPECT_EQ(page.dw_bar.width(), r.w - 2);
        // The query bar and the calendar keep their places.
        EXPECT_EQ(page.cb_query.x(), 2176);
        EXPECT_EQ(page.ole_1.y(), 420);
        EXPECT_EQ(page.uo_5.x(), 5);
    }
}

// Each user's rights against the pictures, the keys, the double click, both
// menus and the events raised directly.
TEST_P(browse_page_test, rights_decide_pictures_keys_double_click_and_menus) {
    struct row {
        const char* status;
        const char* module;
        bool add, modify, del;
    };
    // After C1, "+" gives adding and copying, "*" modifying and replacing, "-" deleting; a bare C1
    // only views. In "G2+C1*" the plus belongs to G2 and must not give adding here. The first row
    // has every right through its status alone.
    const row rows[] = {
        {"超级用户", "", true, true, true},      {"店长", "C1", false, false, false},
        {"店长", "C1+", true, false, false},     {"店长", "C1*", false, true, false},
        {"店长", "C1-", false, false, true},     {"店长", "G2+C1*", false, true, false},
        {"店长", "C1+C1*C1-", true, true, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.status) + "/" + r.module);
        gs_userstatus = r.status;
        gs_module = r.module;
        // The entries are compared whole, so nothing from the previous row may remain.
        entries.clear();
        auto& page = orders();
        record_entries(page);
        int replaced = 0;
        page.extend("ue_replace", [&] { ++replaced; });
        ASSERT_EQ(page.dw_1.row_count(), 4);
        const long p1 = row_of(page.dw_1, "ddbh", "P1");
        ui.click_cell(page.dw_1, p1, "ddbh");
        EXPECT_EQ(page.p_add.picture_name(), r.add ? "add1.gif" : "add4.gif");
        EXPECT_EQ(page.p_add.enabled(), r.add);
        EXPECT_EQ(page.p_modify.picture_name(), r.modify ? "modify1.gif" : "modify4.gif");
        EXPECT_EQ(page.p_modify.enabled(), r.modify);
        EXPECT_EQ(page.p_delete.picture_name(), r.del ? "delete1.gif" : "delete4.gif");
        EXPECT_EQ(page.p_delete.enabled(), r.del);

        ui.hold_key(ui::key::control);
        // The letters are pressed in the order in which the openings are expected: add, copy,
        // modify. H shows only in the replaced count.
        for (char k : {'A', 'C', 'M', 'H'}) ui.press_key(ui::key::letter(k), ui::keyflag::control);
        ui.press_key(ui::key::del, ui::keyflag::control);  // Delete with Ctrl is nothing
        ui.release_key(ui::key::control);
        // The question is announced only for a user who may delete; for the others the key must
        // bring up no message. Answer 2 declines, so the orders survive for the checks that
        // follow.
        if (r.del) ui.expect_message("确定删除此单据及相关的所有数据吗???").answer(2);
        ui.press_key(ui::key::del);
        strings keyed;
        if (r.add) keyed = {"add", "copy"};
        if (r.modify) keyed.push_back("modify P1");
        EXPECT_EQ(entries, keyed);
        EXPECT_EQ(replaced, r.modify ? 1 : 0);

        entries.clear();
        ui.double_click_cell(page.dw_1, p1, "ddbh");
        ui.double_click_cell(page.dw_1, 0, "ddbh");
        // Two double clicks give one entry, since row 0 is the header. Without the modify right
        // the order opens for viewing instead.
        EXPECT_EQ(entries, strings{r.modify ? "modify P1" : "see P1"});

        ui.expect_popup("");
        ui.right_click_cell(page.dw_1, p1, "ddbh");
        // This must be read before p_files is clicked, because that click adds another popup and
        // back() then means the files menu.
        const auto& edit = ui.popups().back();
        // Only the first element names std::pair; the element type is deduced from it, and the
        // bare braces after it rely on that.
        for (auto [item, on] : {std::pair{"m_add", r.add},
                                {"m_copy", r.add},
                                {"m_modify", r.modify},
                                {"m_replace", r.modify},
                                {"m_delete", r.del},
                                {"m_see", true}}) {
            EXPECT_EQ(edit.entry(item)->enabled, on) << item;
            // A missing right greys an item but does not hide it.
            EXPECT_TRUE(edit.entry(item)->visible) << item;
        }
        ui.expect_popup("");
        ui.click(page.p_files);
        // Import follows the add right, while output needs no right beyond viewing as long as the
        // list has rows.
        EXPECT_EQ(ui.popups().back().entry("m_import")->enabled, r.add);
        EXPECT_TRUE(ui.popups().back().entry("m_output")->enabled);

        // Raised directly, as other pictures and menu items may raise them,
        // each event still asks for its right.
        entries.clear();
        // The earlier announcement was used up by the Delete key, so the event needs its own.
        if (r.del) ui.expect_message("确定删除此单据及相关的所有数据吗???").answer(2);
        for (const char* e : {"ue_add", "ue_copy", "ue_modify", "ue_see", "ue_delete"}) page.trigger_event(e);
        strings opened;
        if (r.add) opened = {"add", "copy"};
        if (r.modify) opened.push_back("modify P1");
        opened.push_back("see P1");
        EXPECT_EQ(entries, opened);
        // Both delete questions were declined, so all four orders must still be there.
        EXPECT_EQ(count("dd_dingdan"), 4);
        ui.verify();
        // Closing main lets the next row open a new page under its own rights.
        ui::close(*main);
    }
}

TEST_P(browse_page_test, without_the_view_right_the_page_says_so_once_and_lists_nothing) {
    // The first string holds rights of other modules only and the second none at all; both must
    // end the same way.
    for (const char* module : {"G2+G3", ""}) {
        SCOPED_TRACE(module);
        gs_module = module;
        ui.expect_message("对不起，你没有权限查看!!!").title("岚川软件").buttons(ui::button_set::ok);
        auto& page = orders();
        ui.verify();
        EXPECT_EQ(page.ddlb_1.total_items(), 3);
        EXPECT_TRUE(page.iw_syntax1.empty());
        // Without the right the list is left with no transaction and no kept SELECT, while the
        // supplier drop-down is still filled.
        EXPECT_EQ(page.dw_1.transaction(), nullptr);
        EXPECT_EQ(page.dw_1.row_count(), 0);
        EXPECT_EQ(page.p_add.picture_name(), "add4.gif");
        EXPECT_EQ(page.p_modify.picture_name(), "modify4.gif");
        ui.expect_popup("");
        ui.right_click_cell(page.dw_1, 0, "ddbh");
        for (const char* n : {"m_add", "m_copy", "m_modify", "m_delete", "m_see", "m_replace"})
            EXPECT_FALSE(ui.popups().back().entry(n)->enabled) << n;
        // The query bar finds nothing and says nothing.
        query_all(page);
        EXPECT_EQ(page.dw_1.row_count(), 0);
        EXPECT_EQ(page.dw_2.row_count(), 0);
        ui::close(*main);
    }
}

TEST_P(browse_page_test, an_empty_list_offers_only_adding) {
    gs_userstatus = "超级用户";
    // Orders, lines and size rows all go, so neither the list nor the pane has anything to show.
    for (const char* table : {"dd_dingdan", "dd_spxx", "dd_spmx"}) exec(std::string("DELETE FROM ") + table);
    auto& page = orders();
    record_entries(page);
    // The status grants every right, but modifying and deleting also need a current order, which
    // adding does not.
    EXPECT_EQ(page.p_modify.picture_name(), "modify4.gif");
    EXPECT_FALSE(page.p_delete.enabled());
    EXPECT_TRUE(page.p_add.enabled());
    ui.expect_popup("");
    ui.right_click_cell(page.dw_1, 0, "ddbh");
    EXPECT_TRUE(ui.popups().back().entry("m_add")->enabled);
    for (const char* n : {"m_copy", "m_modify", "m_delete", "m_see", "m_replace"})
        EXPECT_FALSE(ui.popups().back().entry(n)->enabled) << n;
    ui.expect_popup("");
    ui.click(page.p_files);
    EXPECT_FALSE(ui.popups().back().entry("m_output")->enabled);
    EXPECT_TRUE(ui.popups().back().entry("m_import")->enabled);
    // ue_add comes last and is the only one to leave an entry. ue_delete must stop before its
    // question, as no message is announced here.
    for (const char* e : {"ue_copy", "ue_modify", "ue_see", "ue_delete", "ue_add"}) page.trigger_event(e);
    EXPECT_EQ(entries, strings{"add"});
}

TEST_P(browse_page_test, the_lines_pane_follows_the_current_order) {
    auto& page = orders();
    // Each step also checks that the pane's SELECT is put back, so that no order's condition is
    // carried into the next.
    auto show = [&](const std::string& ddbh) {
        ui.click_cell(page.dw_1, row_of(page.dw_1, "ddbh", ddbh), "ddbh");
        EXPECT_EQ(page.dw_2.sql_select(), page.iw_syntax2);
        return sorted(page.dw_2, "spbh");
    };
    EXPECT_EQ(show("P1"), (strings{"L1", "L2"}));
    // Read while P1 is still current: the total covers only the two lines in the pane, not those
    // of every order.
    EXPECT_EQ(page.dw_2.definition().computed_field("compute_1")->summary_expr(page.dw_2), value(5));
    // A number stored with a blank finds its lines; an order without lines
    // empties the pane, whose rights stay as they were.
    EXPECT_EQ(show("P4 "), strings{"L4"});
    // P3 follows an order that has a line, so an empty result proves that L4 was cleared away.
    EXPECT_EQ(show("P3"), strings{});
    EXPECT_EQ(show("P2"), strings{"L3"});
    EXPECT_EQ(page.p_modify.picture_name(), "modify4.gif");
}

TEST_P(browse_page_test, four_pickers_share_one_calendar) {
    auto& page = orders();
    // Pins today's date for the rest of the test, so that the day on which the calendar opens is
    // known.
    rt::clock_override pinned(rt::datetime{rt::date{2024, 3, 9}, {}});
    // Pickers and fields are paired by position in these two arrays.
    ui::single_line_edit* fields[] = {&page.sle_1, &page.sle_2, &page.sle_3, &page.sle_4};
    ui::picture_button* pickers[] = {&page.pb_1, &page.pb_2, &page.pb_3, &page.pb_4};
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n + 1);
        // The old date shows that the calendar opens on the pinned day, not on the field's
        // content, and that the pick replaces the text.
        fields[n]->set_text("20200101");
        ui.click(*pickers[n]);
        EXPECT_TRUE(page.ole_1.visible());
        EXPECT_EQ(page.ole_1.value().yyyymmdd(), "20240309");
        // The number of the picker last clicked is kept as text, "1" to "4".
        EXPECT_EQ(page.is_obj, std::to_string(n + 1));
        // Each picker gets its own day, 1 to 4 February, so a date landing in the wrong field
        // would be noticed.
        ui.click_calendar(page.ole_1, rt::date{2024, 2, n + 1});
        EXPECT_FALSE(page.ole_1.visible());
        EXPECT_EQ(fields[n]->text(), "2024020" + std::to_string(n + 1));
    }
    // A second picker while the calendar is up takes it over.
    ui.click(page.pb_1);
    ui.click(page.pb_4);
    ui.click_calendar(page.ole_1, rt::date{2024, 5, 6});
    // The first field keeps the date from the loop, since the pick went to the picker clicked
    // last; the fourth changes from 20240204 to 20240506.
    EXPECT_EQ(page.sle_1.text(), "20240201");
    EXPECT_EQ(page.sle_4.text(), "20240506");
}

TAVREL_BOTH_ENGINES(browse_page_test);

}  // namespace
}  // namespace order_browse
