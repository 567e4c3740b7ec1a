// Timers, a window kept hidden until its first tick, a box shown while its
// window is still hidden, and function keys of a window whose focus sits in
// an edit.
#include "tests/ui/samples.hpp"

namespace samples {
namespace {

class timer_test : public ui_test {};

TEST_F(timer_test, hidden_window_appears_at_its_first_tick_and_the_clock_runs) {
    ui.on_modal("w_sample_clock", [&](ui::window& w) {
        auto& c = dynamic_cast<w_sample_clock&>(w);
        EXPECT_FALSE(w.visible());
        EXPECT_EQ(ui::active_window(), nullptr);
        ui.advance_time(999);
        EXPECT_EQ(c.ticks, 0);
        ui.advance_time(1);
        EXPECT_TRUE(w.visible());
        EXPECT_EQ(ui::active_window(), &w);
        EXPECT_TRUE(c.sle_1.has_focus());  // the first in Tab order, once shown
        ui.advance_time(2500);
        EXPECT_EQ(c.ticks, 3);
        EXPECT_EQ(c.st_date.text(), "tick 3");
        ui.close_from_title_bar(w);
        ui.advance_time(5000);  // a closed window's timer is gone
        EXPECT_EQ(c.ticks, 3);
    });
    ui::open("w_sample_clock");
    ASSERT_EQ(ui.windows_shown().size(), 1u);
    EXPECT_TRUE(ui.windows_shown()[0].was_visible);
}

TEST_F(timer_test, a_box_while_still_hidden_then_the_window_closes_unseen) {
    ui.expect_message("请设置好考勤时间!!!").icon(ui::icon::information).buttons(ui::button_set::ok);
    ui::open_with_parm("w_sample_clock", "refuse");
    EXPECT_TRUE(ui::open_windows().empty());
    EXPECT_FALSE(ui.windows_shown()[0].was_visible);
}

TEST_F(timer_test, function_keys_work_while_the_focus_is_in_the_swipe_field) {
    ui.on_modal("w_sample_clock", [&](ui::window& w) {
        auto& c = dynamic_cast<w_sample_clock&>(w);
        ui.advance_time(1000);
        ui.press_key(ui::key::f(11));
        EXPECT_TRUE(c.rb_6.checked());
        EXPECT_FALSE(c.rb_5.checked());
        EXPECT_TRUE(c.sle_1.has_focus());  // a key leaves the focus where it was
        ui.press_key(ui::key::letter('Z'), ui::keyflag::control);
        ui.press_key(ui::key::f(10));
        EXPECT_TRUE(c.rb_5.checked());
        ui.click(c.rb_6);  // a click moves the focus to the swipe field
        EXPECT_TRUE(c.sle_1.has_focus());
        ui.type(c.sle_1, "12");
        ui.close_from_title_bar(w);
    });
    ui::open("w_sample_clock");
    EXPECT_EQ(trace(),
              (std::vector<std::string>{"swipe CARD-0012", "swipe CARD-00121", "swipe CARD-001212"}));
}

}  // namespace
}  // namespace samples
