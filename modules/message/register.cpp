/*
 * Makes the message module's windows and its page known to the runtime by name, and hooks the
 * module's check into what runs after sign-in.
 */
#include "modules/message/register.hpp"

#include "modules/base/main/after_sign_in.hpp"
#include "modules/message/after_sign_in.hpp"
#include "modules/message/dw/objects.hpp"
#include "modules/message/uo_message.hpp"
#include "modules/message/w_message.hpp"
#include "modules/message/w_message_bill.hpp"
#include "modules/message/w_message_display.hpp"
#include "modules/message/w_message_popup.hpp"
#include "modules/message/w_message_send.hpp"
#include "runtime/ui/registry.hpp"

namespace message_lib {

void register_classes() {
    register_objects();
    // The string must equal the name passed to open_with_parm elsewhere in the module; the
    // compiler does not notice when the two differ.
    rt::ui::register_window<w_message_send>("w_message_send");
    rt::ui::register_window<w_message>("w_message");
    rt::ui::register_window<w_message_display>("w_message_display");
    rt::ui::register_window<w_message_bill>("w_message_bill");
    rt::ui::register_window<w_message_popup>("w_message_popup");
    register_message_page();
    base::register_after_sign_in("message", after_sign_in);
}

}  // namespace message_lib
