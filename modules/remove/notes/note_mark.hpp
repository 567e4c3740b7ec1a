// The marking of a note as done (collected, delivered) from a list of notes:
// a click on the flag of a note not yet done asks the staff chooser
// (w_thgl_ygxz) who did it, and stamps the note with the name, today's date
// and the time, in a unit of work of its own. The list's update compares
// the flag as read, so a note that another computer marked meanwhile is not
// overwritten: that update, like any failed write or commit, is rolled back
// and told, and the list is read again (`reread`) so that it shows what the
// database holds and keeps no change for a later update to send.
#pragma once

#include <functional>
#include <string>

#include "modules/remove/notes/note_kind.hpp"
#include "runtime/ui/datawindow_control.hpp"

namespace remove_lib {

// The list's click on `row` and `column`: true when a note was marked and
// committed. No right is needed and no log line is written.
bool mark_note(const note_kind& kind, rt::ui::datawindow_control& list, long row, const std::string& column,
               const std::function<void()>& reread);

}  // namespace remove_lib
