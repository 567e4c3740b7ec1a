// A visual user object (`uo_`): a page such as a browse page, a tab page, or
// a reusable piece such as a separator line. It holds controls of its own,
// answers events by name (`ue_add`) and offers functions by name
// (`of_resize`, `of_initialize`) to openers that know it only by class name:
//
//   class uo_sample_brow : public rt::ui::user_object {
//   public:
//       uo_sample_brow() : user_object(nullptr, "uo_sample_brow") {
//           define_function("of_resize", [this] { of_resize(); });
//           on("ue_add", [this] { ... });
//       }
//   };
//   rt::ui::register_user_object<uo_sample_brow>("uo_sample_brow");
//
// A descendant page extends an ancestor's user event with extend("ue_add",
// ...) and overrides it with on(...).
#pragma once

#include "runtime/ui/control.hpp"

namespace rt::ui {

class user_object : public control {
  public:
    using control::control;
    bool border = false;

    // A click on the page's background.
    event<> clicked;
    void user_click() override { clicked(); }
};

}  // namespace rt::ui
