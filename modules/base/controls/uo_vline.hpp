// uo_vline: a vertical rule between the parts of a window (the direction
// buttons and the query fields). Its holder sets its height; it draws itself
// as a thin bar.
#pragma once

#include "runtime/ui/user_object.hpp"

class uo_vline : public rt::ui::user_object {
  public:
    uo_vline(rt::ui::object* parent, std::string name);
};
