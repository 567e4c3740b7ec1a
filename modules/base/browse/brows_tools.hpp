// What the toolbar tools of a browse page (sort, columns, font, zoom, row
// height, chart) share: the list they work on and the names the user knows
// its columns by. The settings last for the page's life; nothing is written
// to the database.
#pragma once

#include <string>
#include <vector>

#include "runtime/ui/command_button.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/window.hpp"

namespace base {

// The list given to a tool window by its opener (the page's dw_1), or null.
rt::ui::datawindow_control* tool_list();
// A column as the user sees it: its header text, else its name.
std::string column_label(const rt::dw::datastore& dw, int column);
// The columns shown, left to right.
std::vector<int> shown_columns(const rt::dw::datastore& dw);
// OK and Cancel at the bottom right of a tool window, OK the default button.
void place_ok_cancel(rt::ui::window& w, rt::ui::control& ok, rt::ui::control& cancel);

// A tool window on the page's list: opened with the list, centred, OK
// applies the choice (wf_ok) and closes, Cancel closes and changes nothing.
class w_brows_tool : public rt::ui::window {
  public:
    w_brows_tool(std::string class_name, std::string title, int width, int height);

    rt::ui::command_button cb_ok{this, "cb_ok"};
    rt::ui::command_button cb_cancel{this, "cb_cancel"};

    rt::ui::datawindow_control* iw_dw = nullptr;  // the page's list, not owned

  protected:
    void open() override;
    // Fills the window from the list (iw_dw may be null).
    virtual void wf_open() = 0;
    // Applies the choice to the list.
    virtual void wf_ok() = 0;
};

}  // namespace base
