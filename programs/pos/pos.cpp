#include "programs/pos/pos.hpp"

#include "modules/base/functions/script_helpers.hpp"
#include "modules/base/main/startup.hpp"
#include "modules/base/main/uo_sale.hpp"
#include "modules/base/signin/db_settings.hpp"
#include "runtime/core/convert.hpp"
#include "runtime/core/ini.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/message_box.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

namespace {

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
    // The runtime must not call back into an application object that is gone.
    if (locks_) ui::set_idle(0, nullptr);
    if (uo_fun == fun_.get()) uo_fun = nullptr;
    if (gu_sale == sale_.get()) gu_sale = nullptr;
}

void pos::create() {
    name_ = "pos";
}

bool pos::open(std::string_view) {
    fun_ = std::make_unique<uo_function>();
    uo_fun = fun_.get();
    gs_path = program_folder.empty() ? uo_fun->f_path() : program_folder;
    base::apply_branding();
    if (!base::connect_sqlca()) {
        result_ = outcome::no_database;
        return false;
    }
    sqlca.set_autocommit(false);
    base::make_unique_indexes();
    base::drop_scale_triggers();
    base::keep_page_fill();
    base::read_hidden_store_switch();
    base::read_store_row();
    if (!base::sign_in()) {
        result_ = outcome::no_login;
        return false;
    }
    // Without a store code no user can be of this store: that is said first.
    if (!store_code() || !user_store()) return false;
    rounding_options();
    if (!pos_number()) return false;
    base::log_login("登录前台销售系统");
    sale_ = std::make_unique<uo_sale>();
    gu_sale = sale_.get();
    ui::open("w_sale_main");
    result_ = outcome::sale_window;
    if (!ui::find_window("w_sale_main")) return false;
    lock_time();
    return true;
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

// The till works only with a number of two characters; one it has just
// registered stays registered all the same.
bool pos::pos_number() {
    // A settings file that cannot be read cannot remember a number.
    if (!base::take_pos_number()) {
        result_ = outcome::no_database;
        return false;
    }
    if (rt::len(gs_pos) == 2) return true;
    return stop(outcome::bad_pos_number,
                "本机的收银机号[" + gs_pos + "]不是两位，请在tavrel.ini中设置POS!!!");
}

// Minutes without input before the till locks itself; none: never.
void pos::lock_time() {
    const std::int64_t minutes =
        whole_number(rt::profile_string(base::settings_file(gs_path), "option", "LockTime", ""));
    if (minutes <= 0) return;
    ui::set_idle(double(minutes) * 60, [this] { idle(); });
    locks_ = true;
}

bool pos::stop(outcome why, const std::string& text) {
    ui::message_box(base::box_title(), text, ui::icon::exclamation);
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
    if (locks_) ui::set_idle(0, nullptr);
    locks_ = false;
    if (uo_fun == fun_.get()) uo_fun = nullptr;
    fun_.reset();
    if (gu_sale == sale_.get()) gu_sale = nullptr;
    sale_.reset();
    sqlca.disconnect();
}

void pos::destroy() {}
