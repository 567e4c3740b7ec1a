#include "programs/pos/pos.hpp"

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

// A text that is a whole number (blanks around, a sign, digits); anything
// else, null included, counts as 0.
std::int64_t whole_number(const std::string& text) {
    std::string t = rt::trim(text);
    if (!rt::is_number(t) || t.find('.') != std::string::npos) return 0;
    return rt::to_long_or_zero(t);
}

// xm01 of a sys_option row as a whole number; no row counts as 0.
std::int64_t option_number(const std::string& name) {
    std::vector<rt::value> row;
    if (sqlca.select_into("SELECT xm01 FROM sys_option WHERE name = ?", {name}, row) != rt::db::sql_ok)
        return 0;
    return whole_number(row[0].string_or(""));
}

}  // namespace

pos::pos() = default;

pos::~pos() {
    if (uo_fun == fun_.get()) uo_fun = nullptr;
}

void pos::create() {
    name_ = "pos";
}

bool pos::open(std::string_view) {
    fun_ = std::make_unique<uo_function>();
    uo_fun = fun_.get();
    gs_path = program_folder.empty() ? uo_fun->f_path() : program_folder;
    branding();
    if (!connect()) return false;
    sqlca.set_autocommit(false);
    hidden_store_switch();
    store_row();
    // Without a store code no user can be of this store: that is said first.
    if (!login() || !store_code() || !user_store()) return false;
    rounding_options();
    if (!pos_number()) return false;
    gf_log("登录", "登录前台销售系统");
    ui::open("w_sale_main");
    result_ = outcome::sale_window;
    return ui::find_window("w_sale_main") != nullptr;
}

void pos::branding() {
    if (uo_fun->f_oem() && !st_oem.gsjc.empty()) gs_inc = st_oem.gsjc;
}

// The settings, the connection, and the database settings window when the
// connection fails; that window connects sqlca itself.
bool pos::connect() {
    rt::db::transaction::set_data_source_folder(rt::native_path(gs_path));
    base::apply_db_settings(base::read_db_settings(gs_path), sqlca);
    if (sqlca.connect() == rt::db::sql_ok) return true;
    ui::message_box(title(), "不能连接到指定的数据库!!!", ui::icon::exclamation);
    ui::open("w_set_database");
    if (ui::message().string_parm == "success") return true;
    result_ = outcome::no_database;
    return false;
}

// Without a hidden-store word in the installation, nothing switches hidden
// stores on.
void pos::hidden_store_switch() {
    std::vector<rt::value> row;
    std::string stored;
    if (sqlca.select_into("SELECT xm01 FROM sys_option WHERE name = ?", {"显示隐藏公司"}, row) ==
        rt::db::sql_ok)
        stored = row[0].string_or("");
    const std::string word = base::hide_word(gs_path);
    gb_hide = !word.empty() && stored == uo_fun->f_encrypt(word);
}

// What was not read stays empty; a store code that stays empty stops the
// start-up after the login.
void pos::store_row() {
    std::vector<rt::value> row;
    if (sqlca.select_into("SELECT ckdm, company, dqyf FROM sys_company", {}, row) != rt::db::sql_ok) return;
    gs_ckdm = row[0].string_or("");
    gs_company = row[1].string_or("");
    gs_dqyf = row[2].string_or("");
}

bool pos::login() {
    ui::open("w_login");
    if (rt::lower(rt::trim(ui::message().string_parm)) == "success") return true;
    result_ = outcome::no_login;
    return false;
}

// The till sells for this store only: a user of another store, or one whose
// row cannot be read, is turned away.
bool pos::user_store() {
    std::vector<rt::value> row;
    if (sqlca.select_into("SELECT ckdm FROM sys_user WHERE username = ?", {gs_username}, row) ==
            rt::db::sql_ok &&
        rt::trim(row[0].string_or("")) == rt::trim(gs_ckdm))
        return true;
    return stop(outcome::other_store, "对不起，您不是本店的用户，不能使用本店的收银系统!!!");
}

void pos::rounding_options() {
    gl_sswr = option_number("四舍五入");
    gl_zdml = option_number("自动抹零");
}

bool pos::store_code() {
    if (!rt::trim(gs_ckdm).empty()) return true;
    return stop(outcome::no_store_code, "本机没有设置店号，不能使用收银系统!!!");
}

// This computer's number from the settings, or the next free one registered
// in sys_pos and remembered in the settings; the till works only with a
// number of two characters.
bool pos::pos_number() {
    const std::string ini = gs_path + "\\tavrel.ini";
    std::string number = rt::profile_string(ini, "option", "POS", "");
    if (number.empty()) {
        std::vector<rt::value> row;
        std::string highest = "0";
        if (sqlca.select_into("SELECT MAX(pos) FROM sys_pos", {}, row) == rt::db::sql_ok)
            highest = row[0].string_or("0");
        number = rt::fill_left(std::to_string(whole_number(highest) + 1), 2, '0');
        rt::set_profile_string(ini, "option", "POS", number);
        sqlca.execute("INSERT INTO sys_pos (pos, computer, iszc, issy, czy) VALUES (?, ?, ?, ?, ?)",
                      {number, uo_fun->f_computername(), 0L, 0L, gs_truename});
        if (sqlca.sqlcode == rt::db::sql_ok && sqlca.sqlnrows >= 1)
            sqlca.commit();
        else
            sqlca.rollback();
    }
    gs_pos = number;
    if (rt::len(gs_pos) == 2) return true;
    return stop(outcome::bad_pos_number,
                "本机的收银机号[" + gs_pos + "]不是两位，请在tavrel.ini中设置POS!!!");
}

bool pos::stop(outcome why, const std::string& text) {
    ui::message_box(title(), text, ui::icon::exclamation);
    result_ = why;
    return false;
}

void pos::idle() {
    if (!ui::find_window("w_unlock")) ui::open("w_unlock");
}

void pos::systemerror() {
    ui::open("w_system_error");
}

void pos::close() {
    if (uo_fun == fun_.get()) uo_fun = nullptr;
    fun_.reset();
    sqlca.disconnect();
}

void pos::destroy() {}
