// The till's query window of pickup notes: its lists, its rights, the five
// conditions with their values bound, the entry window opened from it, the
// marking and the calendar.
#include <algorithm>

#include "runtime/core/clock.hpp"
#include "runtime/dw/registry.hpp"
#include "tests/remove/notes/thbrow_fixture.hpp"

namespace thbrow {
namespace {

// Each test drives the real window through the simulated user interface, so controls change only
// as clicks, typing and queries change them. What a test leaves in the boxes carries over to its
// next query, which is why query() rewrites five of the six conditions each time.
class thbrow_query_test : public fixture {
  protected:
    void run_window(const std::function<void(w_thgl_query&)>& body) {
        store_site::run_query_window<w_thgl_query>(ui, "w_thgl_query", body);
    }
    // Conditions typed or chosen ("" leaves a box as it is), then the query.
    void query(w_thgl_query& w, const std::string& store, const std::string& place,
               const std::string& handler, const std::string& person, const std::string& start,
               const std::string& end) {
        // An empty store skips the selection, so a store chosen by an earlier query still filters
        // this one. The loop below treats its five boxes differently and clears them when their
        // text is empty.
        if (!store.empty()) ui.select_item(w.ddlb_1, store);
        // Only the first pair names its type; the braced ones after it are converted to that type.
        for (auto [c, text] : {std::pair<ui::control*, std::string>{&w.ddlb_2, place},
                               {&w.ddlb_3, handler},
                               {&w.ddlb_4, person},
                               {&w.sle_1, start},
                               {&w.sle_2, end}}) {
            // Clearing matters when one window runs many queries: a handler typed for one row
            // would otherwise narrow the next.
            if (text.empty())
                c->set_text("");
            else
                ui.type(*c, text, true);
        }
        ui.click(w.cb_query);
    }
    // Takes its list by value, so the caller's stays as it was, and lets a test compare which
    // notes were found without fixing their order.
    static texts sorted(texts t) {
        std::sort(t.begin(), t.end());
        return t;
    }
};

TEST_P(thbrow_query_test, opens_empty_with_its_lists_and_the_buttons_by_right) {
    struct row {
        const char* status;
        const char* module;
        // The expected state of the add button at opening, and of the modify button once a query
        // has found notes.
        bool add, change;
    };
    // The window asks no view right: the till opens it after the login.
    const row rows[] = {{"超级用户", "", true, true},
                        {"店长", "G6+", true, false},
                        {"店长", "G6*", false, true},
                        {"店长", "", false, false}};
    // The super user gets both buttons with an empty module string, while a manager needs G6+ for
    // adding and G6* for changing. The globals are set before the window opens because the add
    // button is checked straight away.
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.status) + "/" + r.module);
        gs_userstatus = r.status;
        gs_module = r.module;
        run_window([&](w_thgl_query& w) {
            EXPECT_EQ(w.title(), "提货管理");
            EXPECT_EQ(w.st_5.text(), "店    号：");
            EXPECT_EQ(w.st_6.text(), "始发地目的地：：");
            EXPECT_EQ(w.st_3.text(), "经 手 人：");
            EXPECT_EQ(w.st_4.text(), "提 货 人：");
            EXPECT_EQ(items(w.ddlb_1), (texts{"000", "001", "002"}));
            EXPECT_FALSE(w.ddlb_1.allow_edit());
            EXPECT_EQ(items(w.ddlb_2),
                      (texts{"一店-二店", "总部仓库-一店", "火车站货运部-一店", "物流园-二店"}));
            EXPECT_EQ(items(w.ddlb_3), items(w.ddlb_4));
            EXPECT_EQ(w.ddlb_3.total_items(), 8);
            for (const ui::control* c : std::vector<const ui::control*>{&w.ddlb_1, &w.ddlb_2, &w.ddlb_3,
                                                                        &w.ddlb_4, &w.sle_1, &w.sle_2})
                EXPECT_EQ(c->text(), "");
            EXPECT_EQ(w.dw_1.row_count(), 0);
            EXPECT_EQ(w.iw_syntax, rt::dw::find_object("dw_thgl_brow")->select);
            EXPECT_FALSE(w.ole_1.visible());
            EXPECT_EQ(w.cb_add.enabled(), r.add);
            // Modify is off even for a user who may change notes, since the list has no row yet;
            // the query below turns it on where the right allows.
            EXPECT_FALSE(w.cb_modify.enabled());
            EXPECT_TRUE(w.cb_exit.is_cancel());
            query(w, "", "", "", "", "", "");
            EXPECT_EQ(w.dw_1.row_count(), 5);
            EXPECT_EQ(w.cb_modify.enabled(), r.change);
            EXPECT_TRUE(w.dw_1.is_selected(w.dw_1.get_row()));
            // Escape closes the window through cb_exit, checked above to be the cancel button.
            ui.press_key(ui::key::escape);
            EXPECT_FALSE(w.is_open());
        });
    }
}

