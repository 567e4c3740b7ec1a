// uo_hline: a horizontal rule between the parts of a window or page, drawn
// engraved by two lines across its whole width: ln_1, grey, at its top, and
// ln_2, white, four units lower. Its holder places it and sets its width; the
// lines follow.
#pragma once

#include "runtime/ui/line.hpp"
#include "runtime/ui/user_object.hpp"

class uo_hline : public rt::ui::user_object {
  public:
    uo_hline(rt::ui::object* parent, std::string name);

    rt::ui::line ln_1{this, "ln_1"};
    rt::ui::line ln_2{this, "ln_2"};

    // The control's own geometry calls, with the lines drawn across the new
    // width (the holders call these on the rule itself).
    void place(int x, int y, int width, int height);
    void set_size(int width, int height);
    void set_width(int width) { set_size(width, height()); }

  private:
    void fit_lines();
};
