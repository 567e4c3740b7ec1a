// w_message_popup: the unread-message pop-up ("新的沟通信息"), a modal window
// of the messages addressed to the signed-in user that are neither
// acknowledged nor answered (recipient copies, tag "N", hfzt 0), one at a
// time in the form dw_1 (dw_message_display). The user steps through them and
// acknowledges one with "我知道了", or, when the sender asked for a reply,
// answers it with "回复(&R)" through w_message_send. An acknowledgement marks
// the recipient copy "ON" and both copies answered (two units of work: the
// recipient copy's stands when the sender copy's fails). The list is read
// again after each; the window closes itself when nothing is left, and at once
// when there was nothing to show.
#pragma once

#include <string>

#include "modules/base/pages/transfer_lists.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/group_box.hpp"
#include "runtime/ui/window.hpp"

class w_message_popup : public rt::ui::window {
  public:
    w_message_popup();

    rt::ui::command_button cb_renew{this, "cb_renew"};
    rt::ui::command_button cb_next{this, "cb_next"};
    rt::ui::command_button cb_prior{this, "cb_prior"};
    rt::ui::command_button cb_cancel{this, "cb_cancel"};
    rt::ui::datawindow_control dw_1{this, "dw_1"};
    rt::ui::group_box gb_1{this, "gb_1"};
    rt::ui::command_button cb_read{this, "cb_read"};

  protected:
    void open() override;

  private:
    void dw_1_rowfocuschanged();
    void wf_step(long by);
    void cb_renew_clicked();
    void cb_read_clicked();
    // Reads the list again: false (and the window closed) when it is empty.
    bool wf_reread();
};

namespace message_lib {

// The pop-up's messages: those addressed to `user` (as stored, in capitals)
// that are neither acknowledged nor answered.
base::bound_conditions unread_condition(const std::string& user);

}  // namespace message_lib
