// What the transfer pages on uo_brows share (the warehouse transfer page and
// the transfer-out page): a list above a splitter with the lines of the
// current document below it, the toolbar following the rights and the
// current row, the shortcut keys and the two pop-up menus.
#pragma once

#include "modules/base/uo_brows.hpp"

namespace remove_lib {

// Three quarters of the room below the list's top go to the list, a quarter
// to the lines pane under the splitter (which keeps its height); the title
// bar's pictures follow the width. A page too low for that gets panes of no
// height rather than negative ones.
void brow_layout(uo_brows& page, rt::ui::control& splitter, rt::ui::control& pane);

// The add picture greyed without the add right; with a current row the delete
// picture by the delete right, without one the modify and delete pictures
// greyed.
void brow_toolbar(uo_brows& page);

// The shortcut keys from the keys held now: Ctrl with A (add right), F, H
// (modify right), G or P; Delete alone (delete right). Gives the message
// object's return value, as the list's key event hands it back.
long brow_keys(uo_brows& page);

// The file menu under p_files and the right-click menu at the pointer, their
// items greyed by the rights and an empty list; copy and modify never shown.
long brow_file_menu(uo_brows& page);
long brow_edit_menu(uo_brows& page);

// The box that tells a user without the view right why the page stays empty.
void brow_no_right();

}  // namespace remove_lib
