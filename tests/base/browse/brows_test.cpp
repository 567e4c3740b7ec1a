// The browse-page ancestor and its stand-ins as a page uses them: a small
// sample page on the stores table, opened from the main window's menu with
// an extra condition, its rights and toolbar pictures, the selection in its
// list, its pop-up menus, the sorting pane and the splitter.
#include <gtest/gtest.h>

#include "modules/base/browse/uo_brows.hpp"
#include "modules/base/browse/w_brows_column.hpp"
#include "modules/base/browse/w_brows_filter.hpp"
#include "modules/base/browse/w_brows_font.hpp"
#include "modules/base/browse/w_brows_goto.hpp"
#include "modules/base/browse/w_brows_graph.hpp"
#include "modules/base/browse/w_brows_size.hpp"
#include "modules/base/browse/w_brows_sort.hpp"
#include "modules/base/controls/uo_dwsort.hpp"
#include "modules/base/controls/uo_st_splitbar.hpp"
#include "modules/base/functions/gf_add_where.hpp"
#include "modules/base/functions/gf_showcolumn.hpp"
#include "modules/base/main/w_tavro_main.hpp"
#include "runtime/core/files.hpp"
#include "runtime/dw/registry.hpp"
#include "runtime/ui/keys.hpp"
#include "runtime/ui/registry.hpp"
#include "tests/base/site_fixture.hpp"

namespace {

namespace ui = rt::ui;

// The stores in a list, as a page's list object would show them.
rt::dw::dw_object dw_sample_cku() {
    rt::dw::dw_object d;
    d.name = "dw_sample_cku";
    d.select = "SELECT ckdm, ckmc, iszd FROM kc_cku";
    // Each db_name carries the table, as in kc_cku.ckdm, and gf_parse_where writes its conditions
    // in that form, whatever spelling the caller used.
    auto col = [](std::string name, rt::value_type t, bool key = false) {
        rt::dw::column_def c;
        c.name = name;
        c.db_name = "kc_cku." + name;
        c.type = t;
        c.key = key;
        return c;
    };
    d.columns = {col("ckdm", rt::value_type::string, true), col("ckmc", rt::value_type::string),
                 col("iszd", rt::value_type::long_)};
    // The headers are the names by which the tool windows offer these columns. iszd gets none
    // here, and the chart window shows it under its plain column name.
    d.columns[0].header = "店号";
    d.columns[1].header = "店名";
    d.update.table = "kc_cku";
    d.complete_layout();
    return d;
}

// The list is static and so outlives each test in the process. SetUp clears it; without that, the
// exact comparisons would also see the events of earlier tests.
std::vector<std::string>& trace() {
    static std::vector<std::string> t;
    return t;
}

// A page in the pattern of the browse pages: it opens its list by the
// opener's object and condition, tests its rights in the events it extends,
// and builds its menus afresh at each click.
class uo_sample_brow : public uo_brows {
  public:
    // Wires the page by name: the opener reaches of_initialize and of_resize through
    // define_function, while the handlers added with extend run beside what the ancestor already
    // does.
    uo_sample_brow() : uo_brows("uo_sample_brow") {
        // of_right looks for this code in gs_module. The tests grant or withhold a right by
        // putting Z9, with or without a sign behind it, into that string.
        iw_mk = "Z9";
        define_function("of_resize", [this] { dw_1.set_width(width() - 10); });
        // The call by name brings its arguments as a list: the first is the list object's name,
        // the second the extra condition from the menu row.
        define_function("of_initialize", [this](const ui::event_args& a) {
            of_initialize(ui::arg_string(a, 0), ui::arg_string(a, 1));
        });
        for (const char* e : {"ue_add", "ue_modify", "ue_delete", "ue_see", "ue_filter"}) {
            std::string name = e;
            // Captured by value, because the handler runs long after the loop's string is gone. As
            // an extension it leaves the ancestor's work in place: ue_filter is recorded here and
            // still opens the filter window.
            extend(name, [name] { trace().push_back(name); });
        }
        on("ue_message", [] { trace().push_back("ue_message"); });
        rt::ui::extend_function(dw_1.rbuttondown, [this](long, const std::string&) -> long {
            // The menu is made and its items switched at the moment of the click, so a change of
            // gs_module shows at the next click without opening the page again.
            m_poput_menu& m = of_new_poput();
            if (!of_right("-")) m.item("m_delete").enabled = false;
            // pointer_x() and pointer_y() count from the page's corner, so adding the page's own
            // position is enough. A click 40 into dw_1 gives x() + dw_1.x() + 40.
            m.item("m_edit").popmenu(x() + pointer_x(), y() + pointer_y());
            return 0;
        });
        p_files.clicked.extend([this] {
            m_public_menu& m = of_new_popmenu();
            if (dw_1.row_count() < 1) m.item("m_output").enabled = false;
            // Opens the menu 16 units below the lower edge of the picture; the file menu test
            // repeats this sum.
            m.item("m_files").popmenu(x() + p_files.x(), y() + p_files.y() + p_files.height() + 16);
        });
    }

