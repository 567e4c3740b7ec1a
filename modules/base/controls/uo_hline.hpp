// uo_hline: a horizontal rule between the parts of a window or page, drawn
// engraved by two lines across its whole width: ln_1, grey, at its top, and
// ln_2, white, four units lower. Its holder places it and sets its width
// (through any geometry call, on the rule or on it as a plain control); the
// lines follow.
#pragma once

#include "runtime/ui/line.hpp"
#include "runtime/ui/user_object.hpp"

class uo_hline : public rt::ui::user_object {
  public:
    uo_hline(rt::ui::object* parent, std::string name);

    rt::ui::line ln_1{this, "ln_1"};
    rt::ui::line ln_2{this, "ln_2"};

  protected:
    void size_changed() override;
};
