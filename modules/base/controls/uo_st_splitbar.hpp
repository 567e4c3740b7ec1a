// uo_st_splitbar: the bar between two panes of a page (a list above, its
// lines below). The page registers the panes with their side of the bar;
// moving the bar moves the boundary: the panes above end at the bar, the panes
// below start under it and keep their bottom edge. The user drags it with the
// mouse.
#pragma once

#include <string>
#include <vector>

#include "runtime/ui/static_text.hpp"

class uo_st_splitbar : public rt::ui::static_text {
  public:
    static constexpr int above = 3;
    static constexpr int below = 4;
    // Neither pane is made lower than this by a move of the bar.
    static constexpr int min_pane_height = 80;

    uo_st_splitbar(rt::ui::object* parent, std::string name);

    // Registers a pane on a side of the bar (3 above, 4 below): 1, or -1 for
    // another side code.
    long of_register(rt::ui::control& pane, int position);
    // Moves the bar to y (the holder's units), as the user's drag ends there;
    // y is kept where every registered pane stays at least min_pane_height
    // high (when the panes leave that room). Gives the bar's new y.
    int of_moveto(int y);

  private:
    std::vector<rt::ui::control*> iw_above;
    std::vector<rt::ui::control*> iw_below;
};
