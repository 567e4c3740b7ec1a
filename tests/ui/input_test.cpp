// Focus, keys and typing: the order of an edit box's events, the scan box's
// key counting, Enter and Esc, Tab and Enter sent on as Tab, the window's
// function keys while the focus is in a control, and the keyboard state.
#include "tests/ui/samples.hpp"

namespace samples {
namespace {

using ui::key::enter;

// Drives edits, buttons and radio buttons through the driver's keys, typing and clicks, and checks
// the order of the events that follow. Most tests run inside the modal sample entry window:
// with_entry registers a handler under the window's name, then opens it, and the handler runs the
// test's body while the window is up. The event scripts write to the shared trace(); a test notes
// its size as a mark and since() returns what was added after it. The mark holds only as long as
// the trace is not cleared in between. Other tests open small windows of their own, declared
// inside the test.
class input_test : public ui_test {
  protected:
    // Opens the sample entry window in the mode and runs `body` in it.
    void with_entry(const std::string& mode, const std::function<void(w_sample_entry&)>& body) {
        // The handler has to be in place before the open below, which returns only when the window
        // has closed; that is also why `body` can be captured by reference.
        ui.on_modal("w_sample_entry", [&](ui::window& w) {
            auto& e = dynamic_cast<w_sample_entry&>(w);
            body(e);
            // A body may close the window itself, as a press of Esc does. Otherwise lb_exit is set
            // first, because closing with it false can bring up the question whether to save.
            if (w.is_open()) {
                e.lb_exit = true;
                ui::close(w);
            }
        });
        ui::open_with_parm("w_sample_entry", mode);
    }
    static std::vector<std::string> since(std::size_t n) {
        return {trace().begin() + long(n), trace().end()};
    }
};

TEST_F(input_test, modified_comes_before_the_keydown_of_the_same_enter) {
    with_entry("add", [&](w_sample_entry& e) {
        ui.type(e.sle_1, "69");
        std::size_t n = trace().size();
        ui.press_key(enter);
        // The number after keydown is the box's running key count, not a key code: the scan in
        // modified sets it to 1 and the keydown of the same Enter makes it 2.
        EXPECT_EQ(since(n), (std::vector<std::string>{"sle_1.modified 69", "sle_1.keydown 2"}));
        EXPECT_EQ(e.scanned, std::vector<std::string>{"69"});
        EXPECT_EQ(e.sle_1.text(), "");
    });
}

TEST_F(input_test, the_scan_box_counts_keys_and_the_second_enter_after_a_scan_saves) {
    with_entry("add", [&](w_sample_entry& e) {
        ui.type(e.sle_2, "王五");
        ui.type(e.sle_1, "6901");
        ui.press_key(enter);  // the scan: counter 1, then 2 for this Enter
        EXPECT_EQ(e.saves, 0);
        // The four typed characters count as keys too; without the scan's reset this Enter would
        // be the fifth key.
        EXPECT_EQ(e.iw_key, 2);
        ui.press_key(enter);  // third key: OK is pressed
        EXPECT_EQ(e.saves, 1);
    });
}

TEST_F(input_test, three_enters_in_a_fresh_empty_box_save_at_the_third) {
    with_entry("add", [&](w_sample_entry& e) {
        ui.type(e.sle_2, "王五");
        ui.focus(e.sle_1);
        ui.press_key(enter);
        ui.press_key(enter);
        EXPECT_EQ(e.saves, 0);
        // Without a scan nothing resets the count, so the Enters run 1, 2, 3.
        ui.press_key(enter);
        EXPECT_EQ(e.saves, 1);
        EXPECT_TRUE(e.scanned.empty());  // nothing was typed: no modified
    });
}

TEST_F(input_test, a_scripts_text_raises_neither_modified_nor_editchanged) {
    with_entry("add", [&](w_sample_entry& e) {
        std::size_t n = trace().size();
        e.sle_2.set_text("脚本");
        ui.focus(e.sle_1);
        // Only typing marks an edit as changed, so leaving it after set_text raises losefocus
        // alone.
        EXPECT_EQ(since(n), (std::vector<std::string>{"sle_2.losefocus"}));
    });
}

TEST_F(input_test, leaving_a_changed_edit_raises_modified_then_losefocus_then_getfocus) {
    with_entry("add", [&](w_sample_entry& e) {
        std::size_t n = trace().size();
        ui.type(e.sle_2, "王");
        ui.click(e.cb_yes);
        // The click moves the focus first, so the typed text reaches modified before the save
        // runs. The last entry is the save script's doing: the focus goes back to sle_2.
        EXPECT_EQ(since(n),
                  (std::vector<std::string>{"sle_2.editchanged 王", "sle_2.modified 王", "sle_2.losefocus",
                                            "cb_yes.getfocus", "save", "saved 王", "sle_2.getfocus"}));
    });
}

TEST_F(input_test, tab_follows_the_tab_order_and_skips_hidden_and_disabled_controls) {
    with_entry("add", [&](w_sample_entry& e) {
        // sle_2 10, pb_1 20, ole_1 30 (hidden), cb_yes 90, sle_1 100, cb_cancel 110
        std::vector<std::string> order;
        // Five steps make the full round of the visible controls and end where they began, in
        // sle_2.
        for (int i = 0; i < 5; ++i) {
            ui.press_key(ui::key::tab);
            order.push_back(ui::get_focus()->name());
        }
        EXPECT_EQ(order, (std::vector<std::string>{"pb_1", "cb_yes", "sle_1", "cb_cancel", "sle_2"}));
        e.cb_yes.set_enabled(false);
        // Backwards from sle_2 the order wraps to cb_cancel, then goes to sle_1, then passes over
        // the disabled cb_yes to pb_1.
        ui.press_key(ui::key::tab, ui::keyflag::shift);
        EXPECT_EQ(ui::get_focus()->name(), "cb_cancel");
        ui.press_key(ui::key::tab, ui::keyflag::shift);
        ui.press_key(ui::key::tab, ui::keyflag::shift);
        EXPECT_EQ(ui::get_focus()->name(), "pb_1");
    });
}

TEST_F(input_test, enter_sent_on_as_tab_moves_the_focus) {
    with_entry("add", [&](w_sample_entry& e) {
        // Returning 1 marks the Enter as dealt with; returning 0 for other keys leaves the Tab
        // free to move the focus.
        e.sle_2.keydown = [&](int k, int) -> long {
            if (k != enter) return 0;
            ui::send_key(e.sle_2, ui::key::tab);
            return 1;
        };
        // No focus call is needed: the window opens with the focus in sle_2, the first in the tab
        // order.
        ui.press_key(enter);
        EXPECT_TRUE(e.pb_1.has_focus());
    });
}

TEST_F(input_test, esc_presses_the_cancel_button_and_enter_the_default_button) {
    int defaults = 0;
    ui.on_modal("w_sample_entry", [&](ui::window& w) {
        auto& e = dynamic_cast<w_sample_entry&>(w);
        ui.press_key(enter);  // no default button: nothing
        EXPECT_TRUE(w.is_open());
        e.cb_yes.set_default(true);
        // The counter takes the place of the save script, so the window stays open for the keys
        // that follow.
        e.cb_yes.clicked = [&] { ++defaults; };
        ui.press_key(enter);
        e.cb_yes.set_visible(false);
        ui.press_key(enter);  // a hidden default button is not pressed
        ui.press_key(ui::key::escape);
        EXPECT_FALSE(w.is_open());
    });
    ui::open_with_parm("w_sample_entry", "add");
    // Of the three Enters only the second counts: the first found no default button, the third a
    // hidden one.
    EXPECT_EQ(defaults, 1);
}

// Enter presses the button that has the focus, the default one or another;
// a button whose own key event took the Enter is not pressed again.
TEST_F(input_test, enter_presses_the_button_with_the_focus) {
    int yes = 0, date = 0;
    ui.on_modal("w_sample_entry", [&](ui::window& w) {
        auto& e = dynamic_cast<w_sample_entry&>(w);
        e.cb_yes.set_default(true);
        e.cb_yes.clicked = [&] { ++yes; };
        e.pb_1.clicked = [&] { ++date; };
        // The focus is on pb_1 while cb_yes is the default button, so the counts tell which of the
        // two wins.
        ui.focus(e.pb_1);
        ui.press_key(enter);
        EXPECT_EQ(date, 1);
        EXPECT_EQ(yes, 0);
        ui.focus(e.cb_yes);
        ui.press_key(enter);
        EXPECT_EQ(yes, 1);
        e.cb_yes.keydown = [&](int k, int) -> long {
            if (k != enter) return 0;
            e.cb_yes.clicked();
            return 1;
        };
        ui.press_key(enter);
        // The handler's own click takes the count from 1 to 2; a second press for the same Enter
        // would make it 3.
        EXPECT_EQ(yes, 2);
        ui.press_key(ui::key::escape);
    });
    ui::open_with_parm("w_sample_entry", "add");
}

TEST_F(input_test, alt_with_an_access_letter_clicks_the_button) {
    with_entry("add", [&](w_sample_entry& e) {
        ui.type(e.sle_2, "王五");
        // The focus is still in sle_2 here; with Alt held the letter goes to the button.
        ui.press_key(ui::key::letter('O'), ui::keyflag::alt);
        EXPECT_EQ(e.saves, 1);
    });
}

TEST_F(input_test, alt_with_a_character_chooses_by_access_key_and_never_types) {
    struct w_radios : ui::window {
        w_radios() : window("w_radios", ui::window_type::main) {
            sle_1.set_tab_order(1);
            rb_1.set_text("本店调出(&O)");
            rb_1.set_checked(true);
            rb_2.set_text("本店调入(&2)");
            rb_2.clicked = [this] { ++clicks; };
        }
        // Member initialisers build the controls before the constructor's body runs, so the body
        // can already set them up.
        ui::single_line_edit sle_1{this, "sle_1"};
        ui::radio_button rb_1{this, "rb_1"};
        ui::radio_button rb_2{this, "rb_2"};
        int clicks = 0;
    };
    ui::open(std::make_unique<w_radios>());
    auto& w = *ui::find_window<w_radios>();
    ui.type(w.sle_1, "A1");
    // No control has the access key 1 or X: nothing happens, nothing is typed.
    ui.press_key('1', ui::keyflag::alt);
    ui.press_key(ui::key::letter('X'), ui::keyflag::alt);
    EXPECT_EQ(w.sle_1.text(), "A1");
    EXPECT_TRUE(w.rb_1.checked());
    // A digit is an access key as a letter is.
    ui.press_key('2', ui::keyflag::alt);
    // The access key acts as a click: it checks rb_2, unchecks rb_1 in the same group and raises
    // clicked once.
    EXPECT_TRUE(w.rb_2.checked());
    EXPECT_FALSE(w.rb_1.checked());
    EXPECT_EQ(w.clicks, 1);
    EXPECT_EQ(w.sle_1.text(), "A1");
}

TEST_F(input_test, the_arrows_choose_among_a_groups_radio_buttons_and_pass_over_hidden_ones) {
    struct w_ways : ui::window {
        w_ways() : window("w_ways", ui::window_type::main) {
            rb_1.set_tab_order(10);
            rb_1.set_checked(true);
            rb_2.set_tab_order(20);
            rb_3.set_tab_order(30);
            cb_next.set_tab_order(40);
            rb_2.clicked = [this] { ++clicks; };
        }
        ui::radio_button rb_1{this, "rb_1"};
        ui::radio_button rb_2{this, "rb_2"};
        ui::radio_button rb_3{this, "rb_3"};
        ui::command_button cb_next{this, "cb_next"};
        int clicks = 0;
    };
    ui::open(std::make_unique<w_ways>());
    auto& w = *ui::find_window<w_ways>();
    ui.focus(w.rb_1);
    // Down chooses the next way, as its click would; never the button.
    ui.press_key(ui::key::down);
    EXPECT_TRUE(w.rb_2.checked());
    EXPECT_FALSE(w.rb_1.checked());
    EXPECT_TRUE(w.rb_2.has_focus());
    EXPECT_EQ(w.clicks, 1);
    // Round from the last to the first, and back with Up; a hidden way is
    // passed over.
    w.rb_3.set_visible(false);
    // Right from rb_2 would reach rb_3; as that is hidden, the step wraps round to rb_1, and Up
    // then goes back past it to rb_2.
    ui.press_key(ui::key::right);
    EXPECT_TRUE(w.rb_1.checked());
    EXPECT_TRUE(w.rb_1.has_focus());
    ui.press_key(ui::key::up);
    EXPECT_TRUE(w.rb_2.checked());
    EXPECT_FALSE(w.cb_next.has_focus());
}

TEST_F(input_test, function_keys_reach_the_window_while_the_focus_is_in_an_edit) {
    with_entry("add", [&](w_sample_entry& e) {
        ui.focus(e.sle_1);
        std::size_t n = trace().size();
        ui.press_key(ui::key::f(5));
        ui.type(e.sle_1, "7");  // typing stays with the edit
        // The edit's keydown sees F5 before the window's key event does, while the 7 never reaches
        // the window. The numbers are the key count again.
        EXPECT_EQ(since(n), (std::vector<std::string>{"sle_1.keydown 1", "key F5", "sle_1.keydown 2"}));
        EXPECT_EQ(e.sle_1.text(), "7");
    });
}

TEST_F(input_test, a_key_handler_returning_one_swallows_the_key) {
    with_entry("add", [&](w_sample_entry& e) {
        // Keydown gets the key, not the character: a typed small x arrives as letter('X').
        e.sle_2.keydown = [](int k, int) -> long { return k == ui::key::letter('X') ? 1 : 0; };
        ui.type(e.sle_2, "axb");
        EXPECT_EQ(e.sle_2.text(), "ab");
        ui.press_key(ui::key::back);
        EXPECT_EQ(e.sle_2.text(), "a");
    });
}

TEST_F(input_test, keyboard_state_reads_the_keys_held_at_the_moment) {
    EXPECT_FALSE(ui::key_down(ui::key::control));
    // The key stays down until release_key, whatever other input comes in between.
    ui.hold_key(ui::key::control);
    EXPECT_TRUE(ui::key_down(ui::key::control));
    ui.release_key(ui::key::control);
    EXPECT_FALSE(ui::key_down(ui::key::control));
}

TEST_F(input_test, edit_mask_refuses_what_does_not_fit) {
    struct w_mask : ui::window {
        w_mask() : window("w_mask", ui::window_type::main) {
            em_1.set_mask("#########");
            em_1.set_tab_order(1);
            em_2.set_mask("##-##");
            em_2.set_tab_order(2);
        }
        ui::edit_mask em_1{this, "em_1"};
        ui::edit_mask em_2{this, "em_2"};
    };
    ui::open(std::make_unique<w_mask>());
    auto& w = *ui::find_window<w_mask>();
    // Each character is tried by itself: the a and the dash are dropped and the digits around them
    // stay.
    ui.type(w.em_1, "12a3-4");
    EXPECT_EQ(w.em_1.text(), "1234");
    // Four digits are in already, so only the first five of these seven find room.
    ui.type(w.em_1, "5678901");
    EXPECT_EQ(w.em_1.text(), "123456789");  // nine digits at most
    ui.type(w.em_2, "12-34");
    EXPECT_EQ(w.em_2.text(), "12-34");
    // The dash is part of this mask, so a digit in third place does not fit.
    EXPECT_FALSE(w.em_2.fits("1234"));
}

TEST_F(input_test, a_display_only_edit_takes_no_typing) {
    // The mode makes the difference: opened with "add", the same sle_2 takes typing.
    with_entry("see", [&](w_sample_entry& e) {
        ui.type(e.sle_2, "改");
        EXPECT_EQ(e.sle_2.text(), "");
    });
}

}  // namespace
}  // namespace samples
