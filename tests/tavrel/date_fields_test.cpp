// The fields that keep a day as "yyyymmdd" text, in every data-window object
// of the back office and the till: each takes a day typed the way it shows
// (dashes, slashes, dots or none) and stores the system's form, refuses what
// is no day with a message naming the field, and reads a day stored before
// in another form as the day it names.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "programs/tavrel/tavrel.hpp"
#include "runtime/dw/datawindow.hpp"
#include "runtime/dw/registry.hpp"

namespace {

using rt::value;
using rt::dw::column_def;
using rt::dw::dw_object;

struct day_column {
    std::string object;
    std::string column;
    bool shown_as_day = false;  // the column writes 20261230 as 2026-12-30
};

bool is_form(const dw_object& d) {
    return d.style == rt::dw::presentation::form || d.style == rt::dw::presentation::freeform;
}

// Every text column that shows a stored yyyymmdd as a day, and every form
// field of a name that some object shows as a day (the same column of the
// same table, in a form that shows it as stored).
std::vector<day_column> day_columns() {
    std::vector<day_column> shown, out;
    std::set<std::string> day_names;
    for (const std::string& name : rt::dw::registered_names()) {
        rt::dw::datastore ds;
        if (ds.set_dataobject(name) != 1 || ds.insert_row(0) != 1) continue;
        const dw_object& d = ds.definition();
        for (int c = 0; c < int(d.columns.size()); ++c) {
            const column_def& col = d.columns[std::size_t(c)];
            if (col.type != rt::value_type::string) continue;
            ds.set_item(1, c, value("20261230"));
            const bool as_day = ds.display_text(1, c) == "2026-12-30";
            if (as_day || rt::dw::keeps_date_text(col)) day_names.insert(col.name);
            if (as_day) shown.push_back({name, col.name, true});
        }
    }
    out = shown;
    for (const std::string& name : rt::dw::registered_names()) {
        auto d = rt::dw::find_object(name);
        if (!d || !is_form(*d)) continue;
        for (const column_def& col : d->columns) {
            const bool listed = std::find_if(shown.begin(), shown.end(), [&](const day_column& s) {
                                    return s.object == name && s.column == col.name;
                                }) != shown.end();
            if (!listed && col.type == rt::value_type::string && col.visible && col.tab_order > 0 &&
                day_names.count(col.name))
                out.push_back({name, col.name, false});
        }
    }
    return out;
}

TEST(date_fields, every_field_that_keeps_a_day_takes_it_typed_as_shown_and_stores_yyyymmdd) {
    tavrel_register_classes();
    const std::vector<day_column> days = day_columns();
    // The entry forms of every library are among them.
    for (const char* known :
         {"dw_tbdj_add.jsrq", "dw_dcdj_add.dcrq", "dw_message_send.hfqx", "dw_message_send.rq",
          "dw_tssp_add.riqi", "dw_zpzs_add.zsrq", "dw_order_add.yqdhr", "dw_thgl_add.riqi"}) {
        EXPECT_TRUE(std::any_of(days.begin(), days.end(), [&](const day_column& d) {
            return d.object + "." + d.column == known;
        })) << known;
    }
    std::vector<std::string> boxes;
    rt::dw::set_item_error_reporter([&](const std::string& t) { boxes.push_back(t); });
    for (const day_column& day : days) {
        SCOPED_TRACE(day.object + "." + day.column);
        rt::dw::datawindow dw;
        ASSERT_EQ(dw.set_dataobject(day.object), 1);
        const int at = dw.column_index(day.column);
        ASSERT_TRUE(rt::dw::keeps_date_text(dw.definition().columns[std::size_t(at)]));
        dw.insert_row(0);
        ASSERT_EQ(dw.set_row(1), 1);
        ASSERT_EQ(dw.set_column(day.column), 1);
        // A field locked on every row (a note's marking) is never typed into.
        if (dw.protected_item(1, at)) continue;
        for (const char* typed : {"2026-12-30", "2026/12/30", "2026.12.30", "20261230", " 2026-12-30 "}) {
            dw.set_item(1, day.column, value("20260101"));
            dw.type_text(typed);
            EXPECT_EQ(dw.accept_text(), 1) << typed;
            EXPECT_EQ(dw.get_item(1, day.column), value("20261230")) << typed;
        }
        dw.type_text("2026-1-5");
        EXPECT_EQ(dw.accept_text(), 1);
        EXPECT_EQ(dw.get_item(1, day.column), value("20260105"));
        // The field is edited as it shows the day.
        EXPECT_EQ(dw.get_text(), dw.display_text(1, at));
        for (const char* refused : {"002", "2026-2-30", "2026-12-30x", "2026-12/30", "26-12-30"}) {
            const std::size_t before = boxes.size();
            dw.type_text(refused);
            EXPECT_EQ(dw.accept_text(), -1) << refused;
            EXPECT_EQ(dw.get_item(1, day.column), value("20260105")) << refused;
            if (boxes.size() != before + 1) {
                ADD_FAILURE() << refused << ": no box";
                continue;
            }
            EXPECT_NE(boxes.back().find("不是正确的日期（年-月-日），请重新输入!!!"), std::string::npos)
                << boxes.back();
            dw.type_text("20260105");
            dw.accept_text();
        }
        // A day stored before the field took days in, in the form it was typed.
        if (day.shown_as_day) {
            for (const char* stored : {"2026-12-30", "2026/12/30", "2026.12.30"}) {
                dw.set_item(1, day.column, value(stored));
                EXPECT_EQ(dw.display_text(1, at), "2026-12-30") << stored;
            }
            dw.set_item(1, day.column, value("2026-1-5"));
            EXPECT_EQ(dw.display_text(1, at), "2026-01-05");
        }
    }
    rt::dw::set_item_error_reporter(nullptr);
}

TEST(date_fields, the_refusal_names_the_field_by_its_label) {
    tavrel_register_classes();
    std::vector<std::string> boxes;
    rt::dw::set_item_error_reporter([&](const std::string& t) { boxes.push_back(t); });
    rt::dw::datawindow dw;
    ASSERT_EQ(dw.set_dataobject("dw_tbdj_add"), 1);
    dw.insert_row(0);
    dw.set_row(1);
    dw.set_column("jsrq");
    dw.type_text("002");
    EXPECT_EQ(dw.accept_text(), -1);
    EXPECT_EQ(boxes, std::vector<std::string>{"接收日期不是正确的日期（年-月-日），请重新输入!!!"});
    rt::dw::set_item_error_reporter(nullptr);
}

}  // namespace
