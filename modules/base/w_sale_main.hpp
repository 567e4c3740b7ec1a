// w_sale_main: the main window of the point-of-sale program, opened by its
// start-up once the till is ready. It shows this till's POS number, the store
// and the signed-in user, and offers the point-of-sale entries of the module
// libraries loaded (the gift stock lookup in mode "pos"). Closing it ends the
// program.
#pragma once

#include "runtime/ui/command_button.hpp"
#include "runtime/ui/static_text.hpp"
#include "runtime/ui/window.hpp"

class w_sale_main : public rt::ui::window {
  public:
    w_sale_main();

    rt::ui::static_text st_title{this, "st_title"};
    rt::ui::static_text st_pos{this, "st_pos"};
    rt::ui::static_text st_company{this, "st_company"};
    rt::ui::static_text st_user{this, "st_user"};
    rt::ui::command_button cb_exit{this, "cb_exit"};
    rt::ui::command_button cb_gift{this, "cb_gift"};

  protected:
    void open() override;
};
