// w_note_add: the entry window of one note of a kind (pickup or arrival),
// a modal window over the note's form dw_1. The opener sets gs_parm to the
// mode and opens it with its list as the object parameter:
//   "add"    a new note of this store, today, now, by the user; after each
//            save the window starts the next one
//   "pos"    as "add" without the time, number and store fixed
//   "modify" the list's current note; gone meanwhile: a message, closed
//   "copy"   a new note made from the list's current note, without its number
//            and not marked done
//   "see"    the list's current note, read-only
// Any other mode shows an empty form. After a save the window re-reads the
// opener's list; the list stays the opener's.
#pragma once

#include <memory>
#include <string>

#include "modules/base/entry/close_question.hpp"
#include "modules/remove/notes/note_kind.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/group_box.hpp"
#include "runtime/ui/month_calendar.hpp"
#include "runtime/ui/picture_button.hpp"
#include "runtime/ui/window.hpp"

class w_note_add : public rt::ui::window {
  public:
    w_note_add(std::string class_name, const remove_lib::note_kind& kind);

    // Created in this order, which is also the order of the control list.
    rt::ui::picture_button pb_2{this, "pb_2"};
    rt::ui::month_calendar ole_1{this, "ole_1"};
    rt::ui::command_button cb_1{this, "cb_1"};
    rt::ui::datawindow_control dw_1{this, "dw_1"};
    rt::ui::command_button cb_cancel{this, "cb_cancel"};
    rt::ui::command_button cb_yes{this, "cb_yes"};
    rt::ui::group_box gb_1{this, "gb_1"};

    const remove_lib::note_kind& kind;
    std::string iw_stat;                          // the open mode, for the window's life
    std::string iw_dh;                            // the note opened ("modify", "copy", "see")
    bool lb_exit = false;                         // closing without the question
    base::document_start start_;                  // the document as it started, for the close question
    rt::ui::datawindow_control* iw_dw = nullptr;  // the opener's list, not owned

    // The slip of the form's note on the receipt printer (note_slip).
    void wf_print();

  protected:
    void open() override;
    long closequery() override;

  private:
    void place_controls();
    void start_new_note(bool stamp_time);
    std::string list_number() const;
    void copy_note();

    // The save (w_note_add_save.cpp).
    void cb_yes_clicked();
    bool note_checked(const std::string& number);
    bool written();
    void after_commit(const std::string& number);

    // The form's fields.
    void dw_1_itemfocuschanged(const std::string& column);
    long dw_1_itemchanged(long row, const std::string& column, const std::string& data);
    void dw_1_editchanged(const std::string& column, const std::string& data);

    std::weak_ptr<const rt::ui::object*> iw_dw_life_;
};
