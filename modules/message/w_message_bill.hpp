// w_message_bill: the overdue-reply list ("沟通信息报警"), a modal window of
// every user's messages whose sender asked for a reply by a day before today
// that has not come: recipient copies not acknowledged (tag "N"), a reply
// asked (sfhf 1), the deadline hfqx before today as "yyyymmdd" text (a null
// deadline never is), not answered (hfzt 0). With nothing overdue it closes
// itself at once. From the list the user views a message and exports the
// list; it only reads.
#pragma once

#include "modules/base/controls/uo_dwsort.hpp"
#include "modules/base/pages/transfer_lists.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/group_box.hpp"
#include "runtime/ui/window.hpp"

class w_message_bill : public rt::ui::window {
  public:
    w_message_bill();

    rt::ui::command_button cb_see{this, "cb_see"};
    rt::ui::command_button cb_excel{this, "cb_excel"};
    rt::ui::command_button cb_cancel{this, "cb_cancel"};
    uo_dwsort dw_1{this, "dw_1"};
    rt::ui::group_box gb_1{this, "gb_1"};

  protected:
    void open() override;

  private:
};

namespace message_lib {

// The overdue messages of today's date: copies tagged "N" that ask for a
// reply, whose deadline (hfqx) lies before today, still unanswered.
base::bound_conditions overdue_condition();
// Adds the overdue condition of today's date to a list over sys_message.
void add_overdue_condition(rt::dw::datastore& dw);

}  // namespace message_lib
