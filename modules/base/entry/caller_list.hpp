// The list that opened an entry window, read again after a save.
#pragma once

#include <string>

namespace rt::ui {
class datawindow_control;
}  // namespace rt::ui

namespace base {

// The caller's list read again after a save: after a new document on its row,
// the one whose `key_column` holds `key`, else on its last row; else
// on the row it was on. Its row-focus event is raised so that its panes
// follow. A list in the order of its numbers holds a new document anywhere
// among those of the other computers.
void refresh_caller_list(rt::ui::datawindow_control* list, bool new_document,
                         const char* key_column = nullptr, const std::string& key = {});

}  // namespace base