    void of_initialize(const std::string& dwname, const std::string& where) {
        // The object comes first: the column and condition helpers below work on the columns it
        // defines.
        dw_1.set_dataobject(dwname);
        dw_1.set_read_only(true);
        if (!of_right("")) {
            // Posted, not triggered, so that the message waits until the page has finished
            // opening. This branch sets no transaction and retrieves nothing, which keeps the list
            // empty.
            post_event("ue_message");
        } else {
            dw_1.set_transaction(sqlca);
            gf_showcolumn(dw_1);
            // Has to come before retrieve(), which runs the SELECT as it then stands. A condition
            // that is refused must end in an empty list, never in the unrestricted one.
            if (!where.empty()) gf_add_where(dw_1, where);
            dw_1.retrieve();
        }
        // Raised by hand after either branch, so the handlers also run for a list that holds no
        // rows.
        dw_1.rowfocuschanged(dw_1.get_row());
        dw_1.set_focus();
    }
};

class brows_test : public site_fixture {
  protected:
    // The order matters: the menu row names the object and the page class only as text, so both
    // must be registered before a test opens the page, and the demo database must exist before
    // sqlca connects to it.
    void SetUp() override {
        site_fixture::SetUp();
        rt::dw::register_object(dw_sample_cku());
        ui::register_user_object<uo_sample_brow>("uo_sample_brow");
        make_demo_db();
        connect_sqlca();
        trace().clear();
    }
    // Opens the sample page from the main window's menu, through a menu row
    // with the given extra condition.
    uo_sample_brow& open_page(const std::string& where = "") {
        // The row is written before the main window opens, so that items() can hold it. The
        // condition goes in as a bound parameter, and a test can therefore pass quotes in it
        // unescaped.
        EXPECT_EQ(
            other().execute("INSERT INTO sys_menu (bh, groupname, itemname, objectname, objecttype, parm, "
                            "show, dwname) VALUES (9990, '样例', '样例页', 'uo_sample_brow', 'uo', ?, 'T', "
                            "'dw_sample_cku')",
                            {where}),
            0)
            << other().sqlerrtext;
        ui::open("w_tavro_main");
        main = ui::find_window<w_tavro_main>();
        EXPECT_NE(main, nullptr);
        for (const auto& item : main->items())
            if (item.objectname == "uo_sample_brow") main->wf_open(item);
        // The cast checks that the menu opened the class registered under the name in the row; any
        // other page gives null here.
        auto* page = dynamic_cast<uo_sample_brow*>(main->page());
        EXPECT_NE(page, nullptr);
        return *page;
    }
    std::vector<std::string> codes(const uo_brows& page) const {
        // Rows count from 1 up to and including row_count(). Only the rows in view are read, so
        // the result follows filtering and sorting.
        std::vector<std::string> out;
        for (long r = 1; r <= page.dw_1.row_count(); ++r)
            out.push_back(page.dw_1.get_item(r, "ckdm").string_or(""));
        return out;
    }
    std::vector<long> selected(const uo_brows& page) const {
        std::vector<long> out;
        // get_selected_row(r) gives the next selected row after r, and 0 when there is none.
        // Starting from 0 therefore visits each selected row once, in ascending order.
        for (long r = page.dw_1.get_selected_row(0); r > 0; r = page.dw_1.get_selected_row(r))
            out.push_back(r);
        return out;
    }
    w_tavro_main* main = nullptr;
};

TEST_F(brows_test, the_menu_opens_the_page_with_its_condition_bound) {
    gs_userstatus = "超级用户";
    // Of the three demo stores, 001 passes by its code and 002 by its name and iszd together. 000
    // has neither that code nor a name ending in 二店, so the brackets and the OR are both put to
    // use.
    auto& page = open_page("ckdm = '001' OR (ckmc LIKE '%二店' AND iszd = 1)");
    EXPECT_EQ(codes(page), (std::vector<std::string>{"001", "002"}));
    EXPECT_EQ(page.dw_1.dataobject(), "dw_sample_cku");
    EXPECT_TRUE(page.dw_1.has_focus());
    // The condition's values travel bound beside the SELECT.
    EXPECT_EQ(page.dw_1.sql_select().find("001"), std::string::npos);
}

TEST_F(brows_test, a_condition_that_is_not_understood_lists_nothing_and_runs_nothing) {
    gs_userstatus = "超级用户";
    // The part before the semicolon is a valid condition that would find store 001. The empty list
    // shows that the text is refused whole, not cut at the semicolon.
    auto& page = open_page("ckdm = '001'; DELETE FROM kc_cku");
    EXPECT_EQ(page.dw_1.row_count(), 0);
    // Counted by a separate query, since an empty list alone would look the same if the DELETE had
    // run.
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_cku").long_or(0), 3);
}

TEST_F(brows_test, conditions_are_rebuilt_with_their_values_bound) {
    rt::dw::datastore ds("dw_sample_cku");
    struct row {
        const char* condition;
        const char* text;  // "" when refused
        std::vector<rt::value> params;
    };
    // In the second row CKDM is found regardless of case, the doubled quote becomes one quote in
    // the value it's, and -1 travels as a number. In the fifth, != is written as <>.
    const row rows[] = {
        {"ckdm='001'", "kc_cku.ckdm = ?", {"001"}},
        {"CKDM <> 'it''s' and not iszd = -1", "kc_cku.ckdm <> ? AND NOT kc_cku.iszd = ?", {"it's", -1}},
        {"kc_cku.ckmc like '%店' or ckmc is not null",
         "kc_cku.ckmc LIKE ? OR kc_cku.ckmc IS NOT NULL",
         {"%店"}},
        {"ckdm in ('001','002') and iszd between 0 and 1.5",
         "kc_cku.ckdm IN (?, ?) AND kc_cku.iszd BETWEEN ? AND ?",
         {"001", "002", 0, rt::decimal::parse("1.5").value()}},
        {"(ckdm != '000')", "(kc_cku.ckdm <> ?)", {"000"}},
        {"ckdm not in ('000')", "kc_cku.ckdm NOT IN (?)", {"000"}},
        // Refused: names that are not the list's columns, statements, comments,
        // quoted names, unfinished texts and bare values.
        {"password = 'x'", "", {}},
        {"ckdm = '1' --", "", {}},
        {"ckdm = \"001\"", "", {}},
        {"ckdm IN (SELECT ckdm FROM kc_cku)", "", {}},
        {"ckdm = '001", "", {}},
        {"ckdm = '001'; DROP TABLE kc_cku", "", {}},
        {"'001'", "", {}},
        {"ckdm = 99999999999999999999", "", {}},
        {"", "", {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.condition);
        bound_condition c = gf_parse_where(ds, r.condition);
        // For a refused condition only the presence of an error is checked; its wording, text and
        // params are left open.
        if (std::string(r.text).empty()) {
            EXPECT_NE(c.error, "");
            continue;
        }
        EXPECT_EQ(c.error, "");
        EXPECT_EQ(c.text, r.text);
        EXPECT_EQ(c.params, r.params);
    }
}

TEST_F(brows_test, rights_are_the_module_code_with_its_sign_anywhere_or_the_super_user) {
    // No window or list is needed here: the page is built directly, and the cases vary only the
    // two globals and the sign.
    uo_sample_brow page;
    struct row {
        const char* status;
        const char* module;
        const char* sign;
        bool held;
    };
    // In A1+Z9*B2 the sign behind Z9 is *, so * is held and + is not, although a + stands behind
    // A1. The status must match exactly: with a trailing blank it no longer means the super user.
    const row rows[] = {
        {"超级用户", "", "-", true},      {"店长", "Z9", "", true},    {"店长", "A1+Z9*B2", "*", true},
        {"店长", "A1+Z9*B2", "+", false}, {"店长", "Z9-", "", true},   {"店长", "Z9-", "-", true},
        {"店长", "C1+", "+", false},      {"一般用户", "", "", false}, {"", "Z9+", "+", true},
        {"超级用户 ", "", "", false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.status) + "/" + r.module + "/" + r.sign);
        gs_userstatus = r.status;
        gs_module = r.module;
        EXPECT_EQ(page.of_right(r.sign), r.held);
    }
    // A page without a module code gives nobody but the super user a right.
    gs_userstatus = "店长";
    gs_module = "Z9+";
    // With the code cleared, a search for code and sign together would be one for + alone, which
    // Z9+ contains. An empty code must therefore be refused before any search.
    page.iw_mk.clear();
    EXPECT_FALSE(page.of_right("+"));
}

TEST_F(brows_test, pictures_carry_their_look_in_their_name) {
    uo_sample_brow page;
    EXPECT_EQ(page.p_add.picture_name(), "add1.gif");
    EXPECT_EQ(page.p_files.tip(), "数据导入、导出、打印、预览等");
    struct row {
        const char* before;
        bool normal;
        const char* after;
    };
    // Only the digit before .gif changes, 1 for normal and 4 for disabled, so delete4.gif becomes
    // delete1.gif. Names already in the wanted look, or too short to hold the digit, stay as they
    // are.
    const row rows[] = {{"add1.gif", false, "add4.gif"},
                        {"add4.gif", false, "add4.gif"},
                        {"delete4.gif", true, "delete1.gif"},
                        {"删除1.gif", false, "删除4.gif"},
                        {"1.gif", false, "4.gif"},
                        {"gif", true, "gif"},
                        {"", false, ""}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.before);
        page.p_delete.set_picture_name(r.before);
        uo_brows::of_picture(page.p_delete, r.normal);
        EXPECT_EQ(page.p_delete.picture_name(), r.after);
        // The enabled state follows the flag even where the name could not be changed, as with gif
        // and the empty name.
        EXPECT_EQ(page.p_delete.enabled(), r.normal);
    }
}

