// The idle time: the handler runs once the user has left the program alone
// for the period, once only until new input, and never for a program whose
// driver has gone.
#include "tests/ui/samples.hpp"

namespace samples {
namespace {

class idle_test : public ui_test {
  protected:
    int idles = 0;
    long arm(double seconds) {
        return ui::set_idle(seconds, [this] { ++idles; });
    }
};

TEST_F(idle_test, runs_once_after_the_period_and_again_only_after_new_input) {
    ui::open("w_sample_main");
    ui::window& w = *ui::find_window("w_sample_main");
    w.start_timer(0.25);  // ticks are not the user's input
    ASSERT_EQ(arm(2), 1);
    ui.advance_time(1999);
    EXPECT_EQ(idles, 0);
    ui.advance_time(1);
    EXPECT_EQ(idles, 1);
    ui.advance_time(60000);
    EXPECT_EQ(idles, 1);

    ui.press_key(ui::key::f(5));
    ui.advance_time(1999);
    EXPECT_EQ(idles, 1);
    ui.advance_time(1);
    EXPECT_EQ(idles, 2);

    // Several inputs in a row: the period counts from the last of them.
    ui.advance_time(500);
    ui.click_window(w);
    ui.advance_time(1500);
    ui.press_key(ui::key::f(6));
    ui.advance_time(1999);
    EXPECT_EQ(idles, 2);
    ui.advance_time(1);
    EXPECT_EQ(idles, 3);
}

TEST_F(idle_test, typing_and_clicking_in_a_window_keep_it_from_running) {
    ASSERT_EQ(arm(1.5), 1);
    ui.on_modal("w_sample_entry", [&](ui::window& w) {
        auto& e = dynamic_cast<w_sample_entry&>(w);
        for (char ch : std::string("6901")) {  // a character a second
            ui.advance_time(1000);
            ui.type(e.sle_1, std::string(1, ch));
        }
        ui.advance_time(1000);
        ui.click(e.sle_2);
        ui.advance_time(1000);
        ui.type(e.sle_2, "x");
        ui.advance_time(1499);
        EXPECT_EQ(idles, 0);
        ui.advance_time(1);
        EXPECT_EQ(idles, 1);
        ui.click(e.cb_cancel);
    });
    ui::open_with_parm("w_sample_entry", "add");
}

TEST_F(idle_test, is_switched_off_by_zero_and_by_installing_a_driver) {
    ASSERT_EQ(arm(1), 1);
    ASSERT_EQ(ui::set_idle(0, [this] { ++idles; }), 1);
    ui.advance_time(5000);
    EXPECT_EQ(idles, 0);

    // The handler belongs to the program of the driver it was set under.
    ASSERT_EQ(arm(1), 1);
    ui::install_driver(&ui);
    ui.advance_time(5000);
    EXPECT_EQ(idles, 0);

    ui::install_driver(nullptr);
    EXPECT_EQ(arm(1), -1);
    ui::install_driver(&ui);
    ui.advance_time(5000);
    EXPECT_EQ(idles, 0);
}

}  // namespace
}  // namespace samples
