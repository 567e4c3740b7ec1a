/*
 * Lets the user edit the connection settings and saves them only when they lead to a site's
 * database. Opening the window fills the fields from the settings files, and the chosen mode
 * decides which of them are enabled. OK gathers the fields, applies them to the shared sqlca,
 * connects and only then writes the files. After a failed connect the window stays open and the
 * files are as they were; base::connect_sqlca goes on only with the result "success".
 */
#include "modules/base/signin/w_set_database.hpp"

#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/message_box.hpp"
#include "services/base64.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

namespace {

// The label starts 12 units below its row to line up with the taller field that field() puts at
// the same y: row 40 gives a label at 52 beside a field from 40 to 124.
void label(ui::static_text& st, const char* text, int y) {
    st.place(60, y + 12, 380, 64);
    st.set_text(text);
    st.set_align(ui::alignment::right);
}

void field(ui::control& c, int y, int tab) {
    c.place(460, y, 1000, 84);
    c.set_tab_order(tab);
}

}  // namespace

w_set_database::w_set_database() : window("w_set_database", ui::window_type::response) {
    set_title("数据库设置");
    place(0, 0, 1600, 1260);
    label(st_1, "连接方式：", 40);
    field(ddlb_dbms, 40, 10);
    // Typing is allowed because a text other than the two items names a native interface, which
    // the list does not offer.
    ddlb_dbms.set_allow_edit(true);
    ddlb_dbms.add_item("单机");
    ddlb_dbms.add_item("网络");
    label(st_2, "数据源：", 160);
    field(sle_dsn, 160, 20);
    label(st_3, "服务器：", 280);
    field(sle_servername, 280, 30);
    label(st_4, "数据库：", 400);
    field(sle_database, 400, 40);
    label(st_5, "登录名：", 520);
    field(sle_logid, 520, 50);
    label(st_6, "密码：", 640);
    field(sle_logpass, 640, 60);
    sle_logpass.password = true;
    label(st_7, "ODBC用户：", 760);
    field(sle_odbc_uid, 760, 70);
    label(st_8, "ODBC密码：", 880);
    field(sle_odbc_pwd, 880, 80);
    sle_odbc_pwd.password = true;
    cb_ok.place(700, 1030, 360, 100);
    cb_ok.set_text("确定(&O)");
    cb_ok.set_default(true);
    cb_ok.set_tab_order(90);
    cb_cancel.place(1100, 1030, 360, 100);
    cb_cancel.set_text("取消(&C)");
    cb_cancel.set_cancel(true);
    cb_cancel.set_tab_order(100);

    // The mode can change by a pick from the list or by typing, so both events update the fields.
    ddlb_dbms.selectionchanged = [this](int) { wf_mode(); };
    ddlb_dbms.modified = [this] { wf_mode(); };
    cb_ok.clicked = [this] { cb_ok_clicked(); };
    cb_cancel.clicked = [this] { ui::close(*this); };
}

void w_set_database::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
    const base::db_settings s = base::read_db_settings(gs_path);
    ddlb_dbms.set_text(s.dbms);
    sle_dsn.set_text(s.dsn);
    sle_servername.set_text(s.servername);
    sle_database.set_text(s.database);
    sle_logid.set_text(s.logid);
    // logpass is held in Base64, so it is decoded for the field and encoded again in wf_settings;
    // the ODBC login arrives decoded already. A temporary uo_function does the work when the
    // global one is not set.
    sle_logpass.set_text(uo_fun ? uo_fun->f_decode(s.logpass) : uo_function().f_decode(s.logpass));
    sle_odbc_uid.set_text(s.odbc_uid);
    sle_odbc_pwd.set_text(s.odbc_pwd);
    // Called here so that the enabled fields fit the loaded mode before the user touches the list.
    wf_mode();
    ddlb_dbms.set_focus();
}

void w_set_database::wf_mode() {
    const std::string mode = rt::trim(ddlb_dbms.text());
    // Both modes use the data source and ODBC login, and "网络" the server as well. Any other text
    // enables server, database, login name and password instead. The text is trimmed as in
    // wf_settings, so blanks around a mode do not make it a native interface.
    const bool odbc = mode == "单机" || mode == "网络";
    sle_dsn.set_enabled(odbc);
    sle_odbc_uid.set_enabled(odbc);
    sle_odbc_pwd.set_enabled(odbc);
    sle_servername.set_enabled(mode != "单机");
    sle_database.set_enabled(!odbc);
    sle_logid.set_enabled(!odbc);
    sle_logpass.set_enabled(!odbc);
}

// Disabled fields are gathered too, so a change of mode does not lose the values of the other one.
// The passwords and the ODBC user are not trimmed, as blanks may belong to them.
base::db_settings w_set_database::wf_settings() const {
    base::db_settings s;
    s.dbms = rt::trim(ddlb_dbms.text());
    s.dsn = rt::trim(sle_dsn.text());
    s.servername = rt::trim(sle_servername.text());
    s.database = rt::trim(sle_database.text());
    s.logid = rt::trim(sle_logid.text());
    s.logpass = services::base64_encode(sle_logpass.text());
    s.odbc_uid = sle_odbc_uid.text();
    s.odbc_pwd = sle_odbc_pwd.text();
    return s;
}

void w_set_database::cb_ok_clicked() {
    const std::string title = box_title();
    base::db_settings s = wf_settings();
    if (s.dbms.empty()) {
        ui::message_box(title, "连接方式不能为空，请重新输入!!!", ui::icon::exclamation);
        ddlb_dbms.set_focus();
        return;
    }
    // New settings take effect only with a new connection, so an existing one is closed first. It
    // is not restored if the connect below fails.
    if (sqlca.connected()) sqlca.disconnect();
    // Two copies on purpose: the connection gets the server name in upper case, as
    // read_db_settings would give it, while the file keeps it as typed. "dbhost" connects as
    // "DBHOST" and is saved as "dbhost".
    base::db_settings applied = s;
    applied.servername = rt::upper(s.servername);
    base::apply_db_settings(applied, sqlca);
    if (base::connect_site_database(sqlca) != rt::db::sql_ok) {
        ui::message_box(title, "不能连接到指定的数据库!!!", ui::icon::exclamation);
        ddlb_dbms.set_focus();
        return;
    }
    // A failed write only warns: sqlca is connected by now, so the window still closes with
    // "success" and the program can go on.
    if (!base::write_db_settings(gs_path, s))
        ui::message_box(title, "写文件错误，请查看'" + gs_path + "'文件夹是否有读写权限!!!",
                        ui::icon::exclamation);
    ui::close_with_return(*this, "success");
}
