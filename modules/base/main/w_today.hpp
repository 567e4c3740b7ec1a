// w_today: the back office's window of the day's reminders. Nothing here opens
// it by itself; a reminder that hands over to a page closes it when it is
// open (gf_close_today), so that the page is not hidden behind it.
#pragma once

#include "runtime/ui/static_text.hpp"
#include "runtime/ui/window.hpp"

class w_today : public rt::ui::window {
  public:
    w_today();

    rt::ui::static_text st_1{this, "st_1"};
};

// Closes w_today when it is open.
void gf_close_today();
