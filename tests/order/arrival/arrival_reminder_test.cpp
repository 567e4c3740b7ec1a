// The purchase order reminder: every line of every store with its outstanding
// quantity, dates and days to the expected date, the totals, the Excel button
// and Esc; closed at once without lines; a double click hands the line's
// barcode over to the arrival page in the main window.
#include "modules/base/main/w_today.hpp"
#include "runtime/core/clock.hpp"
#include "tests/order/arrival/arrival_fixture.hpp"

namespace order_arrival {
namespace {

class arrival_reminder_test : public arrival_fixture {};

TEST_P(arrival_reminder_test, lists_every_line_with_its_days_and_totals) {
    rt::clock_override pinned({rt::date{2024, 3, 10}, {12, 0, 0}});
    line("L1", "001", value("G1"), "20240301", value("B1"), "A1", 4, value("20240310"));
    line("L2", "002", value("G1"), "20240302", value("B2"), "A2", 3, value("20240309"));
    line("L3", "001", value("G2"), "20240303", value("B3"), "A3", 0, value("20240311"));
    line("L4", "001", value("G2"), "20240304", value("B4"), "A4", 2, nullptr);
    line("L5", "001", value("G2"), "20240305", value("B5"), "A5", 1, value("20241341"));
    exec("UPDATE dd_spxx SET amount = NULL WHERE spbh = 'L3'");
    ordered("G1", "001", "20240301", "B1", "白", {4});
    stocked("G1", "20240305", "B1", "白", {1});
    ordered("G1", "002", "20240302", "B2", "白", {3});
    EXPECT_TRUE(reminder([&](w_order_wdh& w) {
        EXPECT_EQ(w.title(), "采购单提醒");
        EXPECT_EQ(w.width(), 2761);
        ASSERT_EQ(w.dw_1.row_count(), 5);
        std::map<std::string, strings> rows;
        for (long r = 1; r <= w.dw_1.row_count(); ++r) {
            strings cells;
            for (const char* c : {"cjdm", "sphh", "barcode", "dhsl", "wdsl", "riqi", "yqdhr", "ts", "ddbh"}) {
                value v = w.dw_1.get_item(r, c);
                cells.push_back(v.is_null() ? "-" : v.string_or(std::to_string(v.long_or(0))));
            }
            rows[cells[1]] = cells;
        }
        EXPECT_EQ(rows["A1"], (strings{"G1", "A1", "B1", "4", "3", "20240301", "20240310", "0", "DL1"}));
        EXPECT_EQ(rows["A2"], (strings{"G1", "A2", "B2", "3", "3", "20240302", "20240309", "-1", "DL2"}));
        EXPECT_EQ(rows["A3"], (strings{"G2", "A3", "B3", "-", "0", "20240303", "20240311", "1", "DL3"}));
        EXPECT_EQ(rows["A4"][7], "-");  // no expected date
        EXPECT_EQ(rows["A5"][7], "-");  // no such day
        const auto& def = w.dw_1.definition();
        EXPECT_EQ(def.computed_field("compute_1")->summary_expr(w.dw_1), value(4 + 3 + 2 + 1));
        EXPECT_EQ(def.computed_field("compute_2")->summary_expr(w.dw_1), value(6));
        EXPECT_EQ(w.dw_1.display_text(1, w.dw_1.column_index("riqi")).size(), 10u);  // yyyy-mm-dd
        // The Excel button follows the current row.
        EXPECT_EQ(w.cb_excel.enabled(), w.dw_1.get_row() >= 1);
        ui.click_cell(w.dw_1, 2, "cjdm");
        EXPECT_TRUE(w.cb_excel.enabled());
        // Esc closes it like the close button.
        ui.press_key(ui::key::escape);
        EXPECT_FALSE(w.is_open());
    }));
}

TEST_P(arrival_reminder_test, closes_at_once_without_order_lines) {
    EXPECT_FALSE(reminder([](w_order_wdh&) {}));
    EXPECT_TRUE(ui.messages().empty());
}

TEST_P(arrival_reminder_test, double_click_hands_the_barcode_to_the_arrival_page) {
    line("L1", "001", value("G1"), "20240301", value("B'1"));
    line("L2", "002", value("G2"), "20240302", value("B'1"));
    line("L3", "001", value("G1"), "20240303", value("B'1x"));
    line("L4", "001", value("G1"), "20240304", nullptr);
    ordered("G1", "001", "20240301", "B'1", "白", {2});
    gs_title = "";
    auto& old = arrival();  // the main window open, some page in it
    (void)old;
    ui::open("w_today");
    ASSERT_NE(ui::find_window("w_today"), nullptr);

    // On the header: nothing, the reminder stays.
    EXPECT_TRUE(reminder([&](w_order_wdh& w) {
        ui.double_click_cell(w.dw_1, 0, "barcode");
        EXPECT_TRUE(w.is_open());
    }));
    EXPECT_TRUE(ui::find_window("w_today")->is_open());

    EXPECT_TRUE(reminder([&](w_order_wdh& w) {
        long r1 = 0;
        for (long r = 1; r <= w.dw_1.row_count(); ++r)
            if (w.dw_1.get_item(r, "ddbh").string_or("") == "DL1") r1 = r;
        ui.double_click_cell(w.dw_1, r1, "barcode");
        EXPECT_FALSE(w.is_open());
    }));
    EXPECT_EQ(gs_tbmp, "pic01.gif");
    EXPECT_EQ(gs_title, "采购单管理-=>采购已到未到明细");
    ui::window* today = ui::find_window("w_today");
    EXPECT_TRUE(!today || !today->is_open());
    auto* page = dynamic_cast<uo_order_ydwdmx*>(main->page());
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page, &old);
    EXPECT_EQ(page->dw_1.dataobject(), "dw_order_spxx");
    EXPECT_EQ(sorted(page->dw_1, "spbh"), (strings{"L1", "L2"}));
    EXPECT_EQ(page->dw_1.get_row(), 1);
    EXPECT_EQ(total(*page->dw2), 2);

    // A line without a barcode gives no condition: the page stays empty.
    EXPECT_TRUE(reminder(
        [&](w_order_wdh& w) { ui.double_click_cell(w.dw_1, row_of(w.dw_1, "ddbh", "DL4"), "barcode"); }));
    page = dynamic_cast<uo_order_ydwdmx*>(main->page());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->dw_1.row_count(), 0);
    EXPECT_EQ(w_order_wdh::wf_barcode_condition(value("a'b")), "(barcode = 'a''b')");
    EXPECT_EQ(w_order_wdh::wf_barcode_condition(value()), "");
}

TAVREL_BOTH_ENGINES(arrival_reminder_test);

}  // namespace
}  // namespace order_arrival
