// The classes of the message module that the programs open by name.
#pragma once

namespace message_lib {

// Registers the message windows, the page uo_message, their data-window
// objects and the unread-message check after sign-in; calling it again
// changes nothing.
void register_classes();

}  // namespace message_lib
