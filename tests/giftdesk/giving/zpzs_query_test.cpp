// The query window of the gifts given: its query as one table of cases (each
// box a bound condition as typed, the start date alone a day, the end date
// alone nothing, blanks, wildcards and quotes, every store's gifts, the
// message when nothing is found, the SELECT put back); the add button by the
// fixed right "E6+"; the calendar; one row highlighted; Esc; and the road:
// a giving made through Add, found in the window and deleted on the page.
#include <gtest/gtest.h>

#include <algorithm>

#include "modules/base/main/w_sale_main.hpp"
#include "modules/giftdesk/giving/uo_giftdesk_sale.hpp"
#include "modules/giftdesk/giving/w_giftdesk_sale_query.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/ui/registry.hpp"
#include "tests/giftdesk/giving/giving_site.hpp"
#include "tests/support/main_menu.hpp"
#include "tests/support/store_site.hpp"

namespace giving {
namespace {

class query_window : public site {
  protected:
    void SetUp() override {
        site::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        gs_userstatus = "店长";
        gs_module = "E6E6+H1";
        exec("UPDATE kc_zpzs SET zsrq = '20260301' WHERE mxbh = ?", {bag});
        exec("UPDATE kc_zpzs SET zsrq = '20260315' WHERE mxbh = ?", {umbrellas});
        exec(
            "INSERT INTO kc_zpzs (mxbh, ckdm, barcode, sphh, cardno, khxm, zsrq) VALUES (?, '001', 'X''\"9', "
            "'Q;9', 'C 1''%', '王 ''大''', '20260331')",
            {odd});
        exec(
            "INSERT INTO kc_zpzs (mxbh, ckdm, barcode, sphh, zsrq) VALUES (?, '001', 'ZP0003', 'Z2001', "
            "'20260320')",
            {bare});
    }
    void run_query(const std::function<void(w_giftdesk_sale_query&)>& body) {
        store_site::run_query_window<w_giftdesk_sale_query>(ui, "w_giftdesk_sale_query", body);
    }
    static texts listed(w_giftdesk_sale_query& q) { return sorted(store_site::column(q.dw_1, "mxbh")); }
    static texts sorted(texts t) {
        std::sort(t.begin(), t.end());
        return t;
    }
    void put(ui::single_line_edit& sle, const char* text) {
        sle.set_text("");
        if (*text) ui.type(sle, text, true);
    }
};

TEST_P(query_window, finds_the_gifts_of_every_store_by_each_box) {
    const texts all = sorted({bag, umbrellas, odd, bare});
    struct row {
        const char *barcode, *sphh, *start, *end, *card, *name;
        texts found;
    };
    const row rows[] = {
        {"", "", "", "", "", "", all},
        {"ZP0002", "", "", "", "", "", {bag}},
        {"X'\"9", "", "", "", "", "", {odd}},
        {"", "z3", "", "", "", "", {umbrellas}},                   // any case
        {"", "Z_0%1", "", "", "", "", sorted({umbrellas, bare})},  // typed wildcards
        {"", "", "20260315", "", "", "", {umbrellas}},             // the start date alone: that day
        {"", "", "", "20260315", "", "", all},                     // the end date alone: no condition
        {"", "", "20260301", "20260320", "", "", sorted({bag, umbrellas, bare})},
        {"", "", "20260331", "20260301", "", "", {}},              // start after end
        {"", "", "2026-03-15", "", "", "", {}},                    // not validated
        {"", "", " ", "", "", "", {}},                             // a blank date as typed
        {"", "", "", "", " ", "", {odd}},                          // a card number with a blank
        {"", "", "", "", "%", "", sorted({bag, umbrellas, odd})},  // every card number there is
        {"", "", "", "", "1'%", "", {odd}},
        {"", "", "", "", "", "'大'", {odd}},
        {"", "", "", "", "", "黄", {umbrellas}},
        {"", "", "", "", "", "刘' OR '1'='1", {}},
        {"ZP", "Z", "20260301", "", "M00", "刘", {bag}},
    };
    run_query([&](w_giftdesk_sale_query& q) {
        EXPECT_EQ(q.dw_1.row_count(), 0);
        EXPECT_FALSE(q.ole_1.visible());
        EXPECT_EQ(q.focused_control(), &q.sle_1);
        EXPECT_TRUE(q.dw_1.read_only());
        for (const row& r : rows) {
            SCOPED_TRACE(std::string(r.barcode) + "/" + r.sphh + "/" + r.start + "/" + r.end + "/" + r.card +
                         "/" + r.name);
            put(q.sle_5, r.barcode);
            put(q.sle_6, r.sphh);
            put(q.sle_1, r.start);
            put(q.sle_2, r.end);
            put(q.sle_3, r.card);
            put(q.sle_4, r.name);
            if (r.found.empty())
                ui.expect_message("对不起，没有查询到符合条件的记录!!!").icon(ui::icon::information);
            ui.click(q.cb_query);
            EXPECT_EQ(listed(q), r.found);
            EXPECT_EQ(q.dw_1.sql_select(), q.iw_syntax);
            // The first row found is current and the only one highlighted.
            for (long n = 1; n <= q.dw_1.row_count(); ++n) EXPECT_EQ(q.dw_1.is_selected(n), n == 1) << n;
        }
        EXPECT_EQ(count("kc_zpzs"), 4);
        // A row clicked is the only one highlighted.
        for (ui::single_line_edit* box : {&q.sle_1, &q.sle_2, &q.sle_3, &q.sle_4, &q.sle_5, &q.sle_6})
            put(*box, "");
        ui.click(q.cb_query);
        ASSERT_EQ(q.dw_1.row_count(), 4);
        ui.click_cell(q.dw_1, 3, "barcode");
        for (long n = 1; n <= 4; ++n) EXPECT_EQ(q.dw_1.is_selected(n), n == 3) << n;
    });
}

TEST_P(query_window, an_empty_table_says_so_and_a_later_query_reads_everything) {
    run_query([&](w_giftdesk_sale_query& q) {
        put(q.sle_5, "ZP0002");
        ui.click(q.cb_query);
        EXPECT_EQ(listed(q), texts{bag});
        ui.click(q.sle_3);  // Enter in a box queries nothing
        q.sle_5.set_text("");
        ui.press_key(ui::key::enter);
        EXPECT_EQ(listed(q), texts{bag});
        ui.click(q.cb_query);
        EXPECT_EQ(q.dw_1.row_count(), 4);
        exec("DELETE FROM kc_zpzs");
        ui.expect_message("对不起，没有查询到符合条件的记录!!!");
        ui.click(q.cb_query);
        EXPECT_EQ(q.dw_1.row_count(), 0);
    });
}

TEST_P(query_window, add_needs_the_fixed_right_e6_plus) {
    struct row {
        const char *status, *module;
        bool add;
    };
    for (const row& r : {row{"店长", "E6+", true}, row{"店长", "E6E6*E6-H1H1+H1*H1-", false},
                         row{"超级用户", "", true}, row{"一般用户", "G3", false}}) {
        SCOPED_TRACE(std::string(r.status) + "/" + r.module);
        gs_userstatus = r.status;
        gs_module = r.module;
        run_query([&](w_giftdesk_sale_query& q) { EXPECT_EQ(q.cb_add.enabled(), r.add); });
    }
}

TEST_P(query_window, the_calendar_fills_the_box_of_the_last_date_button) {
    run_query([&](w_giftdesk_sale_query& q) {
        // Before any date button a day fills no box.
        q.ole_1.show();
        ui.click_calendar(q.ole_1, rt::date(2026, 3, 9));
        EXPECT_EQ(q.sle_1.text() + q.sle_2.text(), "");
        EXPECT_FALSE(q.ole_1.visible());
        put(q.sle_2, "20260101");
        ui.click(q.pb_1);
        EXPECT_TRUE(q.ole_1.visible());
        EXPECT_EQ(q.ole_1.value(), rt::today());
        ui.click_calendar(q.ole_1, rt::date(2026, 3, 9));
        EXPECT_EQ(q.sle_1.text(), "20260309");
        EXPECT_EQ(q.sle_2.text(), "20260101");
        // The second button moves the target and sets the calendar on today.
        ui.click(q.pb_1);
        ui.click_calendar(q.ole_1, rt::date(2026, 3, 10));
        ui.click(q.pb_1);
        ui.click(q.pb_2);
        EXPECT_EQ(q.iw_obj, "2");
        EXPECT_EQ(q.ole_1.value(), rt::today());
        // Typing and the list leave it open; the window's own surface hides it.
        ui.type(q.sle_4, "刘");
        ui.click(q.dw_1);
        EXPECT_TRUE(q.ole_1.visible());
        ui.click_window(q);
        EXPECT_FALSE(q.ole_1.visible());
        EXPECT_EQ(q.sle_2.text(), "20260101");
        EXPECT_EQ(q.sle_1.text(), "20260310");
    });
}

TEST_P(query_window, esc_closes_it) {
    run_query([&](w_giftdesk_sale_query& q) {
        ui.click(q.sle_3);
        ui.press_key(ui::key::escape);
        EXPECT_FALSE(q.is_open());
    });
}

// The till's button opens the window; Add gives a gift in the giving window,
// which reads nothing of the query window; the list shows it only after the
// next query; the page then finds it and deletes it, the stock untouched.
TEST_P(query_window, a_gift_given_through_add_is_found_and_deleted_on_the_page) {
    ui::register_window<w_sale_main>("w_sale_main");
    ui::open("w_sale_main");
    auto* till = ui::find_window<w_sale_main>();
    ASSERT_NE(till, nullptr);
    ASSERT_TRUE(till->cb_zpzs_query.visible());
    gs_parm = "untouched";
    bool ran = false;
    ui.on_modal("w_giftdesk_sale_query", [&](ui::window& win) {
        auto& q = dynamic_cast<w_giftdesk_sale_query&>(win);
        ran = true;
        put(q.sle_3, "M0002");
        ui.expect_message("对不起，没有查询到符合条件的记录!!!");
        ui.click(q.cb_query);
        bool gave = false;
        ui.on_modal("w_giftdesk_sale", [&](ui::window& w) {
            auto& sale = dynamic_cast<w_giftdesk_sale&>(w);
            gave = true;
            fill(sale, {"ZP0003"}, "M0002");
            save(sale);
            EXPECT_FALSE(sale.is_open());
        });
        ui.click(q.cb_add);
        EXPECT_TRUE(gave);
        EXPECT_EQ(q.dw_1.row_count(), 0);
        EXPECT_EQ(gs_parm, "untouched");
        ui.click(q.cb_query);
        ASSERT_EQ(q.dw_1.row_count(), 1);
        EXPECT_EQ(q.dw_1.get_item(1, "barcode"), value("ZP0003"));
        EXPECT_EQ(q.dw_1.get_item(1, "khxm"), value("陈二"));
        ui.click(q.cb_exit);
    });
    ui.click(till->cb_zpzs_query);
    ASSERT_TRUE(ran);
    ASSERT_EQ(rows("SELECT barcode, amount FROM kc_zpzs WHERE cardno = 'M0002'"), texts{"ZP0003|1.00"});
    const std::string stock_left = stock("ZP0003");

    gs_module = "H1H1-";
    w_tavro_main* main = nullptr;
    auto* p = dynamic_cast<uo_giftdesk_sale*>(main_menu::open_from_menu(ui, main, "赠品赠送"));
    ASSERT_NE(p, nullptr);
    ui.type(p->sle_4, "M0002", true);
    ui.click(p->cb_query);
    ASSERT_EQ(p->dw_1.row_count(), 1);
    ui.click_cell(p->dw_1, 1, "barcode");
    ui.expect_message("确定删除选定的行及相关的数据吗???").icon(ui::icon::question).answer(1);
    ui.click(p->p_delete);
    EXPECT_EQ(p->dw_1.row_count(), 0);
    EXPECT_EQ(count("kc_zpzs"), 4);
    EXPECT_TRUE(rows("SELECT mxbh FROM kc_zpzs WHERE cardno = 'M0002'").empty());
    EXPECT_EQ(stock("ZP0003"), stock_left);
}

INSTANTIATE_TEST_SUITE_P(engines, query_window, engines, dbtest::engine_name);

}  // namespace
}  // namespace giving
