/*
 * Rereads the list behind an entry window and chooses the row to show, with drawing off until that
 * row is set.
 */
#include "modules/base/entry/caller_list.hpp"

#include "modules/base/entry/lookups.hpp"
#include "runtime/ui/datawindow_control.hpp"

namespace base {

namespace ui = rt::ui;

void refresh_caller_list(ui::datawindow_control* list, bool new_document, const char* key_column,
                         const std::string& key) {
    if (!list) return;
    list->set_redraw(false);
    // Taken before the reread, which may move the current row.
    const long row = list->get_row();
    list->retrieve();
    long shown = row;
    if (new_document) {
        const long found = key_column && !key.empty() ? find_text(*list, key_column, key) : 0;
        shown = found > 0 ? found : list->row_count();
    }
    list->scroll_to_row(shown);
    list->trigger_event("rowfocuschanged");
    list->set_redraw(true);
}

}  // namespace base
