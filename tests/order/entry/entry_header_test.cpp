// The header of the purchase order window and the order objects: the
// drop-down lists read afresh when their field is entered, the dates picked
// on the calendar, the dates shown as year-month-day and the size rows'
// totals.
#include "modules/order/dw/objects.hpp"
#include "runtime/dw/display_format.hpp"
#include "tests/order/entry/entry_fixture.hpp"

namespace order_entry {
namespace {

class entry_header_test : public entry_fixture {};

TEST_F(entry_header_test, the_handler_list_holds_every_users_name_once_as_it_is_now) {
    // A second user with the true name 张三 under another store: the list still has to show that
    // name once, and users of store 002 along with the rest.
    ASSERT_EQ(
        other().execute("INSERT INTO sys_user (username, truename, ckdm) VALUES ('zhang2', '张三', '002')"),
        0);
    run("add", [&](w_order_add& w) {
        ui.click_cell(w.dw_1, 1, "jsr");
        rt::dw::datastore* names = w.dw_1.get_child("jsr");
        ASSERT_NE(names, nullptr);
        auto shown = column(*names, "pbc_cmnt");
        // The list's own order is not under test. The sort compares UTF-8 bytes, so the expected
        // names below have to stand in byte order, not in pinyin order.
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, (std::vector<std::string>{"张三", "李四", "王五", "系统管理员", "赵六"}));
        ASSERT_EQ(other().execute(
                      "INSERT INTO sys_user (username, truename, ckdm) VALUES ('qian7', '钱七', '002')"),
                  0);
        // The names are read when the field is entered, so the click has to leave jsr first and
        // come back. The five names then become six in the same child datastore.
        ui.click_cell(w.dw_1, 1, "ddmc");
        ui.click_cell(w.dw_1, 1, "jsr");
        EXPECT_EQ(names->row_count(), 6);
        ui.choose(w.dw_1, 1, "jsr", "钱七");
        EXPECT_EQ(w.dw_1.get_item(1, "jsr"), value("钱七"));
        // Suppliers: the name shown, the code held, whatever the store.
        w.dw_1.set_item(1, "ckdm", "002");
        ui.choose(w.dw_1, 1, "cjdm", "宁波织锦针织厂");
        EXPECT_EQ(w.dw_1.get_item(1, "cjdm"), value("G003"));
        EXPECT_EQ(w.dw_1.get_child("cjdm")->row_count(), 3);
    });
}

TEST_F(entry_header_test, dates_are_picked_on_a_calendar_that_opens_on_today) {
    // No order number is passed to run here, so the list has to stand on the order before the
    // window opens.
    list_on(first_order);
    run("modify", [&](w_order_add& w) {
        // A date 400 days back keeps the field's own value apart from today, so a calendar opening
        // on the field's date would fail the check below.
        const std::string last_year = rt::today().add_days(-400).yyyymmdd();
        w.dw_1.set_item(1, "riqi", last_year);
        EXPECT_FALSE(w.ole_1.visible());
        ui.click(w.pb_1);
        EXPECT_TRUE(w.ole_1.visible());
        EXPECT_EQ(w.ole_1.value(), rt::today());
        EXPECT_EQ(w.ole_1.x(), 1230);
        EXPECT_EQ(w.ole_1.y(), 168);
        const rt::date day = rt::today().add_days(3);
        ui.click_calendar(w.ole_1, day);
        EXPECT_FALSE(w.ole_1.visible());
        EXPECT_EQ(w.dw_1.get_item(1, "riqi"), value(day.yyyymmdd()));
        EXPECT_EQ(w.dw_1.display_text(1, w.dw_1.column_index("riqi")), day.iso());

        // A click on the form, the grid or the window closes it unpicked.
        const value arriving = w.dw_1.get_item(1, "yqdhr");
        // Each pass opens the calendar again from pb_2, then clicks one other place; yqdhr is
        // compared once after all three.
        for (int where = 0; where < 3; ++where) {
            ui.click(w.pb_2);
            EXPECT_EQ(w.ole_1.y(), 288);
            if (where == 0) ui.click_cell(w.dw_1, 1, "ddmc");
            if (where == 1) ui.click_cell(w.dw_2, 1, "bz");
            if (where == 2) ui.click_window(w);
            EXPECT_FALSE(w.ole_1.visible());
        }
        EXPECT_EQ(w.dw_1.get_item(1, "yqdhr"), arriving);
        // The last button clicked decides the field.
        ui.click(w.pb_1);
        ui.click(w.pb_2);
        ui.click_calendar(w.ole_1, rt::today());
        EXPECT_EQ(w.dw_1.get_item(1, "yqdhr"), value(rt::today().yyyymmdd()));
        // The first date still holds the day three days ahead, so today's pick went to yqdhr
        // alone.
        EXPECT_EQ(w.dw_1.get_item(1, "riqi"), value(day.yyyymmdd()));
    });
}

TEST_F(entry_header_test, the_objects_show_dates_and_size_totals) {
    rt::dw::datastore header("dw_order_add"), sizes("dw_order_cmmx");
    for (auto* ds : {&header, &sizes}) ds->set_transaction(sqlca);
    EXPECT_EQ(header.retrieve({"nothing"}), 0);
    EXPECT_EQ(sizes.retrieve({first_order}), 3);  // both lines' colour rows come together
    const long r = header.insert_row(0);
    // An empty string and an unset field differ: riqi shows the bare dashes of its date format,
    // yqdhr, never set on this row, shows nothing.
    header.set_item(r, "riqi", "");
    const int riqi = header.column_index("riqi"), yqdhr = header.column_index("yqdhr");
    EXPECT_EQ(header.display_text(r, riqi), "--");
    EXPECT_EQ(header.display_text(r, yqdhr), "");
    header.set_item(r, "riqi", "20240305");
    EXPECT_EQ(header.display_text(r, riqi), "2024-03-05");

    // The three retrieved rows have to go first, or their quantities would count in the totals
    // below.
    sizes.reset();
    const long a = sizes.insert_row(0), b = sizes.insert_row(0);
    sizes.set_item(a, "xh01", 3);
    sizes.set_item(a, "xh05", 2);
    EXPECT_EQ(sizes.get_item(a, "heji"), value(5));
    // A row with no quantity set totals 0, not null.
    EXPECT_EQ(sizes.get_item(b, "heji"), value(0));
    sizes.set_item(b, "xh01", 4);
    // Read on row a, yet row b counts too: compute_1 adds xh01 down the rows, 3 + 4 = 7, and
    // compute_21 adds the row totals, 5 + 4 = 9.
    EXPECT_EQ(sizes.get_item(a, "compute_1"), value(7));
    EXPECT_EQ(sizes.get_item(a, "compute_21"), value(9));
}

}  // namespace
}  // namespace order_entry
