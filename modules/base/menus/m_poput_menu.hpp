// m_poput_menu: the right-click menu of a browse page's list. Its top item
// `m_edit` holds the actions on the list's documents; a page makes a fresh
// instance at each right click, switches items off by rights and rows, and
// pops `m_edit` up at the pointer. Each item, when chosen, raises the page's
// event of the same name with "ue_" for "m_" (`m_add` raises `ue_add`); an
// event the page does not have does nothing. After `m_copy` stands the
// separator `m_-0`; the query item `m_query` is hidden unless a page shows it.
#pragma once

#include "runtime/ui/menu.hpp"

namespace rt::ui {
class object;
}

class m_poput_menu : public rt::ui::menu {
  public:
    m_poput_menu();
    // The page whose events the items raise.
    void of_target(rt::ui::object& page);

  private:
    rt::ui::object* target_ = nullptr;
};
