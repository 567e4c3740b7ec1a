// The edit protocol of the data-window control: edit text versus stored item,
// accept-text and the events with their result codes.
#include <gtest/gtest.h>

#include "runtime/core/text.hpp"
#include "runtime/dw/datawindow.hpp"
#include "tests/dw/test_objects.hpp"

using namespace dwtest;

namespace {

// Drives a data-window control as a user and a program would and checks what reaches the stored
// items and which callbacks run. Each test begins on the qty cell of row 1 of two goods rows;
// typed text stays in the edit until accept_text, or an action that accepts it, converts it and
// moves it into the item. The callbacks are function members of the control whose results steer
// what happens next. The item error reporter is set by a free function instead, so a test that
// installs one clears it before it ends.
class edit : public ::testing::Test {
  protected:
    // itemchanged_results calls this again between its cases, so loading the object must drop the
    // earlier rows: row 1 has to be A with qty 1 each time.
    void SetUp() override {
        register_test_objects();
        ASSERT_EQ(dw.set_dataobject("d_goods"), 1);
        add_goods(dw, "A", "a", 1);
        add_goods(dw, "B", "b", 2);
        // Without this the rows would still count as newly inserted, and an accepted edit could
        // not show as data_modified.
        dw.reset_update();
        ASSERT_EQ(dw.set_row(1), 1);
        ASSERT_EQ(dw.set_column("qty"), 1);
    }
    datawindow dw;
};

TEST_F(edit, typed_text_is_stored_only_when_accepted) {
    std::vector<std::string> typed;
    dw.editchanged = [&](long, const std::string&, const std::string& t) {
        typed.push_back(t);
        return 0L;
    };
    // type_text takes the whole content of the edit, not one more key: the second call leaves 12,
    // not 112.
    dw.type_text("1");
    dw.type_text("12");
    EXPECT_EQ(typed, (std::vector<std::string>{"1", "12"}));
    EXPECT_EQ(dw.get_text(), "12");
    EXPECT_EQ(dw.get_item(1, "qty"), value(1));
    EXPECT_EQ(dw.accept_text(), 1);
    EXPECT_EQ(dw.get_item(1, "qty"), value(12));
    EXPECT_EQ(dw.get_row_status(1), row_status::data_modified);
}

TEST_F(edit, itemchanged_results) {
    struct result_case {
        long result;
        long accept;  // accept_text's result
        long stored;  // qty afterwards
        const char* text_after;
    };
    // 0 stores the text; 1 keeps the text and the focus; 2 drops the text,
    // keeps what the handler set, and lets the focus move.
    const result_case cases[] = {{0, 1, 5, "5"}, {1, -1, 1, "5"}, {2, 1, 99, "99"}};
    for (const auto& c : cases) {
        // A fresh start for each case, since the one before may have changed the item or left its
        // text holding the focus.
        SetUp();
        dw.itemchanged = [&](long row, const std::string& column, const std::string& data) {
            EXPECT_EQ(row, 1);
            EXPECT_EQ(column, "qty");
            EXPECT_EQ(data, "5");
            // The handler writes the item while accept_text is still running. The typed 5 is then
            // dropped and the edit shows the item again, so both read 99.
            if (c.result == 2) dw.set_item(row, "qty", value(99));
            return c.result;
        };
        dw.type_text("5");
        EXPECT_EQ(dw.accept_text(), c.accept) << c.result;
        EXPECT_EQ(dw.get_item(1, "qty"), value(c.stored)) << c.result;
        EXPECT_EQ(dw.get_text(), c.text_after) << c.result;
        // With result 1 the focus cannot leave the cell.
        EXPECT_EQ(dw.set_row(2), c.result == 1 ? -1 : 1) << c.result;
        // Result 1 leaves 5 waiting in the edit; with the handler gone, the next SetUp cannot run
        // this case's checks again.
        dw.itemchanged = nullptr;
    }
}

TEST_F(edit, a_text_that_does_not_convert_raises_itemerror) {
    std::vector<std::string> boxes;
    set_item_error_reporter([&](const std::string& t) { boxes.push_back(t); });
    bool changed = false;
    dw.itemchanged = [&](long, const std::string&, const std::string&) { return changed = true, 0L; };
    dw.type_text("abc");
    EXPECT_EQ(dw.accept_text(), -1);
    // Conversion comes before itemchanged, so a handler there never sees text that does not fit
    // the column's type.
    EXPECT_FALSE(changed);
    EXPECT_EQ(boxes.size(), 1u);  // the standard message
    dw.itemerror = [](long, const std::string&, const std::string&) { return 3L; };
    // The refused abc is still in the edit, so accepting again needs no new typing. Result 3 drops
    // it without a message box and the edit returns to the item's 1.
    EXPECT_EQ(dw.accept_text(), 1);  // dropped, focus may move
    EXPECT_EQ(dw.get_text(), "1");
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(dw.get_item(1, "qty"), value(1));
    // The reporter refers to the local boxes, so leaving it set would let a later test write to a
    // vector that is gone.
    set_item_error_reporter(nullptr);
}

TEST_F(edit, focus_events_and_clicks) {
    std::vector<std::string> log;
    dw.rowfocuschanged = [&](long r) { return log.push_back("row " + std::to_string(r)), 0L; };
    dw.itemfocuschanged = [&](long r, const std::string& c) {
        return log.push_back("item " + std::to_string(r) + c), 0L;
    };
    dw.clicked = [&](long r, const std::string& c) {
        return log.push_back("click " + std::to_string(r) + c), 0L;
    };
    dw.doubleclicked = [&](long r, const std::string& c) {
        return log.push_back("dbl " + std::to_string(r) + c), 0L;
    };
    dw.user_click(2, "name");
    dw.user_double_click(0, "name_t");  // a header
    // clicked runs before the row and item move, which is why its result can still stop them. The
    // double click on the header, row 0, moves nothing and logs only itself.
    EXPECT_EQ(log, (std::vector<std::string>{"click 2name", "row 2", "item 2name", "dbl 0name_t"}));
    EXPECT_EQ(dw.get_row(), 2);
    EXPECT_EQ(dw.get_column_name(), "name");
    // clicked returning 1 keeps the focus where it is.
    dw.clicked = [](long, const std::string&) { return 1L; };
    dw.user_click(1, "code");
    EXPECT_EQ(dw.get_row(), 2);
    EXPECT_EQ(dw.set_row(9), -1);
}

TEST_F(edit, losing_focus_and_update_take_in_the_edit_text) {
    dw.type_text("7");
    int lost = 0;
    dw.losefocus = [&] { return ++lost, 0L; };
    dw.user_lose_focus();
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(dw.get_item(1, "qty"), value(7));
}

TEST_F(edit, protected_items_take_no_typing) {
    dw.set_protect("qty", true);
    // The refusal comes at typing, so no changed text is left for a later accept.
    EXPECT_EQ(dw.type_text("3"), -1);
    EXPECT_FALSE(dw.edit_changed());
}

// A text column's edit holds no more characters than the column (name: 40),
// counted as characters: a paste is cut to them, a keystroke past them
// changes nothing, so what is stored is what the edit showed.
TEST_F(edit, an_edit_keeps_to_its_columns_length) {
    std::vector<std::string> typed;
    dw.editchanged = [&](long, const std::string&, const std::string& t) {
        typed.push_back(t);
        return 0L;
    };
    dw.set_column("name");
    std::string pasted;
    // One-byte and three-byte characters alternate, so 40 characters are 80 bytes in UTF-8 and a
    // limit counted in bytes would cut elsewhere.
    for (int i = 0; i < 5000; ++i) pasted += i % 2 ? "人" : "a";
    EXPECT_EQ(dw.type_text(pasted), 1);
    const std::string fits = rt::left(pasted, 40);
    EXPECT_EQ(dw.get_text(), fits);
    EXPECT_EQ(dw.type_text(fits + "b"), 1);
    // The 41st character is dropped with result 1 but raises no second editchanged, as the text
    // did not change.
    EXPECT_EQ(typed, (std::vector<std::string>{fits}));
    EXPECT_EQ(dw.accept_text(), 1);
    EXPECT_EQ(dw.get_item(1, "name"), value(fits));
}

TEST_F(edit, drop_down_text_becomes_the_value_the_list_holds) {
    datastore* stores = dw.get_child("ckdm");
    ASSERT_NE(stores, nullptr);
    for (auto [code, name] : {std::pair{"001", "总店"}, std::pair{"002", "分店"}}) {
        long r = stores->insert_row(0);
        stores->set_item(r, "ckdm", value(code));
        stores->set_item(r, "ckmc", value(name));
    }
    std::string seen;
    dw.itemchanged = [&](long, const std::string&, const std::string& data) { return seen = data, 0L; };
    dw.set_column("ckdm");
    dw.type_text("分店");
    EXPECT_EQ(dw.accept_text(), 1);
    // The handler is given the code the list holds for the typed name, not the name; the edit goes
    // on showing the name.
    EXPECT_EQ(seen, "002");
    EXPECT_EQ(dw.get_item(1, "ckdm"), value("002"));
    EXPECT_EQ(dw.get_text(), "分店");
    dw.type_text("003");  // not in the list: held as typed
    dw.accept_text();
    EXPECT_EQ(dw.get_item(1, "ckdm"), value("003"));
}

TEST_F(edit, current_row_follows_deletes_and_retrieves) {
    dw.set_row(2);
    dw.delete_row(1);
    // The current row was 2 and stays on the same goods, B, which the delete moved up to row 1.
    EXPECT_EQ(dw.get_row(), 1);
    EXPECT_EQ(dw.get_item(dw.get_row(), "code"), value("B"));
    dw.reset();
    EXPECT_EQ(dw.get_row(), 0);
    EXPECT_EQ(dw.type_text("x"), -1);
}

TEST_F(edit, views_hear_of_changes) {
    std::vector<change::kind_t> seen;
    dw.add_observer([&](const change& c) { seen.push_back(c.kind); });
    // Row 0 appends, so the new row is 3 and the current row stays 1; current_changed comes only
    // with set_row.
    dw.insert_row(0);
    dw.set_item(3, "qty", value(4));
    dw.set_row(3);
    dw.delete_row(3);
    EXPECT_EQ(seen, (std::vector<change::kind_t>{change::rows_inserted, change::item_changed,
                                                 change::current_changed, change::rows_deleted}));
}

}  // namespace

