// The headless driver: runs the ui model without a screen, for tests. The test
// plays the user: it answers message boxes, pop-up menus and file dialogs from
// scripts given in advance, handles modal windows with a handler per window
// class, and clicks, types, presses keys and moves the focus through the same
// input paths the Qt driver uses. Everything shown is recorded.
//
//   rt::ui::headless_driver ui;            // installs itself
//   ui.expect_message("数据已被改变，是否要保存???").icon(rt::ui::icon::question).answer(2);
//   ui.on_modal("w_cktb_spmx", [&](rt::ui::window& w) { ui.click(*w.find_control("pb_cancel")); });
//   rt::ui::open("w_cktb_add");
//   ui.type(w->sle_1, "6901234");
//   ui.press_key(rt::ui::key::enter);
//   ui.verify();                           // boxes expected but never shown
//
// A message box that no expectation is waiting for, one that differs from the
// expectation at the front, a pop-up or dialog nobody expected, and a modal
// window without a handler (or still open after its handler) are failures:
// reported through on_failure (tests pass ADD_FAILURE there) and kept in
// failures(). The unexpected box is answered with its default button, the
// modal window closed without its close query.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/value.hpp"
#include "runtime/ui/driver.hpp"

namespace rt::ui {

class tab;
class tree_view;
class month_calendar;
class datawindow_control;

class headless_driver : public driver {
  public:
    headless_driver();
    // Closes every window still open (without close queries), drops posted
    // events, and uninstalls the driver.
    ~headless_driver() override;

    // --- failures -----------------------------------------------------------------------
    std::function<void(const std::string&)> on_failure;
    const std::vector<std::string>& failures() const { return failures_; }
    // Reports every expectation still waiting (a box, pop-up or dialog that
    // never came) as a failure.
    void verify();

    // --- message boxes ------------------------------------------------------------------
    struct expected_box {
        std::string text;
        std::optional<std::string> title_;
        std::optional<rt::ui::icon> icon_;
        std::optional<button_set> buttons_;
        std::optional<int> default_;
        int answer_ = 0;  // 0: the default button
        bool starting_ = false;
        // The box's text need only begin with the expected one (a message
        // followed by a reason that the system's error gives).
        expected_box& starting() {
            starting_ = true;
            return *this;
        }
        expected_box& title(std::string t) {
            title_ = std::move(t);
            return *this;
        }
        expected_box& icon(rt::ui::icon i) {
            icon_ = i;
            return *this;
        }
        expected_box& buttons(button_set b) {
            buttons_ = b;
            return *this;
        }
        expected_box& default_button(int n) {
            default_ = n;
            return *this;
        }
        // The button the user presses (1-based: Yes 1, No 2, Cancel 3).
        expected_box& answer(int n) {
            answer_ = n;
            return *this;
        }
    };
    // Expects the next box to show exactly this text.
    expected_box& expect_message(std::string text);
    struct shown_box {
        message_box_request request;
        int answer = 0;
        pointer_shape pointer = pointer_shape::arrow;  // the program's pointer while it showed
    };
    const std::vector<shown_box>& messages() const { return messages_; }

    // --- modal windows ------------------------------------------------------------------
    // Runs whenever a response window of the class opens: the handler plays the
    // user and closes the window.
    void on_modal(std::string class_name, std::function<void(window&)> handler);

    // --- pop-up menus and file dialogs ------------------------------------------------------
    // Expects the next pop-up menu and chooses the named item in it ("" to
    // dismiss it without a choice).
    void expect_popup(std::string choose);
    struct popup_entry {
        std::string name;
        std::string text;
        bool visible = true;
        bool enabled = true;
    };
    struct shown_popup {
        std::string item;  // the item whose sub-items popped up
        int x = 0, y = 0;
        std::vector<popup_entry> entries;  // every item below, depth first
        std::string chosen;
        const popup_entry* entry(std::string_view name) const;
    };
    const std::vector<shown_popup>& popups() const { return popups_; }
    // Expects the next file or folder dialog and answers it: with a path, or
    // cancelled when the path is empty.
    // The answer to the next file dialog: a path, "" for a cancelled dialog,
    // or for a dialog that takes several files their full paths one a line.
    void expect_file_dialog(std::string path);
    const std::vector<file_dialog_request>& file_dialogs() const { return dialogs_; }

    // --- what was shown -----------------------------------------------------------------
    struct shown_window {
        std::string class_name;
        std::string title;  // the last title it had
        bool modal = false;
        bool was_visible = false;
    };
    const std::vector<shown_window>& windows_shown() const { return windows_; }
    struct printed_job {
        std::string name;
        std::vector<rt::dw::print_page> pages;
    };
    const std::vector<printed_job>& printed() const { return printed_; }
    // Without a printer every print job is refused.
    bool printer_ready = true;
    // The print dialog's answer (1 print, 0 cancel) and how often it was shown.
    int printer_choice = 1;
    int printer_dialogs = 0;
    // Every pointer the program showed, in order.
    const std::vector<pointer_shape>& pointers() const { return pointers_; }

