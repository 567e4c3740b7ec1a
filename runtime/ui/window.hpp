// A window. A module window derives from it, declares its controls as
// members, sets the controls' event handlers in its constructor and overrides
// the window events it handles:
//
//   class w_sample : public rt::ui::window {
//   public:
//       w_sample() : window("w_sample", rt::ui::window_type::response) {
//           set_title("样例");
//           cb_ok.place(100, 100, 300, 96);
//           cb_ok.clicked = [this] { rt::ui::close_with_return(*this, "ok"); };
//           on("ue_refresh", [this] { ... });
//       }
//       rt::ui::command_button cb_ok{this, "cb_ok"};
//   protected:
//       void open() override { ... }
//       long closequery() override { ... }
//   };
//
// A descendant window extends an ancestor's window event by calling the
// ancestor's method first (`void open() override { w_base::open(); ... }`) and
// overrides it by not calling it. Windows are opened with rt::ui::open (by
// class name, app.hpp), never by the constructor alone.
#pragma once

#include <string>

#include "runtime/ui/object.hpp"

namespace rt::ui {

enum class window_type { main, child, popup, response };

namespace detail {
struct ui_state;
}

class window : public object {
  public:
    explicit window(std::string class_name, window_type type = window_type::main);
    ~window() override;

    window* parent_window() const override { return const_cast<window*>(this); }

    window_type type() const { return type_; }
    bool is_response() const { return type_ == window_type::response; }

    const std::string& title() const { return title_; }
    void set_title(std::string t);
    // The picture of the title bar ("ftp.ico"; "" for the program's own, "AppIcon!").
    const std::string& icon() const { return icon_; }
    void set_icon(std::string picture);

    // Position on the screen and size, in window units.
    int x() const { return x_; }
    int y() const { return y_; }
    int width() const { return width_; }
    int height() const { return height_; }
    void move(int x, int y);
    void set_size(int width, int height);
    void place(int x, int y, int width, int height);

    bool visible() const { return visible_; }
    void set_visible(bool v);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }

    // Design settings, read when the window opens.
    bool title_bar = true;
    bool control_menu = true;
    bool resizable = false;
    long background_color() const { return background_color_; }
    void set_background_color(long c);

    // Between the start of its open event and its close.
    bool is_open() const;
    bool is_closed() const { return phase_ == phase::closed; }
    // While its open event runs: the window is not shown before that ends.
    bool is_opening() const { return phase_ == phase::opening; }
    // The window it was opened from, for child, pop-up and response windows.
    window* owner() const { return owner_; }

    // The control that has the focus in this window, or none.
    control* focused_control() const { return focus_; }

    // Raises the timer event every `seconds` (fractions allowed); 0 stops it.
    void start_timer(double seconds);
    void stop_timer() { start_timer(0); }
    int timer_ms() const { return timer_ms_; }

    // Repaints are switched off while a script rebuilds a list (SetRedraw).
    void set_redraw(bool on);
    bool redraw() const { return redraw_; }

    // --- window events: override to handle them ------------------------------------
    virtual void open() {}
    // 0 lets the window close; 1 keeps it open.
    virtual long closequery() { return 0; }
    virtual void close() {}
    virtual void activate() {}
    virtual void deactivate() {}
    // The window's new size in window units.
    virtual void resize(int width, int height) {
        (void)width;
        (void)height;
    }
    // A key pressed while this window is active, also while the focus is in a
    // control, except the editing keys of a text control; 1 stops the key.
    virtual long key(int key, int keyflags) {
        (void)key;
        (void)keyflags;
        return 0;
    }
    virtual void timer() {}
    // A click on the window's own background.
    virtual void clicked() {}

  private:
    friend struct detail::ui_state;
    friend class control;
    enum class phase { created, opening, open, closing, closed };

    window_type type_;
    std::string title_;
    std::string icon_;
    int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    long background_color_ = -1;
    bool redraw_ = true;
    int timer_ms_ = 0;

    phase phase_ = phase::created;
    bool realized_ = false;
    bool shown_once_ = false;
    window* owner_ = nullptr;
    control* focus_ = nullptr;
    int pointer_x_ = 0, pointer_y_ = 0;
    std::string return_string_;
    object* return_object_ = nullptr;
    bool modal_ = false;

  public:
    // For the runtime and the drivers.
    bool is_realized() const { return realized_; }
    bool is_modal() const { return modal_; }
    void set_pointer(int x, int y) {
        pointer_x_ = x;
        pointer_y_ = y;
    }
    int pointer_window_x() const { return pointer_x_; }
    int pointer_window_y() const { return pointer_y_; }
};

}  // namespace rt::ui
