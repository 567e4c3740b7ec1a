// Command button (`cb_`). The window's default button is pressed by Enter and
// its cancel button by Esc, wherever the focus is in the window.
#pragma once

#include "runtime/ui/control.hpp"

namespace rt::ui {

class command_button : public control {
  public:
    using control::control;

    bool is_default() const { return default_; }
    void set_default(bool d);
    bool is_cancel() const { return cancel_; }
    void set_cancel(bool c);

    event<> clicked;

    bool takes_focus() const override { return true; }
    void user_click() override { clicked(); }
    bool handle_key(int key, int flags) override;

  private:
    bool default_ = false;
    bool cancel_ = false;
};

}  // namespace rt::ui
