// The gift transfer query window on both engines: its opening state, the
// direction switch, the search of either direction as one table of cases
// (each field a bound condition, lines without a header kept until a header
// store is chosen), clearing, the calendar, the export of what is listed, Esc,
// and the double click that opens a gift transfer out read-only.
#include <gtest/gtest.h>

#include <algorithm>

#include "modules/giftdesk/transfer/w_giftdesk_zpdc.hpp"
#include "modules/giftdesk/transfer_in/w_zpdrdc_query.hpp"
#include "runtime/core/files.hpp"
#include "runtime/ui/keys.hpp"
#include "tests/giftdesk/transfer_in/zpdr_site.hpp"
#include "tests/support/store_site.hpp"

namespace zpdr {
namespace {

class zpdr_query_test : public site {
  protected:
    // Store 001: the demo's transfer in from 002 (one line of cups) and out
    // to 002 (cups and socks); a line of each direction whose header is gone,
    // and a line received by 002.
    void SetUp() override {
        site::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        gs_ckdm = "001";
        exec(
            "INSERT INTO kc_zpdrmx (mxbh, barcode, sphh, amount, drbh, ckdm, riqi) VALUES ('O1', 'ZP0009', "
            "'Q%1', 1, "
            "'GONE', '001', '20260101')");
        exec(
            "INSERT INTO kc_zpdrmx (mxbh, barcode, sphh, amount, drbh, ckdm, riqi) VALUES ('O2', 'ZP0004', "
            "'Z3001', "
            "2, 'X2', '002', '20260102')");
        exec(
            "INSERT INTO kc_zpdcmx (mxbh, barcode, sphh, amount, dcbh, ckdm, riqi) VALUES ('P1', 'ZP0008', "
            "'Q''8', "
            "1, 'GONE', '001', '20260101')");
    }
    void run(const std::function<void(w_zpdrdc_query&)>& body) {
        store_site::run_query_window<w_zpdrdc_query>(ui, "w_zpdrdc_query", body);
    }
    static texts listed(w_zpdrdc_query& q) {
        texts out = store_site::column(q.dw_1, "mxbh");
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_P(zpdr_query_test, searches_the_lines_of_either_direction) {
    const std::string in_line = "00000101000001";
    const texts out_lines = {"00000101000001", "00000101000002"};
    struct query_case {
        const char* name;
        bool in;
        const char* from;  // ddlb_1, nullptr: as it stands
        const char* barcode;
        const char* sphh;
        const char* start;
        const char* end;
        texts found;
    };
    const std::vector<query_case> cases = {
        {"in: received here", true, nullptr, "", "", "", "", {in_line, "O1"}},
        {"in: a sending store drops the line without header", true, "002", "", "", "", "", {in_line}},
        {"in: barcode contained", true, "全部", "0009", "", "", "", {"O1"}},
        {"in: a typed % is a wildcard", true, "全部", "", "Q%", "", "", {"O1"}},
        {"in: blanks around the goods number dropped", true, "全部", "", " Z1001 ", "", "", {in_line}},
        {"in: a start date alone is that day", true, "全部", "", "", "20260101", "", {"O1"}},
        {"in: a start date of blanks is an empty date", true, "全部", "", "", "  ", "", {}},
        {"in: an end date alone is nothing", true, "全部", "", "", "", "20260101", {in_line, "O1"}},
        {"in: start after end", true, "全部", "", "", "20260102", "20260101", {}},
        {"out: sent from here", false, nullptr, "", "", "", "", {out_lines[0], out_lines[1], "P1"}},
        {"out: a typed quote is a character", false, nullptr, "", "Q'8", "", "", {"P1"}},
        {"out: the range, both ends in", false, nullptr, "", "", "20260101", "20260101", {"P1"}},
    };
    run([&](w_zpdrdc_query& q) {
        EXPECT_TRUE(q.rb_1.checked());
        EXPECT_EQ(q.st_7.text(), "调入店号：");
        EXPECT_EQ(q.ddlb_1.text(), "全部");
        EXPECT_TRUE(q.ddlb_1.enabled());
        EXPECT_EQ(q.ddlb_2.text(), "001");
        EXPECT_FALSE(q.ddlb_2.enabled());
        EXPECT_EQ(q.ddlb_1.item_text(1), "全部");
        EXPECT_GT(q.ddlb_1.find_item("001"), 1);
        EXPECT_EQ(q.ddlb_1.total_items(), q.ddlb_2.total_items());
        EXPECT_EQ(q.dw_1.row_count(), 0);
        for (const query_case& c : cases) {
            SCOPED_TRACE(c.name);
            if (c.in != q.rb_1.checked()) ui.click(c.in ? q.rb_1 : q.rb_2);
            if (c.from) q.ddlb_1.set_text(c.from);
            q.sle_1.set_text(c.barcode);
            q.sle_2.set_text(c.sphh);
            q.sle_3.set_text(c.start);
            q.sle_4.set_text(c.end);
            ui.click(q.cb_query);
            EXPECT_EQ(listed(q), c.found);
        }
        // Direction out holds this store as sender; the receiving store is a
        // header's: the line without one drops out.
        EXPECT_EQ(q.st_7.text(), "调出店号：");
        EXPECT_EQ(q.ddlb_1.text(), "001");
        EXPECT_FALSE(q.ddlb_1.enabled());
        q.sle_3.set_text("");
        q.sle_4.set_text("");
        q.ddlb_2.set_text("002");
        ui.click(q.cb_query);
        EXPECT_EQ(listed(q), out_lines);
        // Back to in: the opening state, the list empty, the fields kept.
        q.sle_1.set_text("ZP");
        ui.click(q.rb_1);
        EXPECT_EQ(q.st_7.text(), "调入店号：");
        EXPECT_EQ(q.ddlb_1.text(), "全部");
        EXPECT_EQ(q.ddlb_2.text(), "001");
        EXPECT_FALSE(q.ddlb_2.enabled());
        EXPECT_EQ(q.dw_1.row_count(), 0);
        EXPECT_EQ(q.sle_1.text(), "ZP");
        // Cleared: both stores empty, so every store's lines are found.
        ui.click(q.cb_clean);
        EXPECT_EQ(q.ddlb_1.text(), "");
        EXPECT_EQ(q.ddlb_2.text(), "");
        EXPECT_EQ(q.sle_1.text(), "");
        ui.click(q.cb_query);
        EXPECT_EQ(listed(q), (texts{in_line, "O1", "O2"}));
    });
}

TEST_P(zpdr_query_test, opens_a_listed_transfer_out_read_only) {
    std::string opened;
    ui.on_modal("w_giftdesk_zpdc", [&](ui::window& w) {
        auto& d = dynamic_cast<w_giftdesk_zpdc&>(w);
        opened = d.iw_stat + " " + d.iw_dcbh + " " + std::to_string(d.dw_2.row_count());
        ui::close(w);
    });
    run([&](w_zpdrdc_query& q) {
        ui.click(q.cb_query);
        ASSERT_EQ(q.dw_1.row_count(), 2);
        ui.double_click_cell(q.dw_1, 1, "barcode");  // a transfer in: nothing
        EXPECT_EQ(opened, "");
        ui.click(q.rb_2);
        ui.double_click_cell(q.dw_1, 0, "barcode");  // empty list: nothing
        EXPECT_EQ(opened, "");
        ui.click(q.cb_query);
        const long demo_row = q.dw_1.find(
            [&](const rt::dw::row_view& r) {
                return r.text(q.dw_1.column_index("dcbh")) == "00000101000001";
            },
            1, q.dw_1.row_count());
        ASSERT_GT(demo_row, 0);
        ui.click_cell(q.dw_1, demo_row, "barcode");
        ui.double_click_cell(q.dw_1, demo_row, "barcode");
        EXPECT_EQ(opened, "see 00000101000001 2");
        EXPECT_TRUE(q.is_open());
    });
}

TEST_P(zpdr_query_test, the_calendar_fills_the_date_its_button_names_and_esc_closes) {
    run([&](w_zpdrdc_query& q) {
        ui.click(q.pb_1);
        EXPECT_TRUE(q.ole_1.visible());
        EXPECT_EQ(q.ole_1.x(), 818);
        ui.click(q.pb_2);
        EXPECT_EQ(q.ole_1.x(), 1175);
        ui.click_calendar(q.ole_1, rt::date(2026, 3, 9));
        EXPECT_EQ(q.sle_4.text(), "20260309");
        EXPECT_EQ(q.sle_3.text(), "");
        EXPECT_FALSE(q.ole_1.visible());
        ui.click(q.pb_1);
        ui.click_calendar(q.ole_1, rt::date(2026, 3, 1));
        EXPECT_EQ(q.sle_3.text(), "20260301");
        // The export hands over what is listed: nothing before a search.
        const std::string sheet = root + "/lines.xlsx";
        ui.expect_file_dialog(sheet);
        ui.click(q.cb_excel);
        EXPECT_TRUE(rt::file_exists(sheet));
        ui.press_key(ui::key::escape);
        EXPECT_FALSE(q.is_open());
    });
}

INSTANTIATE_TEST_SUITE_P(engines, zpdr_query_test, engines, dbtest::engine_name);

}  // namespace
}  // namespace zpdr