TEST_F(brows_test, toolbar_pictures_raise_the_page_events_while_enabled) {
    gs_userstatus = "超级用户";
    auto& page = open_page();
    // Set before the clicks because the window is modal: the click on p_query returns only once
    // something has closed it.
    ui.on_modal("w_brows_filter", [&](ui::window& w) { ui.click(*w.find_control("cb_cancel")); });
    ui.click(page.p_add);
    ui.click(page.p_query);
    // The click on the disabled picture must leave no entry, so ue_delete appears once in the
    // trace although p_delete is clicked twice.
    uo_brows::of_picture(page.p_delete, false);
    ui.click(page.p_delete);
    uo_brows::of_picture(page.p_delete, true);
    ui.click(page.p_delete);
    EXPECT_EQ(trace(), (std::vector<std::string>{"ue_add", "ue_filter", "ue_delete"}));
    // The ancestor declares the events that the pages only raise.
    for (const char* e : {"ue_copy", "ue_key", "ue_replace", "ue_goto", "ue_print", "ue_changeprice"})
        EXPECT_TRUE(page.has_event(e)) << e;
}

TEST_F(brows_test, the_rights_message_is_posted_and_the_list_stays_empty) {
    gs_userstatus = "一般用户";
    // G3 does not contain the page's code Z9, and the status is not the super user's, so of_right
    // fails on both grounds.
    gs_module = "G3";
    auto& page = open_page();
    EXPECT_EQ(page.dw_1.row_count(), 0);
    // The posted event has already run by the time open_page returns, and it ran once.
    EXPECT_EQ(trace(), std::vector<std::string>{"ue_message"});
}

