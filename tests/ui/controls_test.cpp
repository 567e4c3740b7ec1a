// The controls' own behaviour: lists, radio groups, check boxes, tabs, the
// tree with check boxes (in the wizard), the month calendar of a date button,
// pictures and progress bars.
#include "runtime/core/clock.hpp"
#include "runtime/ui/input.hpp"
#include "tests/ui/samples.hpp"

namespace samples {
namespace {

// These tests drive controls as a user would, through the fixture's `ui` member, and then compare
// the controls' state and the entries their handlers left in trace(). Inside a test `ui.` is that
// member, while `ui::` is still the namespace. Tests on single controls take controls_fixture,
// which opens w_controls; those built on this class directly use the sample windows. For a modal
// window the steps are handed to ui.on_modal before the call that opens it, because that call
// comes back only once the steps have closed the window.
class controls_test : public ui_test {};

// A window whose handlers write to trace(), so that a test sees which events ran, in what order,
// and what text or state the control already had by then.
struct w_controls : ui::window {
    w_controls() : window("w_controls", ui::window_type::main) {
        ddlb_1.set_tab_order(1);
        ddlb_2.set_tab_order(2);
        ddlb_2.set_allow_edit(true);
        // All four radio buttons have the window as their parent, so position alone groups them:
        // rb_a and rb_b lie inside this 1000 by 400 box, while rb_c and rb_d start at x = 1200,
        // beyond its right edge.
        gb_1.place(0, 0, 1000, 400);
        rb_a.place(10, 10, 100, 60);
        rb_b.place(10, 100, 100, 60);
        rb_c.place(1200, 10, 100, 60);
        rb_d.place(1200, 100, 100, 60);
        // The pointer is captured by value, since the loop variable is gone by the time a button
        // is clicked.
        for (auto* r : {&rb_a, &rb_b, &rb_c, &rb_d})
            r->clicked = [r] { trace().push_back(r->name() + ".clicked"); };
        ddlb_1.selectionchanged = [this](int i) {
            trace().push_back("ddlb_1 " + std::to_string(i) + " " + ddlb_1.text());
        };
        ddlb_2.editchanged = [this] { trace().push_back("ddlb_2 edit " + ddlb_2.text()); };
        ddlb_2.modified = [this] { trace().push_back("ddlb_2 modified " + ddlb_2.text()); };
        cbx_1.clicked = [this] {
            trace().push_back(std::string("cbx_1 ") + (cbx_1.checked() ? "on" : "off"));
        };
        // A result of 1 refuses the change and 0 allows it. Tab numbers start at 1, so only the
        // third page can be refused, and only while refuse_third is set.
        tab_1.selectionchanging = [this](int, int to) -> long { return to == 3 && refuse_third ? 1 : 0; };
        tab_1.selectionchanged = [](int from, int to) {
            trace().push_back("tab " + std::to_string(from) + "->" + std::to_string(to));
        };
    }
    ui::drop_down_list_box ddlb_1{this, "ddlb_1"};
    ui::drop_down_list_box ddlb_2{this, "ddlb_2"};
    ui::group_box gb_1{this, "gb_1"};
    ui::radio_button rb_a{this, "rb_a"};
    ui::radio_button rb_b{this, "rb_b"};
    ui::radio_button rb_c{this, "rb_c"};
    ui::radio_button rb_d{this, "rb_d"};
    ui::check_box cbx_1{this, "cbx_1"};
    ui::tab tab_1{this, "tab_1"};
    ui::progress_bar hpb_1{this, "hpb_1"};
    bool refuse_third = false;
};

class controls_fixture : public controls_test {
  protected:
    // The window is handed over to ui::open, so the test finds it again by its class and keeps a
    // plain pointer that owns nothing.
    void SetUp() override {
        ui::open(std::make_unique<w_controls>());
        w = ui::find_window<w_controls>();
    }
    w_controls* w = nullptr;
};

TEST_F(controls_fixture, drop_down_list_keeps_entries_text_and_choice) {
    // Positions count from 1, and 0 means no entry. The search goes by the start of the text: "B"
    // finds "B02" at 3.
    auto& d = w->ddlb_1;
    d.add_item("全部");
    d.add_item("A01");
    d.add_item("B02");
    d.set_text("全部");
    EXPECT_EQ(d.selected_index(), 1);
    EXPECT_EQ(d.find_item("B"), 3);
    EXPECT_EQ(d.find_item("Z"), 0);
    ui.select_item(d, 2);
    EXPECT_EQ(d.text(), "A01");
    EXPECT_EQ(trace().back(), "ddlb_1 2 A01");
    // Without allow-edit the user cannot type; a script's text need not be an entry.
    ui.type(d, "X");
    EXPECT_EQ(d.text(), "A01");
    d.set_text("C03");
    EXPECT_EQ(d.selected_index(), 0);
    // Once the list is sorted, an added entry goes to its place in the order and not to the end:
    // "A00" comes out first, ahead of the "全部" added before it.
    d.set_sorted(true);
    d.add_item("A00");
    EXPECT_EQ(d.item_text(1), "A00");
    d.reset();
    EXPECT_EQ(d.total_items(), 0);
    EXPECT_EQ(d.text(), "");
}

TEST_F(controls_fixture, an_editable_drop_down_list_follows_the_edit_protocol) {
    // Typing reports editchanged at once; modified waits until Tab takes the focus away. The typed
    // text need not match an entry.
    auto& d = w->ddlb_2;
    d.add_item("早班");
    ui.type(d, "晚");
    ui.press_key(ui::key::tab);
    EXPECT_EQ(trace(), (std::vector<std::string>{"ddlb_2 edit 晚", "ddlb_2 modified 晚"}));
}

// An edit with a limit keeps to it: a paste is cut, typing past it stops.
TEST_F(controls_fixture, an_edit_keeps_to_its_limit) {
    auto& d = w->ddlb_2;
    // The limit counts characters, not bytes: three Chinese characters stay, though they take nine
    // bytes in UTF-8. The cut paste reports one edit with the text already shortened, and the
    // refused "x" reports none.
    d.set_limit(3);
    ui::input::text_edited(d, "晚班一二");
    EXPECT_EQ(d.text(), "晚班一");
    ui.type(d, "x");
    EXPECT_EQ(d.text(), "晚班一");
    EXPECT_EQ(trace(), (std::vector<std::string>{"ddlb_2 edit 晚班一"}));
}

TEST_F(controls_fixture, radio_buttons_group_by_holder_and_group_box) {
    ui.click(w->rb_a);
    ui.click(w->rb_c);
    EXPECT_TRUE(w->rb_a.checked());  // other group
    ui.click(w->rb_b);
    EXPECT_FALSE(w->rb_a.checked());
    EXPECT_TRUE(w->rb_c.checked());
    w->rb_d.set_checked(true);  // a script: no clicked
    EXPECT_FALSE(w->rb_c.checked());
    EXPECT_EQ(trace(), (std::vector<std::string>{"rb_a.clicked", "rb_c.clicked", "rb_b.clicked"}));
    // The group includes the button asked: rb_a and rb_b.
    EXPECT_EQ(w->rb_a.group().size(), 2u);
}

// The handler reads the state after the toggle, hence "on" for the first click. A third toggle
// would have left the box checked.
TEST_F(controls_fixture, check_box_toggles_before_clicked_and_ignores_clicks_while_disabled) {
    ui.click(w->cbx_1);
    ui.click(w->cbx_1);
    w->cbx_1.set_enabled(false);
    ui.click(w->cbx_1);
    EXPECT_FALSE(w->cbx_1.checked());
    EXPECT_EQ(trace(), (std::vector<std::string>{"cbx_1 on", "cbx_1 off"}));
}

// The page has no parent of its own because the tab creates it by its registered name. Its edit
// has a tab order so that focus on a hidden page can be tried.
struct uo_tab_page : ui::user_object {
    uo_tab_page() : user_object(nullptr, "uo_tab_page") { sle_1.set_tab_order(1); }
    ui::single_line_edit sle_1{this, "sle_1"};
};

TEST_F(controls_fixture, tab_pages_show_one_at_a_time_and_selectionchanging_can_refuse) {
    // The class must be registered first, as open_tab knows it by name only. The first page opened
    // is selected, and opening more does not move the selection.
    ui::register_user_object<uo_tab_page>("uo_tab_page");
    auto* p1 = w->tab_1.open_tab("uo_tab_page");
    auto* p2 = w->tab_1.open_tab("uo_tab_page");
    auto* p3 = w->tab_1.open_tab("uo_tab_page");
    ASSERT_TRUE(p1 && p2 && p3);
    EXPECT_EQ(w->tab_1.selected_tab(), 1);
    auto& edit2 = dynamic_cast<uo_tab_page*>(p2)->sle_1;
    EXPECT_FALSE(edit2.shown());
    // set_focus gives -1 while the page is hidden and 1 once it shows.
    EXPECT_EQ(edit2.set_focus(), -1);
    ui.select_tab(w->tab_1, 2);
    EXPECT_TRUE(edit2.shown());
    EXPECT_EQ(edit2.set_focus(), 1);
    w->refuse_third = true;
    ui.select_tab(w->tab_1, 3);
    EXPECT_EQ(w->tab_1.selected_tab(), 2);
    // The refused change leaves no entry, so selectionchanged runs only for a change that took
    // place.
    EXPECT_EQ(trace(), (std::vector<std::string>{"tab 1->2"}));
    ui::close_user_object(*p2);
    EXPECT_EQ(w->tab_1.pages().size(), 2u);
}

TEST_F(controls_fixture, progress_bar_steps_within_its_range) {
    w->hpb_1.set_range(0, 100);
    w->hpb_1.step = 30;
    // Four steps of 30 would reach 120; the position stops at 100. Below the range it stops at 0
    // in the same way.
    for (int i = 0; i < 4; ++i) w->hpb_1.step_it();
    EXPECT_EQ(w->hpb_1.position(), 100);
    w->hpb_1.set_position(-5);
    EXPECT_EQ(w->hpb_1.position(), 0);
}

TEST_F(controls_test, date_button_shows_the_calendar_and_a_clicked_day_fills_the_field) {
    // The calendar opens on the clock's day, so the clock is pinned for the whole modal run to
    // keep the result independent of the day the test runs.
    rt::clock_override pinned(rt::datetime{rt::date{2026, 12, 17}, {}});
    ui.on_modal("w_sample_entry", [&](ui::window& w) {
        auto& e = dynamic_cast<w_sample_entry&>(w);
        ui.click(e.pb_1);
        EXPECT_TRUE(e.ole_1.visible());
        EXPECT_TRUE(e.ole_1.has_focus());
        EXPECT_EQ(e.ole_1.value(), (rt::date{2026, 12, 17}));
        ui.click_calendar(e.ole_1, rt::date{2026, 12, 3});
        EXPECT_EQ(e.sle_2.text(), "20261203");
        EXPECT_FALSE(e.ole_1.visible());
        EXPECT_EQ(ui::get_focus(), nullptr);  // the focus left with the hidden calendar
        ui.click(e.cb_cancel);
    });
    ui::open_with_parm("w_sample_entry", "add");
}

TEST_F(controls_test, picture_names_carry_the_look_and_a_disabled_picture_ignores_clicks) {
    gs_userstatus = "";
    gs_module = "G3-";
    ui::open("w_sample_main");
    auto* main = ui::find_window<w_sample_main>();
    main->open_page("uo_sample_brow");
    auto& page = dynamic_cast<uo_sample_brow&>(*main->page);
    EXPECT_EQ(page.p_add.picture_name(), "add4.gif");
    EXPECT_FALSE(page.p_add.enabled());
    // This handler replaces any the page had set, so a click that got through the disabled picture
    // would show in trace().
    page.p_add.clicked = [] { trace().push_back("p_add clicked"); };
    ui.click(page.p_add);
    page.switch_picture(page.p_delete, false);
    page.switch_picture(page.p_delete, true);
    EXPECT_EQ(page.p_delete.picture_name(), "delete1.gif");
    EXPECT_EQ(std::count(trace().begin(), trace().end(), "p_add clicked"), 0);
}

TEST_F(controls_test, wizard_tree_records_ticks_of_items_only) {
    // Kept outside the steps because the window is gone when the checks at the end run.
    std::map<std::string, int> ticks;
    ui.on_modal("w_sample_wizard", [&](ui::window& w) {
        auto& z = dynamic_cast<w_sample_wizard&>(w);
        // Two groups, with the goods and stores items under the first.
        EXPECT_EQ(z.tv_1.item_count(), 4);
        long group = z.tv_1.find_item(ui::tree_navigation::root);
        long goods = z.tv_1.find_item(ui::tree_navigation::child, group);
        long stores = z.tv_1.find_item(ui::tree_navigation::next, goods);
        long second_group = z.tv_1.find_item(ui::tree_navigation::next, group);
        ui::tree_view_item item;
        z.tv_1.get_item(group, item);
        EXPECT_TRUE(item.expanded);
        EXPECT_TRUE(item.selected);

        ui.click(z.cb_next);  // page 2: the tree
        EXPECT_TRUE(z.tv_1.shown());
        EXPECT_FALSE(z.rb_1.shown());
        // The last argument tells a click on the check box (true) from one on the label (false).
        ui.click_tree_item(z.tv_1, goods, true);    // untick
        ui.click_tree_item(z.tv_1, stores, false);  // the label: no change
        ui.click_tree_item(z.tv_1, stores, true);   // tick
        ui.click_tree_item(z.tv_1, group, true);    // a group's box is never recorded
        z.tv_1.get_item(group, item);
        EXPECT_EQ(item.state_picture_index, 1);
        EXPECT_FALSE(item.expanded);  // the click collapsed it
        ui.click_tree_item(z.tv_1, second_group, false);
        EXPECT_EQ(z.tv_1.selected_item(), second_group);
        ui.click(z.cbx_1);

        ui.click(z.cb_prior);  // back and forth keeps the tree
        EXPECT_TRUE(z.rb_1.shown());
        ui.click(z.cb_next);
        ui.click(z.cb_next);  // the build, with yield in its loop
        EXPECT_EQ(z.hpb_1.position(), 100);
        EXPECT_EQ(z.cb_next.text(), "完成(&F)");
        // Copied before the last click, which finishes the wizard and closes it.
        ticks = z.ticks;
        ui.click(z.cb_next);
    });
    ui::open("w_sample_wizard");
    // Goods began ticked and ends at 0, stores began unticked and ends at 1; the clicked group has
    // no entry.
    EXPECT_EQ(ticks, (std::map<std::string, int>{{"商品资料", 0}, {"店铺资料", 1}}));
    EXPECT_EQ(ui::message().string_parm, "finish");
    EXPECT_EQ(trace(), (std::vector<std::string>{"DownFinance=1"}));
}

TEST_F(controls_test, cancel_pressed_while_a_long_task_yields_closes_the_window_and_the_task_stops) {
    ui.on_modal("w_sample_wizard", [&](ui::window& w) {
        auto& z = dynamic_cast<w_sample_wizard&>(w);
        int yields = 0;
        // Cancel is clicked from inside the build, on its third yield, so the window closes while
        // the cb_next click that started the build is still running.
        ui.on_yield = [&] {
            if (++yields == 3) ui.click(z.cb_cancel);
        };
        ui.click(z.cb_next);
        ui.click(z.cb_next);
        // The handler refers to locals of this step, so it must be cleared before they go out of
        // scope.
        ui.on_yield = nullptr;
        EXPECT_FALSE(w.is_open());
    });
    ui::open("w_sample_wizard");
    EXPECT_EQ(trace(), (std::vector<std::string>{"build stopped at 30"}));
    EXPECT_EQ(ui::message().string_parm, "");
}

}  // namespace
}  // namespace samples
