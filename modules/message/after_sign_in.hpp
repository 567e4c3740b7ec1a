// What a program's main window (the back office's, the till's) does for the
// messages once the user has signed in: the unread-message pop-up when messages addressed to the user
// wait for an acknowledgement or an answer, then the overdue-reply list when
// the user sent, or must answer, a message whose reply deadline has passed.
// The overdue list itself shows every user's overdue messages.
#pragma once

namespace rt::ui {
class window;
}

namespace message_lib {

void after_sign_in(rt::ui::window& main);

}  // namespace message_lib
