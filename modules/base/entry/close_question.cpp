/*
 * Decides whether an entry window may close. A window takes a document_start when its document
 * begins; at the close the panes are compared with it, and the user is asked only about a real
 * difference. The answer becomes the close query's result, 0 to close and 1 to stay. A Yes runs
 * the window's own OK, whose outcome comes back through the message object.
 */
#include "modules/base/entry/close_question.hpp"

#include "modules/base/functions/script_helpers.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/keys.hpp"

namespace base {

namespace ui = rt::ui;

// Copies the cell values, so that later edits leave the snapshot alone; rows count from 1, columns
// from 0. Deleted rows are kept only as a number.
document_start::pane document_start::of(const rt::dw::datastore& ds) {
    pane p;
    p.deleted = ds.deleted_count();
    const int columns = int(ds.definition().columns.size());
    for (long r = 1; r <= ds.row_count(); ++r) {
        std::vector<rt::value>& row = p.rows.emplace_back();
        for (int c = 0; c < columns; ++c) row.push_back(ds.get_item(r, c));
    }
    return p;
}

void document_start::take(const std::vector<const rt::dw::datastore*>& panes) {
    panes_.clear();
    for (const rt::dw::datastore* ds : panes) panes_.push_back(of(*ds));
}

bool document_start::holds(const std::vector<const rt::dw::datastore*>& panes) const {
    if (panes_.size() != panes.size()) return false;
    for (std::size_t i = 0; i < panes.size(); ++i)
        if (!holds(i, *panes[i])) return false;
    return true;
}

bool document_start::holds(std::size_t i, const rt::dw::datastore& pane) const {
    // A place never taken answers false, so a changed pane there leads to the question.
    return i < panes_.size() && of(pane) == panes_[i];
}

int ask_to_save_changes(ui::datawindow_control& header, ui::datawindow_control& lines,
                        ui::datawindow_control& sizes, const document_start& start) {
    return ask_to_save_changes({&header, &lines, &sizes}, start);
}

int ask_to_save_changes(std::initializer_list<ui::datawindow_control*> panes, const document_start& start) {
    // Taking in a line's cell may change the other panes (totals, size rows):
    // every pane takes in its edit before any is counted.
    for (ui::datawindow_control* dw : panes) dw->accept_text();
    // A pane counts once it holds a change (blank lines added are none) that
    // was not there when the document started (a new document's defaults).
    bool changed = false;
    std::size_t i = 0;
    for (const ui::datawindow_control* dw : panes) {
        // The counts come first and spare the copy that holds makes of the pane. A value typed and
        // then put back compares equal and asks nothing.
        if (dw->deleted_count() + dw->modified_count() > 0 && !start.holds(i, *dw)) changed = true;
        ++i;
    }
    if (!changed) return 2;
    return ui::message_box(box_title(), "数据已被改变，是否要保存???", ui::icon::question,
                           ui::button_set::yes_no_cancel, 3);
}

void cancel_entry(ui::window& w, bool& lb_exit) {
    if (!ui::key_down(ui::key::escape)) lb_exit = true;
    ui::close(w);
}

long close_asking_to_save(ui::datawindow_control& pane, ui::command_button& ok, const document_start& start) {
    return close_after_answer(ask_to_save_changes({&pane}, start), ok);
}

long close_after_answer(int answer, ui::command_button& ok) {
    if (answer == 2) return 0;
    if (answer != 1) return 1;
    // Cleared first, or a 1 left from an earlier event would keep the window open after a good
    // save.
    ui::message().return_value = 0;
    ok.clicked();
    return ui::message().return_value;
}

}  // namespace base
