// The Qt 6 Widgets front end: shows every window of the ui model as a real
// window and feeds the user's input back through rt::ui::input, the same
// paths the headless driver drives in tests. The only Qt code of the project;
// this header keeps Qt out of its includers.
//
// Window units convert to pixels with one fixed ratio, the same both ways:
// four window units make one pixel (a 2811 x 1904 window is 703 x 476 px).
// The designs' faces map to Debian's fonts: 宋体 to a Song face (AR PL
// UMing), 楷体_GB2312 to a Kai face (AR PL UKai), 黑体 and the rest to Noto
// Sans CJK SC, so Chinese text always has glyphs. The standard dialogs speak
// Chinese (Qt's own translations).
#pragma once

#include <memory>
#include <string>

#include "runtime/ui/driver.hpp"

class QWidget;

namespace rt::qt {

inline constexpr int units_per_pixel = 4;
inline constexpr int to_pixels(int units) {
    return units / units_per_pixel;
}
inline constexpr int to_units(int pixels) {
    return pixels * units_per_pixel;
}

class qt_driver : public rt::ui::driver {
  public:
    // Creates the application object when none exists yet, sets the fonts and
    // installs the driver.
    qt_driver(int& argc, char** argv);
    ~qt_driver() override;
    qt_driver(const qt_driver&) = delete;
    qt_driver& operator=(const qt_driver&) = delete;

    // Runs the event loop until the last window has closed: the program's exit code.
    int run();
    // The folder where picture names ("down.gif") are found; by default the
    // program folder's "pictures" folder, else the current folder.
    void set_picture_folder(std::string folder);
    // Print jobs go to this PDF file instead of the default printer ("" again
    // for the printer); a later print finding the file written in this run
    // goes to a numbered file beside it ("x-2.pdf").
    void set_print_file(std::string pdf_path);
    // Ends the document of the print in hand now (it ends by itself when the
    // event loop runs again).
    void end_print();
    // The widget that shows an object of the ui model (null when not shown).
    QWidget* widget(const rt::ui::object& o) const;

    // --- driver ------------------------------------------------------------------------
    void realize(rt::ui::window& w) override;
    void unrealize(rt::ui::window& w) override;
    void changed(rt::ui::object& o) override;
    void control_added(rt::ui::control& c) override;
    void control_removed(rt::ui::control& c) override;
    void focus_changed(rt::ui::window& w, rt::ui::control* c) override;
    void activate(rt::ui::window& w) override;
    void run_modal(rt::ui::window& w) override;
    int message_box(const rt::ui::message_box_request& r) override;
    rt::ui::menu_item* popup_menu(rt::ui::menu_item& item, rt::ui::window& w, int x, int y) override;
    rt::ui::file_dialog_result file_dialog(const rt::ui::file_dialog_request& r) override;
    void set_timer(rt::ui::window& w, int ms) override;
    void set_idle_timer(int ms) override;
    void yield() override;
    bool key_down(int key) const override;
    int screen_width() const override;
    int screen_height() const override;
    std::string clipboard() const override;
    void set_clipboard(const std::string& text) override;
    rt::dw::print_sink& printer() override;
    int choose_printer(const std::string& job_name) override;
    void show_pointer(rt::ui::pointer_shape p) override;

    struct impl;

  private:
    std::unique_ptr<impl> d_;
};

}  // namespace rt::qt
