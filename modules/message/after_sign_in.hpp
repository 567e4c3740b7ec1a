// What the back office's main window does for the messages once the user has
// signed in: the unread-message pop-up when messages addressed to the user
// wait for an acknowledgement or an answer, then the overdue-reply list when
// the user sent, or must answer, a message whose reply deadline has passed.
// The overdue list itself shows every user's overdue messages.
#pragma once

class w_tavro_main;

namespace message_lib {

void after_sign_in(w_tavro_main& main);

}  // namespace message_lib
