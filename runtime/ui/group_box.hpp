// Group box (`gb_`): a frame with an optional caption. It holds nothing: the
// controls inside its rectangle are its window's or page's own, and radio
// buttons inside one group box form one group.
#pragma once

#include "runtime/ui/control.hpp"

namespace rt::ui {

class group_box : public control {
  public:
    using control::control;
};

}  // namespace rt::ui
