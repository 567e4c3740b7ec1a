/*
 * Plays both the screen and the user for tests. User actions go through the input functions, as
 * from a real front end, while the dialogs the program opens are answered from queues that the
 * test fills beforehand and that are used up in order. What was shown or printed is recorded for
 * the test to look at, and whatever does not match goes through fail(), which lets the run
 * continue. Time is a counter that moves only in advance_time(), so timers and the idle countdown
 * run exactly when the test says.
 */
#include "runtime/ui/headless_driver.hpp"

#include <algorithm>

#include "runtime/ui/app.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/drop_down_list_box.hpp"
#include "runtime/ui/input.hpp"
#include "runtime/ui/keys.hpp"
#include "runtime/ui/list_box.hpp"
#include "runtime/ui/menu.hpp"
#include "runtime/ui/month_calendar.hpp"
#include "runtime/ui/tab.hpp"
#include "runtime/ui/tree_view.hpp"
#include "runtime/ui/ui_state.hpp"
#include "runtime/ui/window_titles.hpp"

namespace rt::ui {

namespace {

// The length comes from the lead byte: 0xE6 >> 4 is 14, so three bytes. A stray or cut-off byte
// counts as one, so a caller stepping through the text moves forward and stays inside it.
std::size_t utf8_len(std::string_view s, std::size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    return i + n <= s.size() ? n : 1;
}

// The key that types an ASCII character on a US keyboard; 229 (the input
// method's key) for every other character.
int key_for(std::string_view ch) {
    if (ch.size() != 1) return 229;
    char c = ch[0];
    if (c >= 'a' && c <= 'z') return key::letter(c);
    // Capital letters and digits have virtual-key codes equal to their ASCII codes; the shift is
    // passed separately by type().
    if (c >= 'A' && c <= 'Z') return c;
    if (c >= '0' && c <= '9') return c;
    switch (c) {
        case ' ':
            return key::space;
        case '-':
            return 189;
        case '=':
            return 187;
        case ',':
            return 188;
        case '.':
            return 190;
        case '/':
            return 191;
        case ';':
            return 186;
        case '\'':
            return 222;
        case '[':
            return 219;
        case ']':
            return 221;
        case '\\':
            return 220;
        case '`':
            return 192;
        default:
            return 229;
    }
}

// Flattens the menu depth first, each item before its own sub-items. Hidden and disabled items are
// listed too, with their state, so a test can check for them.
void collect_entries(const menu_item& item, std::vector<headless_driver::popup_entry>& out) {
    for (const auto& i : item.items()) {
        out.push_back({i->name(), i->text, i->visible, i->enabled});
        collect_entries(*i, out);
    }
}

}  // namespace

headless_driver::headless_driver() {
    auto& s = detail::state();
    // The message object is shared state, so it is reset to keep values of an earlier test out of
    // this one.
    s.message = message_object{};
    install_driver(this);
    // Tests run side by side: none may see another's windows unless it asks.
    publish_window_titles(false);
}

headless_driver::~headless_driver() {
    auto& s = detail::state();
    // Close what the test left open, newest first, without asking.
    while (!s.windows.empty()) {
        window* w = s.windows.back().get();
        // finish_close may or may not take the window off the list. If it is still last it is
        // moved to closed_windows here, otherwise the loop would never end; the object itself
        // stays alive there until collect_garbage.
        s.finish_close(*w);
        if (!s.windows.empty() && s.windows.back().get() == w) {
            s.closed_windows.push_back(std::move(s.windows.back()));
            s.windows.pop_back();
        }
    }
    s.posted.clear();
    s.active = nullptr;
    s.collect_garbage();
    // Another driver may have been installed since; that one must stay.
    if (current_driver() == this) install_driver(nullptr);
}

// Records the failure first, so it is kept even if on_failure throws to end the test.
void headless_driver::fail(const std::string& what) {
    failures_.push_back(what);
    if (on_failure) on_failure(what);
}

// Reports each expectation that was never used up and empties the queues, so a second call does
// not report the same ones again.
void headless_driver::verify() {
    for (const auto& b : boxes_) fail("expected message box never shown: " + b.text);
    boxes_.clear();
    for (const auto& p : popup_choices_) fail("expected pop-up menu never shown (to choose \"" + p + "\")");
    popup_choices_.clear();
    for (const auto& d : dialog_answers_) fail("expected file dialog never shown (to answer \"" + d + "\")");
    dialog_answers_.clear();
}

// The reference points into the queue so that the test can add conditions to the box. It must not
// be used once message_box() has taken the entry out.
headless_driver::expected_box& headless_driver::expect_message(std::string text) {
    boxes_.push_back(expected_box{});
    boxes_.back().text = std::move(text);
    return boxes_.back();
}

void headless_driver::on_modal(std::string class_name, std::function<void(window&)> handler) {
    modal_handlers_[std::move(class_name)] = std::move(handler);
}

void headless_driver::expect_popup(std::string choose) {
    popup_choices_.push_back(std::move(choose));
}

void headless_driver::expect_file_dialog(std::string path) {
    dialog_answers_.push_back(std::move(path));
}

const headless_driver::popup_entry* headless_driver::shown_popup::entry(std::string_view name) const {
    for (const auto& e : entries)
        if (e.name == name) return &e;
    return nullptr;
}

// --- the user -----------------------------------------------------------------------------

void headless_driver::reachable(const object& o) {
    // A failure here is only reported: the callers still pass the input on afterwards.
    window* w = o.parent_window();
    if (!w || !w->is_open())
        fail("input to " + o.name() + ", whose window is not open");
    else if (detail::state().blocked_by_modal(w))
        fail("input to " + o.name() + " behind a modal window");
}

void headless_driver::click(control& c) {
    reachable(c);
    input::click(c);
}

void headless_driver::double_click(control& c) {
    reachable(c);
    input::double_click(c);
}

void headless_driver::click_window(window& w) {
    reachable(w);
    input::click_window(w);
}

void headless_driver::right_click(control& c, int x, int y) {
    reachable(c);
    input::right_click(c, x, y);
}

void headless_driver::focus(control& c) {
    reachable(c);
    input::focus(c);
}

// Types character by character, each one first as a key event and then, if nobody took the key, as
// an edit of the whole text. With `replace`, typing "ab" over "xy" gives "a" and then "ab".
void headless_driver::type(control& c, std::string_view text, bool replace) {
    reachable(c);
    if (!c.has_focus()) input::focus(c);
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = utf8_len(text, i);
        std::string ch(text.substr(i, n));
        i += n;
        int k = key_for(ch);
        int flags = (ch.size() == 1 && ch[0] >= 'A' && ch[0] <= 'Z') ? keyflag::shift : 0;
        // Set for the length of the key event only, so that handlers asking key_down() see the key
        // as down.
        pressing_ = {k};
        if (flags) pressing_.insert(key::shift);
        bool taken = input::key_down(k, flags);
        pressing_.clear();
        // The key's handlers may have moved the focus, so the text goes to whatever control has it
        // now, not necessarily to c.
        if (!taken && get_focus()) {
            input::text_edited(*get_focus(), replace ? ch : get_focus()->edit_text() + ch);
            // Cleared only after a character went in as text; a key that was taken leaves the old
            // text still to be replaced.
            replace = false;
        }
    }
}