TEST_F(brows_test, clicks_and_arrow_keys_select_rows_in_the_list) {
    gs_userstatus = "超级用户";
    auto& page = open_page();
    ASSERT_EQ(page.dw_1.row_count(), 3);
    // Opening makes the first row current and selected.
    EXPECT_EQ(selected(page), std::vector<long>{1});
    ui.click_cell(page.dw_1, 3, "ckdm");
    EXPECT_EQ(selected(page), std::vector<long>{3});
    // With Control held a click toggles its row and leaves the others alone: row 1 joins row 3,
    // then the second click takes row 3 out again.
    ui.hold_key(ui::key::control);
    ui.click_cell(page.dw_1, 1, "ckdm");
    EXPECT_EQ(selected(page), (std::vector<long>{1, 3}));
    ui.click_cell(page.dw_1, 3, "ckdm");
    EXPECT_EQ(selected(page), std::vector<long>{1});
    ui.release_key(ui::key::control);
    // A plain click once more, after Control is released: it leaves row 1 alone as the start of
    // the range that the Shift click extends to row 3.
    ui.click_cell(page.dw_1, 1, "ckdm");
    ui.hold_key(ui::key::shift);
    ui.click_cell(page.dw_1, 3, "ckdm");
    EXPECT_EQ(selected(page), (std::vector<long>{1, 2, 3}));
    ui.release_key(ui::key::shift);
    // The Shift click left row 3 current, so the key moves to row 2, and the range shrinks to that
    // single row.
    ui.press_key(ui::key::up);
    EXPECT_EQ(page.dw_1.get_row(), 2);
    EXPECT_EQ(selected(page), std::vector<long>{2});
    // A click on a header selects nothing.
    ui.click_cell(page.dw_1, 0, "ckdm");
    EXPECT_EQ(selected(page), std::vector<long>{2});
}

