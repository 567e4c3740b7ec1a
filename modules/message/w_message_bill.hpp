// w_message_bill: the overdue-reply list ("沟通信息报警"), a modal window of
// every user's messages whose sender asked for a reply by a day before today
// that has not come: recipient copies not acknowledged (tag "N"), a reply
// asked (sfhf 1), the deadline hfqx before today (read as the day it names,
// also in a form typed before the field took days in; a null deadline never
// is), not answered (hfzt 0). With nothing overdue it closes
// itself at once. From the list the user views a message and exports the
// list; it only reads.
#pragma once

#include <string_view>

#include "modules/base/controls/uo_dwsort.hpp"
#include "modules/base/pages/transfer_lists.hpp"
#include "runtime/core/value.hpp"
#include "runtime/dw/datastore.hpp"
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

// The copies tagged "N" that ask for a reply and are still unanswered.
base::bound_conditions unanswered_condition();
// A deadline (hfqx) that lies before today.
bool is_overdue(std::string_view hfqx, const rt::date& today);
// A list over sys_message narrowed to the overdue messages of today's date:
// the unanswered ones as its condition, those past their deadline as its
// filter.
void add_overdue_condition(rt::dw::datastore& dw);

}  // namespace message_lib