void headless_driver::click_cell(datawindow_control& dw, long row, const std::string& column) {
    reachable(dw);
    input::click_cell(dw, row, column);
}

void headless_driver::double_click_cell(datawindow_control& dw, long row, const std::string& column) {
    input::double_click_cell(dw, row, column);
}

void headless_driver::right_click_cell(datawindow_control& dw, long row, const std::string& column, int x,
                                       int y) {
    input::right_click_cell(dw, row, column, x, y);
}

void headless_driver::type_cell(datawindow_control& dw, long row, const std::string& column,
                                std::string_view text) {
    reachable(dw);
    input::click_cell(dw, row, column);
    // The click may not get there, for instance when the edit in the cell before is not accepted.
    // Typing on would then change the wrong cell.
    if (dw.get_row() != row || dw.get_column_name() != column) {
        fail("cannot reach cell " + std::to_string(row) + " " + column + " of " + dw.name());
        return;
    }
    type(dw, text, true);
}

void headless_driver::choose(datawindow_control& dw, long row, const std::string& column,
                             const std::string& shown) {
    input::click_cell(dw, row, column);
    input::choose(dw, shown);
}

// A refused job leaves no record; an accepted one is added to the list, and page() appends to the
// last job there.
long headless_driver::record_sink::begin_job(const std::string& name) {
    if (!d_.printer_ready) return -1;
    d_.printed_.push_back({name, {}});
    return 1;
}

