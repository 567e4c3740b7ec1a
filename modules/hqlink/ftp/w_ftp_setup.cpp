/*
 * Lets the user view, test and save four FTP servers, kept as rows named FTP1 to FTP4 in the
 * option grid dw_1. The constructor lays out four equal blocks, and open fills them from the rows
 * and remembers the stored values in stored_, which the connection test falls back on for an empty
 * password. Saving reads the rows again, puts the fields into them and sends all four servers as
 * one unit of work. An index s for the server and f for the field tie the arrays together
 * throughout.
 */
#include "modules/hqlink/ftp/w_ftp_setup.hpp"

#include "modules/base/functions/gf_log.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "runtime/core/convert.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/message_box.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

namespace {

const char* const row_names[4] = {"FTP1", "FTP2", "FTP3", "FTP4"};
// Field order is shared by columns, captions, labels and servers_[s].field: host, user, password,
// port, directory. Code below uses the positions directly (2 is the password, 3 the port), so a
// reordering must be made in all of them.
const char* const columns[5] = {"xm01", "xm02", "xm03", "xm04", "xm05"};
const char* const captions[5] = {"服 务 器：", "用 户 名：", "密    码：", "端    口：", "目    录："};

// Gives 0 when the grid is empty, which spares find a range from 1 to 0; callers take a result
// below 1 as "no such row".
long find_server(const rt::dw::datastore& dw, const std::string& name) {
    if (dw.row_count() < 1) return 0;
    return dw.find([&](const rt::dw::row_view& r) { return r.get("name").string_or("") == name; }, 1,
                   dw.row_count());
}

// "ftp://" in any case at the start of a host is dropped.
std::string without_scheme(const std::string& host) {
    if (host.size() >= 6 && rt::lower(host.substr(0, 6)) == "ftp://") return host.substr(6);
    return host;
}

}  // namespace

w_ftp_setup::w_ftp_setup() : window("w_ftp_setup", ui::window_type::response) {
    set_title("FTP设置");
    set_icon("ftp.ico");
    place(0, 0, 2400, 1500);
    servers_ = {{{{&sle_1, &sle_2, &sle_3, &sle_4, &sle_5}},
                 {{&sle_6, &sle_7, &sle_8, &sle_9, &sle_10}},
                 {{&sle_11, &sle_12, &sle_13, &sle_14, &sle_15}},
                 {{&sle_16, &sle_17, &sle_18, &sle_19, &sle_20}}}};
    // The numbering runs backwards in the second and third rows. What counts is that each row is
    // in field order, since captions are given by position.
    ui::static_text* labels[4][5] = {{&st_1, &st_2, &st_3, &st_4, &st_5},
                                     {&st_10, &st_9, &st_8, &st_7, &st_6},
                                     {&st_20, &st_19, &st_18, &st_17, &st_16},
                                     {&st_11, &st_12, &st_13, &st_14, &st_15}};
    ui::group_box* groups[4] = {&gb_1, &gb_2, &gb_3, &gb_4};
    ui::command_button* tests[4] = {&cb_1, &cb_2, &cb_3, &cb_4};
    for (int s = 0; s < 4; ++s) {
        // Two blocks to a row: s = 3 gives left 40 + 1170 = 1210 and top 40 + 640 = 680.
        const int left = 40 + (s % 2) * 1170, top = 40 + (s / 2) * 640;
        groups[s]->place(left, top, 1130, 600);
        groups[s]->set_text("FTP服务器" + std::to_string(s + 1) + "：");
        for (int f = 0; f < 5; ++f) {
            const int y = top + 90 + f * 100;
            labels[s][f]->place(left + 40, y + 8, 260, 64);
            labels[s][f]->set_text(captions[f]);
            ui::single_line_edit& e = *servers_[s].field[f];
            // The host field leaves room for the test button beside it.
            e.place(left + 310, y, f == 0 ? 420 : 770, 80);
            // Runs from 10 to 200 (s = 3, f = 4: 10 + 150 + 40), which keeps the fields ahead of
            // the save button at 220.
            e.set_tab_order(10 + s * 50 + f * 10);
        }
        servers_[s].field[2]->password = true;
        // Stays when the server has no row yet; open overwrites it with the stored port, even an
        // empty one, when there is a row.
        servers_[s].field[3]->set_text("21");
        tests[s]->place(left + 750, top + 88, 330, 84);
        tests[s]->set_text("测试连接");
        tests[s]->set_tab_order(0);
        // s is captured by value because the loop variable is gone by the time the button is
        // clicked.
        tests[s]->clicked = [this, s] { cb_test_clicked(s); };
    }
    cb_help.place(40, 1330, 330, 96);
    cb_help.set_text("帮助(&H)");
    cb_help.set_tab_order(240);
    cb_save.place(1640, 1330, 330, 96);
    cb_save.set_text("保存(&S)");
    cb_save.set_tab_order(220);
    cb_cancel.place(2010, 1330, 330, 96);
    cb_cancel.set_text("取消(&C)");
    cb_cancel.set_cancel(true);
    cb_cancel.set_tab_order(230);
    dw_1.hide();
    dw_1.set_dataobject("dw_sys_option");
    // The window says itself what failed, once.
    dw_1.dberror = base::silent_dberror;

    cb_save.clicked = [this] { cb_save_clicked(); };
    cb_cancel.clicked = [this] { ui::close(*this); };
}

