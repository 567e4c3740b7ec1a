/*
 * Application-level calls for a running program: opening and closing windows and user objects,
 * file and message dialogs, printing, key handling, the idle countdown and the clipboard. They are
 * free functions that share one state() object, which holds the installed driver, the window list,
 * the message parameters and the last dialog folder. install_driver() has to come first for
 * anything that reaches the screen. Without a driver, the calls here that check for one return a
 * fallback such as -1, 0 or an empty string.
 */
#include "runtime/ui/app.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "runtime/dw/datastore.hpp"
#include "runtime/dw/datawindow.hpp"
#include "runtime/ui/registry.hpp"
#include "runtime/ui/ui_state.hpp"
#include "runtime/ui/user_object.hpp"

namespace rt::ui {

using detail::state;

driver* current_driver() {
    return state().drv;
}

// Passing null uninstalls the driver and also clears both error reporters, since they report
// through message_box(), which needs a driver. The previous driver is only forgotten here, not
// deleted.
void install_driver(driver* d) {
    state().drv = d;
    // The idle handler belongs to the program run by the driver before.
    state().idle_ms = 0;
    state().idle_handler = nullptr;
    if (!d) {
        rt::dw::set_db_error_reporter(nullptr);
        rt::dw::set_item_error_reporter(nullptr);
        return;
    }
    state().pointer = pointer_shape::arrow;
    state().loop_pointer = pointer_shape::arrow;
    state().dialog_folder.clear();
    rt::dw::set_db_error_reporter(
        [](const std::string& text) { message_box("数据库错误", text, icon::stop); });
    // The title is looked up at the time of each error, so a title set after the driver was
    // installed is still used.
    rt::dw::set_item_error_reporter(
        [](const std::string& text) { message_box(own_box_title(), text, icon::exclamation); });
}

namespace {

// A function-local static is built on first use, so a title can be set even during static
// initialization elsewhere.
std::function<std::string()>& own_title() {
    static std::function<std::string()> title;
    return title;
}

}  // namespace

void set_own_box_title(std::function<std::string()> title) {
    own_title() = std::move(title);
}

// The stored function runs on every call, so the title may change over time. An empty function
// selects the default text.
std::string own_box_title() {
    return own_title() ? own_title()() : std::string("提示");
}

// Returns 0 when choose_printer() gives 0, and -1 without a driver or for any other answer but 1.
// The printer is read only after the dialog, so a choice made there can take effect.
long print(const rt::dw::datastore& ds, const std::string& job_name, bool dialog) {
    driver* d = state().drv;
    if (!d) return -1;
    const std::string name = job_name.empty() ? ds.dataobject() : job_name;
    if (dialog) {
        int chosen = d->choose_printer(name);
        if (chosen != 1) return chosen == 0 ? 0 : -1;
    }
    return rt::dw::print(ds, d->printer(), name);
}

message_object& message() {
    return state().message;
}

namespace {

// Callers fill message() before coming here, so the parameters are in place before a window is
// created. When an instance is already open, the owner argument is ignored and a hidden window
// stays hidden, yet the result is still 1.
long open_by_name(std::string_view class_name, window* owner) {
    if (window* w = find_window(class_name)) {
        // The class's one instance is open: bring it to the front.
        if (w->visible() && state().drv) state().make_active(*w);
        return 1;
    }
    auto w = create_window(class_name);
    if (!w) return -1;
    return state().open_window(std::move(w), owner);
}

}  // namespace

long open(std::string_view class_name, window* owner) {
    // Clears what an earlier open_with_parm() left behind, so the new window cannot mistake it for
    // its own parameter.
    message().string_parm.clear();
    message().power_object_parm = nullptr;
    return open_by_name(class_name, owner);
}

long open_with_parm(std::string_view class_name, std::string_view parm, window* owner) {
    return open_with_parm(class_name, parm, nullptr, owner);
}

long open_with_parm(std::string_view class_name, object* parm, window* owner) {
    return open_with_parm(class_name, "", parm, owner);
}

// Both parameter slots are always written. The shorter overloads pass an empty string or null for
// the one they lack, so no stale value survives.
long open_with_parm(std::string_view class_name, std::string_view string_parm, object* object_parm,
                    window* owner) {
    message().string_parm = std::string(string_parm);
    message().power_object_parm = object_parm;
    return open_by_name(class_name, owner);
}

// Unlike opening by name, this neither searches for an open instance nor touches message(), so a
// second window of the same class is possible.
long open(std::unique_ptr<window> w, window* owner) {
    return state().open_window(std::move(w), owner);
}

long close(window& w) {
    return state().close_window(w);
}

long close_with_return(window& w, std::string_view result) {
    return state().close_with_return(w, std::string(result), nullptr);
}

long close_with_return(window& w, object* result) {
    return state().close_with_return(w, {}, result);
}

// The list may still hold windows that are no longer open, hence the is_open() test. With several
// of one class, the first in the list wins.
window* find_window(std::string_view class_name) {
    for (const auto& w : state().windows)
        if (w->is_open() && w->class_name() == class_name) return w.get();
    return nullptr;
}

std::vector<window*> open_windows() {
    std::vector<window*> out;
    for (const auto& w : state().windows)
        if (w->is_open()) out.push_back(w.get());
    return out;
}

window* active_window() {
    return state().active;
}

control* get_focus() {
    return state().active ? state().active->focused_control() : nullptr;
}

user_object* open_user_object(object& holder, std::string_view class_name, int x, int y) {
    auto page = create_user_object(class_name);
    if (!page) return nullptr;
    // The reference is taken before the move below empties page. The holder then owns the object,
    // and the returned pointer is only borrowed.
    user_object& ref = *page;
    ref.move(x, y);
    holder.adopt(std::move(page));
    ref.attach_to(holder);
    if (ref.realized()) state().drv->control_added(ref);
    return &ref;
}

long close_user_object(user_object& page) {
    object* holder = page.parent();
    if (!holder) return -1;
    // Focus is dropped and the driver told while the page still has its holder; only then is it
    // released and detached.
    state().drop_focus(page);
    if (page.realized()) state().drv->control_removed(page);
    auto owned = holder->release_owned(&page);
    page.detach();
    // A script of the page may be running: free it once the event is done.
    if (owned) state().closed_pages.push_back(std::move(owned));
    return 1;
}

namespace {

std::string home_folder() {
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) : std::string("/");
}

// path goes in as the starting folder and comes out as the choice. Unless the result is 1, path,
// file and the remembered folder stay as they were.
file_dialog_result file_dialog(file_dialog_request::kind_t kind, std::string_view title, std::string& path,
                               std::string& file, std::string_view extension, std::string_view filter,
                               bool multiple) {
    driver* d = state().drv;
    if (!d) return {.result = -1, .path = {}, .file = {}, .files = {}};
    file_dialog_request r;
    r.kind = kind;
    r.multiple = multiple;
    r.title = std::string(title);
    r.default_extension = std::string(extension);
    r.filter = std::string(filter);
    // The folder the caller names, else the one last used, else the user's
    // home: never the folder the program happened to be started from.
    r.initial = path;
    if (r.initial.empty()) r.initial = state().dialog_folder;
    if (r.initial.empty()) r.initial = home_folder();
    file_dialog_result res = d->file_dialog(r);
    if (res.result == 1) {
        path = res.path;
        file = res.file;
        std::filesystem::path chosen(res.path);
        // A chosen folder is remembered whole, a chosen file by its parent: /home/u/a.txt leaves
        // /home/u.
        state().dialog_folder =
            kind == file_dialog_request::folder ? chosen.string() : chosen.parent_path().string();
    }
    return res;
}

int file_dialog(file_dialog_request::kind_t kind, std::string_view title, std::string& path,
                std::string& file, std::string_view extension, std::string_view filter) {
    return file_dialog(kind, title, path, file, extension, filter, false).result;
}

}  // namespace