void headless_driver::record_sink::page(const rt::dw::print_page& p) {
    if (!d_.printed_.empty()) d_.printed_.back().pages.push_back(p);
}

long headless_driver::record_sink::end_job() {
    return 1;
}

// Sends the key with its modifiers held down, then applies the plain editing keys to the focused
// control's text if no handler took the key. Edits happen at the end of the text, as there is no
// caret.
void headless_driver::key_press(int k, int flags, bool apply_edit) {
    pressing_ = {k};
    if (flags & keyflag::shift) pressing_.insert(key::shift);
    if (flags & keyflag::control) pressing_.insert(key::control);
    if (flags & keyflag::alt) pressing_.insert(key::alt);
    bool taken = input::key_down(k, flags);
    pressing_.clear();
    if (taken || !apply_edit) return;
    // The editing keys that the control would apply itself.
    control* c = get_focus();
    if (!c || !c->edits_text()) return;
    std::string t = c->edit_text();
    if (k == key::back) {
        if (t.empty()) return;
        // Steps back over UTF-8 continuation bytes (10xxxxxx) to remove a whole character: in
        // "a数", four bytes long, i goes from 3 to 1 and "a" is left.
        std::size_t i = t.size() - 1;
        while (i > 0 && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) --i;
        input::text_edited(*c, t.substr(0, i));
    } else if (k == key::space) {
        input::text_edited(*c, t + " ");
    } else if (k >= 'A' && k <= 'Z' && !(flags & keyflag::control)) {
        // Key codes of letters are the capitals, so without shift 'B' (66) becomes 66 - 65 + 97 =
        // 98, 'b'.
        char ch = char((flags & keyflag::shift) ? k : k - 'A' + 'a');
        input::text_edited(*c, t + ch);
    } else if (k >= '0' && k <= '9' && !(flags & keyflag::control)) {
        input::text_edited(*c, t + char(k));
    }
}

void headless_driver::press_key(int k, int flags) {
    key_press(k, flags, true);
}

// Sends no key event; it only makes key_down() answer true until release_key(), for handlers that
// ask about a key during some other input.
void headless_driver::hold_key(int k) {
    held_.insert(k);
}

void headless_driver::release_key(int k) {
    held_.erase(k);
}

void headless_driver::select_item(control& c, int index) {
    input::select_item(c, index);
}

void headless_driver::select_item(control& c, std::string_view text) {
    int i = 0;
    if (auto* d = dynamic_cast<drop_down_list_box*>(&c))
        i = d->items().find_exact(text);
    else if (auto* l = dynamic_cast<list_box*>(&c))
        i = l->items().find_exact(text);
    // Positions count from 1, so 0 means no such entry, or a control that is neither kind of list.
    if (i < 1) {
        fail(c.name() + " has no entry \"" + std::string(text) + "\"");
        return;
    }
    input::select_item(c, i);
}

void headless_driver::select_tab(tab& t, int index) {
    input::select_tab(t, index);
}

void headless_driver::click_tree_item(tree_view& t, long handle, bool on_box) {
    input::tree_click(t, handle, on_box);
}

void headless_driver::click_calendar(month_calendar& m, const rt::date& d) {
    input::calendar_click(m, d);
}

void headless_driver::close_from_title_bar(window& w) {
    reachable(w);
    input::close_window(w);
}

void headless_driver::resize_window(window& w, int width, int height) {
    input::resized(w, width, height);
}

void headless_driver::activate_window(window& w) {
    input::activated(w);
}

