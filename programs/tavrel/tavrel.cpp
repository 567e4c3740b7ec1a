#include "programs/tavrel/tavrel.hpp"

#include "modules/base/db_settings.hpp"
#include "modules/base/gf_log.hpp"
#include "runtime/core/convert.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/ini.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/message_box.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

namespace {

std::string title() {
    return gs_inc + "软件";
}

std::string main_title() {
    return "服装分销管理系统 Ver " + gs_ver;
}

// A text that is a whole number (blanks around, a sign, digits); anything
// else counts as 0.
std::int64_t whole_number(const std::string& text) {
    std::string t = rt::trim(text);
    if (!rt::is_number(t) || t.find('.') != std::string::npos) return 0;
    return rt::to_long_or_zero(t);
}

}  // namespace

tavrel::tavrel() = default;

tavrel::~tavrel() {
    if (uo_fun == fun_.get()) uo_fun = nullptr;
}

void tavrel::create() {
    name_ = "tavrel";
}

bool tavrel::open(std::string_view) {
    fun_ = std::make_unique<uo_function>();
    uo_fun = fun_.get();
    gs_path = program_folder.empty() ? uo_fun->f_path() : program_folder;
    if (!single_instance()) return false;
    branding();
    if (!connect()) return false;
    sqlca.set_autocommit(false);
    erase_work_file();
    hidden_store_switch();
    store_row();
    if (!login()) return false;
    pos_number();
    gf_log("登录", "登录后台管理系统");
    if (!user_kind()) return false;
    ui::open("w_tavro_main");
    if (!ui::find_window("w_tavro_main")) return false;
    result_ = outcome::main_window;
    return true;
}

// Step 3: a copy whose main window is open ends this one before it connects.
bool tavrel::single_instance() {
    if (uo_fun->f_findwindow(0, main_title()) > 0) {
        ui::message_box(title(), gs_inc + "服装分销管理系统已经运行!!!");
        result_ = outcome::already_running;
        return false;
    }
    return true;
}

// Step 4.
void tavrel::branding() {
    if (uo_fun->f_oem() && !st_oem.gsjc.empty()) gs_inc = st_oem.gsjc;
}

// Steps 5 to 7: the settings, the connection, and the database settings
// window when the connection fails.
bool tavrel::connect() {
    rt::db::transaction::set_data_source_folder(rt::native_path(gs_path));
    base::apply_db_settings(base::read_db_settings(gs_path), sqlca);
    if (sqlca.connect() == rt::db::sql_ok) return true;
    ui::message_box(title(), "不能连接到指定的数据库!!!", ui::icon::exclamation);
    ui::open("w_set_database");
    if (ui::message().string_parm == "success") return true;
    result_ = outcome::no_database;
    return false;
}

// Step 9: a work database left by an earlier run goes.
void tavrel::erase_work_file() {
    const std::string work = gs_path + "\\indata.db";
    if (!rt::file_exists(rt::native_path(work))) return;
    uo_fun->f_run(gs_path + "\\dberase.exe", "-q -y \"" + work + "\"", true, false);
}

// Step 10. Without a hidden-store word in the installation, nothing switches
// hidden stores on.
void tavrel::hidden_store_switch() {
    std::vector<rt::value> row;
    std::string stored;
    if (sqlca.select_into("SELECT xm01 FROM sys_option WHERE name = ?", {"显示隐藏公司"}, row) ==
        rt::db::sql_ok)
        stored = row[0].string_or("");
    const std::string word = base::hide_word(gs_path);
    gb_hide = !word.empty() && stored == uo_fun->f_encrypt(word);
}

// Step 11: the outcome is not examined; what was not read stays empty.
void tavrel::store_row() {
    std::vector<rt::value> row;
    if (sqlca.select_into("SELECT ckdm, company, dqyf FROM sys_company", {}, row) != rt::db::sql_ok) return;
    gs_ckdm = row[0].string_or("");
    gs_company = row[1].string_or("");
    gs_dqyf = row[2].string_or("");
}

// Step 12.
bool tavrel::login() {
    ui::open("w_login");
    if (rt::lower(rt::trim(ui::message().string_parm)) == "success") return true;
    result_ = outcome::no_login;
    return false;
}

// Step 13: this computer's number from the settings, or the next free one
// registered in sys_pos and remembered in the settings.
void tavrel::pos_number() {
    const std::string ini = gs_path + "\\tavrel.ini";
    std::string pos = rt::profile_string(ini, "option", "POS", "");
    if (!pos.empty()) {
        gs_pos = pos;
        return;
    }
    std::vector<rt::value> row;
    std::string highest = "0";
    if (sqlca.select_into("SELECT MAX(pos) FROM sys_pos", {}, row) == rt::db::sql_ok)
        highest = row[0].string_or("0");
    pos = rt::fill_left(std::to_string(whole_number(highest) + 1), 2, '0');
    const std::string computer = uo_fun->f_computername();
    rt::set_profile_string(ini, "option", "POS", pos);
    sqlca.execute("INSERT INTO sys_pos (pos, computer, iszc, issy, czy) VALUES (?, ?, ?, ?, ?)",
                  {pos, computer, 0L, 0L, gs_truename});
    if (sqlca.sqlcode == rt::db::sql_ok && sqlca.sqlnrows >= 1)
        sqlca.commit();
    else
        sqlca.rollback();
    gs_pos = pos;
}

// Step 15.
bool tavrel::user_kind() {
    if (gs_userstatus != "一般用户") return true;
    ui::message_box(title(), "对不起，您没有权限使用!!!");
    result_ = outcome::ordinary_user;
    return false;
}

void tavrel::systemerror() {
    ui::open("w_system_error");
}

void tavrel::close() {
    if (uo_fun == fun_.get()) uo_fun = nullptr;
    fun_.reset();
    sqlca.disconnect();
}

void tavrel::destroy() {}