void w_ftp_setup::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
    const bool super = gs_userstatus == "超级用户";
    // Other users lose the save button but can still test a connection.
    if (!super) cb_save.hide();
    dw_1.set_transaction(sqlca);
    const long rows = dw_1.retrieve();
    if (rows < 0) {
        // Empty fields saved now would replace the stored servers.
        cb_save.hide();
        base::tell("FTP设置读取失败，不能保存!!!");
        return;
    }
    std::string foreign;  // the servers whose password was protected with another key
    for (int s = 0; s < 4; ++s) {
        const long row = find_server(dw_1, row_names[s]);
        if (row < 1) continue;
        stored_server& kept = stored_[s];
        kept.found = true;
        std::string v[5];
        for (int f = 0; f < 5; ++f) v[f] = dw_1.get_item(row, columns[f]).string_or("");
        // Host, user and port are kept trimmed and shown in the same form, so untouched fields
        // compare equal in cb_test_clicked.
        kept.host = rt::trim(v[0]);
        kept.user = rt::trim(v[1]);
        kept.port = rt::trim(v[3]);
        // The password as it was stored: trimming would change it at the next save.
        kept.password = uo_fun ? uo_fun->f_ftppass_clear(v[2]) : std::string();
        if (uo_fun && !uo_fun->f_ftppass_opens(v[2]))
            foreign += (foreign.empty() ? "" : "、") + std::to_string(s + 1);
        servers_[s].field[0]->set_text(kept.host);
        servers_[s].field[1]->set_text(kept.user);
        // For other users the field stays empty; a test on the unchanged server then takes the
        // password from stored_.
        servers_[s].field[2]->set_text(super ? kept.password : std::string());
        servers_[s].field[3]->set_text(kept.port);
        servers_[s].field[4]->set_text(rt::trim(v[4]));
    }
    // The chain shares head office's key: a site without it cannot log in
    // with the rows that head office sent down.
    if (!foreign.empty())
        base::warn("FTP服务器" + foreign +
                   "的密码不能用本机的密钥文件ftp.key解开，请从总部复制ftp.key到程序目录，"
                   "或重新输入密码后保存!!!");
}

void w_ftp_setup::cb_test_clicked(int s) {
    if (!uo_fun) return;
    const server_fields& f = servers_[s];
    const stored_server& kept = stored_[s];
    std::string password = f.field[2]->text();
    // An empty password field stands for the stored password, but only on the
    // stored server: a typed host or port never receives it.
    if (password.empty() && kept.found && f.field[0]->text() == kept.host &&
        f.field[1]->text() == kept.user && f.field[3]->text() == kept.port)
        password = kept.password;
    // f_ftptest takes no arguments, so the server is handed over in these members of uo_fun, which
    // keep the tested values afterwards. A port that is no number becomes 0.
    uo_fun->gs_ftpserver1 = f.field[0]->text();
    uo_fun->gl_ftploginport1 = rt::to_long_or_zero(f.field[3]->text());
    uo_fun->gs_ftploginuser1 = f.field[1]->text();
    uo_fun->gs_ftploginpass1 = password;
    base::tell(uo_fun->f_ftptest() ? "连接成功!!!" : "连接失败!!!");
}

void w_ftp_setup::cb_save_clicked() {
    // Reading again drops edits left in the grid by an earlier failed save and finds rows added
    // since the window opened.
    if (dw_1.retrieve() < 0) {
        sqlca.rollback();
        base::tell("数据更新失败!!!");
        return;
    }
    for (int s = 0; s < 4; ++s) {
        const server_fields& f = servers_[s];
        long row = find_server(dw_1, row_names[s]);
        if (row < 1) {
            // A missing server gets a new row, so a save writes four rows even where the fields
            // are blank.
            row = dw_1.insert_row(0);
            dw_1.set_item(row, "name", rt::value(std::string(row_names[s])));
        }
        // Only the protected form is stored; without the key nothing is.
        const std::optional<std::string> stored =
            uo_fun ? uo_fun->f_ftppass_protect(f.field[2]->text()) : std::optional<std::string>();
        // If this happens at the third server, the first two are already changed in the grid; the
        // reset discards them, and nothing has reached the database because update runs after the
        // loop.
        if (!stored) {
            dw_1.reset();
            base::tell("数据更新失败!!!");
            return;
        }
        dw_1.set_item(row, "xm01", rt::value(without_scheme(f.field[0]->text())));
        dw_1.set_item(row, "xm02", rt::value(f.field[1]->text()));
        dw_1.set_item(row, "xm03", rt::value(*stored));
        dw_1.set_item(row, "xm04", rt::value(f.field[3]->text()));
        dw_1.set_item(row, "xm05", rt::value(f.field[4]->text()));
    }
    // The log entry and the closing wait for the commit; after a failure the window stays open
    // with what was typed.
    if (dw_1.update() == 1 && sqlca.commit() == 0) {
        gf_log("通讯管理", "修改了FTP设置");
        ui::close(*this);
        return;
    }
    sqlca.rollback();
    base::tell("数据更新失败!!!");
}