// Runs everything that falls due in the next ms milliseconds in order of time, with the clock set
// to each moment. A 100 ms timer set at 0 and advanced by 250 ticks at 100 and 200, is next due at
// 300, and the clock ends at 250.
void headless_driver::advance_time(int ms) {
    long long until = now_ms_ + ms;
    for (;;) {
        window* next = nullptr;
        // One past the end, so that the comparisons below pick only what is due at `until` or
        // before.
        long long due = until + 1;
        for (auto& [w, t] : timers_) {
            if (t.due < due) {
                due = t.due;
                next = w;
            }
        }
        // Strictly earlier, so a timer due at the same moment ticks before the idle event.
        if (idle_due_ && *idle_due_ < due) {
            now_ms_ = std::max(now_ms_, *idle_due_);
            // The countdown runs once. It is cleared before the handler runs, so a countdown the
            // handler starts is kept.
            idle_due_.reset();
            input::idle();
            continue;
        }
        if (!next || due > until) break;
        now_ms_ = std::max(now_ms_, due);
        // Moved on before the tick, because the handler may stop or restart the timer or advance
        // the time itself. Counting from the old due time, not from the clock, keeps the ticks
        // evenly spaced.
        timers_[next].due += timers_[next].interval;
        input::timer(*next);
    }
    // A tick or the idle handler may have moved the clock on itself.
    now_ms_ = std::max(now_ms_, until);
}

void headless_driver::set_screen_size(int width, int height) {
    screen_w_ = width;
    screen_h_ = height;
}

// --- driver --------------------------------------------------------------------------------

void headless_driver::realize(window& w) {
    // Remembers the position of the window's record, which is the one about to be added. The
    // record itself outlives the window, so a test can still read it after the close.
    window_records_[&w] = windows_.size();
    windows_.push_back({w.class_name(), w.title(), w.is_response(), false});
}

void headless_driver::unrealize(window& w) {
    // Both maps are keyed by the window's address; an entry left behind would let advance_time()
    // tick a window that is gone.
    timers_.erase(&w);
    window_records_.erase(&w);
}

void headless_driver::changed(object& o) {
    auto* w = dynamic_cast<window*>(&o);
    if (!w) return;
    auto it = window_records_.find(w);
    // Changes may come from a window that has no screen form, which has no record to update.
    if (it == window_records_.end()) return;
    windows_[it->second].title = w->title();
}

void headless_driver::control_added(control&) {}

void headless_driver::control_removed(control&) {}

void headless_driver::focus_changed(window&, control*) {}

void headless_driver::activate(window& w) {
    // A window is activated when it is shown.
    auto it = window_records_.find(&w);
    if (it != window_records_.end()) windows_[it->second].was_visible = true;
}

// The handler registered for the window's class plays the user and is expected to close the window
// before it returns.
void headless_driver::run_modal(window& w) {
    auto it = modal_handlers_.find(w.class_name());
    if (it == modal_handlers_.end()) {
        fail("modal window without a handler: " + w.class_name());
    } else {
        auto handler = it->second;  // the handler may replace itself
        handler(w);
    }
    // The caller counts on the window being closed on return, so it is closed here if need be.
    // Without a handler the failure was already reported above, so no second one is added.
    if (w.is_open()) {
        if (it != modal_handlers_.end()) fail("modal window still open after its handler: " + w.class_name());
        detail::state().finish_close(w);
    }
}

// Checks the box against the oldest expectation and gives its answer. A mismatch is reported, but
// the expectation is still used up and its answer still given, so later boxes keep their places in
// the queue.
int headless_driver::message_box(const message_box_request& r) {
    // The default button is the answer when the box was not expected, when the test named no
    // button, or when the box lacks the button named.
    int answer = r.default_button;
    if (boxes_.empty()) {
        fail("unexpected message box: [" + r.title + "] " + r.text);
    } else {
        expected_box e = std::move(boxes_.front());
        boxes_.pop_front();
        if (e.starting_ ? !r.text.starts_with(e.text) : e.text != r.text)
            fail("message box shows \"" + r.text + "\", expected \"" + e.text + "\"");
        if (e.title_ && *e.title_ != r.title)
            fail("message box \"" + r.text + "\" has the title \"" + r.title + "\", expected \"" + *e.title_ +
                 "\"");
        if (e.icon_ && *e.icon_ != r.icon)
            fail("message box \"" + r.text + "\" has the icon " + to_string(r.icon) + ", expected " +
                 to_string(*e.icon_));
        if (e.buttons_ && *e.buttons_ != r.buttons)
            fail("message box \"" + r.text + "\" has the buttons " + to_string(r.buttons) + ", expected " +
                 to_string(*e.buttons_));
        if (e.default_ && *e.default_ != r.default_button)
            fail("message box \"" + r.text + "\" has the default button " + std::to_string(r.default_button) +
                 ", expected " + std::to_string(*e.default_));
        // Answers are button numbers from 1, so the highest valid one is the number of buttons.
        int n = int(button_names(r.buttons).size());
        if (e.answer_ > n)
            fail("message box \"" + r.text + "\" has no button " + std::to_string(e.answer_));
        else if (e.answer_ > 0)
            answer = e.answer_;
    }
    messages_.push_back({r, answer, current_pointer()});
    return answer;
}

