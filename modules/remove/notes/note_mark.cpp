/*
 * Turns a click on a list's flag column into a committed marking: the click is checked, the staff
 * chooser gives a name, the row is stamped, and the list is updated and committed.
 */
#include "modules/remove/notes/note_mark.hpp"

#include "runtime/core/clock.hpp"
#include "runtime/core/convert.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"
#include "services/globals.hpp"

namespace ui = rt::ui;

namespace remove_lib {

bool mark_note(const note_kind& kind, ui::datawindow_control& list, long row, const std::string& column,
               const std::function<void()>& reread) {
    // The flag's own name is not lowered here, so the kind must hold it in lower case.
    if (row < 1 || row > list.row_count() || rt::lower(rt::trim(column)) != kind.flag) return false;
    const rt::value flag = list.get_item(row, kind.flag);
    // Only a flag of exactly 1 goes on; null counts as not markable.
    if (flag.is_null() || flag.long_or(0) != 1) return false;

    if (ui::open_with_parm("w_thgl_ygxz", kind.mark_word, list.parent_window()) != 1) return false;
    const std::string name = rt::trim(ui::message().string_parm);
    if (name.empty()) return false;

    list.set_item(row, kind.flag, rt::value(0L));
    list.set_item(row, kind.person, name);
    list.set_item(row, kind.person_date, rt::today().yyyymmdd());
    list.set_item(row, kind.person_time, rt::hhmmss(rt::now()));
    // The update leaves the row's change flags standing, and they are cleared only once the commit
    // has succeeded.
    if (list.update(true, false) == 1 && sqlca.commit() == rt::db::sql_ok) {
        list.reset_update();
        return true;
    }
    sqlca.rollback();
    ui::message_box(box_title(), kind.mark_failed);
    reread();
    return false;
}

}  // namespace remove_lib