TEST_F(brows_test, menu_items_raise_the_page_events_of_their_names) {
    gs_userstatus = "店长";
    // The first Z9 is followed by another Z and only the second by the minus sign, so the right is
    // found only if every occurrence of the code is tried.
    gs_module = "Z9Z9-";
    auto& page = open_page();
    // The answer is laid down before the click, because the menu opens and is answered inside it.
    ui.expect_popup("m_delete");
    ui.right_click_cell(page.dw_1, 2, "ckmc", 40, 30);
    ASSERT_EQ(ui.popups().size(), 1u);
    EXPECT_EQ(ui.popups()[0].item, "m_edit");
    EXPECT_EQ(ui.popups()[0].x, page.x() + page.dw_1.x() + 40);
    EXPECT_EQ(ui.popups()[0].y, page.y() + page.dw_1.y() + 30);
    EXPECT_EQ(trace(), std::vector<std::string>{"ue_delete"});
    // Each click builds a fresh menu: without the right its item is off.
    gs_module = "Z9";
    ui.expect_popup("");
    ui.right_click_cell(page.dw_1, 2, "ckmc", 40, 30);
    // Index 1 is the second menu; the first, with its delete item on, stays in the record. m_see
    // has no test of rights in the page and remains enabled.
    EXPECT_FALSE(ui.popups()[1].entry("m_delete")->enabled);
    EXPECT_TRUE(ui.popups()[1].entry("m_see")->enabled);
}

