// Static text (`st_`): a caption; it can be clicked but takes no focus.
#pragma once

#include "runtime/ui/control.hpp"

namespace rt::ui {

enum class alignment { left, center, right };

class static_text : public control {
  public:
    using control::control;
    alignment align() const { return align_; }
    void set_align(alignment a);
    bool border = false;

    event<> clicked;
    event<> doubleclicked;

    void user_click() override { clicked(); }
    void user_double_click() override { doubleclicked(); }

  private:
    alignment align_ = alignment::left;
};

}  // namespace rt::ui
