// w_note_query: the till's query window of the notes of a kind (w_thgl_query:
// pickup notes, "提货管理"), a modal window opened by class name without a
// parameter. The user picks a store and types or picks a place, a handler, a
// person and a date or a date range, presses "查询(&Q)" and gets the matching
// notes in a read-only list. From the list the user adds a note or changes
// the current one in the kind's entry window (by the rights "+" and "*" of
// the kind's module code; the window itself needs no view right, the till
// having signed the user in), and marks a note done by a click on its flag.
// Between queries the list's SELECT is the object's own, so a save in the
// entry window shows every note.
#pragma once

#include <string>

#include "modules/base/pages/transfer_lists.hpp"
#include "modules/base/pages/w_query_panel.hpp"
#include "modules/remove/notes/note_kind.hpp"
#include "runtime/ui/group_box.hpp"

class w_note_query : public w_query_panel {
  public:
    w_note_query(std::string class_name, const remove_lib::note_kind& kind);

    rt::ui::static_text st_5{this, "st_5"};
    rt::ui::drop_down_list_box ddlb_1{this, "ddlb_1"};
    rt::ui::static_text st_1{this, "st_1"};
    rt::ui::single_line_edit sle_1{this, "sle_1"};
    rt::ui::picture_button pb_1{this, "pb_1"};
    rt::ui::static_text st_2{this, "st_2"};
    rt::ui::single_line_edit sle_2{this, "sle_2"};
    rt::ui::picture_button pb_2{this, "pb_2"};
    rt::ui::static_text st_6{this, "st_6"};
    rt::ui::drop_down_list_box ddlb_2{this, "ddlb_2"};
    rt::ui::static_text st_3{this, "st_3"};
    rt::ui::drop_down_list_box ddlb_3{this, "ddlb_3"};
    rt::ui::static_text st_4{this, "st_4"};
    rt::ui::drop_down_list_box ddlb_4{this, "ddlb_4"};
    rt::ui::command_button cb_query{this, "cb_query"};
    rt::ui::command_button cb_exit{this, "cb_exit"};
    rt::ui::command_button cb_add{this, "cb_add"};
    rt::ui::command_button cb_modify{this, "cb_modify"};
    rt::ui::datawindow_control dw_1{this, "dw_1"};
    rt::ui::group_box gb_2{this, "gb_2"};
    rt::ui::group_box gb_1{this, "gb_1"};
    rt::ui::month_calendar ole_1{this, "ole_1"};

    const remove_lib::note_kind& kind;

  protected:
    void open() override;
    void clicked() override;

  private:
    void place_controls();
    bool wf_right(const char* sign) const;
    void cb_query_clicked();
    long wf_retrieve();
    void dw_1_rowfocuschanged();
    void wf_open_entry(const char* mode);

    // The last query's conditions, to read the list again after a refused
    // marking.
    base::bound_conditions last_query_;
};
