// The ui driver: what decides how the ui model is shown and how the user's
// answers come back. The headless driver (tests) and the Qt driver (the
// programs) implement it; windows and module code never see which one runs.
//
// The runtime calls the driver; the driver reports user input back through
// the functions of input.hpp, so both drivers feed the same event paths.
#pragma once

#include <string>
#include <vector>

#include "runtime/dw/print_model.hpp"
#include "runtime/ui/message_box.hpp"
#include "runtime/ui/pointer.hpp"

namespace rt::ui {

class object;
class control;
class window;
class menu_item;

struct file_dialog_request {
    enum kind_t { open_file, save_file, folder } kind = open_file;
    std::string title;
    std::string default_extension;  // without the dot
    // Pairs of description and pattern, comma-separated, as scripts give it:
    // "数据库文件 (*.cdb),*.cdb,数据库文件 (*.db),*.db".
    std::string filter;
    std::string initial;    // folder or file name the dialog starts from
    bool multiple = false;  // an open-file dialog in which several files may be chosen
};

struct file_dialog_result {
    int result = 0;    // 1 chosen, 0 cancelled, -1 failed
    std::string path;  // full path (or the folder)
    std::string file;  // file name without folder ("" for a folder)
    // With `multiple`: the names chosen (without folder), all in the folder
    // of `path`; one name when one file was chosen.
    std::vector<std::string> files;
};

class driver {
  public:
    virtual ~driver() = default;

    // A window is about to run its open event: make its screen form, hidden,
    // with its controls. Properties may change during open; changed() follows.
    virtual void realize(window& w) = 0;
    // The window has closed: remove its screen form. A modal loop running
    // for it (run_modal) must return.
    virtual void unrealize(window& w) = 0;
    // A property of the object (window or control) changed, visibility,
    // texts and items included: bring the screen in line.
    virtual void changed(object& o) = 0;
    // A page was opened into, or is about to be closed from, a realized holder.
    virtual void control_added(control& c) = 0;
    virtual void control_removed(control& c) = 0;
    // The focus in w moved to c (or to nothing).
    virtual void focus_changed(window& w, control* c) = 0;
    // Brings w to the front as the active window.
    virtual void activate(window& w) = 0;
    // Runs a modal loop for the response window w, which is open and shown;
    // returns when it has been closed.
    virtual void run_modal(window& w) = 0;

    virtual int message_box(const message_box_request& r) = 0;
    // Pops up the sub-items of `item` at (x, y) in w's client area (window
    // units); the item chosen, or null when the pop-up was dismissed.
    virtual menu_item* popup_menu(menu_item& item, window& w, int x, int y) = 0;
    virtual file_dialog_result file_dialog(const file_dialog_request& r) = 0;

    // Starts (ms > 0) or stops (0) w's timer; each tick goes to input::timer.
    virtual void set_timer(window& w, int ms) = 0;
    // Starts the idle countdown afresh (ms > 0) or stops it (0). It runs
    // once: when ms pass before the next call, the driver calls input::idle.
    virtual void set_idle_timer(int ms) = 0;
    // Lets pending user input and repaints be handled now.
    virtual void yield() = 0;
    // Whether the key (virtual-key code) is down at this moment.
    virtual bool key_down(int key) const = 0;
    // The screen's size in window units.
    virtual int screen_width() const = 0;
    virtual int screen_height() const = 0;
    virtual std::string clipboard() const = 0;
    virtual void set_clipboard(const std::string& text) = 0;
    // Where print jobs go (a printer, a PDF file, or a test's record).
    virtual rt::dw::print_sink& printer() = 0;
    // Asks where the print jobs of the current print go (a print dialog): 1
    // chosen, 0 cancelled, -1 when nothing can print.
    virtual int choose_printer(const std::string& job_name) {
        (void)job_name;
        return 1;
    }
    // Shows the program's pointer.
    virtual void show_pointer(pointer_shape p) { (void)p; }
};

// The driver in use; the runtime refuses to show anything without one.
driver* current_driver();
// Installs d (not owned); null removes it. Drivers install themselves. The
// data-window engine's standard database-error and item-error boxes are shown
// through the installed driver.
void install_driver(driver* d);

}  // namespace rt::ui
