// w_ftp_setup ("FTP设置"): the four FTP servers of the site, rows "FTP1" to
// "FTP4" of sys_option (xm01 host, xm02 user, xm03 protected password, xm04
// port as typed, xm05 folder). Every user may read, edit and test them; only
// the super user sees the save button.
//
// Passwords: the stored password is put into the masked fields of the super
// user alone, as stored (blanks kept); other users see empty password fields.
// A test sends what is typed; with an empty password field it sends the
// stored password only while host, port and user are still the stored ones,
// so a stored password never goes to a host that someone typed. A window
// whose rows could not be read says so and offers no save, so that its empty
// fields never replace the stored servers. No message or log line carries a
// field's value.
#pragma once

#include <array>
#include <string>

#include "runtime/ui/command_button.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/group_box.hpp"
#include "runtime/ui/single_line_edit.hpp"
#include "runtime/ui/static_text.hpp"
#include "runtime/ui/window.hpp"

class w_ftp_setup : public rt::ui::window {
  public:
    w_ftp_setup();

    rt::ui::group_box gb_1{this, "gb_1"}, gb_2{this, "gb_2"}, gb_3{this, "gb_3"}, gb_4{this, "gb_4"};
    // Server 1: host, user, password, port, folder; then servers 2, 3 and 4.
    rt::ui::static_text st_1{this, "st_1"}, st_2{this, "st_2"}, st_3{this, "st_3"}, st_4{this, "st_4"},
        st_5{this, "st_5"};
    rt::ui::single_line_edit sle_1{this, "sle_1"}, sle_2{this, "sle_2"}, sle_3{this, "sle_3"},
        sle_4{this, "sle_4"}, sle_5{this, "sle_5"};
    rt::ui::static_text st_10{this, "st_10"}, st_9{this, "st_9"}, st_8{this, "st_8"}, st_7{this, "st_7"},
        st_6{this, "st_6"};
    rt::ui::single_line_edit sle_6{this, "sle_6"}, sle_7{this, "sle_7"}, sle_8{this, "sle_8"},
        sle_9{this, "sle_9"}, sle_10{this, "sle_10"};
    rt::ui::static_text st_20{this, "st_20"}, st_19{this, "st_19"}, st_18{this, "st_18"},
        st_17{this, "st_17"}, st_16{this, "st_16"};
    rt::ui::single_line_edit sle_11{this, "sle_11"}, sle_12{this, "sle_12"}, sle_13{this, "sle_13"},
        sle_14{this, "sle_14"}, sle_15{this, "sle_15"};
    rt::ui::static_text st_11{this, "st_11"}, st_12{this, "st_12"}, st_13{this, "st_13"},
        st_14{this, "st_14"}, st_15{this, "st_15"};
    rt::ui::single_line_edit sle_16{this, "sle_16"}, sle_17{this, "sle_17"}, sle_18{this, "sle_18"},
        sle_19{this, "sle_19"}, sle_20{this, "sle_20"};
    rt::ui::command_button cb_1{this, "cb_1"}, cb_2{this, "cb_2"}, cb_3{this, "cb_3"}, cb_4{this, "cb_4"};
    rt::ui::command_button cb_help{this, "cb_help"}, cb_save{this, "cb_save"}, cb_cancel{this, "cb_cancel"};
    rt::ui::datawindow_control dw_1{this, "dw_1"};

  protected:
    void open() override;

  private:
    // The five fields of one server: host, user, password, port, folder.
    struct server_fields {
        rt::ui::single_line_edit* field[5];
    };
    // What was loaded for one server, to tell a typed server from the stored one.
    struct stored_server {
        bool found = false;
        std::string host, user, port, password;
    };

    void cb_test_clicked(int server);
    void cb_save_clicked();

    std::array<server_fields, 4> servers_;
    std::array<stored_server, 4> stored_;
};
