// w_set_database: the database settings window, opened by a program whose
// connection failed. The user enters the connection mode and its settings;
// OK connects sqlca with them and, once connected, writes them to tavrel.ini
// (and the ODBC login to install.ini) and closes with "success". Cancel
// closes with nothing. Passwords are typed into masked fields and never shown.
#pragma once

#include "modules/base/signin/db_settings.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/drop_down_list_box.hpp"
#include "runtime/ui/single_line_edit.hpp"
#include "runtime/ui/static_text.hpp"
#include "runtime/ui/window.hpp"

class w_set_database : public rt::ui::window {
  public:
    w_set_database();

    rt::ui::static_text st_1{this, "st_1"};
    rt::ui::drop_down_list_box ddlb_dbms{this, "ddlb_dbms"};
    rt::ui::static_text st_2{this, "st_2"};
    rt::ui::single_line_edit sle_dsn{this, "sle_dsn"};
    rt::ui::static_text st_3{this, "st_3"};
    rt::ui::single_line_edit sle_servername{this, "sle_servername"};
    rt::ui::static_text st_4{this, "st_4"};
    rt::ui::single_line_edit sle_database{this, "sle_database"};
    rt::ui::static_text st_5{this, "st_5"};
    rt::ui::single_line_edit sle_logid{this, "sle_logid"};
    rt::ui::static_text st_6{this, "st_6"};
    rt::ui::single_line_edit sle_logpass{this, "sle_logpass"};
    rt::ui::static_text st_7{this, "st_7"};
    rt::ui::single_line_edit sle_odbc_uid{this, "sle_odbc_uid"};
    rt::ui::static_text st_8{this, "st_8"};
    rt::ui::single_line_edit sle_odbc_pwd{this, "sle_odbc_pwd"};
    rt::ui::command_button cb_ok{this, "cb_ok"};
    rt::ui::command_button cb_cancel{this, "cb_cancel"};

  protected:
    void open() override;

  private:
    void cb_ok_clicked();
    // The fields that the chosen mode uses are enabled, the others not.
    void wf_mode();
    base::db_settings wf_settings() const;
};