TEST_F(brows_test, the_file_menu_exports_the_list_in_view) {
    gs_userstatus = "超级用户";
    // The condition keeps head office, 000, out of the list. The export must then contain the
    // second store but not 岚川服饰总部, which is still in the table.
    auto& page = open_page("ckdm <> '000'");
    ui.expect_popup("m_output");
    // Both answers are needed before the single click: it opens the menu, and the item chosen
    // there goes on to ask for the file.
    ui.expect_file_dialog(path("stores.csv"));
    ui.click(page.p_files);
    EXPECT_EQ(ui.popups()[0].item, "m_files");
    EXPECT_EQ(ui.popups()[0].y, page.y() + page.p_files.y() + page.p_files.height() + 16);
    auto text = rt::read_file(path("stores.csv"));
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("岚川服饰二店"), std::string::npos);
    EXPECT_EQ(text->find("岚川服饰总部"), std::string::npos);
}

TEST_F(brows_test, the_list_filters_by_a_column_and_goes_to_a_row) {
    gs_userstatus = "超级用户";
    auto& page = open_page();
    long focus_changes = 0;
    // Attached after the page has opened, so the change raised by of_initialize is not counted.
    rt::ui::extend_function(page.dw_1.rowfocuschanged, [&](long) -> long { return ++focus_changes; });
    ui.on_modal("w_brows_filter", [&](ui::window& w) {
        auto& f = dynamic_cast<w_brows_filter&>(w);
        EXPECT_EQ(f.ddlb_column.total_items(), 3);
        ui.select_item(f.ddlb_column, "店名");
        // The text is matched anywhere in the name: 店 occurs in the names of 001 and 002 but not
        // in 岚川服饰总部.
        ui.type(f.sle_text, "店");
        ui.click(f.cb_ok);
    });
    page.trigger_event("ue_filter");
    EXPECT_EQ(codes(page), (std::vector<std::string>{"001", "002"}));
    EXPECT_EQ(focus_changes, 1);
    // Go to a row: a number outside the list is refused, the window stays.
    ui.expect_message("没有这一行!!!");
    ui.on_modal("w_brows_goto", [&](ui::window& w) {
        auto& g = dynamic_cast<w_brows_goto&>(w);
        EXPECT_EQ(g.sle_row.text(), "1");
        // The table has three stores but the filtered list only two rows, so 3 is out of range.
        // The same window then takes 2, which shows that it stayed open.
        ui.type(g.sle_row, "3", true);
        ui.click(g.cb_ok);
        ui.type(g.sle_row, "2", true);
        ui.click(g.cb_ok);
    });
    page.trigger_event("ue_goto");
    EXPECT_EQ(page.dw_1.get_row(), 2);
    // One change from the filter and one from the move to row 2; the refused 3 raised none.
    EXPECT_EQ(focus_changes, 2);
    // Every row again.
    ui.on_modal("w_brows_filter", [&](ui::window& w) { ui.click(*w.find_control("cb_all")); });
    page.trigger_event("ue_filter");
    EXPECT_EQ(page.dw_1.row_count(), 3);
}

TEST_F(brows_test, the_sorting_pane_sorts_by_the_clicked_header_both_ways) {
    ui::open("w_tavro_main");
    auto* w = ui::find_window<w_tavro_main>();
    uo_dwsort dw_2{w, "dw_2"};
    dw_2.set_dataobject("dw_sample_cku");
    dw_2.set_transaction(sqlca);
    dw_2.retrieve();
    // Reads row 1 afresh at each call, so it shows the order after the latest click.
    auto first = [&] { return dw_2.get_item(1, "ckdm").string_or(""); };
    // The names differ first at 一, 二 and 总, whose code points rise in that order (4E00, 4E8C,
    // 603B). Ascending by name therefore gives 001, 002, 000.
    ui.click_cell(dw_2, 0, "ckmc");
    EXPECT_EQ(first(), "001");  // 岚川服饰一店 sorts first by code point
    ui.click_cell(dw_2, 0, "ckdm");
    EXPECT_EQ(first(), "000");
    // A second click on the same header turns the order round, while the click before it, on a new
    // column, began ascending.
    ui.click_cell(dw_2, 0, "ckdm");
    EXPECT_EQ(first(), "002");
    // Row 2 is a data row, not the header, so the descending order must survive the click.
    ui.click_cell(dw_2, 2, "ckdm");
    EXPECT_EQ(first(), "002");
}

