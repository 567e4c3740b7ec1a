// Events by name (triggered now, posted for after the current script),
// functions by name, and the inheritance of event scripts.
#include "tests/ui/samples.hpp"

namespace samples {
namespace {

class events_test : public ui_test {};

struct w_plain : ui::window {
    w_plain() : window("w_plain", ui::window_type::main) {}
    ui::command_button cb_1{this, "cb_1"};
};

TEST_F(events_test, trigger_runs_now_and_gives_the_result_post_runs_after_the_script) {
    ui::open(std::make_unique<w_plain>());
    auto& w = *ui::find_window<w_plain>();
    w.on("ue_double", [](const ui::event_args& a) { return ui::arg_long(a, 0) * 2; });
    w.on("ue_note", [](const ui::event_args& a) { trace().push_back("note " + ui::arg_string(a, 0)); });
    w.cb_1.clicked = [&] {
        trace().push_back("click start");
        w.post_event("ue_note", {"posted"});
        auto r = w.trigger_event("ue_double", {21});
        trace().push_back("triggered " + std::to_string(r.value_or(-1)));
        w.trigger_event("ue_note", {"now"});
        trace().push_back("click end");
    };
    ui.click(w.cb_1);
    EXPECT_EQ(trace(), (std::vector<std::string>{"click start", "triggered 42", "note now", "click end",
                                                 "note posted"}));
    // An event the object does not have does nothing and says so.
    EXPECT_FALSE(w.trigger_event("ue_none").has_value());
    EXPECT_TRUE(w.trigger_event("clicked").has_value());  // window events answer by name too
}

TEST_F(events_test, standard_events_answer_by_name_with_their_results) {
    ui.on_modal("w_sample_entry", [&](ui::window& w) {
        auto& e = dynamic_cast<w_sample_entry&>(w);
        e.lb_exit = false;
        ui.expect_message("数据已被改变，是否要保存???").answer(3);
        EXPECT_EQ(w.trigger_event("closequery"), 1);  // Cancel keeps the window
        EXPECT_TRUE(w.is_open());
        ui.click(e.cb_cancel);
    });
    ui::open_with_parm("w_sample_entry", "add");
}

TEST_F(events_test, posted_events_of_a_closed_window_are_dropped) {
    ui::open(std::make_unique<w_plain>());
    auto& w = *ui::find_window<w_plain>();
    w.on("ue_late", [] { trace().push_back("late"); });
    w.cb_1.clicked = [&] {
        w.post_event("ue_late");
        ui::close(w);
    };
    ui.click(w.cb_1);
    EXPECT_TRUE(trace().empty());
}

TEST_F(events_test, functions_by_name) {
    ui::open("w_sample_main");
    auto* page = ui::open_user_object(*ui::find_window("w_sample_main"), "uo_sample_brow");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->has_function("of_resize"));
    auto r = page->call_function("of_initialize", {"dw_x", "ckdm = ?"});
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->is_null());  // a function without a value
    EXPECT_NE(std::find(trace().begin(), trace().end(), "of_initialize dw_x [ckdm = ?]"), trace().end());
    EXPECT_FALSE(page->call_function("of_missing").has_value());
}

// An ancestor with its handlers, and a descendant that extends some and
// overrides others, in both forms of event.
struct w_ancestor : ui::window {
    explicit w_ancestor(std::string n = "w_ancestor") : window(std::move(n), ui::window_type::main) {
        cb_1.clicked = [] { trace().push_back("ancestor clicked"); };
        on("ue_add", [] {
            trace().push_back("ancestor ue_add");
            return 7;
        });
        on("ue_message", [] { trace().push_back("ancestor ue_message"); });
    }
    ui::command_button cb_1{this, "cb_1"};
    void open() override { trace().push_back("ancestor open"); }
};

struct w_descendant : w_ancestor {
    w_descendant() : w_ancestor("w_descendant") {
        cb_1.clicked.extend([] { trace().push_back("descendant clicked"); });
        extend("ue_add", [] {
            trace().push_back("descendant ue_add");
            return 3;
        });
        on("ue_message", [] { trace().push_back("descendant ue_message"); });
    }
    void open() override {
        w_ancestor::open();
        trace().push_back("descendant open");
    }
};

TEST_F(events_test, descendants_extend_or_override_ancestor_scripts) {
    ui::open(std::make_unique<w_descendant>());
    auto& w = *ui::find_window<w_descendant>();
    ui.click(w.cb_1);
    EXPECT_EQ(w.trigger_event("ue_add"), 3);  // the ancestor's result is not used
    w.trigger_event("ue_message");
    EXPECT_EQ(trace(), (std::vector<std::string>{"ancestor open", "descendant open", "ancestor clicked",
                                                 "descendant clicked", "ancestor ue_add", "descendant ue_add",
                                                 "descendant ue_message"}));
}

TEST_F(events_test, a_handler_without_a_result_gives_zero_and_the_message_value_stays_set) {
    ui::event<> e;
    e = [] { ui::message().return_value = 5; };
    EXPECT_EQ(e(), 0);
    EXPECT_EQ(ui::message().return_value, 5);
    ui::event<> passes;
    passes = [] { return ui::message().return_value; };
    EXPECT_EQ(passes(), 5);
    ui::event<> unset;
    EXPECT_EQ(unset(), 0);
}

// A list page answers its key event with the message object's return value;
// a save refused in an earlier event (a click, a posted event) set it to 1,
// which must not swallow the later keys: each event starts at 0. A script
// that opens a modal window finds its own value when the window has closed.
TEST_F(events_test, each_event_starts_with_the_message_return_value_at_zero) {
    ui::open(std::make_unique<w_plain>());
    auto& w = *ui::find_window<w_plain>();
    ui::single_line_edit sle_1{&w, "sle_1"}, sle_2{&w, "sle_2"};
    ui::command_button cb_2{&w, "cb_2"}, cb_3{&w, "cb_3"};
    sle_1.set_tab_order(10);
    sle_2.set_tab_order(20);
    sle_1.keydown = [](int, int) { return ui::message().return_value; };
    w.cb_1.clicked = [] { ui::message().return_value = 1; };  // a refused save
    w.on("ue_refuse", [] { ui::message().return_value = 1; });
    cb_2.clicked = [&] { w.post_event("ue_refuse"); };
    long seen_after_modal = -1;
    ui.on_modal("w_sample_entry",
                [&](ui::window& m) { ui.click(dynamic_cast<w_sample_entry&>(m).cb_cancel); });
    cb_3.clicked = [&] {
        ui::message().return_value = 1;
        ui::open_with_parm("w_sample_entry", "see");
        seen_after_modal = ui::message().return_value;
    };

    for (ui::command_button* refusal : {&w.cb_1, &cb_2}) {
        SCOPED_TRACE(refusal->name());
        ui.click(*refusal);
        EXPECT_EQ(ui::message().return_value, 1);  // the script's value, for whoever reads it now
        ui.focus(sle_1);
        ui.press_key(ui::key::tab);
        EXPECT_TRUE(sle_2.has_focus()) << "the refused save swallowed the Tab";
    }
    ui.click(cb_3);
    EXPECT_EQ(seen_after_modal, 1);
}

}  // namespace
}  // namespace samples