namespace {

// A text column that keeps dates as "yyyymmdd" takes them typed the usual
// ways and stores them in its own form; what is no date is refused.
TEST(date_text, typed_dates_go_in_as_yyyymmdd_or_are_refused) {
    rt::dw::dw_object o;
    o.name = "d_dated";
    rt::dw::column_def c;
    c.name = c.db_name = "jsrq";
    c.type = value_type::string;
    c.edit.date_text = true;
    o.columns = {c};
    rt::dw::register_object(o);
    std::vector<std::string> boxes;
    set_item_error_reporter([&](const std::string& t) { boxes.push_back(t); });
    // A null second entry marks a text that must be refused. Accepted parts are padded, so
    // 2026/1/5 becomes 20260105, while mixed separators or a day the month lacks are refused.
    const std::pair<const char*, const char*> cases[] = {
        {"2026-12-19", "20261219"},
        {"2026/1/5", "20260105"},
        {"2026.12.9", "20261209"},
        {"20261219", "20261219"},
        {"", ""},
        {"2026-13-01", nullptr},
        {"2026-2-30", nullptr},
        {"2026--1-2-19", nullptr},
        {"2026-12/19", nullptr},
        {"261219", nullptr},
        {"明天", nullptr},
    };
    for (const auto& [typed, stored] : cases) {
        SCOPED_TRACE(typed);
        // A control for each case, so a refused text cannot hold the focus in the next one.
        datawindow dw;
        ASSERT_EQ(dw.set_dataobject("d_dated"), 1);
        dw.insert_row(0);
        // A known date beforehand shows that a refusal leaves the item alone: after 2026-2-30 it
        // is still 20260101.
        dw.set_item(1, "jsrq", value("20260101"));
        ASSERT_EQ(dw.set_row(1), 1);
        ASSERT_EQ(dw.set_column("jsrq"), 1);
        const std::size_t before = boxes.size();
        dw.type_text(typed);
        EXPECT_EQ(dw.accept_text(), stored ? 1 : -1);
        EXPECT_EQ(dw.get_item(1, "jsrq"), value(stored ? stored : "20260101"));
        // boxes grows across the cases, so each compares with its own starting size: one more for
        // a refusal, none for an accepted date.
        EXPECT_EQ(boxes.size(), before + (stored ? 0 : 1));
    }
    set_item_error_reporter(nullptr);
}

}  // namespace
