// w_tssp_add: the entry window of one special-goods request, a modal window
// over the form dw_1 (dw_tssp_add). The opener sets gs_parm to the mode and
// passes its list as the object parameter:
//   "add"    a new request of this store and till, dated today; after each
//            save the window offers the next one, the signed-in user proposed
//            as person in charge, and leaves the caller's list alone
//   "pos"    the same from the till's query window (no list): the store
//            locked; the window closes after the save
//   "copy"   a new request with every value of the list's current one
//   "modify" the list's current request as stored now; gone: a message, closed
//   "see"    the list's current request, read-only, the date button hidden
// OK checks the request and writes it in one unit of work (w_tssp_add_save.cpp); a
// new request takes its key at each save, so a refused insert or another
// user's request under the same key never keeps it from being saved. 取消
// drops the request; Esc and the close box ask first when a field changed.
#pragma once

#include <memory>
#include <string>

#include "modules/base/entry/close_question.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/group_box.hpp"
#include "runtime/ui/month_calendar.hpp"
#include "runtime/ui/picture_button.hpp"
#include "runtime/ui/window.hpp"

class w_tssp_add : public rt::ui::window {
  public:
    w_tssp_add();

    // Created in this order, which is also the order of the control list.
    rt::ui::month_calendar ole_1{this, "ole_1"};
    rt::ui::picture_button pb_1{this, "pb_1"};
    rt::ui::command_button cb_cancel{this, "cb_cancel"};
    rt::ui::command_button cb_ok{this, "cb_ok"};
    rt::ui::command_button cb_help{this, "cb_help"};
    rt::ui::datawindow_control dw_1{this, "dw_1"};
    rt::ui::group_box gb_1{this, "gb_1"};

    std::string iw_stat;                          // the open mode, for the window's life
    std::string iw_mxbh;                          // the list's current request ("modify", "copy", "see")
    rt::ui::datawindow_control* iw_dw = nullptr;  // the caller's list, not owned
    bool lb_exit = false;                         // closing asks nothing (取消 clicked, the save done)

  protected:
    void open() override;
    long closequery() override;

  private:
    void place_controls();
    void wf_new_record();
    void wf_copy();
    std::string list_key() const;

    // The save and the form's events (w_tssp_add_save.cpp).
    void cb_ok_clicked();
    bool wf_checked();
    bool wf_written();
    void dw_1_itemfocuschanged(const std::string& column);
    long dw_1_itemchanged(const std::string& column, const std::string& data);

    std::weak_ptr<const rt::ui::object*> iw_dw_life_;
    base::document_start start_;  // the request as it started
};

namespace giftdesk {

// Registers w_tssp_add and the special-goods objects (again: no change).
void register_tssp_add();

}  // namespace giftdesk