// Returns the number of files chosen, or the dialog's own result if that is not 1, in which case
// files is left empty.
int get_file_open_names(std::string_view title, std::string& path, std::vector<std::string>& files,
                        std::string_view extension, std::string_view filter) {
    std::string file;
    file_dialog_result res =
        file_dialog(file_dialog_request::open_file, title, path, file, extension, filter, true);
    files.clear();
    if (res.result != 1) return res.result;
    // With one file, path keeps the full path. With two names and a result path of /d/a.txt, path
    // becomes /d and the return value is 2.
    if (res.files.size() > 1) {
        // Several: the folder and the names.
        path = std::filesystem::path(res.path).parent_path().string();
        state().dialog_folder = path;
        files = res.files;
    } else {
        files = {file};
    }
    return int(files.size());
}

int get_file_open_name(std::string_view title, std::string& path, std::string& file,
                       std::string_view extension, std::string_view filter) {
    return file_dialog(file_dialog_request::open_file, title, path, file, extension, filter);
}

int get_file_save_name(std::string_view title, std::string& path, std::string& file,
                       std::string_view extension, std::string_view filter) {
    return file_dialog(file_dialog_request::save_file, title, path, file, extension, filter);
}

int get_folder(std::string_view title, std::string& folder) {
    std::string file;
    return file_dialog(file_dialog_request::folder, title, folder, file, "", "");
}

