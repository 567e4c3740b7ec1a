// Check box (`cbx_`): a click toggles it, then raises clicked.
#pragma once

#include "runtime/ui/control.hpp"

namespace rt::ui {

class check_box : public control {
  public:
    using control::control;

    bool checked() const { return checked_; }
    void set_checked(bool c);

    event<> clicked;

    bool takes_focus() const override { return true; }
    void user_click() override;
    bool handle_key(int key, int flags) override;

  private:
    bool checked_ = false;
};

}  // namespace rt::ui
