// The data-window objects of the notes and of the places list they read:
//   dw_note_add(kind)   the entry form of one note by its number (dw_thgl_add)
//   dw_note_brow(kind)  the list of notes with its totals (dw_thgl_brow)
//   dw_sfmd_brow        the places list kc_sfmd as the places window edits it
//   dw_sfmd_list        the places with their trips, for the route fields
#pragma once

#include "modules/remove/notes/note_kind.hpp"
#include "runtime/dw/dw_object.hpp"

namespace remove_lib {

rt::dw::dw_object dw_note_add(const note_kind& kind);
rt::dw::dw_object dw_note_brow(const note_kind& kind);
rt::dw::dw_object dw_sfmd_brow();
rt::dw::dw_object dw_sfmd_list();

// The sixteen columns of a note in the table's order, headed by the list's
// captions, with the dates shown as yyyy-mm-dd and the times as hh:mm:ss.
std::vector<rt::dw::column_def> note_columns(const note_kind& kind);

// Registers the objects above for every kind by their names (again:
// replaces them).
void register_note_objects();

}  // namespace remove_lib