const std::string& last_dialog_folder() {
    return state().dialog_folder;
}

bool key_down(int key) {
    return state().drv && state().drv->key_down(key);
}

void send_key(control& c, int key, int flags) {
    detail::dispatch_scope scope;
    // The key handler may destroy the control, so the life token is taken beforehand and checked
    // before c is used again. A result of 1 from the handler suppresses the default handling.
    auto life = c.life();
    if (c.fire_key(key, flags) == 1 || !detail::alive(life)) return;
    c.handle_key(key, flags);
}

// Posted work is drained even when no driver is installed, and after the driver has had its turn.
void yield() {
    detail::loop_scope loop;
    if (state().drv) state().drv->yield();
    state().drain_posted();
}

void post(std::function<void()> f) {
    state().post(nullptr, std::move(f));
}

// Zero or negative seconds stop the countdown and drop the handler. Without a driver nothing is
// kept: a start returns -1, a stop still returns 1.
long set_idle(double seconds, std::function<void()> handler) {
    auto& s = state();
    // A countdown cannot run longer than the timers' millisecond count.
    constexpr double longest = std::numeric_limits<int>::max() / 1000.0;
    // 2.5 seconds become 2500. 0.0004 would round to 0, which means off, so it is raised to 1. The
    // cap is applied before the conversion to int, which would otherwise overflow.
    s.idle_ms = seconds > 0 ? std::max(1, int(std::lround(std::min(seconds, longest) * 1000))) : 0;
    s.idle_handler = s.idle_ms > 0 ? std::move(handler) : nullptr;
    if (!s.drv) {
        s.idle_ms = 0;
        s.idle_handler = nullptr;
        return seconds > 0 ? -1 : 1;
    }
    s.drv->set_idle_timer(s.idle_ms);
    return 1;
}

int screen_width() {
    return state().drv ? state().drv->screen_width() : 0;
}

int screen_height() {
    return state().drv ? state().drv->screen_height() : 0;
}

std::string clipboard() {
    return state().drv ? state().drv->clipboard() : std::string();
}

void set_clipboard(std::string_view text) {
    if (state().drv) state().drv->set_clipboard(std::string(text));
}

int message_box(std::string_view title, std::string_view text, icon i, button_set b, int default_button) {
    driver* d = state().drv;
    if (!d) return -1;
    message_box_request r;
    r.title = std::string(title);
    r.text = std::string(text);
    r.icon = i;
    r.buttons = b;
    int n = int(button_names(b).size());
    // Buttons count from 1. With three buttons, a default of 0 or 4 falls back to the first.
    r.default_button = default_button >= 1 && default_button <= n ? default_button : 1;
    return d->message_box(r);
}

}  // namespace rt::ui
