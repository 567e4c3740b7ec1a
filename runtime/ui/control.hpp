// A control: a member of a window or page with a position and size in window
// units, visibility, enabled state, tab order, text, and the focus events.
//
// Controls are usually members of their window or page class, constructed with
// the holder and their name: `rt::ui::command_button cb_ok{this, "cb_ok"};`.
// The holder's control list follows the order of construction.
#pragma once

#include <memory>
#include <string>

#include "runtime/core/font.hpp"
#include "runtime/ui/object.hpp"
#include "runtime/ui/pointer.hpp"

namespace rt::ui {

// A font as the designs give it: face, size in points, weight, style, character set.
using font_spec = rt::font_spec;

// Colours are RGB values as scripts write them: red + 256 * green + 65536 *
// blue. default_color leaves the front end's colour.
inline constexpr long default_color = -1;
inline constexpr long rgb(int r, int g, int b) {
    return long(r) + 256L * g + 65536L * b;
}

class control : public object {
  public:
    control(object* parent, std::string name);
    ~control() override;

    window* parent_window() const override;
    int window_x() const override;
    int window_y() const override;

    // --- geometry (window units, relative to the holder) -----------------------
    int x() const { return x_; }
    int y() const { return y_; }
    int width() const { return width_; }
    int height() const { return height_; }
    void move(int x, int y);
    void set_size(int width, int height);
    void set_x(int x) { move(x, y_); }
    void set_y(int y) { move(x_, y); }
    void set_width(int w) { set_size(w, height_); }
    void set_height(int h) { set_size(width_, h); }
    // Position and size at once, for designs.
    void place(int x, int y, int width, int height);

    // --- state -------------------------------------------------------------------
    bool visible() const { return visible_; }
    void set_visible(bool v);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // Visible itself and through every holder up to the window.
    bool shown() const;
    bool enabled() const { return enabled_; }
    void set_enabled(bool e);
    // Enabled itself and through every holder.
    bool usable() const;
    // 0 keeps the control out of the Tab sequence.
    int tab_order() const { return tab_order_; }
    void set_tab_order(int t);

    const std::string& text() const { return text_; }
    // Sets the text as a script does: no modified or editchanged event.
    virtual void set_text(std::string t);

    std::string tag;
    const std::string& tip() const { return tip_; }
    void set_tip(std::string t);
    // The mouse pointer over the control.
    pointer_shape mouse_pointer() const { return pointer_; }
    void set_mouse_pointer(pointer_shape p);
    const font_spec& font() const { return font_; }
    void set_font(font_spec f);
    long text_color() const { return text_color_; }
    long background_color() const { return background_color_; }
    void set_text_color(long c);
    void set_background_color(long c);

    // --- focus ---------------------------------------------------------------------
    // Gives the control the focus (1), or -1 when it cannot take it.
    int set_focus();
    bool has_focus() const;
    virtual bool takes_focus() const { return false; }
    // True for controls in which typing edits text: their editing keys are
    // theirs alone and do not reach the window's key event.
    virtual bool edits_text() const { return false; }

    event<> getfocus;
    event<> losefocus;
    // A key pressed while the control has the focus (key code, modifier flags).
    event<int, int> keydown;
    // The mouse moved to (x, y), the control's units, over the control or,
    // while the left button pressed on it is held (left_down), anywhere: a
    // drag that started on the control.
    event<int, int, bool> mousemove;

    // --- what the runtime calls for user input (see input.hpp) ---------------------
    // A mouse click on the control.
    virtual void user_click() {}
    virtual void user_double_click() {}
    // A press of the right mouse button at (x, y) in the control.
    virtual void user_right_click(int x, int y) {
        (void)x;
        (void)y;
    }
    // The control's own handling of a key (Space presses a button, Tab moves
    // between the cells of a grid): true when the key was taken.
    virtual bool handle_key(int key, int flags);
    // The focus is about to leave: finish the edit in progress (modified,
    // accept the text). False keeps the focus here.
    virtual bool commit_edit() { return true; }
    // The user changed the text being edited in the control; false when the
    // control refuses it (see input::text_edited).
    virtual bool user_edit(const std::string& text) {
        (void)text;
        return false;
    }
    // The text the user is editing in the control (the edit of a grid cell,
    // else the control's text).
    virtual std::string edit_text() const { return text_; }
    // Raises the control's own key event; a result of 1 stops the key.
    virtual long fire_key(int key, int flags) { return keydown(key, flags); }

    // Attaches a control made without a holder (a page created by class name).
    void attach_to(object& holder);
    void detach();

  protected:
    void set_text_silently(std::string t) { text_ = std::move(t); }
    // After the width or height changed, by whichever geometry call: a
    // control that draws across its size (a rule) fits its parts here.
    virtual void size_changed() {}

  private:
    int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    int tab_order_ = 0;
    std::string text_;
    std::string tip_;
    pointer_shape pointer_ = pointer_shape::arrow;
    font_spec font_;
    long text_color_ = default_color;
    long background_color_ = default_color;
};

}  // namespace rt::ui
