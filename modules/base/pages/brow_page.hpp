// What the transfer pages on uo_brows share (warehouse transfers, transfers
// out, transfers in): a list above a splitter with the lines of the current
// document below it, the toolbar following the rights and the current row,
// the shortcut keys, the two pop-up menus and the frame of a delete. Each page
// keeps its own rights, columns, tables and messages.
#pragma once

#include <functional>
#include <string>

#include "modules/base/browse/uo_brows.hpp"
#include "modules/base/controls/uo_st_splitbar.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/ui/drop_down_list_box.hpp"

namespace base {

// The list's title and scroll bars; the lines pane (its object, title and tab
// order given) full width from `pane_y` down, with a border, and the splitter
// just above it.
void brow_panes(uo_brows& page, const char* list_title, uo_st_splitbar& st_hs,
                rt::ui::datawindow_control& pane, const char* pane_object, const char* pane_title, int pane_y,
                int pane_tab);

// The start of of_initialize: the splitter between the list and the lines
// pane, p_modify greyed, the list's object, both read-only. A user without
// the view right gets the no-right box (posted) and false; otherwise both
// panes read through sqlca and the page goes on with its own start.
bool brow_open(uo_brows& page, uo_st_splitbar& st_hs, rt::ui::datawindow_control& pane,
               const std::string& ls_dwname);
// Its end: the toolbar and the lines pane follow the current row, the list
// takes the focus.
void brow_opened(uo_brows& page);

// The start of of_initialize on a page with its list alone, once the list has
// its object: a user without the view right gets the no-right box (posted)
// and false; otherwise the list reads through sqlca, `syntax` keeps its
// SELECT for the queries to return to, its columns show as the user left
// them and the opener's condition `ls_where`, if any, is added.
bool brow_open_list(uo_brows& page, std::string& syntax, const std::string& ls_where);

// The `column` of each row of the object `object`, read through sqlca, added
// to `box` in the order read (a null as ""); a read that fails adds nothing.
void brow_list_items(rt::ui::drop_down_list_box& box, const char* object, const char* column);

// Three quarters of the room below the list's top go to the list, a quarter
// to the lines pane under the splitter (which keeps its height); the title
// bar's pictures follow the width. A page too low for that gets panes of no
// height rather than negative ones.
void brow_layout(uo_brows& page, rt::ui::control& splitter, rt::ui::control& pane);

// The layout of a page with its list alone under a query bar: the rules uo_1,
// uo_2 and the bar's `rule` as wide as the page, the list `list_inset`
// narrower than the page and down to `bottom_gap` above its bottom (no height
// rather than a negative one), the title bar `bar_past_list` wider than the
// list, its pictures following its width.
void brow_fit_list(uo_brows& page, rt::ui::control& rule, int list_inset, int bottom_gap, int bar_past_list);

// The add picture greyed without the add right; with a current row the delete
// picture by the delete right, without one the modify and delete pictures
// greyed.
void brow_toolbar(uo_brows& page);

// The query bar above the list goes by Tab as it reads, line by line from
// the top and left to right along a line (controls whose tops lie within
// half a line of each other share a line): its controls that take the focus
// get tab orders one after another from the lowest of theirs, so that the
// list and what follows it come after the whole bar.
void brow_bar_tab_order(uo_brows& page);

// A button of the query bar whose click reads the list again (查询, by a
// click or its access key) hands the keyboard to the list once it holds
// rows, so that the list's keys (Ctrl+A, Delete, Shift+F10, the arrows) act
// at once; a click that read nothing, or left the focus elsewhere (a refused
// condition's field), leaves it where it is.
void brow_bar_hands_on_to_list(uo_brows& page);

// The shortcut keys from the keys held now: Ctrl with A (add right), F, H
// (modify right), G or P; Delete alone (delete right). Gives the message
// object's return value, as the list's key event hands it back.
long brow_keys(uo_brows& page);

// The file menu under p_files and the right-click menu at the pointer, their
// items greyed by the rights and an empty list; copy and modify never shown.
// A page whose add is not an entry window names its add item `add_text`.
long brow_file_menu(uo_brows& page);
long brow_edit_menu(uo_brows& page, const char* add_text = nullptr);

// What a page does itself when the ancestor's events reach it.
struct brow_hooks {
    std::function<void()> resize;
    std::function<void(const std::string& ls_dwname, const std::string& ls_where)> initialize;
    std::function<void()> row_changed;
    const char* add_text = nullptr;  // the right-click menu's add item, if renamed
    // A page with a key map or menus of its own gives them here; otherwise
    // brow_keys, brow_file_menu and brow_edit_menu.
    std::function<long()> keys;
    std::function<long()> file_menu;
    std::function<long()> edit_menu;
    // A page whose double click does more or less than view the row gives it
    // here; with `no_double_click` the page leaves the list's double click as
    // it is.
    std::function<long(long row)> double_click;
    bool no_double_click = false;
};
// The wiring every list page has: of_resize and of_initialize callable by
// name for the main window, the no-right box, the shortcut keys, the two
// menus, a double click viewing the row and the row change (when the page
// follows it).
void brow_connect(uo_brows& page, const brow_hooks& hooks);

// Add, copy, modify and view through the entry window `window`, each for a
// user holding its right (viewing needs only the page); all but add need a
// current row. gs_parm tells the window which of them it is.
void brow_entry_events(uo_brows& page, const char* window);

// The toolbar after the rights and the current row, and the lines pane after
// the current document: without a row it is emptied, else `read` is given the
// document's `number_column` without blanks (by default the pane retrieves
// with it) and the pane's own row change follows.
void brow_follow_row(uo_brows& page, rt::ui::datawindow_control& pane, const char* number_column,
                     const std::function<void(const std::string&)>& read = {});

// A delete goes ahead for a user holding the right, with a current row, who
// answers yes to the question.
bool brow_may_delete(uo_brows& page);
// The texts a failed delete shows, by the table that failed; a failed commit
// shows the documents' text.
struct delete_texts {
    const char* documents;
    const char* lines;
    const char* sizes;
};
// Sends the list's deletes, then the lines', then the size rows', and commits,
// all in one unit of work. Any failure rolls all of it back and shows its
// text; false then, and the page reads its list again.
bool brow_write_delete(uo_brows& page, rt::dw::datastore& lines, rt::dw::datastore& sizes,
                       const delete_texts& texts);
// A delete that stopped before anything was sent: rolled back, `text` shown.
void brow_delete_failed(const char* text);

// Where a page's delete of its selected rows goes its own way.
struct delete_steps {
    bool filter_first = false;  // the filter cleared before the rows go, not after
    bool sort = true;           // the rows left sorted again before the update
    bool quiet_update = false;  // no database-error box of the list's own while the deletes go out
};
// Deletes the selected rows of the page's list in one unit of work: deleted
// from the last to the first, any filter cleared (rows it had set aside come
// back with the others), the deletes sent and committed; the row change
// follows. A failure of either rolls back, shows `failure` and gives false;
// the page then reads its list again.
bool brow_delete_selected(uo_brows& page, const char* failure, delete_steps steps = {});

// The box that tells a user without the view right why the page stays empty.
void brow_no_right();

}  // namespace base
