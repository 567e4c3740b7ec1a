// The documents query of this store (001): the search as a table of cases
// per view, documents without lines, the lines pane, the switch of view, the
// cost rule for a table of users, the double click, and a search finding more
// documents than a statement could take as one value each.
#include "tests/remove/queries/query_fixture.hpp"

namespace query {
namespace {

using documents = query_fixture;

// One row of the table: what goes into the four boxes and the document numbers expected. found
// must be in ascending order, because column() sorts what it reads; it keeps duplicates, so a
// document listed twice fails the comparison.
struct panel_case {
    std::string start, end, other, sphh;
    texts found;
};

// number names the grid column holding the document number, which differs between the views: dcbh
// for transfers out, drbh for transfers in. The caller must have switched to the right view first.
void run_cases(rt::ui::headless_driver& ui, w_drdc_query& w, const char* number,
               const std::vector<panel_case>& cases) {
    for (const panel_case& c : cases) {
        SCOPED_TRACE(c.start + "|" + c.end + "|" + c.other + "|" + c.sphh);
        const std::pair<ui::single_line_edit*, const std::string*> typed[] = {
            {&w.sle_1, &c.start}, {&w.sle_2, &c.end}, {&w.sle_3, &c.other}, {&w.sle_4, &c.sphh}};
        // The blank boxes are written too, so no condition of one case lives on into the next.
        for (const auto& [sle, text] : typed) sle->set_text(*text);
        ui.click(w.cb_query);
        EXPECT_EQ(column(w.dw_1, number), c.found);
        // Pressed again with the same panel: the same list.
        ui.click(w.cb_query);
        EXPECT_EQ(column(w.dw_1, number), c.found);
        // A search that finds nothing must also empty the lines pane, or the lines of the document
        // found before would stay on show.
        if (c.found.empty()) {
            EXPECT_EQ(w.dw_2.row_count(), 0);
        }
    }
}

TEST_F(documents, this_store_s_transfers_out_by_each_condition) {
    run<w_drdc_query>("w_drdc_query", [&](w_drdc_query& w) {
        // A start date alone means that single day, and an end date alone sets no limit: O2 of
        // 20240110 is still found with end 20240105. Both together include their end days. The
        // quote finds nothing although L5 is O'NEIL in store 001, since its document GONE has no
        // header row to list.
        run_cases(ui, w, "dcbh",
                  {
                      {"", "", "", "", {"O1", "O2", "O4"}},  // O4 has no lines; O3 is another store's
                      {"", "20240105", "", "", {"O1", "O2", "O4"}},
                      {"20240105", "", "", "", {"O1", "O4"}},
                      {"20240105", "20240110", "", "", {"O1", "O2", "O4"}},
                      {"20240110", "20240105", "", "", {}},
                      {"", "", "002", "", {"O1", "O4"}},
                      {"", "", " 002", "", {}},     // typed text is used as typed
                      {"", "", "", "B-2", {"O2"}},  // anywhere in the goods number
                      {"", "", "", "Y_", {"O1"}},   // "_" is a wildcard
                      {"", "", "", "TX", {"O1"}},
                      {"", "", "", " ", {}},
                      {"", "", "", "'", {}},
                      {"", "", "", "%", {"O1", "O2"}},  // a line is needed once a goods number is given
                  });
    });
}

TEST_F(documents, this_store_s_transfers_in_by_each_condition) {
    run<w_drdc_query>("w_drdc_query", [&](w_drdc_query& w) {
        ui.click(w.rb_2);
        // TX finds I1 alone: M4 of I3 has the same goods number, but I3 was received by store 002.
        // NZ matches both M2 and M3, which must not list I2 twice.
        run_cases(ui, w, "drbh",
                  {
                      {"", "", "", "", {"I1", "I2", "I4"}},
                      {"20240112", "", "", "", {"I2"}},  // two lines, listed once
                      {"", "", "002", "", {"I1", "I4"}},
                      {"", "", "", "NZ", {"I2"}},
                      {"", "", "", "TX", {"I1"}},
                  });
    });
}

TEST_F(documents, the_lines_pane_shows_every_line_of_the_current_document_and_its_sizes) {
    run<w_drdc_query>("w_drdc_query", [&](w_drdc_query& w) {
        w.sle_1.set_text("");
        ui.type(w.sle_4, "XY");
        ui.click(w.cb_query);
        ASSERT_EQ(column(w.dw_1, "dcbh"), (texts{"O1"}));
        EXPECT_TRUE(w.dw_1.is_selected(1));
        // The goods number picks documents, not lines: only L2 (XY_1%) contains XY, yet L1 of the
        // same document is shown as well.
        EXPECT_EQ(column(w.dw_2, "mxbh"), (texts{"L1", "L2"}));
        // The row of L1 is looked up because the order of the lines is not relied on. Clicking it
        // makes the sizes pane show its two colours.
        ui.click_cell(w.dw_2, w.dw_2.find([](const rt::dw::row_view& r) { return r.text(0) == "L1"; }, 1, 2),
                      "barcode");
        EXPECT_EQ(column(w.dw_3, "color"), (texts{"白色", "黑色"}));
        // Goods 6901001 has four size names, S M L XL, so the fourth size column shows and the
        // fifth is hidden.
        EXPECT_TRUE(w.dw_3.definition().column("xh04")->visible);
        EXPECT_FALSE(w.dw_3.definition().column("xh05")->visible);

        // Another document current: its lines.
        w.sle_4.set_text("");
        ui.click(w.cb_query);
        const int dcbh = w.dw_1.column_index("dcbh");
        long o4 = w.dw_1.find([dcbh](const rt::dw::row_view& r) { return r.text(dcbh) == "O4"; }, 1,
                              w.dw_1.row_count());
        // O4 must not be the first row, or the click below would not prove that the current
        // document changed.
        ASSERT_GT(o4, 1);
        ui.click_cell(w.dw_1, o4, "dcbh");
        EXPECT_EQ(w.dw_2.row_count(), 0);
        // The search for a selected row starts after the row given: the first one is O4 and none
        // follows, so the selection has moved and not grown.
        EXPECT_EQ(w.dw_1.get_selected_row(0), o4);
        EXPECT_EQ(w.dw_1.get_selected_row(o4), 0);
    });
}

TEST_F(documents, a_switch_of_view_searches_again_with_the_conditions_as_they_stand) {
    run<w_drdc_query>("w_drdc_query", [&](w_drdc_query& w) {
        w.sle_1.set_text("20240105");
        ui.type(w.sle_3, "002");
        // No press of the query button follows: the switch itself must search. I4 also came from
        // 002 but is dated 20240106, so only I1 is left.
        ui.click(w.rb_2);
        EXPECT_EQ(w.st_3.text(), "调入店号：");
        EXPECT_EQ(w.dw_1.dataobject(), "dw_drdj_brow");
        EXPECT_EQ(w.dw_2.dataobject(), "dw_drsp_brow");
        EXPECT_EQ(w.dw_3.dataobject(), "dw_drmx_brow");
        EXPECT_EQ(column(w.dw_1, "drbh"), (texts{"I1"}));
        EXPECT_EQ(column(w.dw_2, "mxbh"), (texts{"M1"}));
        EXPECT_EQ(column(w.dw_3, "color"), (texts{"红色"}));
        EXPECT_EQ(w.sle_3.text(), "002");

        ui.click(w.rb_1);
        EXPECT_EQ(w.st_3.text(), "接收店号：");
        EXPECT_EQ(column(w.dw_1, "dcbh"), (texts{"O1", "O4"}));
        ui.click(w.rb_1);  // the view shown: emptied and filled again
        EXPECT_EQ(column(w.dw_1, "dcbh"), (texts{"O1", "O4"}));
        EXPECT_EQ(w.dw_1.sql_select().find("IN (") != std::string::npos, true);
    });
}

TEST_F(documents, cost_figures_follow_the_user_after_opening_and_every_switch) {
    struct user {
        const char* status;
        const char* module;
        bool sees_cost;
    };
    // The superuser status sees cost whatever the module text holds. For the others, two adjacent
    // z's in either case, anywhere in the text, hide it; "z z" does not count.
    for (const user& u :
         {user{"超级用户", "zz", true}, user{"店长", "abzzc", false}, user{"店长", "ZZ", false},
          user{"一般用户", "zZ", false}, user{"店长", "z z", true}, user{"店长", "", true}}) {
        SCOPED_TRACE(std::string(u.status) + " " + u.module);
        // Both globals are set before the window opens, since the first check comes straight after
        // opening.
        gs_userstatus = u.status;
        gs_module = u.module;
        run<w_drdc_query>("w_drdc_query", [&](w_drdc_query& w) {
            auto check = [&] {
                // The definition is fetched anew on each call, because a switch of view gives dw_1
                // another dataobject.
                const auto& d = w.dw_1.definition();
                EXPECT_EQ(d.column("jhje")->visible, u.sees_cost);
                EXPECT_EQ(d.computed_field("jhje_f")->visible, u.sees_cost);
                EXPECT_EQ(w.dw_1.column_index("jhje") >= 0, true);  // still read
            };
            check();
            ui.click(w.rb_2);
            check();
            ui.click(w.rb_1);
            check();
        });
    }
}

TEST_F(documents, a_double_click_shows_the_current_transfer_out_only) {
    std::vector<std::string> shown;
    // Notes each detail window's mode and document number, then closes it so that the double click
    // can return.
    ui.on_modal("w_dcsp_add", [&](ui::window& win) {
        auto& add = dynamic_cast<w_dcsp_add&>(win);
        shown.push_back(add.iw_stat + ":" + add.iw_dcbh);
        ui::close(add);
    });
    run<w_drdc_query>("w_drdc_query", [&](w_drdc_query& w) {
        w.sle_1.set_text("20991231");
        ui.click(w.cb_query);
        ui.double_click_cell(w.dw_1, 0, "dcbh");  // nothing listed
        w.sle_1.set_text("20240110");
        ui.click(w.cb_query);
        ui.double_click_cell(w.dw_1, 0, "dcbh");  // on the header: the current document
        // Exactly one entry also proves that the double click on the empty list opened nothing.
        EXPECT_EQ(shown, (texts{"see:O2"}));
        ui.click(w.rb_2);
        w.sle_1.set_text("");
        ui.click(w.cb_query);
        // Without a row here the double click would hit nothing and the unchanged count would
        // prove little.
        ASSERT_GT(w.dw_1.row_count(), 0);
        ui.double_click_cell(w.dw_1, 1, "drbh");
        EXPECT_EQ(shown.size(), 1u);
    });
}

// The recursive select counts from 1 to 33000 and makes headers N1 to N33000 without lines, which
// a search with no goods number still finds.
TEST_F(documents, any_number_of_documents_found_is_listed) {
    // More documents than one statement could take as a value each.
    exec(
        "INSERT INTO kc_dcdj (dcbh, dcdh, jsdh, dcrq) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + "
        "1 "
        "FROM n WHERE i < 33000) SELECT 'N' || i, '001', '002', '20240301' FROM n");
    run<w_drdc_query>("w_drdc_query", [&](w_drdc_query& w) {
        // None of the fixture's own transfers has this day, so the count is exactly the rows
        // inserted.
        w.sle_1.set_text("20240301");
        ui.click(w.cb_query);
        EXPECT_EQ(w.dw_1.row_count(), 33000);
    });
}

}  // namespace
}  // namespace query
