// Horizontal progress bar (`hpb_`): a position within a range, moved by
// scripts while a long task runs.
#pragma once

#include "runtime/ui/control.hpp"

namespace rt::ui {

class progress_bar : public control {
  public:
    using control::control;

    int min_position() const { return min_; }
    int max_position() const { return max_; }
    void set_range(int min, int max);
    int position() const { return position_; }
    // Kept within the range.
    void set_position(int p);
    int step = 10;
    // Advances the position by step.
    void step_it() { set_position(position_ + step); }

  private:
    int min_ = 0, max_ = 100, position_ = 0;
};

}  // namespace rt::ui
