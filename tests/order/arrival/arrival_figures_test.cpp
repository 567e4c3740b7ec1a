// What is still to come of an order line, per colour and size: the same
// figures in the reminder's "未到数量" and in the arrival page's panes, over
// small fixtures of one supplier (G1) and barcode (B1) whose line is dated
// 20240110, on both engines.
#include "tests/order/arrival/arrival_fixture.hpp"

namespace order_arrival {
namespace {

class arrival_figures_test : public arrival_fixture {
  protected:
    // The line's outstanding total in the reminder and on the page (its not
    // arrived pane), which must agree; the page's three panes are left in
    // `page` for a closer look.
    long long both_windows(uo_order_ydwdmx*& page) {
        long long reminded = -999999;
        EXPECT_TRUE(reminder([&](w_order_wdh& w) {
            ASSERT_EQ(w.dw_1.row_count(), 1);
            reminded = w.dw_1.get_item(1, "wdsl").long_or(-999999);
        }));
        page = &arrival("(barcode = 'B1')");
        EXPECT_EQ(page->dw_1.row_count(), 1);
        EXPECT_EQ(total(*page->dw4), reminded);
        return reminded;
    }
};

TEST_P(arrival_figures_test, both_windows_agree_over_the_edge_cases) {
    struct case_ {
        const char* what;
        std::function<void(arrival_figures_test&)> fill;
        long long outstanding;
        strings arrived_white;  // the arrived pane's white row, slots 1..3 ("" for no check)
    };
    using t = arrival_figures_test;
    const case_ cases[] = {
        {"nothing ordered: 0 whatever arrived",
         [](t& f) { f.stocked("G1", "20240111", "B1", "白", {5}); },
         0,
         {"5", "-", "-"}},
        {"ordered on the start date counts, a stock-in on it does not",
         [](t& f) {
             f.ordered("G1", "001", "20240110", "B1", "白", {2});
             f.stocked("G1", "20240110", "B1", "白", {1});
         },
         2,
         {"no row 白"}},
        {"a colour never received is outstanding whole",
         [](t& f) {
             f.ordered("G1", "001", "20240110", "B1", "白", {1, 2});
             f.ordered("G1", "001", "20240110", "B1", "黑", {3});
             f.stocked("G1", "20240112", "B1", "白", {1, 2});
         },
         3,
         {"1", "2", "-"}},
        {"more arrived than ordered lowers the total below zero",
         [](t& f) {
             f.ordered("G1", "001", "20240110", "B1", "白", {1});
             f.stocked("G1", "20240112", "B1", "白", {3});
         },
         -2,
         {"3", "-", "-"}},
        {"two returns of a colour are both taken off",
         [](t& f) {
             f.ordered("G1", "001", "20240110", "B1", "白", {5});
             f.stocked("G1", "20240112", "B1", "白", {5});
             f.returned("TH1", "G1", "20240113", "B1", {{"B1", value("白"), {1}}});
             f.returned("TH2", "G1", "20240114", "B1", {{"B1", value("白"), {1}}});
         },
         2,
         {"3", "0", "0"}},
        {"a return stored negative counts as the same return",
         [](t& f) {
             f.ordered("G1", "001", "20240110", "B1", "白", {5});
             f.stocked("G1", "20240112", "B1", "白", {5});
             f.returned("TH1", "G1", "20240113", "B1",
                        {{"B1", value("白"), {-2}}, {"B2", value("白"), {-9}}});
         },
         2,
         {"3", "0", "0"}},
        {"returns beyond the stock-ins leave more outstanding than ordered",
         [](t& f) {
             f.ordered("G1", "001", "20240110", "B1", "白", {2});
             f.stocked("G1", "20240112", "B1", "白", {1});
             f.returned("TH1", "G1", "20240113", "B1", {{"B1", value("白"), {3}}});
             f.returned("TH0", "G1", "20240110", "B1", {{"B1", value("白"), {9}}});  // on the start date
         },
         4,
         {"-2", "0", "0"}},
        {"rows without a colour enter no set; nulls count as 0",
         [](t& f) {
             f.ordered("G1", "001", "20240110", "B1", nullptr, {7});
             f.ordered("G1", "001", "20240110", "B1", "白", {value(), 2});
             f.stocked("G1", "20240112", "B1", nullptr, {4});
             f.stocked("G1", "20240112", "B1", "白", {1, value()});
             f.returned("TH1", "G1", "20240113", "B1", {{"B1", nullptr, {1}}});
         },
         1,
         {"1", "-", "-"}},
        {"other stores' orders count, another supplier's do not",
         [](t& f) {
             f.ordered("G1", "002", "20240115", "B1", "白", {2});
             f.ordered("G2", "001", "20240115", "B1", "白", {5});
             f.stocked("G2", "20240116", "B1", "白", {1});
         },
         2,
         {"no row 白"}},
        {"a figure past 32767 is not wrapped",
         [](t& f) { f.ordered("G1", "001", "20240110", "B1", "白", {40000}); },
         40000,
         {"no row 白"}},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* table : {"dd_dingdan", "dd_spxx", "dd_spmx", "kc_sprkmx", "kc_spth", "kc_spthmx"})
            exec(std::string("DELETE FROM ") + table);
        line("L1", "001", value("G1"), "20240110", value("B1"));
        c.fill(*this);
        uo_order_ydwdmx* page = nullptr;
        EXPECT_EQ(both_windows(page), c.outstanding);
        if (page && !c.arrived_white.empty()) {
            EXPECT_EQ(slots(*page->dw3, "白", 3), c.arrived_white);
        }
    }
}

TEST_P(arrival_figures_test, panes_of_ordered_arrived_and_not_arrived_per_colour) {
    line("L1", "001", value("G1"), "20240110", value("B1"));
    ordered("G1", "001", "20240110", "B1", "白", {1, value(), 2});
    ordered("G1", "001", "20240111", "B1", "白", {1});
    ordered("G1", "001", "20240110", "B1", "黑", {value(), 4});
    stocked("G1", "20240112", "B1", "白", {3, 1});
    stocked("G1", "20240112", "B1", "灰", {1});  // never ordered
    uo_order_ydwdmx* page = nullptr;
    EXPECT_EQ(both_windows(page), (2 - 3) + (0 - 1) + (2 - 0) + 4);
    ASSERT_NE(page, nullptr);
    // Two rows of a colour are summed with null as 0; a single row keeps its
    // empty slots.
    EXPECT_EQ(slots(*page->dw2, "白", 4), (strings{"2", "0", "2", "0"}));
    EXPECT_EQ(slots(*page->dw2, "黑", 3), (strings{"-", "4", "-"}));
    EXPECT_EQ(slots(*page->dw3, "灰", 1), strings{"1"});
    EXPECT_EQ(slots(*page->dw4, "白", 3), (strings{"-1", "-1", "2"}));
    EXPECT_EQ(slots(*page->dw4, "黑", 3), (strings{"0", "4", "0"}));
    EXPECT_EQ(slots(*page->dw4, "灰", 1), strings{"no row 灰"});
    // Without a current line all three panes are empty.
    page->dw_1.reset();
    page->dw_1.rowfocuschanged(0);
    for (auto* g : {page->dw2, page->dw3, page->dw4}) EXPECT_EQ(g->row_count(), 0) << g->dataobject();
}

// The start date of a line is the earliest order date of its supplier and
// barcode over every line, whatever order the database gives them in.
TEST_P(arrival_figures_test, lines_of_a_supplier_and_barcode_count_from_the_earliest_order) {
    line("L1", "001", value("G1"), "20240301", value("B1"));
    line("L2", "001", value("G1"), "20240101", value("B1"));
    line("L3", "002", value("G2"), "20240201", value("B1"));  // another supplier: its own date
    line("L4", "001", nullptr, "20231201", value("B1"));
    ordered("G1", "001", "20240301", "B1", "白", {2});
    ordered("G1", "001", "20240101", "B1", "白", {3});
    stocked("G1", "20240201", "B1", "白", {1});
    ordered("G2", "002", "20240201", "B1", "白", {6});
    stocked("G2", "20240115", "B1", "白", {6});  // before its start date
    EXPECT_TRUE(reminder([&](w_order_wdh& w) {
        ASSERT_EQ(w.dw_1.row_count(), 4);
        std::map<std::string, long long> by_supplier_date;
        for (long r = 1; r <= w.dw_1.row_count(); ++r)
            by_supplier_date[w.dw_1.get_item(r, "cjdm").string_or("-") +
                             w.dw_1.get_item(r, "riqi").string_or("")] =
                w.dw_1.get_item(r, "wdsl").long_or(-1);
        EXPECT_EQ(by_supplier_date["G120240301"], 4);
        EXPECT_EQ(by_supplier_date["G120240101"], 4);
        EXPECT_EQ(by_supplier_date["G220240201"], 6);
        EXPECT_EQ(by_supplier_date["-20231201"], 0);
        // The window's own search over its list.
        EXPECT_EQ(w.wf_riqi(value("G1"), value("B1"), value("20240501")).string_or(""), "20240101");
        EXPECT_EQ(w.wf_riqi(value("G9"), value("B1"), value("20240501")).string_or(""), "20240501");
        EXPECT_EQ(w.wf_riqi(nullptr, value("B1"), value("20240501")).string_or(""), "20240501");
    }));
    // The page counts from the earliest of the lines it lists: after a query
    // for the later line alone, only what came after it.
    auto& page = arrival("(barcode = 'B1')");
    ui.click_cell(page.dw_1, row_of(page.dw_1, "spbh", "L1"), "spbh");
    EXPECT_EQ(total(*page.dw4), 4);
    run_arrival_query(page, {"001", "", "20240301", "", "", ""});
    ASSERT_EQ(page.dw_1.row_count(), 1);
    EXPECT_EQ(page.wf_riqi(value("G1"), value("B1"), value("20240501")).string_or(""), "20240301");
    EXPECT_EQ(total(*page.dw4), 2);
}

TAVREL_BOTH_ENGINES(arrival_figures_test);

}  // namespace
}  // namespace order_arrival
