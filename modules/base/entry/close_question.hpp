// The close of an entry window: what its panes held when the document
// started, the question whether to save what changed since, its answer, and
// 取消, which drops the document.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "runtime/core/value.hpp"
#include "runtime/dw/datastore.hpp"

namespace rt::ui {
class command_button;
class datawindow_control;
class window;
}  // namespace rt::ui

namespace base {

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

}  // namespace base
