// w_sfmd_brow: the places list ("始发目的地"), the routes that pickup and
// arrival notes copy their text and trips from. The super user adds, inserts,
// deletes and edits places, each numbered by its position bh (1 to n), and
// saves them all in one unit of work; other users only look (and OK writes
// the log line all the same). Opened by class name, without a parameter.
#pragma once

#include "modules/base/entry/close_question.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/group_box.hpp"
#include "runtime/ui/window.hpp"

class w_sfmd_brow : public rt::ui::window {
  public:
    w_sfmd_brow();

    rt::ui::datawindow_control dw_1{this, "dw_1"};
    rt::ui::group_box gb_1{this, "gb_1"};
    rt::ui::command_button cb_yes{this, "cb_yes"};
    rt::ui::command_button cb_cancel{this, "cb_cancel"};
    rt::ui::command_button cb_add{this, "cb_add"};
    rt::ui::command_button cb_insert{this, "cb_insert"};
    rt::ui::command_button cb_delete{this, "cb_delete"};

    bool lb_exit = false;         // closing without the question
    base::document_start start_;  // the document as it started, for the close question

  protected:
    void open() override;
    long closequery() override;

  private:
    void place_controls();
    void dw_1_rowfocuschanged();
    void cb_add_clicked(bool append);
    void cb_delete_clicked();
    void renumber();
    void cb_yes_clicked();
    bool places_written();
};
