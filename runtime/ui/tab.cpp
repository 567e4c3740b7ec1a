/*
 * Works out the pages from the child controls on each call, so no separate page list has to be
 * kept in step. The stored selection is read through selected_tab, which corrects a number that
 * fits no page.
 */
#include "runtime/ui/tab.hpp"

#include "runtime/ui/app.hpp"
#include "runtime/ui/ui_state.hpp"
#include "runtime/ui/user_object.hpp"

namespace rt::ui {

std::vector<user_object*> tab::pages() const {
    std::vector<user_object*> out;
    for (control* c : controls())
        if (auto* p = dynamic_cast<user_object*>(c)) out.push_back(p);
    return out;
}

int tab::selected_tab() const {
    int n = int(pages().size());
    if (n == 0) return 0;
    // With selected_ still 0 and three pages, page 1 counts as selected.
    return selected_ >= 1 && selected_ <= n ? selected_ : 1;
}

int tab::select_tab(int index) {
    auto ps = pages();
    if (index < 1 || index > int(ps.size())) return -1;
    int old = selected_tab();
    if (old == index) return 1;
    detail::dispatch_scope scope;
    if (selectionchanging(old, index) == 1) return -1;
    // The focus leaves the old page before the selection moves, so it cannot stay in a hidden
    // control.
    detail::state().drop_focus(*ps[std::size_t(old - 1)]);
    selected_ = index;
    changed();
    selectionchanged(old, index);
    return 1;
}

user_object* tab::open_tab(std::string_view class_name) {
    user_object* p = open_user_object(*this, class_name);
    if (p) changed();
    return p;
}

bool tab::page_shown(const user_object& page) const {
    auto ps = pages();
    int sel = selected_tab();
    return sel >= 1 && ps[std::size_t(sel - 1)] == &page;
}

}  // namespace rt::ui