TEST_P(thbrow_query_test, five_conditions_bound_and_the_select_put_back) {
    gs_userstatus = "超级用户";
    run_window([&](w_thgl_query& w) {
        struct row {
            const char *place, *handler, *person, *start, *end;
            texts found;
        };
        const texts all{"T1", "T2", "T3", "T4", "T5"};
        // None of the four places listed in the first test starts with 二店, yet it finds three
        // notes, so the text may stand further on. O' shows that a quote stays part of the bound
        // value. % finds T1, whose person is 王五, so a typed wildcard keeps its meaning. An end
        // date without a start does not narrow the list.
        const row rows[] = {
            {"", "", "", "", "", all},
            {"二店", "", "", "", "", {"T1", "T3", "T4"}},
            {"", "李", "", "", "", {"T3", "T4"}},
            {"", "", "O'", "", "", {"T2"}},
            {"", "", "%", "", "", {"T1", "T2", "T3"}},
            {"", "", "0_", "", "", {"T3"}},
            {"", "", "", "20240108", "", {"T4", "T5"}},
            {"", "", "", "20240105", "20240106", {"T1", "T2"}},
            {"", "", "", "", "20240106", all},
            {"一店", "张", "", "20240101", "20240131", {"T2", "T5"}},
        };
        for (const row& r : rows) {
            SCOPED_TRACE(std::string(r.place) + "|" + r.handler + "|" + r.person + "|" + r.start + "|" +
                         r.end);
            query(w, "", r.place, r.handler, r.person, r.start, r.end);
            EXPECT_EQ(sorted(numbers(w.dw_1)), r.found);
            // The conditions must not stay in the SELECT, or the next query would add its own to
            // them.
            EXPECT_EQ(w.dw_1.sql_select(), w.iw_syntax);
        }
        // Nothing found: said, the list empty, modify off, the SELECT back.
        ui.expect_message("对不起，没有查询到符合条件的记录!!!").title("岚川软件");
        // The hyphens are the point here: 20240108 found T4 and T5 in the table above, but the
        // same day written this way matches no note.
        query(w, "", "", "", "", "2024-01-08", "");
        EXPECT_EQ(w.dw_1.row_count(), 0);
        EXPECT_FALSE(w.cb_modify.enabled());
        EXPECT_EQ(w.dw_1.sql_select(), w.iw_syntax);
        // A store once chosen stays chosen.
        query(w, "001", "", "", "", "", "");
        EXPECT_EQ(sorted(numbers(w.dw_1)), (texts{"T1", "T2", "T5"}));
        // The empty store leaves 001 in force. The date alone gives T4 and T5, and of these only
        // T5 is among the notes of store 001.
        query(w, "", "", "", "", "20240108", "");
        EXPECT_EQ(numbers(w.dw_1), texts{"T5"});
    });
}

// Added from the window, the new note shows among all notes (the entry
// window reads the list with the unfiltered SELECT); a collected note opens
// for change, its marking kept.
TEST_P(thbrow_query_test, adds_and_changes_notes_in_the_entry_window) {
    gs_module = "G6+G6*";
    direct_printing(value("0"));
    run_window([&](w_thgl_query& w) {
        query(w, "002", "", "", "", "", "");
        ASSERT_EQ(w.dw_1.row_count(), 2);
        // The handler is set before the click because the modal window runs inside it.
        ui.on_modal("w_thgl_add", [&](ui::window& win) {
            auto& add = dynamic_cast<w_thgl_add&>(win);
            EXPECT_EQ(add.iw_stat, "add");
            EXPECT_EQ(add.iw_dw, &w.dw_1);
            fill(add);
            ui.expect_message("是否打印提货小票???").answer(2);
            ui.click(add.cb_yes);
            ui.click(add.cb_cancel);
        });
        ui.click(w.cb_add);
        // Two rows of store 002 were listed; now there are the five notes of the start and the new
        // one.
        EXPECT_EQ(w.dw_1.row_count(), 6);
        EXPECT_TRUE(w.cb_modify.enabled());

        ui.click_cell(w.dw_1, row_of(w.dw_1, "T1"), "thdh");
        // Starts empty, so the check after the click fails if no entry window opened.
        std::string mode;
        ui.on_modal("w_thgl_add", [&](ui::window& win) {
            auto& add = dynamic_cast<w_thgl_add&>(win);
            mode = add.iw_stat;
            EXPECT_EQ(add.dw_1.get_item(1, "thdh"), value("T1"));
            ui.type_cell(add.dw_1, 1, "bz", "改了备注");
            ui.expect_message("是否打印提货小票???").answer(2);
            ui.click(add.cb_yes);
        });
        ui.click(w.cb_modify);
        EXPECT_EQ(mode, "modify");
        EXPECT_EQ(note("T1", "bz, isth, thr"), "改了备注|0|王五");
    });
}

