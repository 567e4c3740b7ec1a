// The special-goods query window: empty on opening with Add alone enabled;
// its search as one table of cases (this store always, each box a bound
// condition of its own, blanks around a value dropped, quotes as letters);
// the buttons under the fixed rights "H3*" and "H3-"; Add in "pos" and Modify
// with the list read again by the last search; the single delete, and a
// delete the database refuses rolled back with the list read again.
#include <gtest/gtest.h>

#include "modules/giftdesk/requests/w_tssp_query.hpp"
#include "runtime/core/clock.hpp"
#include "tests/giftdesk/requests/tssp_site.hpp"

namespace special {
namespace {

// Each test starts from the demo database with store 001's manager signed in and full rights in
// gs_module; a test that needs other rights sets the globals before it opens the window. An ASSERT
// inside a body leaves only that body, so lines after run_query still run.
class query_window : public site {
  protected:
    void run_query(const std::function<void(w_tssp_query&)>& body) {
        store_site::run_query_window<w_tssp_query>(ui, "w_tssp_query", body);
    }
    // Sorted by record number, so the order of the rows in the window never decides a case;
    // expected lists must be sorted too.
    static texts listed(w_tssp_query& q) { return sorted(store_site::column(q.dw_1, "mxbh")); }
    // An empty text still clears the box, which is what stops one case's condition from leaking
    // into the next.
    void put(ui::single_line_edit& sle, const char* text) {
        sle.set_text("");
        if (*text) ui.type(sle, text, true);
    }
};

TEST_P(query_window, searches_this_stores_requests_by_each_box) {
    // Fixed, distinct days let the range cases below hit their limits exactly.
    exec("UPDATE kc_tssp SET riqi = '20260301' WHERE mxbh = ?", {coat});
    exec("UPDATE kc_tssp SET riqi = '20260315', ckdm = '001' WHERE mxbh = ?", {jeans});
    exec("UPDATE kc_tssp SET riqi = '20260320' WHERE mxbh = ?", {scarf});  // store 002: never listed
    const std::string odd = "00000101000009";
    // The doubled quotes are SQL escapes: the barcode is stored as X'"9 and the customer as 王 '大'.
    // The mobile is empty, so only the phone number can match this request.
    exec(
        "INSERT INTO kc_tssp (mxbh, ckdm, barcode, sphh, khxm, mobile, phone, riqi) VALUES (?, '001', "
        "'X''\"9', "
        "'Q;9', '王 ''大''', '', '010-123', '20260331')",
        {odd});
    const texts mine = sorted({coat, jeans, odd});
    struct row {
        const char *barcode, *sphh, *start, *end, *name, *phone;
        texts expected;
    };
    // Both ends of a range count: jeans, dated 20260315, is found with that day as start and as
    // end, while 20260302 to 20260331 drops coat (20260301) and keeps odd (20260331). A part of a
    // value is enough, and a typed % matches everything of this store.
    const row rows[] = {
        {"", "", "", "", "", "", mine},
        {"6909", "", "", "", "", "", {coat}},
        {"X'\"9", "", "", "", "", "", {odd}},
        {"", " Q;9 ", "", "", "", "", {odd}},
        {"", "   ", "", "", "", "", sorted({coat, jeans, odd})},  // blanks: every request with a goods number
        {"", "", "20260315", "", "", "", sorted({jeans, odd})},
        {"", "", "", "20260315", "", "", sorted({coat, jeans})},
        {"", "", "20260302", "20260331", "", "", sorted({jeans, odd})},
        {"", "", "", "", "'大'", "", {odd}},
        {"", "", "", "", "", "8800001", {coat}},  // the phone number
        {"", "", "", "", "", "139", {jeans}},     // the mobile
        {"", "", "", "", "", "%", sorted({coat, jeans, odd})},
        {"", "C3003", "", "", "", "", {}},  // another store's
    };
    run_query([&](w_tssp_query& q) {
        EXPECT_EQ(q.dw_1.row_count(), 0);
        EXPECT_TRUE(q.cb_add.enabled());
        EXPECT_FALSE(q.cb_modify.enabled() || q.cb_delete.enabled() || q.cb_see.enabled());
        for (const row& r : rows) {
            SCOPED_TRACE(std::string(r.barcode) + "/" + r.sphh + "/" + r.start + "/" + r.end + "/" + r.name +
                         "/" + r.phone);
            // One window serves every case, so all six boxes are set each time, the unused ones to
            // empty.
            put(q.sle_1, r.barcode);
            put(q.sle_2, r.sphh);
            put(q.sle_3, r.start);
            put(q.sle_4, r.end);
            put(q.sle_5, r.name);
            put(q.sle_6, r.phone);
            ui.click(q.cb_query);
            EXPECT_EQ(listed(q), r.expected);
            // No row is clicked here: a search that finds something is enough to enable the
            // button, and an empty result disables it again.
            EXPECT_EQ(q.cb_see.enabled(), !r.expected.empty());
        }
        // The calendar: the box of the last button pressed; a click in the
        // list hides it.
        ui.click(q.pb_2);
        ui.click_calendar(q.ole_1, rt::date(2026, 3, 9));
        EXPECT_EQ(q.sle_4.text(), "20260309");
        EXPECT_FALSE(q.ole_1.visible());
        ui.click(q.pb_1);
        // The last case left C3003 here, which lists nothing; without clearing it there would be
        // no row 1 to click.
        put(q.sle_2, "");
        put(q.sle_4, "");
        ui.click(q.cb_query);
        ui.click_cell(q.dw_1, 1, "sphh");
        EXPECT_FALSE(q.ole_1.visible());
        // Hiding the calendar without picking a day leaves the start box as it was.
        EXPECT_EQ(q.sle_3.text(), "");
    });
}

TEST_P(query_window, the_buttons_follow_the_row_and_the_fixed_rights) {
    struct row {
        const char* module;
        const char* status;
        bool modify, remove;
    };
    // The right's letters are matched by case, so "h3*h3-" grants nothing, while 超级用户 gets both
    // buttons with no rights listed.
    for (const row& r :
         {row{"H3", "店长", false, false}, row{"H3*", "店长", true, false}, row{"H3-", "店长", false, true},
          row{"h3*h3-", "店长", false, false}, row{"", "超级用户", true, true}}) {
        SCOPED_TRACE(std::string(r.module) + "/" + r.status);
        gs_module = r.module;
        gs_userstatus = r.status;
        run_query([&](w_tssp_query& q) {
            ui.click(q.cb_query);
            ui.click_cell(q.dw_1, 2, "sphh");
            EXPECT_TRUE(q.cb_see.enabled());
            EXPECT_EQ(q.cb_modify.enabled(), r.modify);
            EXPECT_EQ(q.cb_delete.enabled(), r.remove);
            EXPECT_TRUE(q.cb_add.enabled());
            EXPECT_EQ(q.dw_1.get_selected_row(0), 2);
            // The search for a selected row starts after the given one: 2 is the first found from
            // 0 and nothing follows it, so row 2 alone is selected.
            EXPECT_EQ(q.dw_1.get_selected_row(2), 0);
        });
    }
}

TEST_P(query_window, add_is_a_till_request_and_modify_reads_the_search_again) {
    gs_module = "H3*";
    run_query([&](w_tssp_query& q) {
        put(q.sle_5, "刘");
        ui.click(q.cb_query);
        ASSERT_EQ(listed(q), texts{jeans});
        // The handler must be set before the click, since the click opens the modal window and the
        // handler has to work it.
        ui.on_modal("w_tssp_add", [&](ui::window& win) {
            auto& w = dynamic_cast<w_tssp_add&>(win);
            EXPECT_EQ(gs_parm, "pos");
            type_request(w);
            // Replaces the 吴先生 that type_request entered, so that the new request matches the
            // search for 刘 still in the box.
            ui.type_cell(w.dw_1, 1, "khxm", "刘女士");
            ui.click(w.cb_ok);
        });
        ui.click(q.cb_add);
        EXPECT_EQ(listed(q), texts{jeans});  // shown at the next search
        ui.on_modal("w_tssp_add", [&](ui::window& win) {
            auto& w = dynamic_cast<w_tssp_add&>(win);
            EXPECT_EQ(gs_parm, "modify");
            ui.type_cell(w.dw_1, 1, "khxm", "刘先生二");
            ui.click(w.cb_ok);
        });
        ui.click(q.cb_modify);
        // The added request got the number after 00000101000002, and it appears only now because
        // Modify repeats the search.
        EXPECT_EQ(listed(q), sorted({jeans, "00000101000003"}));  // the last search again
        // One Chinese character is three bytes in UTF-8; both names start with 刘, so either row
        // may come first.
        EXPECT_EQ(q.dw_1.get_item(1, "khxm").string_or("").substr(0, 3), "刘");
    });
    // Read on the second connection, so the change must have been committed, not just shown in the
    // list.
    EXPECT_EQ(stored(jeans, "khxm"), "刘先生二");
}

TEST_P(query_window, deletes_the_current_request_and_reads_again_after_a_refusal) {
    gs_module = "H3-";
    run_query([&](w_tssp_query& q) {
        ui.click(q.cb_query);
        ASSERT_EQ(q.dw_1.row_count(), 2);
        ui.click_cell(q.dw_1, 1, "sphh");
        const std::string first = q.dw_1.get_item(1, "mxbh").string_or("");
        // Answer 2 declines, so all three stored requests remain, scarf of store 002 included.
        ui.expect_message("确定删除此条数据吗???").icon(ui::icon::question).answer(2);
        ui.click(q.cb_delete);
        EXPECT_EQ(count("kc_tssp"), 3);
        make_trigger("refuse_tssp", "BEFORE DELETE", "kc_tssp");
        const std::string before = requests();
        // Both messages are queued in the order they appear: the question first, then the failure
        // once the trigger refuses the delete.
        ui.expect_message("确定删除此条数据吗???").answer(1);
        ui.expect_message("特殊商品数据更新失败!!!").icon(ui::icon::information);
        ui.click(q.cb_delete);
        EXPECT_EQ(requests(), before);
        EXPECT_EQ(q.dw_1.row_count(), 2);
        // The refused row must not stay in the delete buffer, or a later update would try to
        // delete it again.
        EXPECT_EQ(q.dw_1.deleted_count(), 0);
        drop_trigger("refuse_tssp", "kc_tssp");
        // The list shrinks after each delete, so row 1 is a different request on the second pass.
        for (int i = 0; i < 2; ++i) {
            ui.click_cell(q.dw_1, 1, "sphh");
            ui.expect_message("确定删除此条数据吗???").answer(1);
            ui.click(q.cb_delete);
        }
        EXPECT_EQ(q.dw_1.row_count(), 0);
        EXPECT_FALSE(q.cb_see.enabled() || q.cb_modify.enabled() || q.cb_delete.enabled());
        // stored returns an empty string when no record has the number.
        EXPECT_EQ(stored(first, "mxbh"), "");
    });
    EXPECT_EQ(count("kc_tssp"), 1);  // store 002's
}

INSTANTIATE_TEST_SUITE_P(engines, query_window, engines, dbtest::engine_name);

}  // namespace
}  // namespace special
