// m_public_menu: the file menu under a browse page's file picture, and the
// line menu of an entry window's grid. Its top item `m_files` holds importing
// into and exporting the list, printing and the transfer files; `m_column`
// the actions on a grid's lines: deleting the current line (`m_delrow`) or
// every line (`m_delall`), a separator `m_-5` and the column caption item
// `m_settxt`. A page or window makes a fresh instance at each click, switches
// items off, and pops one of them up. Each item, when chosen, raises the
// target's event of the same name with "ue_" for "m_" (`m_output` raises
// `ue_output`, `m_delrow` `ue_delrow`); an event the target does not have
// does nothing.
#pragma once

#include "runtime/ui/menu.hpp"

namespace rt::ui {
class object;
}

class m_public_menu : public rt::ui::menu {
  public:
    m_public_menu();
    // The page or window whose events the items raise.
    void of_target(rt::ui::object& page);

  private:
    rt::ui::object* target_ = nullptr;
};
