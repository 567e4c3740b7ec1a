// The ordered goods page, which only views: it opens empty with its add,
// modify and delete pictures greyed for everybody, its keys and menu open
// nothing but the view of a line's order, and its size pane shows the colour
// rows of the current line, captioned with the goods' size names.
#include "modules/base/dw/dw_columns.hpp"
#include "tests/order/browse/browse_fixture.hpp"

namespace order_browse {
namespace {

// The helpers work on the database and on the finished page separately. size_names rewrites the
// names of one barcode, and the page shows them only after the current line changes or
// rowfocuschanged is raised again; shown_sizes then reads back what the pane displays.
class browse_list_test : public browse_fixture {
  protected:
    // The goods' size names at store 001 (a null ends them as an empty name
    // does); no names at all: the goods has no row there.
    void size_names(const std::string& barcode, const std::vector<value>& names) {
        // Deleting first lets one test call this repeatedly for the same barcode, each call
        // replacing the last. With an empty list the work ends here, which leaves the goods
        // without a row.
        exec("DELETE FROM kc_spxx WHERE ckdm = '001' AND barcode = ?", {barcode});
        if (names.empty()) return;
        std::string cols = "code, ckdm, barcode", marks = "?, '001', ?";
        // Slots count from 1 and the vector from 0. Three names give slots 1 to 3 and the marks
        // "?, '001', ?, ?, ?, ?"; later slots are left out of the INSERT.
        for (std::size_t n = 0; n < names.size(); ++n) {
            cols += ", " + base::slot(int(n + 1));
            marks += ", ?";
        }
        // The order must follow the marks: code, barcode, then the names. The store is a literal
        // in the statement and takes no parameter.
        std::vector<value> params = {value("SZ" + barcode), value(barcode)};
        params.insert(params.end(), names.begin(), names.end());
        // A fatal assertion needs a function returning void, and it leaves only this helper, not
        // the test that called it.
        ASSERT_EQ(other_->execute("INSERT INTO kc_spxx (" + cols + ") VALUES (" + marks + ")", params), 0)
            << other_->sqlerrtext;
    }
    static std::vector<value> named(int count) {
        std::vector<value> out;
        for (int n = 1; n <= count; ++n) out.emplace_back("S" + std::to_string(n));
        return out;
    }
    // The captions of the size columns shown, in slot order.
    static strings shown_sizes(const uo_order_list& page) {
        strings out;
        // All twenty slots are looked at instead of stopping at the first hidden one, so a column
        // wrongly shown behind a gap would appear in the result.
        for (int n = 1; n <= 20; ++n)
            if (page.dw_2.definition().column(base::slot(n))->visible)
                out.push_back(page.dw_2.header_text(base::slot(n) + "_t"));
        return out;
    }
    void go_to(uo_order_list& page, const char* spbh) {
        ui.click_cell(page.dw_1, row_of(page.dw_1, "spbh", spbh), "spbh");
    }
};

TEST_P(browse_list_test, opens_empty_with_its_pictures_greyed_for_everybody) {
    // On the order page this status lights every picture even without module rights, so greyed
    // pictures here come from the page and not from the user.
    gs_userstatus = "超级用户";
    auto& page = goods();
    EXPECT_EQ(page.dw_1.dataobject(), "dw_order_spxx");
    EXPECT_EQ(page.dw_1.title(), "采购单明细");
    EXPECT_EQ(page.dw_2.dataobject(), "dw_order_cmmx");
    EXPECT_EQ(page.dw_2.title(), "采 购 尺 码 明 细");
    EXPECT_EQ(page.dw_1.row_count(), 0);
    EXPECT_EQ(page.dw_2.row_count(), 0);
    EXPECT_TRUE(page.dw_1.read_only());
    EXPECT_TRUE(page.dw_2.read_only());
    EXPECT_EQ(page.ddlb_1.total_items(), 3);
    // Checked on the empty list and again with a current line, since moving to a line must not
    // light the pictures.
    auto greyed = [&] {
        EXPECT_EQ(page.p_add.picture_name(), "add4.gif");
        EXPECT_EQ(page.p_modify.picture_name(), "modify4.gif");
        EXPECT_EQ(page.p_delete.picture_name(), "delete4.gif");
        for (const ui::picture* p : {&page.p_add, &page.p_modify, &page.p_delete}) EXPECT_FALSE(p->enabled());
    };
    greyed();
    ui.expect_popup("");
    ui.right_click_cell(page.dw_1, 0, "spbh");
    for (const char* n : {"m_add", "m_copy", "m_modify", "m_replace", "m_delete", "m_see"})
        EXPECT_FALSE(ui.popups().back().entry(n)->enabled) << n;
    query_all(page);
    ASSERT_EQ(page.dw_1.row_count(), 4);
    go_to(page, "L3");
    greyed();
    ui.expect_popup("");
    ui.right_click_cell(page.dw_1, 1, "spbh");
    for (const char* n : {"m_add", "m_copy", "m_modify", "m_replace", "m_delete"})
        EXPECT_FALSE(ui.popups().back().entry(n)->enabled) << n;
    EXPECT_TRUE(ui.popups().back().entry("m_see")->enabled);
    ui.expect_popup("");
    ui.click(page.p_files);
    // The files menu does not follow the greyed add picture: import is offered here although p_add
    // is disabled.
    EXPECT_TRUE(ui.popups().back().entry("m_import")->enabled);
    EXPECT_TRUE(ui.popups().back().entry("m_output")->enabled);
}

TEST_P(browse_list_test, it_only_views_whatever_the_rights) {
    gs_module = "C1C1+C1*C1-";
    auto& page = goods();
    record_entries(page);
    int replaced = 0;
    // Replacing is counted apart because it leaves nothing in entries.
    page.extend("ue_replace", [&] { ++replaced; });
    query_all(page);
    go_to(page, "L2");
    const std::string before =
        snapshot({"SELECT ddbh FROM dd_dingdan ORDER BY ddbh", "SELECT spbh FROM dd_spxx ORDER BY spbh"});
    ui.hold_key(ui::key::control);
    for (char k : {'A', 'C', 'M', 'H'}) ui.press_key(ui::key::letter(k), ui::keyflag::control);
    ui.release_key(ui::key::control);
    ui.press_key(ui::key::del);
    for (const char* e : {"ue_add", "ue_copy", "ue_modify", "ue_delete"}) page.trigger_event(e);
    EXPECT_EQ(entries, strings{});
    // Ctrl+H still raises ue_replace, hence one; the events raised by hand above do not include
    // it. Ctrl+A, Ctrl+C and Ctrl+M open nothing.
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(
        snapshot({"SELECT ddbh FROM dd_dingdan ORDER BY ddbh", "SELECT spbh FROM dd_spxx ORDER BY spbh"}),
        before);
    // A double click on a line views its order, even with the modify right;
    // on the header nothing.
    ui.double_click_cell(page.dw_1, row_of(page.dw_1, "spbh", "L2"), "spbh");
    ui.double_click_cell(page.dw_1, 0, "spbh");
    EXPECT_EQ(entries, strings{"see P1"});
    // A query has run by now, so this equality shows that the narrowed SELECT was put back
    // afterwards.
    EXPECT_EQ(page.dw_1.sql_select(), page.iw_syntax1);
}

TEST_P(browse_list_test, without_the_view_right_the_page_says_so_once_and_lists_nothing) {
    gs_module = "G2";
    ui.expect_message("对不起，你没有权限查看!!!").title("岚川软件").buttons(ui::button_set::ok);
    auto& page = goods();
    // Verifying here ties the message to the opening of the page; the query below has no message
    // announced for it.
    ui.verify();
    EXPECT_EQ(page.ddlb_1.total_items(), 3);
    EXPECT_TRUE(page.iw_syntax1.empty());
    query_all(page);
    EXPECT_EQ(page.dw_1.row_count(), 0);
    EXPECT_EQ(page.dw_2.row_count(), 0);
}

TEST_P(browse_list_test, the_size_pane_shows_the_lines_colours_under_its_size_names) {
    // A second line of P1 with the barcode of L1.
    add_line("L7", "P1", "TX1001", "6901001", 1);
    // M7 belongs to L7, yet it must show under L1, because both lines share the order P1 and the
    // barcode.
    add_size_row("M7", "L7", "红色");
    auto& page = goods();
    query_all(page);
    go_to(page, "L1");
    EXPECT_EQ(sorted(page.dw_2, "mxbh"), (strings{"M1", "M2", "M7"}));
    go_to(page, "L2");
    EXPECT_EQ(sorted(page.dw_2, "mxbh"), strings{"M3"});
    go_to(page, "L4");
    EXPECT_EQ(sorted(page.dw_2, "mxbh"), strings{"M5"});

    struct caption_case {
        const char* what;
        std::vector<value> names;
        strings shown;
    };
    std::vector<value> gap = named(8);
    // Index 3 is the fourth slot: S5 to S8 are still stored behind it, but the captions must end
    // at S3.
    gap[3] = value("");
    std::vector<value> last_empty = named(20);
    last_empty[19] = value();
    // A single blank is a name and does not end the list, and both kinds of quote must reach the
    // caption unchanged.
    std::vector<value> odd = {value(" "), value("S'M\"L")};
    std::vector<value> first_empty = named(3);
    first_empty[0] = value();
    // The order of the cases matters. They run on one page, so columns must come back as well as
    // go, and the last case expects the twelve captions left by the case before it.
    const caption_case cases[] = {
        {"five", named(5), {"S1", "S2", "S3", "S4", "S5"}},
        {"twenty", named(20), {"S1",  "S2",  "S3",  "S4",  "S5",  "S6",  "S7",  "S8",  "S9",  "S10",
                               "S11", "S12", "S13", "S14", "S15", "S16", "S17", "S18", "S19", "S20"}},
        {"twentieth empty",
         last_empty,
         {"S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8", "S9", "S10", "S11", "S12", "S13", "S14", "S15",
          "S16", "S17", "S18", "S19"}},
        {"fourth empty", gap, {"S1", "S2", "S3"}},
        {"blank and quotes", odd, {" ", "S'M\"L"}},
        {"first empty", first_empty, {}},
        {"twelve", named(12), {"S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8", "S9", "S10", "S11", "S12"}},
        {"no row: as before",
         {},
         {"S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8", "S9", "S10", "S11", "S12"}},
    };
    go_to(page, "L1");
    for (const caption_case& c : cases) {
        SCOPED_TRACE(c.what);
        size_names("6901001", c.names);
        // The current line stays L1 through all cases, so the event is raised by hand to make the
        // page read the new names.
        page.dw_1.rowfocuschanged(page.dw_1.get_row());
        EXPECT_EQ(shown_sizes(page), c.shown);
        // Each slot's computed field must be shown or hidden together with its column.
        for (int n = 1; n <= 20; ++n)
            EXPECT_EQ(page.dw_2.definition().computed_field("compute_" + std::to_string(n))->visible,
                      page.dw_2.definition().column(base::slot(n))->visible);
        EXPECT_TRUE(page.dw_2.definition().computed_field("heji")->visible);
        EXPECT_TRUE(page.dw_2.definition().column("color")->visible);
        // M1, M2 and M7 stay listed whatever the names are, even when the first is empty and every
        // size column is hidden.
        EXPECT_EQ(page.dw_2.row_count(), 3);
    }
    // From twelve sizes to a goods of eight: nine and on are hidden.
    size_names("6901001", named(12));
    size_names("6901004", {value("XS"), value("S"), value("M"), value("L"), value("XL"), value("2XL"),
                           value("3XL"), value("4XL")});
    go_to(page, "L1");
    go_to(page, "L2");
    EXPECT_EQ(shown_sizes(page), (strings{"XS", "S", "M", "L", "XL", "2XL", "3XL", "4XL"}));
    // A query that finds nothing empties the pane.
    run_query(page, {"G009", "", "", "", "", ""});
    EXPECT_EQ(page.dw_2.row_count(), 0);
}

// TEST_P bodies run only once their suite is instantiated, so this line must name the fixture
// class used above.
TAVREL_BOTH_ENGINES(browse_list_test);

}  // namespace
}  // namespace order_browse
