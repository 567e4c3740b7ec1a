// uo_hline: a horizontal rule between the parts of a page (title bar, toolbar,
// query bar, list). Its holder sets its width; it draws itself as a thin bar.
#pragma once

#include "runtime/ui/user_object.hpp"

class uo_hline : public rt::ui::user_object {
  public:
    uo_hline(rt::ui::object* parent, std::string name);
};