TEST_F(brows_test, the_splitter_moves_the_boundary_and_keeps_both_panes) {
    uo_sample_brow page;
    uo_dwsort dw_2{&page, "dw_2"};
    uo_st_splitbar st_hs{&page, "st_hs"};
    // The three parts touch: 232 + 1051 = 1283, where the bar starts, and 1283 + 24 = 1307, where
    // the lower pane starts. Its bottom edge is 1307 + 350 = 1657.
    page.dw_1.place(0, 232, 3401, 1051);
    st_hs.place(0, 1283, 3401, 24);
    dw_2.place(0, 1307, 3401, 350);
    // Code 3 registers the pane above the bar and 4 the one below. The call with 1 returns -1, and
    // the moves that follow still work with the first two.
    EXPECT_EQ(st_hs.of_register(page.dw_1, 3), 1);
    EXPECT_EQ(st_hs.of_register(dw_2, 4), 1);
    EXPECT_EQ(st_hs.of_register(dw_2, 1), -1);
    // With the bar at 1000 the upper pane is 1000 - 232 = 768 high and the lower one starts at
    // 1000 + 24 = 1024. The outer edges, 232 and 1657, do not move.
    EXPECT_EQ(st_hs.of_moveto(1000), 1000);
    EXPECT_EQ(page.dw_1.height(), 768);
    EXPECT_EQ(dw_2.y(), 1024);
    EXPECT_EQ(dw_2.y() + dw_2.height(), 1657);
    // Dragged past either pane, the bar stops where the pane keeps its minimum.
    EXPECT_EQ(st_hs.of_moveto(2000), 1657 - uo_st_splitbar::min_pane_height - 24);
    EXPECT_EQ(dw_2.height(), uo_st_splitbar::min_pane_height);
    // The upper limit mirrors the lower one: the pane's fixed top at 232 plus the minimum height.
    EXPECT_EQ(st_hs.of_moveto(0), 232 + uo_st_splitbar::min_pane_height);
    EXPECT_EQ(page.dw_1.height(), uo_st_splitbar::min_pane_height);
    EXPECT_EQ(dw_2.y() + dw_2.height(), 1657);
}