TEST_P(thbrow_query_test, marks_on_a_click_and_reads_again_after_a_refusal) {
    // A manager with neither the add nor the change right can still mark a note as collected.
    gs_userstatus = "店长";
    gs_module = "";
    run_window([&](w_thgl_query& w) {
        query(w, "002", "", "", "", "", "");
        EXPECT_EQ(sorted(numbers(w.dw_1)), (texts{"T3", "T4"}));
        // A double click does nothing: no window opens.
        ui.double_click_cell(w.dw_1, row_of(w.dw_1, "T4"), "thdh");
        // Collected meanwhile at another station.
        exec("UPDATE kc_thgl SET isth = 0, thr = '赵六' WHERE thdh = 'T4'");
        // The person must be lined up before the click, which opens the chooser.
        choose_typed("003", "李四");
        tolerate_engine_box([&] { ui.click_cell(w.dw_1, row_of(w.dw_1, "T4"), "isth"); });
        EXPECT_EQ(ui.messages().back().request.text, "提货单据更新失败!!!");
        // The list was read again with the store condition still applied: two notes, not all five,
        // and T4 now shows the person stored by the other station.
        EXPECT_EQ(sorted(numbers(w.dw_1)), (texts{"T3", "T4"}));
        EXPECT_EQ(w.dw_1.get_item(row_of(w.dw_1, "T4"), "thr"), value("赵六"));
        EXPECT_EQ(w.dw_1.sql_select(), w.iw_syntax);
        EXPECT_EQ(note("T4", "thr"), "赵六");

        // T4 waits again in the database, but the list still shows it as collected, so the query
        // has to come before the next click.
        exec("UPDATE kc_thgl SET isth = 1, thr = NULL WHERE thdh = 'T4'");
        query(w, "002", "", "", "", "", "");
        choose_typed("003", "李四");
        ui.click_cell(w.dw_1, row_of(w.dw_1, "T4"), "isth");
        EXPECT_EQ(note("T4", "isth, thr"), "0|李四");
    });
    // The chooser was asked once per marking, the refused one included; the double click added
    // nothing.
    EXPECT_EQ(chooser_words, (texts{"提", "提"}));
}

TEST_P(thbrow_query_test, the_calendar_fills_a_date_and_a_click_elsewhere_hides_it) {
    gs_userstatus = "超级用户";
    run_window([&](w_thgl_query& w) {
        ui.click(w.pb_2);
        EXPECT_TRUE(w.ole_1.visible());
        EXPECT_EQ(w.ole_1.value(), rt::today());
        ui.click_calendar(w.ole_1, rt::date(2024, 1, 8));
        EXPECT_EQ(w.sle_2.text(), "20240108");
        EXPECT_FALSE(w.ole_1.visible());
        ui.click(w.pb_1);
        // A click on the window itself hides the calendar and leaves the start box empty.
        ui.click_window(w);
        EXPECT_FALSE(w.ole_1.visible());
        EXPECT_EQ(w.sle_1.text(), "");
        ui.click(w.pb_1);
        ui.click_calendar(w.ole_1, rt::date(2024, 1, 7));
        EXPECT_EQ(w.sle_1.text(), "20240107");
        ui.click(w.cb_query);
        // The end box still holds 20240108 from the first pick, so the range is the 7th to the
        // 8th. T3 comes in with the 7th, and T4 and T5 with the 8th, so both end days count.
        EXPECT_EQ(sorted(numbers(w.dw_1)), (texts{"T3", "T4", "T5"}));
    });
}

// Runs every test above once per database engine, so the expected results have to hold on both.
TAVREL_BOTH_ENGINES(thbrow_query_test);

}  // namespace
}  // namespace thbrow
