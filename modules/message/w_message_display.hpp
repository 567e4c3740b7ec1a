// w_message_display: the message viewer ("沟通信息查看"), a modal window that
// shows one stored copy of a message, by the number its opener passes as the
// string parameter, in the read-only form dw_1 (dw_message_display). The
// title tells whether the signed-in user sent the message ("发件箱") or not
// ("收件箱"). Viewing writes nothing: a message stays unread. "关闭(&C)" and
// Esc close it.
#pragma once

#include <string>

#include "runtime/ui/command_button.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/group_box.hpp"
#include "runtime/ui/window.hpp"

class w_message_display : public rt::ui::window {
  public:
    w_message_display();

    rt::ui::command_button cb_cancel{this, "cb_cancel"};
    rt::ui::group_box gb_1{this, "gb_1"};
    rt::ui::datawindow_control dw_1{this, "dw_1"};

    std::string iw_bh;  // the copy shown

  protected:
    void open() override;
};

namespace message_lib {

// Opens the viewer on the list's current copy (its number without the blanks
// around it); nothing without a current row.
void view_current(const rt::dw::datawindow& list, rt::ui::window* owner);

}  // namespace message_lib
