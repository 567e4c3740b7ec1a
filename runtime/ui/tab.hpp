// Tab control (`tab_`): tab pages (user objects held by the tab, the page's
// text being its tab's label), one of which is selected and shown.
#pragma once

#include <string_view>
#include <vector>

#include "runtime/ui/control.hpp"

namespace rt::ui {

class user_object;

class tab : public control {
  public:
    using control::control;

    // The pages in order.
    std::vector<user_object*> pages() const;
    // Position (from 1) of the selected page, 0 without pages.
    int selected_tab() const;
    // Selects a page as a script does: selectionchanging and selectionchanged
    // run as for the user's choice. 1, or -1 out of range or refused.
    int select_tab(int index);
    // Creates a tab page of a registered user-object class at the end.
    user_object* open_tab(std::string_view class_name);

    // Before the selection moves (old, new); 1 keeps the old page.
    event<int, int> selectionchanging;
    event<int, int> selectionchanged;

    bool takes_focus() const override { return true; }
    bool page_shown(const user_object& page) const;

  private:
    int selected_ = 0;
};

}  // namespace rt::ui
