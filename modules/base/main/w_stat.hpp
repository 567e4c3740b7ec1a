// w_stat: the small status window that long exchange operations may show
// while they run, a line of text saying what is being done. Nothing here
// opens it by itself; an operation that refuses a file closes it if it is
// open, so that the refusal is not hidden behind it.
#pragma once

#include <string>

#include "runtime/ui/static_text.hpp"
#include "runtime/ui/window.hpp"

class w_stat : public rt::ui::window {
  public:
    w_stat();

    rt::ui::static_text st_1{this, "st_1"};

    // Shows a new line of status.
    void wf_text(const std::string& text);

  protected:
    void open() override;
};

// Closes w_stat when it is open.
void gf_close_stat();
