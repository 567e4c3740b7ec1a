// w_system_error: the window a program opens on a runtime error (its
// systemerror event). It shows what the error object holds; OK closes it. The
// program decides what follows (the back office ends, since the script that
// failed left its work unfinished).
#pragma once

#include <string>

#include "runtime/ui/command_button.hpp"
#include "runtime/ui/multi_line_edit.hpp"
#include "runtime/ui/static_text.hpp"
#include "runtime/ui/window.hpp"

// The runtime's error object: what the last runtime error was.
struct error_object {
    long number = 0;
    std::string text;
    std::string object;  // where it happened, when known
    std::string objectevent;
};
inline error_object error_info;

class w_system_error : public rt::ui::window {
  public:
    w_system_error();

    rt::ui::static_text st_1{this, "st_1"};
    rt::ui::multi_line_edit mle_1{this, "mle_1"};
    rt::ui::command_button cb_ok{this, "cb_ok"};

  protected:
    void open() override;
};
