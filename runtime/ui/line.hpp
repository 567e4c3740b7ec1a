// Line (`ln_`): a straight line from (begin_x, begin_y) to (end_x, end_y) in
// its holder's window units, with a thickness and a colour.
#pragma once

#include "runtime/ui/control.hpp"

namespace rt::ui {

class line : public control {
  public:
    using control::control;

    int begin_x() const { return bx_; }
    int begin_y() const { return by_; }
    int end_x() const { return ex_; }
    int end_y() const { return ey_; }
    // Sets both ends; the control's rectangle becomes the line's bounds.
    void set_ends(int begin_x, int begin_y, int end_x, int end_y);
    int thickness() const { return thickness_; }
    void set_thickness(int t);
    long line_color() const { return color_; }
    void set_line_color(long c);

  private:
    int bx_ = 0, by_ = 0, ex_ = 0, ey_ = 0;
    int thickness_ = 1;
    long color_ = 0;
};

}  // namespace rt::ui
