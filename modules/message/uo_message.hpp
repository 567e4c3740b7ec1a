// uo_message: the message page (module code "U1"), opened by the main window
// into its page area with of_resize and of_initialize(list object, extra
// condition). It lists copies of messages of every user (each message is two
// rows, its sender and its recipient copy) in dw_1 (dw_message_brow); the
// query bar above the list finds them by recipient, subject, send dates,
// sender, responsible person, reply dates, reply asked and reply state, every
// typed value bound. The list is read only by a query. The user views a copy
// (double click) and deletes the selected copies (Delete, the right-click
// menu, the delete picture) with the delete right; nothing on the page adds,
// copies or changes a message.
#pragma once

#include <string>
#include <vector>

#include "modules/base/browse/uo_brows.hpp"
#include "modules/base/controls/uo_hline.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/drop_down_list_box.hpp"
#include "runtime/ui/line.hpp"
#include "runtime/ui/month_calendar.hpp"
#include "runtime/ui/picture_button.hpp"
#include "runtime/ui/single_line_edit.hpp"
#include "runtime/ui/static_text.hpp"

class uo_message : public uo_brows {
  public:
    uo_message();

    // The query bar. The date buttons lie over the right ends of their boxes,
    // so they come after them (later controls show in front).
    uo_hline uo_5{this, "uo_5"};
    rt::ui::line ln_1{this, "ln_1"};
    rt::ui::line ln_2{this, "ln_2"};
    rt::ui::static_text st_1{this, "st_1"};
    rt::ui::command_button cb_query{this, "cb_query"};
    rt::ui::single_line_edit sle_1{this, "sle_1"};
    rt::ui::static_text st_3{this, "st_3"};
    rt::ui::single_line_edit sle_3{this, "sle_3"};
    rt::ui::static_text st_4{this, "st_4"};
    rt::ui::single_line_edit sle_4{this, "sle_4"};
    rt::ui::static_text st_6{this, "st_6"};
    rt::ui::static_text st_5{this, "st_5"};
    rt::ui::single_line_edit sle_5{this, "sle_5"};
    rt::ui::single_line_edit sle_6{this, "sle_6"};
    rt::ui::static_text st_7{this, "st_7"};
    rt::ui::single_line_edit sle_7{this, "sle_7"};
    rt::ui::single_line_edit sle_2{this, "sle_2"};
    rt::ui::single_line_edit sle_8{this, "sle_8"};
    rt::ui::static_text st_8{this, "st_8"};
    rt::ui::static_text st_2{this, "st_2"};
    rt::ui::picture_button pb_2{this, "pb_2"};
    rt::ui::picture_button pb_1{this, "pb_1"};
    rt::ui::picture_button pb_3{this, "pb_3"};
    rt::ui::picture_button pb_4{this, "pb_4"};
    rt::ui::month_calendar ole_1{this, "ole_1"};
    rt::ui::static_text st_9{this, "st_9"};
    rt::ui::drop_down_list_box ddlb_1{this, "ddlb_1"};
    rt::ui::drop_down_list_box ddlb_2{this, "ddlb_2"};
    rt::ui::static_text st_10{this, "st_10"};

    // The list's SELECT as of_initialize found it, before the opener's condition.
    std::string iw_syntax;
    // Which date box the calendar fills: "1" to "4".
    std::string is_obj = "1";

    void of_initialize(const std::string& ls_dwname, const std::string& ls_where);
    void of_resize();

  private:
    void wf_place_bar();
    void cb_query_clicked();
    void dw_1_rowfocuschanged();
    long dw_1_rbuttondown();
    void ue_delete();
    void ue_see();
    void pb_clicked(const char* obj);
    void ole_1_dateclick();
    // Retrieves with the last query's condition and sets the SELECT back.
    void wf_retrieve();

    std::string is_where;              // the last query's condition
    std::vector<rt::value> il_params;  // and its bound values
};

namespace message_lib {

// Registers uo_message (again: no change).
void register_message_page();

}  // namespace message_lib
