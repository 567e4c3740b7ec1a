// w_message_send: the compose window ("沟通信息"), a modal dialog that holds
// one row of sys_message in the form dw_1 (dw_message_send). The opener sets
// gs_parm to the mode and passes its list as the object parameter:
//   "send"    a new message (the mailbox's "撰写信息(&N)")
//   "return"  a forward of the list's current message (the mailbox's
//             "转发信息(&T)"): subject and content behind "Fw:"
//   "renew"   a reply to the list's current message (the pop-up's
//             "回复(&R)"): back to its sender, "Re:", no reply asked, the
//             recipient, subject and reply flag locked
//   "modify"  the list's current copy itself, edited in place
// "发送(&S)" runs ue_save: the checks, the two copies of a new message (or, in
// "modify", both stored copies rewritten) in one unit of work, then for a
// reply the reply marks on both copies of the answered message; the window
// closes when the message is stored. "取消(&C)" and Esc close without a save.
#pragma once

#include <string>

#include "runtime/ui/command_button.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/group_box.hpp"
#include "runtime/ui/month_calendar.hpp"
#include "runtime/ui/picture_button.hpp"
#include "runtime/ui/window.hpp"

class w_message_send : public rt::ui::window {
  public:
    w_message_send();

    rt::ui::group_box gb_1{this, "gb_1"};
    rt::ui::datawindow_control dw_1{this, "dw_1"};
    rt::ui::command_button cb_send{this, "cb_send"};
    rt::ui::command_button cb_cancel{this, "cb_cancel"};
    rt::ui::picture_button pb_2{this, "pb_2"};
    rt::ui::picture_button pb_1{this, "pb_1"};
    // Last, so that it shows above the form.
    rt::ui::month_calendar ole_1{this, "ole_1"};

    std::string iw_stat;                          // the open mode
    rt::ui::datawindow_control* iw_dw = nullptr;  // the opener's list, not owned
    std::string iw_bh;                            // the message opened on
    std::string iw_obh;                           // a reply: the answered message's sender copy
    std::string iw_col;                           // the column the calendar fills

  protected:
    void open() override;
    void clicked() override;

  private:
    bool wf_read_opened(rt::dw::datastore& ds);
    void wf_lock(const char* column);
    void dw_1_clicked(const std::string& column);
    void pb_clicked(const char* column);
    void ole_1_dateclick();

    // The save (ue_save) and its steps.
    void ue_save();
    bool wf_check(long row);
    bool wf_written(long row);
    void wf_reply_marks();
};
