// The panel the four transfer queries share: opening without a search, the
// store lists, the calendar, the clear button and Esc.
#include "runtime/core/clock.hpp"
#include "tests/remove/queries/query_fixture.hpp"

namespace query {
namespace {

using panel = query_fixture;

// A fixed moment for tests that depend on today: under a clock_override with it, today reads
// 20240307. The override lasts as long as its local variable, so it is declared before run opens
// the window.
const rt::datetime pinned{{2024, 3, 7}, {10, 0, 0, 0}};

TEST_F(panel, goods_windows_open_without_a_search_and_list_the_store_codes_in_order) {
    // Stores read out of order: the typable lists keep their codes sorted.
    exec("INSERT INTO kc_cku (ckdm, ckmc, iszd) VALUES ('0005', '五店', 1)");
    for (const char* name : {"w_drsp_query", "w_dcsp_query"}) {
        SCOPED_TRACE(name);
        run<w_goods_query>(name, [&](w_goods_query& w) {
            EXPECT_EQ(w.dw_1.row_count(), 0);
            EXPECT_FALSE(w.ole_1.visible());
            // The codes are sorted as text, not as numbers: "0005" follows "000", its own
            // beginning, and comes before "001" because the third character is smaller.
            EXPECT_EQ(items(w.ddlb_1), (texts{"000", "0005", "001", "002"}));
            EXPECT_EQ(items(w.ddlb_2), items(w.ddlb_1));
            EXPECT_EQ(w.ddlb_1.text(), "");
            // A code that is no item stays as typed.
            ui.type(w.ddlb_1, "00");
            EXPECT_EQ(w.ddlb_1.text(), "00");
            EXPECT_EQ(w.iw_syntax, w.dw_1.sql_select());
            // Alt+N goes first so that the focus really leaves ddlb_1. In the other order the
            // check of Alt+K could pass without the key doing anything.
            ui.press_key(ui::key::letter('N'), ui::keyflag::alt);
            EXPECT_TRUE(w.ddlb_2.has_focus());
            ui.press_key(ui::key::letter('K'), ui::keyflag::alt);
            EXPECT_TRUE(w.ddlb_1.has_focus());
        });
    }
    // The last window shown belongs to the second name in the loop, w_dcsp_query, so this title
    // depends on the order of the names.
    EXPECT_EQ(ui.windows_shown().back().title, "调出商品查询");
}

TEST_F(panel, the_goods_query_in_either_direction_offers_all_stores_first_and_choice_only) {
    run<w_drdcsp_query>("w_drdcsp_query", [&](w_drdcsp_query& w) {
        // "全部" is placed first on purpose: sorted with the codes it would come last, after the
        // digits.
        EXPECT_EQ(items(w.ddlb_1), (texts{"全部", "000", "001", "002"}));
        EXPECT_EQ(w.ddlb_1.text(), "全部");
        EXPECT_EQ(w.ddlb_2.text(), "全部");
        EXPECT_FALSE(w.ddlb_1.allow_edit());
        // The button, the label and the dataobjects of both grids have to agree on one direction,
        // here transfers in, because rb_2 and rb_1 switch them together.
        EXPECT_TRUE(w.rb_1.checked());
        EXPECT_EQ(w.st_7.text(), "调入店号：");
        EXPECT_EQ(w.dw_1.dataobject(), "dw_drsp_query");
        EXPECT_EQ(w.dw_3.dataobject(), "dw_drmx_brow");
        EXPECT_EQ(w.dw_1.row_count(), 0);
    });
}

TEST_F(panel, the_documents_query_opens_outgoing_with_today_as_start_date_and_empty_grids) {
    rt::clock_override clock(pinned);
    run<w_drdc_query>("w_drdc_query", [&](w_drdc_query& w) {
        EXPECT_TRUE(w.rb_1.checked());
        EXPECT_EQ(w.sle_1.text(), "20240307");
        EXPECT_EQ(w.sle_2.text(), "");
        EXPECT_EQ(w.st_3.text(), "接收店号：");
        // The casts give the braced list a single element type, whatever the classes of the three
        // grids are.
        for (const rt::dw::datastore* dw :
             {(rt::dw::datastore*)&w.dw_1, (rt::dw::datastore*)&w.dw_2, (rt::dw::datastore*)&w.dw_3})
            EXPECT_EQ(dw->row_count(), 0);
    });
}

// Each window's date fields and where its calendar shows for either button.
TEST_F(panel, the_calendar_opens_on_today_and_fills_the_field_of_the_last_button) {
    rt::clock_override clock(pinned);
    run<w_goods_query>("w_dcsp_query", [&](w_goods_query& w) {
        // A date far from the pinned one, so that a calendar opening on the field's date would be
        // noticed, and so would a pick written into the wrong field.
        w.sle_3.set_text("20991231");
        ui.click(w.pb_1);
        EXPECT_TRUE(w.ole_1.visible());
        EXPECT_EQ(w.ole_1.value().yyyymmdd(), "20240307");  // not the field's date
        EXPECT_EQ(w.ole_1.x(), w.sle_3.x());
        ui.click(w.pb_2);  // re-aimed without a date clicked
        // Under the end date the calendar is lined up by its right edge, x plus width, while under
        // the start date it is lined up by its left edge.
        EXPECT_EQ(w.ole_1.x() + w.ole_1.width(), w.sle_4.x() + w.sle_4.width());
        ui.click_calendar(w.ole_1, {2024, 1, 5});
        // Month and day are padded to two digits, so {2024, 1, 5} becomes 20240105. The queries
        // compare dates as text, and an unpadded date would match the wrong lines.
        EXPECT_EQ(w.sle_4.text(), "20240105");
        EXPECT_EQ(w.sle_3.text(), "20991231");
        EXPECT_FALSE(w.ole_1.visible());
        ui.click(w.pb_1);
        ui.click_calendar(w.ole_1, {2023, 11, 9});
        // The second pick replaces the first: 20231109 gives way to 20231225.
        ui.click(w.pb_1);
        ui.click_calendar(w.ole_1, {2023, 12, 25});
        EXPECT_EQ(w.sle_3.text(), "20231225");
    });
    run<w_drdcsp_query>("w_drdcsp_query", [&](w_drdcsp_query& w) {
        ui.click(w.pb_2);
        // Either focus is accepted while the calendar is open; once a date is picked it has to be
        // back in the field.
        EXPECT_TRUE(w.sle_4.has_focus() || w.ole_1.has_focus());
        ui.click_calendar(w.ole_1, {2024, 2, 9});
        EXPECT_EQ(w.sle_4.text(), "20240209");
        EXPECT_TRUE(w.sle_4.has_focus());
    });
    run<w_drdc_query>("w_drdc_query", [&](w_drdc_query& w) {
        const int x = w.ole_1.x();
        ui.click(w.pb_2);
        EXPECT_EQ(w.ole_1.x(), x);  // this window's calendar stays under the start date
        ui.click_calendar(w.ole_1, {2024, 10, 1});
        EXPECT_EQ(w.sle_2.text(), "20241001");
        EXPECT_EQ(w.sle_1.text(), "20240307");
        ui.click(w.pb_1);
        ui.click_window(w);  // a click on the window's background hides it
        EXPECT_FALSE(w.ole_1.visible());
    });
}

TEST_F(panel, clear_empties_the_goods_fields_and_grid_but_keeps_the_documents_start_date) {
    run<w_goods_query>("w_drsp_query", [&](w_goods_query& w) {
        ui.type(w.ddlb_1, "002");
        ui.type(w.sle_1, "69");
        ui.type(w.sle_3, "20240105");
        ui.click(w.cb_query);
        // Transfer M1 meets all three conditions. Without a line listed here, the empty grid after
        // the clear would prove nothing.
        ASSERT_GT(w.dw_1.row_count(), 0);
        ui.click(w.cb_clean);
        for (const ui::control* c : std::initializer_list<const ui::control*>{&w.ddlb_1, &w.ddlb_2, &w.sle_1,
                                                                              &w.sle_2, &w.sle_3, &w.sle_4})
            EXPECT_EQ(c->text(), "") << c->name();
        EXPECT_EQ(w.dw_1.row_count(), 0);
        // Clear empties the text but not the list: 000, 001 and 002 can still be chosen.
        EXPECT_EQ(w.ddlb_1.total_items(), 3);
        // Clear, then query: no condition at all.
        ui.click(w.cb_query);
        EXPECT_EQ(w.dw_1.row_count(), 5);
    });
    run<w_drdcsp_query>("w_drdcsp_query", [&](w_drdcsp_query& w) {
        ui.click(w.cb_clean);
        // Clear does not go back to "全部" but leaves nothing selected, index 0. An empty store is
        // no condition either, so a query after it still covers all stores.
        EXPECT_EQ(w.ddlb_1.text(), "");
        EXPECT_EQ(w.ddlb_1.selected_index(), 0);
        ui.select_item(w.ddlb_1, "全部");
        EXPECT_EQ(w.ddlb_1.text(), "全部");
    });
    rt::clock_override clock(pinned);
    run<w_drdc_query>("w_drdc_query", [&](w_drdc_query& w) {
        ui.type(w.sle_2, "20240131");
        ui.type(w.sle_3, "002");
        ui.type(w.sle_4, "TX");
        ui.click(w.cb_query);
        // The count is taken before the clear and compared after it, because this window keeps its
        // grid; how many documents the search finds does not matter.
        const long listed = w.dw_1.row_count();
        ui.click(w.cb_clean);
        EXPECT_EQ(w.sle_1.text(), "20240307");
        EXPECT_EQ(w.sle_2.text() + w.sle_3.text() + w.sle_4.text(), "");
        EXPECT_TRUE(w.sle_3.has_focus());
        EXPECT_EQ(w.dw_1.row_count(), listed);
    });
}

TEST_F(panel, esc_closes_every_query_window) {
    for (const char* name : {"w_drsp_query", "w_dcsp_query", "w_drdcsp_query", "w_drdc_query"}) {
        SCOPED_TRACE(name);
        bool closed = false;
        // The handler is registered before ui::open because it runs while the window is up. If it
        // never ran, closed would stay false and the test would fail.
        ui.on_modal(name, [&](ui::window& w) {
            ui.press_key(ui::key::escape);
            closed = !w.is_open();
        });
        ui::open(name);
        EXPECT_TRUE(closed);
    }
}

}  // namespace
}  // namespace query
