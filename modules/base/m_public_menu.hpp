// m_public_menu: the file menu under a browse page's file picture. Its top
// item `m_files` holds importing into and exporting the list, printing and the
// transfer files; a page makes a fresh instance at each click, switches items
// off, and pops `m_files` up below the picture. Each item, when chosen, raises
// the page's event of the same name with "ue_" for "m_" (`m_output` raises
// `ue_output`); an event the page does not have does nothing.
#pragma once

#include "runtime/ui/menu.hpp"

namespace rt::ui {
class object;
}

class m_public_menu : public rt::ui::menu {
  public:
    m_public_menu();
    // The page whose events the items raise.
    void of_target(rt::ui::object& page);

  private:
    rt::ui::object* target_ = nullptr;
};