TEST_F(brows_test, the_toolbar_tools_sort_hide_size_and_chart_the_list) {
    gs_userstatus = "超级用户";
    auto& page = open_page();
    // Set before the counter is attached, so that only the change caused by sorting is counted.
    page.dw_1.set_row(1);
    long focus_changes = 0;
    rt::ui::extend_function(page.dw_1.rowfocuschanged, [&](long) -> long { return ++focus_changes; });

    // Sort: by store code, descending; the page's panes follow the new row 1.
    ui.on_modal("w_brows_sort", [&](ui::window& w) {
        auto& s = dynamic_cast<w_brows_sort&>(w);
        EXPECT_EQ(s.ddlb_1.total_items(), 4);  // no column, then the three shown
        ui.select_item(s.ddlb_1, "店号");
        ui.select_item(s.ddlb_4, "降序");
        ui.click(s.cb_ok);
    });
    ui.click(page.p_sort);
    EXPECT_EQ(codes(page), (std::vector<std::string>{"002", "001", "000"}));
    EXPECT_EQ(focus_changes, 1);

    // Columns: the user hides the store name and may show it again; a column
    // the page hid itself is never offered.
    page.dw_1.set_visible("iszd", false);
    auto untick = [&](ui::window& w, const std::string& label, int state) {
        auto& c = dynamic_cast<w_brows_column&>(w);
        std::vector<std::string> labels;
        for (long h : c.tv_1.child_items(0)) {
            ui::tree_view_item item;
            c.tv_1.get_item(h, item);
            labels.push_back(item.label);
            // state is the picture wanted, 1 for hidden and 2 for shown. The row is clicked only
            // when it differs, so a tick that is already right is not turned over.
            if (item.label == label && item.state_picture_index != state) ui.click_tree_item(c.tv_1, h, true);
        }
        EXPECT_EQ(labels, (std::vector<std::string>{"店号", "店名"}));
        ui.click(c.cb_ok);
    };
    ui.on_modal("w_brows_column", [&](ui::window& w) { untick(w, "店名", 1); });
    ui.click(page.p_column);
    EXPECT_FALSE(page.dw_1.definition().column("ckmc")->visible);
    ui.on_modal("w_brows_column", [&](ui::window& w) { untick(w, "店名", 2); });
    ui.click(page.p_column);
    EXPECT_TRUE(page.dw_1.definition().column("ckmc")->visible);
    // Confirming the window twice must not bring back the column that the page hid itself.
    EXPECT_FALSE(page.dw_1.definition().column("iszd")->visible);

    // Font, zoom and row height of the list.
    EXPECT_EQ(page.dw_1.definition().font, rt::song_9());
    ui.on_modal("w_brows_font", [&](ui::window& w) {
        auto& f = dynamic_cast<w_brows_font&>(w);
        EXPECT_EQ(f.ddlb_1.text(), "宋体");
        ui.select_item(f.ddlb_1, "黑体");
        ui.select_item(f.ddlb_2, "12");
        ui.click(f.cbx_1);
        ui.click(f.cb_ok);
    });
    ui.click(page.p_font);
    EXPECT_EQ(page.dw_1.definition().font,
              (rt::font_spec{.face = "黑体", .size = 12, .bold = true, .charset = 134}));
    ui.on_modal("w_brows_size", [&](ui::window& w) {
        auto& z = dynamic_cast<w_brows_size&>(w);
        // One window class serves both zoom and row spacing; the title tells which of the two the
        // page asked for.
        EXPECT_EQ(z.title(), "放大放小");
        EXPECT_EQ(z.ddlb_1.text(), "100%");
        ui.select_item(z.ddlb_1, "150%");
        ui.click(z.cb_ok);
    });
    ui.click(page.p_zoom);
    EXPECT_EQ(page.dw_1.zoom(), 150);
    // Read after the zoom to 150, so that both heights are taken at the same zoom and differ only
    // by the factor 2.
    const int designed = page.dw_1.detail_height();
    ui.on_modal("w_brows_size", [&](ui::window& w) {
        auto& z = dynamic_cast<w_brows_size&>(w);
        EXPECT_EQ(z.title(), "调整间距");
        ui.select_item(z.ddlb_1, "2");
        ui.click(z.cb_ok);
    });
    ui.click(page.p_rowheight);
    EXPECT_EQ(page.dw_1.detail_height(), designed * 2);
    // Cancel changes nothing.
    ui.on_modal("w_brows_size", [&](ui::window& w) { ui.click(*w.find_control("cb_cancel")); });
    ui.click(page.p_zoom);
    EXPECT_EQ(page.dw_1.zoom(), 150);

    // Chart: one bar per store name with the sum of a numeric column, or the
    // count of rows when none is chosen; a pie on request.
    page.dw_1.set_visible("iszd", true);
    ui.on_modal("w_brows_graph", [&](ui::window& w) {
        auto& g = dynamic_cast<w_brows_graph&>(w);
        // ckdm and ckmc are strings, which leaves iszd as the only numeric column to be offered
        // first.
        EXPECT_EQ(g.ddlb_2.text(), "iszd");
        ASSERT_EQ(g.gr_1.points().size(), 3u);
        double total = 0;
        for (const auto& p : g.gr_1.points()) total += p.value;
        // The bars must add up to what the database sums itself. A query without a result gives
        // -1, which does not pass for a sum of zero.
        EXPECT_EQ(total, query("SELECT SUM(iszd) FROM kc_cku").long_or(-1));
        ui.select_item(g.ddlb_1, "店名");
        ui.select_item(g.ddlb_2, "（行数）");
        ui.click(g.rb_2);
        EXPECT_EQ(g.gr_1.type(), ui::graph_type::pie);
        // Counting rows by store name gives 1 for each of the three stores, as no two of them
        // share a name.
        EXPECT_EQ(g.gr_1.points().front().value, 1.0);
        EXPECT_EQ(g.gr_1.points().size(), 3u);
        ui.click(g.cb_close);
    });
    ui.click(page.p_graph);
}

}  // namespace
