// What the document entry windows (the transfers' w_cktb_add and w_dcsp_add,
// and the entry windows built after them) do alike with their panes: the
// store fields of the header, the calendar, the scanned label, the size
// pane's captions, the close question and the caller's list after a save.
// The windows keep what differs (their columns, messages and checks); these
// are the steps that read and act the same in each.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/core/value.hpp"
#include "runtime/dw/datastore.hpp"

namespace rt::ui {
class command_button;
class datawindow_control;
class month_calendar;
class window;
}  // namespace rt::ui

namespace base {

// The name of a code of one of the site's code lists (pub_code: "颜色",
// "尺码"); "" when there is none.
std::string code_name(const std::string& list, const std::string& code);

// The first row of a list whose text column equals the text; 0 for none.
long find_text(rt::dw::datastore& ds, const std::string& column, const std::string& text);

// The row of a store list whose code (ckdm) or, failing that, name (ckmc)
// is the typed text; 0 for none.
long find_store(rt::dw::datastore& list, const std::string& typed);

// The drop-down lists of these columns of a pane read in full on the
// program's database (a column without a list is passed over).
void read_child_lists(rt::ui::datawindow_control& dw, std::initializer_list<const char*> columns);

// The receiving store's list without the sending store (nothing when either
// is missing).
void hide_sending_store(rt::dw::datastore* list, const std::string& sending);

// Enter in the header form: on the remark (bz), the last field, it is OK;
// elsewhere it moves on to the next field.
long header_enter(rt::ui::datawindow_control& header, rt::ui::command_button& ok);

// Enter held while OK has the focus clicks it, when it is enabled (OK's
// keydown).
void enter_clicks_ok(rt::ui::command_button& ok);

// A line goes in only once the header's `column` holds a value: else `text`
// is told, the field takes the focus and the answer is false.
bool header_filled_first(rt::ui::datawindow_control& header, const char* column, const std::string& text);

// A key in the scan box, `keys` counting them since the last scan: from the
// third on, Enter is OK when OK is enabled. The runtime commits a scanned
// text (modified) before the Enter that ends it is counted here: that Enter
// finds the count at 2, the next one on the emptied box saves.
long scan_box_key(long& keys, rt::ui::command_button& ok);

// The calendar opened on today, and a day picked in it written as yyyymmdd
// into the header's column.
void open_calendar(rt::ui::month_calendar& calendar);
void take_calendar_date(rt::ui::month_calendar& calendar, rt::ui::datawindow_control& header,
                        const std::string& column);

// A scanned label's code read for the sending store: "barcode+colour
// code+size code", with the code lists' names of its colour and size; an
// unknown colour is "不分色", an unknown size "".
struct scanned_label {
    std::string barcode;
    std::string colour;
    std::string size;
};
scanned_label read_label(const std::string& store, const std::string& text);

// Goods kept by size: a first size name that is there and is not the
// placeholder caption.
bool has_size_names(const rt::value& xh01);

// Goods without sizes keep their pieces in the first size of their colour, so
// the size rows of a line of them follow a quantity typed: `rows` (the size
// pane narrowed to the line's rows) keeps its one row's first size at q, and a
// line without one gets the row of the one colour `store` keeps them in
// (`mxbh` on it when the line has a number). Nothing for goods with sizes
// (`xh01`), or kept in several colours, which take theirs from the size
// dialog.
void unsized_quantity_typed(rt::dw::datastore& rows, const std::string& store, const std::string& barcode,
                            const rt::value& xh01, const rt::value& q, const rt::value& mxbh = {});

// The first size column whose name in the goods row, without blanks around
// it, is the size; "" for none.
std::string size_column(const rt::dw::datastore& goods, long row, const std::string& size);
// The same for a size that has a name: "" for an empty size, which never
// matches.
std::string named_size_column(const rt::dw::datastore& goods, long row, const std::string& size);

// The size pane's captions: the size names of row `row` of `names` up to the
// first slot without one; the sizes from there on are hidden (all of them
// with no names row).
void show_size_captions(rt::ui::datawindow_control& sizes, const rt::dw::datastore* names, long row);
// The size pane of no goods (no line current, a new document after a save):
// the captions and sizes its object shows, not those of the goods last shown.
void plain_size_captions(rt::ui::datawindow_control& sizes);

// What the panes of a document held when it started: a new one with the
// defaults the window gave it, one read to be changed. A new document holds
// rows not yet stored from the start; the close question asks only once the
// user has changed something since. A window takes it at each start (its
// opening, the fresh document after a save).
class document_start {
  public:
    void take(const std::vector<const rt::dw::datastore*>& panes);
    // The panes hold what they held when taken (false when never taken).
    bool holds(const std::vector<const rt::dw::datastore*>& panes) const;
    // The pane of that place in the list taken holds what it held.
    bool holds(std::size_t i, const rt::dw::datastore& pane) const;

  private:
    struct pane {
        long deleted = 0;
        std::vector<std::vector<rt::value>> rows;
        bool operator==(const pane&) const = default;
    };
    static pane of(const rt::dw::datastore& ds);
    std::vector<pane> panes_;
};

// Closing a window whose panes hold unsaved changes (the cell being edited
// taken in first) asks whether to save them: 1 save, 2 close without saving,
// 3 stay. 2 when no pane holds a change made since the document started
// (blank lines and a new document's defaults are none); the panes in the
// order the start was taken in.
int ask_to_save_changes(rt::ui::datawindow_control& header, rt::ui::datawindow_control& lines,
                        rt::ui::datawindow_control& sizes, const document_start& start);
int ask_to_save_changes(std::initializer_list<rt::ui::datawindow_control*> panes,
                        const document_start& start);
// The close request's result after that question: No closes, Cancel stays;
// Yes runs OK (`ok`) with the message object's return value cleared, and the
// window stays when OK hands back 1 (a check or the database refused).
long close_after_answer(int answer, rt::ui::command_button& ok);

// 取消 of an entry window (its cancel button): a click drops whatever was
// entered and closes at once (lb_exit); Esc, which presses it too, closes as
// the close box does, asking first whether to save what changed, so that a
// key pressed by mistake loses no typing.
void cancel_entry(rt::ui::window& w, bool& lb_exit);

// The close question of a window of one pane whose OK button saves it: Yes
// runs the save, which leaves 1 in the message object's return value when it
// did not store the pane, so that the window stays open with the entries.
// The window's closequery result: 1 keeps the window open.
long close_asking_to_save(rt::ui::datawindow_control& pane, rt::ui::command_button& ok,
                          const document_start& start);

// The buttons of an entry window, each placed with its caption and tab
// order.
struct button_place {
    rt::ui::command_button* b;
    const char* text;
    int x, y, w, h, tab;
};
void place_buttons(std::initializer_list<button_place> buttons);

// The current row of a pane highlighted alone.
void highlight_current_row(rt::ui::datawindow_control& dw);

// The caller's list read again after a save: after a new document on its row,
// the one whose `key_column` holds `key`, else on its last row; else
// on the row it was on. Its row-focus event is raised so that its panes
// follow. A list in the order of its numbers holds a new document anywhere
// among those of the other computers.
void refresh_caller_list(rt::ui::datawindow_control* list, bool new_document, const char* key_column = nullptr,
                         const std::string& key = {});

}  // namespace base
