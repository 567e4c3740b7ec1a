// w_sale_main: the main window of the point-of-sale program, opened by its
// start-up once the till is ready. It shows this till's POS number, the store
// and the signed-in user, and offers the till's entries of the module
// libraries, each opened by class name when its library is linked: the query
// windows of the pickup and arrival notes, a new note of each kind in "pos"
// mode, the gift stock lookup in "pos" mode, the special-goods query, a new
// gift transfer out and the upload of one sales day (both "pos"), and the
// query of the gifts given to members. Closing it ends the program.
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
    rt::ui::command_button cb_thgl_query{this, "cb_thgl_query"};
    rt::ui::command_button cb_thgl_add{this, "cb_thgl_add"};
    rt::ui::command_button cb_dhgl_query{this, "cb_dhgl_query"};
    rt::ui::command_button cb_dhgl_add{this, "cb_dhgl_add"};
    rt::ui::command_button cb_exit{this, "cb_exit"};
    rt::ui::command_button cb_gift{this, "cb_gift"};
    rt::ui::command_button cb_tssp{this, "cb_tssp"};
    rt::ui::command_button cb_zpdc{this, "cb_zpdc"};
    rt::ui::command_button cb_upload{this, "cb_upload"};
    rt::ui::command_button cb_zpdrdc{this, "cb_zpdrdc"};
    rt::ui::command_button cb_zpzs_query{this, "cb_zpzs_query"};

  protected:
    void open() override;
};