int headless_driver::choose_printer(const std::string&) {
    // Counted before the check, so a dialog that fails for want of a printer counts too.
    ++printer_dialogs;
    if (!printer_ready) return -1;
    return printer_choice;
}

menu_item* headless_driver::popup_menu(menu_item& item, window&, int x, int y) {
    shown_popup p;
    p.item = item.name();
    p.x = x;
    p.y = y;
    collect_entries(item, p.entries);
    menu_item* chosen = nullptr;
    if (popup_choices_.empty()) {
        fail("unexpected pop-up menu: " + item.name());
    } else {
        std::string name = std::move(popup_choices_.front());
        popup_choices_.pop_front();
        // An empty name stands for the user dismissing the menu: nothing is chosen and no failure
        // is reported.
        if (!name.empty()) {
            menu_item* found = nullptr;
            // Searches each sub-item in turn and stops at the first match. An item that is hidden
            // or disabled is reported and not chosen, as a user could not click it.
            for (const auto& i : item.items())
                if ((found = i->find(name))) break;
            if (!found)
                fail("pop-up menu " + item.name() + " has no item " + name);
            else if (!found->visible || !found->enabled)
                fail("pop-up item " + name + " is hidden or disabled");
            else
                chosen = found;
        }
    }
    p.chosen = chosen ? chosen->name() : "";
    popups_.push_back(std::move(p));
    return chosen;
}

file_dialog_result headless_driver::file_dialog(const file_dialog_request& r) {
    dialogs_.push_back(r);
    file_dialog_result res;
    if (dialog_answers_.empty()) {
        fail("unexpected file dialog: " + r.title);
        return res;
    }
    std::string path = std::move(dialog_answers_.front());
    dialog_answers_.pop_front();
    // An empty answer cancels the dialog: the result stays 0.
    if (path.empty()) return res;
    res.result = 1;
    // Several files chosen at once come as full paths, one a line.
    std::vector<std::string> paths;
    // "/a/x.db\n/a/y.db" gives end = 7 and the first path, then at = 8 and the second, and at = 16
    // ends the loop. Empty lines are skipped.
    for (std::size_t at = 0; at <= path.size();) {
        const std::size_t end = std::min(path.find('\n', at), path.size());
        if (end > at) paths.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    if (!r.multiple && paths.size() > 1) {
        fail("several files chosen in a dialog that takes one: " + r.title);
        paths.resize(1);
    }
    res.path = paths.front();
    if (r.kind != file_dialog_request::folder) {
        for (const std::string& p : paths) {
            // Cuts at the last slash of either kind; a path without one is already a bare name.
            // For a folder the file names stay empty.
            auto cut = p.find_last_of("/\\");
            res.files.push_back(cut == std::string::npos ? p : p.substr(cut + 1));
        }
        res.file = res.files.front();
    }
    return res;
}

void headless_driver::set_timer(window& w, int ms) {
    if (ms <= 0) {
        timers_.erase(&w);
        return;
    }
    // Setting a running timer again replaces its entry, so the first tick is a full interval from
    // now. The interval is at least 1 here, without which advance_time() would never get past a
    // due timer.
    timers_[&w] = timer_entry{ms, now_ms_ + ms};
}

void headless_driver::set_idle_timer(int ms) {
    if (ms > 0)
        idle_due_ = now_ms_ + ms;
    else
        idle_due_.reset();
}

void headless_driver::yield() {
    if (on_yield) on_yield();
}

bool headless_driver::key_down(int k) const {
    // True for keys the test holds down as well as for the key being pressed at this moment.
    return held_.count(k) > 0 || pressing_.count(k) > 0;
}

}  // namespace rt::ui
