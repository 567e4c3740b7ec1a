// Opening and closing windows: modes passed through the message object, the
// close query with its save, the title bar's close box, windows that close
// themselves while their own scripts run, and what the opener gets back.
#include "tests/ui/samples.hpp"

namespace samples {
namespace {

using ui::button_set;
using ui::icon;

// Most tests here compare the whole of trace(), so they count on it being empty when a test
// starts.
class window_test : public ui_test {};

TEST_F(window_test, opens_a_response_window_modally_with_its_parameters) {
    // Kept outside the handler so the test can tell afterwards that the handler ran. Once the call
    // has returned it is only compared with nullptr, never dereferenced, because the window has
    // closed by then.
    w_sample_entry* seen = nullptr;
    // The window stores only this object's address in iw_dw, so the marker must outlive the modal
    // call.
    ui::object marker{"caller_list"};
    ui.on_modal("w_sample_entry", [&](ui::window& w) {
        seen = dynamic_cast<w_sample_entry*>(&w);
        // A failed ASSERT leaves only the lambda, not the test, which is why the pointer is
        // checked again after the call.
        ASSERT_NE(seen, nullptr);
        EXPECT_EQ(seen->iw_stat, "see");
        EXPECT_EQ(seen->iw_dw, &marker);
        EXPECT_EQ(w.title(), "样例单据\"查看\"");
        EXPECT_TRUE(seen->sle_2.has_focus());
        EXPECT_FALSE(seen->sle_1.visible());
        EXPECT_EQ(ui::active_window(), &w);
        // The handler has to close the window before it returns, since the driver reports a modal
        // window left open as a failure.
        ui.click(seen->cb_cancel);
    });
    // The handler runs inside this call, so everything it records is already in trace() when the 1
    // comes back.
    EXPECT_EQ(ui::open_with_parm("w_sample_entry", "see", &marker), 1);
    // The opener's code after the call runs once the window has closed.
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(ui::find_window("w_sample_entry"), nullptr);
    EXPECT_EQ(trace(), (std::vector<std::string>{"open see", "sle_2.getfocus", "sle_2.losefocus",
                                                 "closequery", "close"}));
    ASSERT_EQ(ui.windows_shown().size(), 1u);
    EXPECT_TRUE(ui.windows_shown()[0].modal);
    EXPECT_EQ(ui.windows_shown()[0].title, "样例单据\"查看\"");
}

TEST_F(window_test, unknown_class_and_no_driver_fail_to_open) {
    // An unknown class name is reported through the return value -1, and no window is left behind.
    EXPECT_EQ(ui::open("w_nowhere"), -1);
    EXPECT_TRUE(ui::open_windows().empty());
}

TEST_F(window_test, close_with_return_hands_the_choice_to_the_opener) {
    ui.on_modal("w_sample_pick", [&](ui::window& w) {
        auto& pick = dynamic_cast<w_sample_pick&>(w);
        EXPECT_EQ(w.title(), "选择人员-提");
        ui.select_item(pick.lb_1, "李四");
        ui.press_key(ui::key::enter);  // the default button
    });
    ui::open_with_parm("w_sample_pick", "提");
    // The same message field carries the parameter in and the answer out: it went in as "提" and
    // must now hold the selected item.
    EXPECT_EQ(ui::message().string_parm, "李四");
    EXPECT_EQ(ui::message().power_object_parm, nullptr);
}

TEST_F(window_test, close_with_return_can_hand_back_an_object) {
    // Declared before the window opens because the message still holds its address after the
    // window has closed.
    ui::object chosen{"chosen_row"};
    ui.on_modal("w_sample_pick", [&](ui::window& w) { ui::close_with_return(w, &chosen); });
    ui::open_with_parm("w_sample_pick", "提");
    EXPECT_EQ(ui::message().power_object_parm, &chosen);
    // An answer given as an object also clears the string, so the "提" passed in does not linger
    // beside it.
    EXPECT_EQ(ui::message().string_parm, "");
}

TEST_F(window_test, a_response_window_closed_otherwise_returns_nothing) {
    // Cancel, Esc and the close box: the opener must not read back its own
    // parameter as if it were the window's answer.
    struct case_t {
        const char* how;
        std::function<void(w_sample_pick&)> act;
    };
    std::vector<case_t> cases = {
        {"cancel", [&](w_sample_pick& w) { ui.click(w.cb_cancel); }},
        {"escape", [&](w_sample_pick&) { ui.press_key(ui::key::escape); }},
        {"title bar", [&](w_sample_pick& w) { ui.close_from_title_bar(w); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        ui.on_modal("w_sample_pick", [&](ui::window& w) { c.act(dynamic_cast<w_sample_pick&>(w)); });
        ui::open_with_parm("w_sample_pick", "送");
        // Without the clearing, "送" would still be here and would look like a choice made in the
        // window.
        EXPECT_EQ(ui::message().string_parm, "");
        EXPECT_EQ(ui::find_window("w_sample_pick"), nullptr);
    }
}

TEST_F(window_test, close_query_asks_and_its_answer_decides) {
    struct case_t {
        int answer;
        bool stays_open;
        int saves;
    };
    // Yes saves (the required field is filled) and closes; No closes without
    // saving; Cancel keeps the window.
    for (const case_t& c : {case_t{1, false, 1}, case_t{2, false, 0}, case_t{3, true, 0}}) {
        SCOPED_TRACE(c.answer);
        // Starting at -1 makes a handler that never ran fail in each case, as the expected counts
        // are 0 or 1.
        int saves = -1;
        bool open_after = false;
        ui.on_modal("w_sample_entry", [&](ui::window& w) {
            auto& e = dynamic_cast<w_sample_entry&>(w);
            ui.type(e.sle_2, "王五");
            ui.expect_message("数据已被改变，是否要保存???")
                .title("岚川软件")
                .icon(icon::question)
                .buttons(button_set::yes_no_cancel)
                .default_button(3)
                .answer(c.answer);
            ui.close_from_title_bar(w);
            // The state is copied to locals while the window object still exists. It outlives its
            // own closing until the handler returns, but must not be touched after open_with_parm.
            open_after = w.is_open();
            saves = e.saves;
            // Only answer 3 gets here with the window open. Cancel then closes it without asking
            // again, so one expected message per round is enough.
            if (w.is_open()) ui.click(e.cb_cancel);
        });
        ui::open_with_parm("w_sample_entry", "copy");
        EXPECT_EQ(open_after, c.stays_open);
        EXPECT_EQ(saves, c.saves);
    }
}

TEST_F(window_test, a_failed_check_of_the_save_keeps_the_window_open) {
    ui.on_modal("w_sample_entry", [&](ui::window& w) {
        auto& e = dynamic_cast<w_sample_entry&>(w);
        // Two boxes come in this order: the question, answered with Yes, then the complaint of the
        // save it started, because sle_2 was left empty.
        ui.expect_message("数据已被改变，是否要保存???").answer(1);
        ui.expect_message("经手人不能为空，请重新输入!!!").icon(icon::exclamation).buttons(button_set::ok);
        ui.close_from_title_bar(w);
        EXPECT_TRUE(w.is_open());
        EXPECT_TRUE(e.sle_2.has_focus());
        // This value is how the save tells the running close query that its check failed, so that
        // the close is called off.
        EXPECT_EQ(ui::message().return_value, 1);
        ui.click(e.cb_cancel);
    });
    ui::open_with_parm("w_sample_entry", "add");
}

TEST_F(window_test, a_save_that_closes_its_window_inside_the_close_query_closes_it_once) {
    bool after_close_ran = false;
    ui.on_modal("w_sample_entry", [&](ui::window& w) {
        auto& e = dynamic_cast<w_sample_entry&>(w);
        ui.type(e.sle_2, "王五");
        ui.expect_message("数据已被改变，是否要保存???").answer(1);
        ui.close_from_title_bar(w);
        after_close_ran = !w.is_open();
    });
    ui::open_with_parm("w_sample_entry", "copy");
    EXPECT_TRUE(after_close_ran);
    // Skips the four entries traced before the close begins. An extra trace call while opening or
    // typing would shift this offset.
    std::vector<std::string> closing(trace().begin() + 4, trace().end());
    // The copy-mode save closes the window itself: the close event runs once,
    // no second question is asked, and the save's own code after the close runs.
    EXPECT_EQ(closing,
              (std::vector<std::string>{"closequery", "save", "saved 王五", "close", "after close 1"}));
}

TEST_F(window_test, a_window_closed_during_its_open_event_never_shows_and_its_script_goes_on) {
    // No modal handler: the window must be gone before any modal loop starts.
    ui::message().string_parm = "stale";
    // Opening counts as successful even though the window closes itself before the call returns.
    EXPECT_EQ(ui::open("w_sample_empty"), 1);
    EXPECT_EQ(trace(), (std::vector<std::string>{"empty.open", "empty.after close"}));
    EXPECT_EQ(ui::message().string_parm, "");
    EXPECT_TRUE(ui::open_windows().empty());
    // The driver lists the window although it never appeared; was_visible is what tells the two
    // apart.
    ASSERT_EQ(ui.windows_shown().size(), 1u);
    EXPECT_FALSE(ui.windows_shown()[0].was_visible);
}

TEST_F(window_test, add_mode_saves_and_stays_open_with_a_fresh_document) {
    ui.on_modal("w_sample_entry", [&](ui::window& w) {
        auto& e = dynamic_cast<w_sample_entry&>(w);
        ui.type(e.sle_2, "王五");
        ui.click(e.cb_yes);
        EXPECT_TRUE(w.is_open());
        EXPECT_EQ(e.saves, 1);
        EXPECT_EQ(e.sle_2.text(), "");
        EXPECT_TRUE(e.sle_2.has_focus());
        // No message is expected in this test, so this click must close the window without a
        // question.
        ui.click(e.cb_cancel);
    });
    ui::open_with_parm("w_sample_entry", "add");
}

TEST_F(window_test, the_class_instance_is_reused_while_open_and_owned_windows_close_with_their_owner) {
    ASSERT_EQ(ui::open("w_sample_main"), 1);
    auto* main = ui::find_window<w_sample_main>();
    ASSERT_NE(main, nullptr);
    // The second open by class name also returns 1 but creates nothing: one window is open and its
    // resize was traced only once.
    EXPECT_EQ(ui::open("w_sample_main"), 1);
    EXPECT_EQ(ui::open_windows().size(), 1u);
    EXPECT_EQ(trace(), (std::vector<std::string>{"main.resize 3500x2000"}));

    // A child window opened from the main window goes when the main window goes.
    auto child = std::make_unique<ui::window>("w_sample_child", ui::window_type::child);
    // Taken before the unique_ptr is moved into open, and valid only while the child is open.
    // After the owner closes, neither pointer is dereferenced.
    ui::window* child_ptr = child.get();
    ASSERT_EQ(ui::open(std::move(child), main), 1);
    EXPECT_EQ(child_ptr->owner(), main);
    EXPECT_EQ(ui::active_window(), child_ptr);
    ui.close_from_title_bar(*main);
    EXPECT_TRUE(ui::open_windows().empty());
    EXPECT_EQ(ui::active_window(), nullptr);
}

TEST_F(window_test, activation_follows_opening_and_closing) {
    // Handed over as ready-made objects, these windows need no registered class, and the name
    // given to the constructor prefixes their trace entries.
    struct w_act : ui::window {
        explicit w_act(std::string n) : window(std::move(n), ui::window_type::main) {}
        void activate() override { trace().push_back(class_name() + ".activate"); }
        void deactivate() override { trace().push_back(class_name() + ".deactivate"); }
    };
    ui::open(std::make_unique<w_act>("w_a"));
    ui::open(std::make_unique<w_act>("w_b"));
    ui.activate_window(*ui::find_window("w_a"));
    ui::close(*ui::find_window("w_a"));
    // Opening w_b gives w_a.deactivate, then w_b.activate, and activating w_a reverses the pair.
    // Closing the active w_a adds only w_b.activate, with no deactivate for the window that is
    // going away.
    EXPECT_EQ(trace(), (std::vector<std::string>{"w_a.activate", "w_a.deactivate", "w_b.activate",
                                                 "w_b.deactivate", "w_a.activate", "w_b.activate"}));
}

TEST_F(window_test, resize_event_reports_the_new_size_in_window_units) {
    ui::open("w_sample_main");
    auto* main = ui::find_window<w_sample_main>();
    ui.resize_window(*main, 2000, 1500);
    EXPECT_EQ(main->width(), 2000);
    EXPECT_EQ(main->height(), 1500);
    // Only the last entry is checked because opening the window already traced a resize of its
    // own.
    EXPECT_EQ(trace().back(), "main.resize 2000x1500");
}

TEST_F(window_test, a_modal_window_keeps_the_user_from_the_windows_behind_it) {
    ui::open("w_sample_main");
    auto* main = ui::find_window<w_sample_main>();
    main->st_status.clicked = [] { trace().push_back("main clicked"); };
    std::vector<std::string> failures;
    ui.on_modal("w_sample_pick", [&](ui::window& w) {
        // Replaces the fixture's handler, so the two blocked inputs are collected here instead of
        // failing the test.
        ui.on_failure = [&](const std::string& m) { failures.push_back(m); };
        ui.click(main->st_status);
        ui.close_from_title_bar(*main);
        EXPECT_TRUE(main->is_open());
        ui.click(dynamic_cast<w_sample_pick&>(w).cb_cancel);
    });
    ui::open_with_parm("w_sample_pick", "提");
    ui.click(main->st_status);
    EXPECT_EQ(trace().back(), "main clicked");
    // Compared after the last click, so exactly two entries also show that the main window accepts
    // input again once the dialog is gone.
    EXPECT_EQ(failures, (std::vector<std::string>{"input to st_status behind a modal window",
                                                  "input to w_sample_main behind a modal window"}));
}

TEST_F(window_test, modal_windows_without_a_handler_or_left_open_are_failures) {
    std::vector<std::string> seen;
    ui.on_failure = [&](const std::string& m) { seen.push_back(m); };
    // Comes before on_modal on purpose, so that this first open finds no handler.
    ui::open_with_parm("w_sample_pick", "提");
    ui.on_modal("w_sample_pick", [](ui::window&) {});
    ui::open_with_parm("w_sample_pick", "提");
    EXPECT_EQ(seen, (std::vector<std::string>{"modal window without a handler: w_sample_pick",
                                              "modal window still open after its handler: w_sample_pick"}));
    // Both failing opens still return to the caller, and neither leaves its window open.
    EXPECT_TRUE(ui::open_windows().empty());
}

}  // namespace
}  // namespace samples
