/*
 * Starts and ends the time clock. open() first points uo_fun at this program's own services
 * object, because the folder lookup and the decoding of the login go through it, then sets
 * gs_path, which connect() reads. Once sqlca is connected, the store row and the POS number are
 * loaded ahead of the window, which uses both. A step that fails leaves its reason in result_ and
 * returns false; close() clears uo_fun before it disconnects.
 */
#include "programs/clockin/clockin.hpp"

#include <cstdlib>

#include "modules/base/main/startup.hpp"
#include "programs/clockin/uo_function_clockin.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/ini.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/message_box.hpp"
#include "services/globals.hpp"

namespace ui = rt::ui;

namespace {

// A folder set on the object beats the environment, so a caller can point the program elsewhere
// without touching its variables.
std::string fixed_folder(const std::string& given, const char* variable, const std::string& fallback) {
    if (!given.empty()) return given;
    const char* set = std::getenv(variable);
    return set && *set ? std::string(set) : fallback;
}

}  // namespace

base::db_settings clockin_settings(const std::string& folder) {
    const std::string ini = base::settings_file(folder);
    auto key = [&ini](const char* name) { return rt::profile_string(ini, "option", name, "none"); };
    auto unset = [](const std::string& v) { return v == "none" || v.empty(); };
    auto install = [&folder](const char* name) {
        return rt::profile_string(base::install_file(folder), "install", name, "");
    };
    // Serves while uo_fun is null, so the settings can also be read before open() or after
    // close().
    const uo_function decoder;
    const uo_function& fun = uo_fun ? *uo_fun : decoder;
    base::db_settings s;
    s.odbc_uid = fun.f_decode(install("OdbcUser"));
    s.odbc_pwd = fun.f_decode(install("OdbcPass"));
    s.dbms = key("DBMS");
    s.dsn = key("DSN");
    s.database = key("Database");
    s.logpass = key("LogPass");
    s.logid = key("Logid");
    // A missing key arrives as "none" and is kept as "NONE".
    s.servername = rt::upper(key("ServerName"));
    if (unset(s.dbms)) s.dbms = "单机";
    if (unset(s.dsn)) s.dsn = "tavrel";
    if (unset(s.logpass)) s.logpass.clear();
    if (unset(s.logid)) s.logid = install("Logid");
    return s;
}

clockin::clockin() = default;

clockin::~clockin() {
    // Leaves alone a services object that someone else has put into uo_fun since.
    if (uo_fun == fun_.get()) uo_fun = nullptr;
}

void clockin::create() {
    name_ = "clockin";
}

bool clockin::open(std::string_view) {
    fun_ = std::make_unique<uo_function_clockin>();
    uo_fun = fun_.get();
    const std::string here = uo_fun->f_path();
    gs_path = fixed_folder(settings_folder, "CLOCKIN_TAVREL_DIR", here);
    fun_->wave_folder = fixed_folder(wave_folder, "CLOCKIN_TEMP_DIR", here);
    if (!connect()) {
        result_ = outcome::no_database;
        return false;
    }
    // From here a swipe's row waits for w_clockin's own commit, and its rollback can still take
    // the row back.
    sqlca.set_autocommit(false);
    base::read_store_row();
    // A settings file that cannot be read cannot remember a number.
    if (!base::take_pos_number()) {
        result_ = outcome::no_database;
        return false;
    }
    ui::open("w_clockin");
    // The window closes itself during ui::open when the store has no shift, so it is looked up
    // afterwards.
    const bool open = ui::find_window("w_clockin") != nullptr;
    result_ = open ? outcome::window : outcome::no_shift;
    return open;
}

// A refused connection ends the program: the database's own reason is shown,
// and there is no settings window to try again.
bool clockin::connect() {
    rt::db::transaction::set_data_source_folder(rt::native_path(gs_path));
    // Settings that cannot be read are not missing ones: their defaults
    // would reach another database.
    if (!base::settings_readable(gs_path)) {
        ui::message_box(box_title(), base::unreadable_settings_text(gs_path), ui::icon::exclamation);
        return false;
    }
    base::apply_db_settings(clockin_settings(gs_path), sqlca);
    if (base::connect_site_database(sqlca) == rt::db::sql_ok) return true;
    ui::message_box(box_title(), "不能连接到指定的数据库!!!\n错误信息：" + sqlca.sqlerrtext,
                    ui::icon::exclamation);
    return false;
}

void clockin::systemerror() {
    ui::open("w_system_error");
}

void clockin::close() {
    if (uo_fun == fun_.get()) uo_fun = nullptr;
    fun_.reset();
    sqlca.disconnect();
}

void clockin::destroy() {}
