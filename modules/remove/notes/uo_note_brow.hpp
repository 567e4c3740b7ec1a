// uo_note_brow: the page of the notes of a kind (uo_thgl_brow: pickup notes,
// module code "G6"). The list of notes (dw_1, the object the opener names)
// under a query bar: store, place, the one who did the marking, and a date
// range with a calendar behind each date's button.
//
// The main window opens it by class name into its page area, then calls
// of_resize and of_initialize(list object, extra condition). The list stays
// empty until the query button reads it. From the page the user adds, copies,
// modifies and views notes in the kind's entry window (a note already marked
// opens for viewing only), deletes the selected notes (Delete, the picture,
// the menu), and marks a note done by a click on its flag, which asks the
// staff chooser who did it. Whatever raises them, ue_add, ue_copy, ue_modify
// and ue_delete act only for a user holding the right (the super user, or the
// module code with "+", "*" or "-" in gs_module); the marking needs none.
#pragma once

#include <string>

#include "modules/base/browse/uo_brows.hpp"
#include "modules/base/controls/uo_hline.hpp"
#include "modules/remove/notes/note_kind.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/drop_down_list_box.hpp"
#include "runtime/ui/line.hpp"
#include "runtime/ui/month_calendar.hpp"
#include "runtime/ui/picture_button.hpp"
#include "runtime/ui/single_line_edit.hpp"
#include "runtime/ui/static_text.hpp"

class uo_note_brow : public uo_brows {
  public:
    uo_note_brow(std::string class_name, const remove_lib::note_kind& kind);

    // Created in this order, after the ancestor's controls.
    uo_hline uo_5{this, "uo_5"};
    rt::ui::static_text st_1{this, "st_1"};
    rt::ui::static_text st_2{this, "st_2"};
    rt::ui::static_text st_4{this, "st_4"};
    rt::ui::drop_down_list_box ddlb_1{this, "ddlb_1"};
    rt::ui::picture_button pb_2{this, "pb_2"};
    rt::ui::picture_button pb_1{this, "pb_1"};
    rt::ui::command_button cb_query{this, "cb_query"};
    rt::ui::month_calendar ole_1{this, "ole_1"};
    rt::ui::line ln_1{this, "ln_1"};
    rt::ui::line ln_2{this, "ln_2"};
    rt::ui::single_line_edit sle_2{this, "sle_2"};
    rt::ui::single_line_edit sle_1{this, "sle_1"};
    rt::ui::static_text st_3{this, "st_3"};
    rt::ui::drop_down_list_box ddlb_2{this, "ddlb_2"};
    rt::ui::static_text st_5{this, "st_5"};
    rt::ui::drop_down_list_box ddlb_3{this, "ddlb_3"};

    const remove_lib::note_kind& kind;
    // The list's SELECT as its object defines it, taken at start-up (for a
    // user who may view the page) before the opener's condition is added;
    // every query starts from it.
    std::string iw_syntax1;
    // The date edit the calendar fills: "1" the start date, else the end date.
    std::string is_obj = "1";

    void of_initialize(const std::string& ls_dwname, const std::string& ls_where);
    void of_resize();

  private:
    void create_controls();
    void connect_events();
    void fill_filters();
    void open_entry(const char* mode, bool needs_row);
    void ue_modify();

    // The list's events.
    void dw_1_rowfocuschanged();
    void dw_1_doubleclicked(long row);
    long dw_1_rbuttondown();
    void wf_reread_list();

    // The delete.
    void ue_delete();

    // The query bar.
    void cb_query_clicked();
};
