// w_message: the mailbox ("我的沟通信息"), a modal window of the signed-in
// user's own messages in two folders, told apart by their pictures in plb_1:
// the inbox (inbox.gif: the copies addressed to the user, acknowledged or
// not) and the outbox (outbox.gif: the sender copies of what the user sent).
// The list dw_1 shows the chosen folder; from it the user views the current
// message (w_message_display), forwards it or writes a new one
// (w_message_send) and exports the list. The mailbox only reads: a folder is
// read when it is chosen, and viewing marks nothing read.
#pragma once

#include "modules/base/controls/uo_dwsort.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/picture_list_box.hpp"
#include "runtime/ui/window.hpp"

class w_message : public rt::ui::window {
  public:
    w_message();

    rt::ui::command_button cb_see{this, "cb_see"};
    rt::ui::command_button cb_return{this, "cb_return"};
    rt::ui::command_button cb_excel{this, "cb_excel"};
    rt::ui::command_button cb_send{this, "cb_send"};
    rt::ui::picture_list_box plb_1{this, "plb_1"};
    uo_dwsort dw_1{this, "dw_1"};

  protected:
    void open() override;

  private:
    // Reads folder 1 (inbox) or 2 (outbox) into the list.
    void wf_load(int folder);
    void dw_1_rowfocuschanged();
    void wf_compose(const char* mode);
};
