// Radio button (`rb_`). The radio buttons of one holder form a group, or, when
// a group box of that holder encloses some of them, the buttons inside each
// group box do: checking one unchecks the others of its group.
#pragma once

#include <vector>

#include "runtime/ui/control.hpp"

namespace rt::ui {

class radio_button : public control {
  public:
    using control::control;

    bool checked() const { return checked_; }
    // Checking unchecks the rest of the group; no clicked event.
    void set_checked(bool c);
    // The buttons of this button's group, itself included, in creation order.
    std::vector<radio_button*> group() const;

    event<> clicked;

    bool takes_focus() const override { return true; }
    // A click checks the button, then raises clicked.
    void user_click() override;
    bool handle_key(int key, int flags) override;

  private:
    bool checked_ = false;
};

}  // namespace rt::ui
