// The runtime's functions that scripts call: opening and closing windows by
// class name, the shared message object, pages, message boxes, file dialogs,
// the keyboard, yield, the screen and the clipboard.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ui/driver.hpp"
#include "runtime/ui/message_box.hpp"
#include "runtime/ui/window.hpp"

namespace rt::dw {
class datastore;
}

namespace rt::ui {

class control;
class user_object;

// The shared message object. OpenWithParm puts its parameter here for the
// opened window's open event; a response window's CloseWithReturn puts its
// result here for the opener. `return_value` is the scripts' own within an
// event: every event the event loop dispatches (input, a posted event, a
// timer's tick) starts with it at 0, and a script that opens a modal window or
// yields finds it as it left it when the loop returns.
struct message_object {
    std::string string_parm;
    object* power_object_parm = nullptr;
    long return_value = 0;
};
message_object& message();

// --- windows ------------------------------------------------------------------
// Opens the window of the registered class. An instance of the class that is
// already open is brought to the front instead (the class's global instance).
// A response window is modal: the call returns when it has closed, and its
// result is in message(). 1, or -1 for an unknown class or without a driver.
// open() clears the message parameters; open_with_parm() sets them.
long open(std::string_view class_name, window* owner = nullptr);
long open_with_parm(std::string_view class_name, std::string_view parm, window* owner = nullptr);
long open_with_parm(std::string_view class_name, object* parm, window* owner = nullptr);
long open_with_parm(std::string_view class_name, std::string_view string_parm, object* object_parm,
                    window* owner = nullptr);
// Opens a window made by the caller (not through the registry).
long open(std::unique_ptr<window> w, window* owner = nullptr);

// Closes w: closequery decides (1 keeps it open, and close gives -1), then
// its close event runs and it leaves the screen. A close asked for while w's
// own close query runs (a save that closes the window) closes it at once
// without asking again. The object lives on until the script that is running
// has finished, so code after the close still runs safely.
long close(window& w);
// Closes a response window with a result for its opener (message().string_parm
// or power_object_parm). A response window closed any other way (Cancel, Esc,
// the title bar's close box) gives "" and no object.
long close_with_return(window& w, std::string_view result);
long close_with_return(window& w, object* result);

// The open windows, in the order they were opened.
std::vector<window*> open_windows();
// The open instance of a class, or null.
window* find_window(std::string_view class_name);
template <class W>
W* find_window() {
    for (window* w : open_windows())
        if (auto* t = dynamic_cast<W*>(w)) return t;
    return nullptr;
}
window* active_window();
// The control that has the focus in the active window, or null.
control* get_focus();

// --- pages --------------------------------------------------------------------
// Creates a page (visual user object) of the registered class inside the
// holder (a window or a page) at (x, y); null for an unknown class.
user_object* open_user_object(object& holder, std::string_view class_name, int x = 0, int y = 0);
template <class T>
T* open_user_object(object& holder, std::string_view class_name, int x = 0, int y = 0) {
    return dynamic_cast<T*>(open_user_object(holder, class_name, x, y));
}
long close_user_object(user_object& page);

// --- dialogs ------------------------------------------------------------------
// 1 with path and file filled, 0 when cancelled, -1 on failure. The dialog
// starts in `path` when the caller gives one, else in the folder last chosen
// in a dialog, else in the user's home folder.
int get_file_open_name(std::string_view title, std::string& path, std::string& file,
                       std::string_view extension = "", std::string_view filter = "");
// The open-file dialog in which several files may be chosen: the number
// chosen (0 when cancelled, -1 on failure). With one file, `path` is its full
// path and `files` its name; with several, `path` is their folder and
// `files` their names.
int get_file_open_names(std::string_view title, std::string& path, std::vector<std::string>& files,
                        std::string_view extension = "", std::string_view filter = "");
int get_file_save_name(std::string_view title, std::string& path, std::string& file,
                       std::string_view extension = "", std::string_view filter = "");
int get_folder(std::string_view title, std::string& folder);
// The folder last chosen in a dialog of this run ("" before the first), where
// a dialog given no folder of its own starts.
const std::string& last_dialog_folder();

// --- printing ------------------------------------------------------------------
// Prints a data store through its print layout on the driver's printer: 1, or
// -1 when no printer takes the job. With `dialog` the user first chooses the
// printer or a PDF file; without a printer the user names the PDF file. 0
// when the user cancels either: a print called off is no failure.
long print(const rt::dw::datastore& ds, const std::string& job_name, bool dialog = false);

// --- keyboard, events, screen --------------------------------------------------
// Whether the key (virtual-key code) is down at this moment.
bool key_down(int key);
// Sends a key to a control as if it were pressed there: the control's key
// event runs, then its own handling (Tab in a grid moves to the next cell,
// Tab elsewhere moves the focus on).
void send_key(control& c, int key, int flags = 0);
// Lets pending input, repaints and posted events run (a long task waiting).
void yield();
// Runs f after the current script (when the event loop is next reached).
void post(std::function<void()> f);
// The idle time: when the user has given no input for `seconds` (fractions
// allowed), counted from now and from each input, the handler runs once; it
// runs again only after new input and another such period. Input is what
// reaches rt::ui::input from the user (keys, typing, clicks, the focus,
// choices, closing a window), wherever it goes, behind a modal window
// included; timer ticks, and the activation and resizing that the front end
// does itself, are not. 0 (or less) switches it off. 1, or -1 without a
// driver. Installing a driver switches it off.
long set_idle(double seconds, std::function<void()> handler);
int screen_width();
int screen_height();
std::string clipboard();
void set_clipboard(std::string_view text);

}  // namespace rt::ui
