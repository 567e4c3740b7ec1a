// Picture (`p_`): an image by file name, such as the toolbar pictures whose
// name carries their look ("add1.gif" normal, "add4.gif" greyed). A disabled
// picture ignores clicks. It takes no focus.
#pragma once

#include <string>

#include "runtime/ui/control.hpp"

namespace rt::ui {

class picture : public control {
  public:
    using control::control;

    const std::string& picture_name() const { return picture_name_; }
    void set_picture_name(std::string p);
    // Show the image in its own size instead of stretching it to the control.
    bool original_size = false;
    // The hand pointer over the picture (toolbar pictures).
    bool hand_pointer = false;

    event<> clicked;
    event<> doubleclicked;

    void user_click() override { clicked(); }
    void user_double_click() override { doubleclicked(); }

  private:
    std::string picture_name_;
};

}  // namespace rt::ui
