// The program's pointer: the hourglass while a script works, the arrow again
// on every way out of the event, the arrow in a window that waits for the
// user, and the hourglass kept while a long step yields.
#include "runtime/ui/pointer.hpp"

#include "tests/ui/samples.hpp"

namespace samples {
namespace {

using ui::pointer_shape;

class pointer_test : public ui_test {};

struct w_busy : ui::window {
    w_busy() : window("w_busy", ui::window_type::main) {}
    ui::command_button cb_1{this, "cb_1"};
};

struct w_ask : ui::window {
    w_ask() : window("w_ask", ui::window_type::response) {}
};

TEST_F(pointer_test, the_hourglass_lasts_while_the_script_works_and_no_longer) {
    ui::open(std::make_unique<w_busy>());
    auto& w = *ui::find_window<w_busy>();
    // A script that shows the hourglass and fails before it shows the arrow.
    w.cb_1.clicked = [&] {
        ui::set_pointer(pointer_shape::hourglass);
        ui::message_box("t", "失败!!!");
    };
    ui.expect_message("失败!!!");
    ui.click(w.cb_1);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].pointer, pointer_shape::hourglass);
    EXPECT_EQ(ui::current_pointer(), pointer_shape::arrow);
    EXPECT_EQ(ui.pointers(), (std::vector<pointer_shape>{pointer_shape::hourglass, pointer_shape::arrow}));

    // The guard restores what was shown, also when the step ends early; a
    // yield inside the step keeps the hourglass.
    std::vector<pointer_shape> during;
    ui.on_yield = [&] { during.push_back(ui::current_pointer()); };
    w.cb_1.clicked = [&] {
        ui::busy_pointer busy;
        ui::yield();
        during.push_back(ui::current_pointer());
    };
    ui.click(w.cb_1);
    EXPECT_EQ(during, (std::vector<pointer_shape>{pointer_shape::hourglass, pointer_shape::hourglass}));
    EXPECT_EQ(ui::current_pointer(), pointer_shape::arrow);

    // A response window opened by a busy script waits with the arrow; the
    // script's hourglass comes back when it closes.
    pointer_shape seen = pointer_shape::hourglass, after = pointer_shape::arrow;
    ui.on_modal("w_ask", [&](ui::window& m) {
        seen = ui::current_pointer();
        ui::close(m);
    });
    w.cb_1.clicked = [&] {
        ui::busy_pointer busy;
        ui::open(std::make_unique<w_ask>());
        after = ui::current_pointer();
    };
    ui.click(w.cb_1);
    EXPECT_EQ(seen, pointer_shape::arrow);
    EXPECT_EQ(after, pointer_shape::hourglass);
    EXPECT_EQ(ui::current_pointer(), pointer_shape::arrow);
}

}  // namespace
}  // namespace samples