    // --- the user ---------------------------------------------------------------------------
    void click(control& c);
    void double_click(control& c);
    void click_window(window& w);
    void right_click(control& c, int x, int y);
    void focus(control& c);
    // Gives c the focus and types the text character by character: each
    // character is a key press (the control's key event runs) followed by the
    // change of the text (editchanged).
    void type(control& c, std::string_view text, bool replace = false);
    // A key pressed in the active window, with the modifier flags held.
    void press_key(int key, int flags = 0);
    // Keeps a key down for press_key and key_down() until released.
    void hold_key(int key);
    void release_key(int key);
    void select_item(control& c, int index);
    void select_item(control& c, std::string_view text);
    void select_tab(tab& t, int index);
    void click_tree_item(tree_view& t, long handle, bool on_box = false);
    void click_calendar(month_calendar& m, const rt::date& d);
    // Data windows: a click on a cell, and typing into a cell (the cell's text
    // is replaced, as when the edit selects it on entry).
    void click_cell(datawindow_control& dw, long row, const std::string& column);
    void double_click_cell(datawindow_control& dw, long row, const std::string& column);
    void right_click_cell(datawindow_control& dw, long row, const std::string& column, int x = 0, int y = 0);
    void type_cell(datawindow_control& dw, long row, const std::string& column, std::string_view text);
    // Picks an entry of a drop-down list of the cell by the text it shows.
    void choose(datawindow_control& dw, long row, const std::string& column, const std::string& shown);
    void close_from_title_bar(window& w);
    void resize_window(window& w, int width, int height);
    void activate_window(window& w);
    // Moves the clock of the timers and of the idle countdown on; what falls
    // due runs in order of time (a tick before the idle handler at the same
    // moment).
    void advance_time(int ms);
    // Runs at every yield(): a test can act while a long task waits.
    std::function<void()> on_yield;
    void set_screen_size(int width, int height);

    // --- driver -------------------------------------------------------------------------------
    void realize(window& w) override;
    void unrealize(window& w) override;
    void changed(object& o) override;
    void control_added(control& c) override;
    void control_removed(control& c) override;
    void focus_changed(window& w, control* c) override;
    void activate(window& w) override;
    void run_modal(window& w) override;
    int message_box(const message_box_request& r) override;
    menu_item* popup_menu(menu_item& item, window& w, int x, int y) override;
    file_dialog_result file_dialog(const file_dialog_request& r) override;
    void set_timer(window& w, int ms) override;
    void set_idle_timer(int ms) override;
    void yield() override;
    bool key_down(int key) const override;
    int screen_width() const override { return screen_w_; }
    int screen_height() const override { return screen_h_; }
    std::string clipboard() const override { return clipboard_; }
    void set_clipboard(const std::string& text) override { clipboard_ = text; }
    rt::dw::print_sink& printer() override { return sink_; }
    int choose_printer(const std::string& job_name) override;
    void show_pointer(pointer_shape p) override { pointers_.push_back(p); }

  private:
    class record_sink : public rt::dw::print_sink {
      public:
        explicit record_sink(headless_driver& d) : d_(d) {}
        long begin_job(const std::string& name) override;
        void page(const rt::dw::print_page& p) override;
        long end_job() override;

      private:
        headless_driver& d_;
    };
    void fail(const std::string& what);
    // Fails when the user could not reach c's window (closed, or behind a
    // modal window); the input is dropped by the runtime all the same.
    void reachable(const object& c);
    void key_press(int key, int flags, bool apply_edit);

    std::vector<std::string> failures_;
    std::deque<expected_box> boxes_;
    std::vector<shown_box> messages_;
    std::map<std::string, std::function<void(window&)>> modal_handlers_;
    std::deque<std::string> popup_choices_;
    std::vector<shown_popup> popups_;
    std::deque<std::string> dialog_answers_;
    std::vector<file_dialog_request> dialogs_;
    std::vector<shown_window> windows_;
    std::map<const window*, std::size_t> window_records_;
    struct timer_entry {
        int interval = 0;
        long long due = 0;
    };
    std::map<window*, timer_entry> timers_;
    long long now_ms_ = 0;
    std::optional<long long> idle_due_;
    std::set<int> held_;
    std::set<int> pressing_;
    int screen_w_ = 4096;
    int screen_h_ = 3072;
    std::string clipboard_;
    std::vector<printed_job> printed_;
    std::vector<pointer_shape> pointers_;
    record_sink sink_{*this};
};

}  // namespace rt::ui
