// The goods queries: the conditions of each window as a table of cases (run
// one after another in one window, each after a clear, so no condition of a
// case reaches the next), the grid's SELECT put back, the totals, and the
// window over both directions with its switch, its stores "全部" and its
// double click.
#include "tests/remove/queries/query_fixture.hpp"

namespace query {
namespace {

using goods = query_fixture;

struct fields {
    std::string store1, store2, barcode, sphh, start, end;
    texts lines;  // mxbh of the lines listed, sorted
};

void run_cases(rt::ui::headless_driver& ui, w_goods_query& w, const std::vector<fields>& cases) {
    for (const fields& c : cases) {
        SCOPED_TRACE(c.store1 + "|" + c.store2 + "|" + c.barcode + "|" + c.sphh + "|" + c.start + "|" +
                     c.end);
        ui.click(w.cb_clean);
        const std::pair<ui::control*, const std::string*> typed[] = {
            {&w.ddlb_1, &c.store1}, {&w.ddlb_2, &c.store2}, {&w.sle_1, &c.barcode},
            {&w.sle_2, &c.sphh},    {&w.sle_3, &c.start},   {&w.sle_4, &c.end}};
        for (const auto& [control, text] : typed)
            if (!text->empty()) ui.type(*control, *text);
        ui.click(w.cb_query);
        EXPECT_EQ(column(w.dw_1, "mxbh"), c.lines);
        EXPECT_EQ(w.dw_1.sql_select(), w.iw_syntax);
    }
}

TEST_F(goods, transfer_out_lines_by_each_condition) {
    const texts all{"L1", "L2", "L3", "L4", "L5"};
    run<w_goods_query>("w_dcsp_query", [&](w_goods_query& w) {
        run_cases(ui, w,
                  {
                      {"", "", "", "", "", "", all},
                      {"", "", "", "", "", "20240105", all},  // an end date alone is no condition
                      {"", "", "", "", "20240105", "", {"L1", "L2", "L4"}},
                      {"", "", "", "", "20240105", "20240107", {"L1", "L2", "L4", "L5"}},
                      {"", "", "", "", "20240110", "20240105", {}},
                      {"", "", "", "", "2024-01-05", "", {}},  // another form compares as text
                      {"001", "", "", "", "", "", {"L1", "L2", "L3", "L5"}},
                      {" 002 ", "", "", "", "", "", {"L4"}},      // trimmed
                      {"00", "", "", "", "", "", {}},             // part of a code is no code
                      {"  ", "", "", "", "", "", {}},             // blanks: an empty store code
                      {"", "002", "", "", "", "", {"L1", "L2"}},  // the header's store: L5 has none
                      {"001", "001", "", "", "", "", {}},
                      {"", "", "690100", "", "", "", {"L1", "L3"}},
                      {"", "", "001", "", "", "", {}},  // only the beginning counts
                      {"", "", " 6901001 ", "", "", "", {"L1", "L3"}},
                      {"", "", "   ", "", "", "", all},  // blanks: every barcode
                      {"", "", "", "TX", "", "", {"L1", "L4"}},
                      {"", "", "", "X_", "", "", {"L2"}},    // "_" keeps its LIKE meaning
                      {"", "", "", "%200", "", "", {"L3"}},  // and "%" too
                      {"", "", "", "O'N", "", "", {"L5"}},   // a quote matches itself
                      {"", "", "", "') OR ('1'='1", "", "", {}},
                      {"001", "002", "69", "TX", "20240101", "20240131", {"L1"}},
                      {"", "", "", "", "   ", "20240106", {"L1", "L2", "L4"}},  // from a start of blanks
                  });
    });
}

TEST_F(goods, transfer_in_lines_by_each_condition) {
    run<w_goods_query>("w_drsp_query", [&](w_goods_query& w) {
        run_cases(ui, w,
                  {
                      {"", "", "", "", "", "", {"M1", "M2", "M3", "M4", "M5"}},
                      {"002", "", "", "", "", "", {"M1"}},  // the store it came from: M5 has no header
                      {"", "001", "", "", "", "", {"M1", "M2", "M3", "M5"}},
                      {"", "", "6901", "", "", "", {"M1", "M2", "M3"}},
                      {"", "", "", "NZ", "20240112", "", {"M2", "M3"}},
                      {"", "", "", "", "20240105", "20240107", {"M1", "M4", "M5"}},
                  });
        // The totals row adds up every line listed.
        const auto* amount = w.dw_1.definition().computed_field("compute_1");
        const auto* money = w.dw_1.definition().computed_field("compute_2");
        ASSERT_TRUE(amount && money);
        EXPECT_EQ(amount->summary_expr(w.dw_1).long_or(0), 3);
        EXPECT_EQ(money->summary_expr(w.dw_1).string_or(""), "3");
        long m5 =
            w.dw_1.find([](const rt::dw::row_view& r) { return r.text(0) == "M5"; }, 1, w.dw_1.row_count());
        ASSERT_GT(m5, 0);
        EXPECT_TRUE(w.dw_1.get_item(m5, "drdh").is_null());
        EXPECT_EQ(w.dw_1.display_text(m5, w.dw_1.column_index("drrq")), "2024-01-07");
        // The line clicked is the one highlighted.
        ui.click_cell(w.dw_1, 2, "sphh");
        EXPECT_EQ(w.dw_1.get_selected_row(0), 2);
        EXPECT_EQ(w.dw_1.get_selected_row(2), 0);
    });
}

TEST_F(goods, both_directions_switch_keeping_the_conditions_and_take_all_stores_as_no_condition) {
    run<w_drdcsp_query>("w_drdcsp_query", [&](w_drdcsp_query& w) {
        ui.click(w.cb_query);
        EXPECT_EQ(column(w.dw_1, "mxbh"), (texts{"M1", "M2", "M3", "M4", "M5"}));
        ui.type(w.sle_1, "6901");
        ui.select_item(w.ddlb_2, "001");
        ui.click(w.cb_query);
        EXPECT_EQ(column(w.dw_1, "mxbh"), (texts{"M1", "M2", "M3"}));

        ui.click(w.rb_2);
        EXPECT_EQ(w.st_7.text(), "调出店号：");
        EXPECT_EQ(w.dw_1.dataobject(), "dw_dcsp_query");
        EXPECT_EQ(w.dw_3.dataobject(), "dw_dcsp_spmx");
        EXPECT_EQ(w.dw_1.row_count(), 0);
        EXPECT_EQ(w.dw_3.row_count(), 0);
        EXPECT_EQ(w.sle_1.text(), "6901");
        EXPECT_EQ(w.ddlb_2.text(), "001");
        ui.click(w.cb_query);
        EXPECT_EQ(column(w.dw_1, "mxbh"), (texts{}));  // no transfer out goes to 001 with such goods
        ui.select_item(w.ddlb_2, "全部");
        ui.select_item(w.ddlb_1, "001");
        ui.click(w.cb_query);
        EXPECT_EQ(column(w.dw_1, "mxbh"), (texts{"L1", "L3"}));
        EXPECT_EQ(w.iw_syntax, w.dw_1.sql_select());

        // The button of the view shown empties both grids again.
        ui.click(w.rb_2);
        EXPECT_EQ(w.dw_1.row_count(), 0);
        ui.click(w.rb_1);
        EXPECT_EQ(w.st_7.text(), "调入店号：");
        EXPECT_EQ(w.dw_1.dataobject(), "dw_drsp_query");
    });
}

TEST_F(goods, a_double_click_shows_the_transfer_out_of_the_current_line_only_in_the_out_view) {
    std::vector<std::string> shown;
    ui.on_modal("w_dcsp_add", [&](ui::window& win) {
        auto& add = dynamic_cast<w_dcsp_add&>(win);
        shown.push_back(add.iw_stat + ":" + add.iw_dcbh);
        ui::close(add);
    });
    run<w_drdcsp_query>("w_drdcsp_query", [&](w_drdcsp_query& w) {
        ui.double_click_cell(w.dw_1, 0, "barcode");  // in view, no rows
        ui.click(w.cb_query);
        ui.double_click_cell(w.dw_1, 1, "barcode");  // transfers in open nothing
        EXPECT_TRUE(shown.empty());
        ui.click(w.rb_2);
        ui.double_click_cell(w.dw_1, 0, "barcode");  // an empty list
        EXPECT_TRUE(shown.empty());
        ui.type(w.sle_2, "AB");
        ui.click(w.cb_query);
        ASSERT_EQ(w.dw_1.row_count(), 1);
        ui.double_click_cell(w.dw_1, 1, "sphh");
        EXPECT_EQ(shown, (texts{"see:O2"}));
        EXPECT_EQ(w.dw_1.row_count(), 1);  // nothing read again
    });
}

}  // namespace
}  // namespace query
