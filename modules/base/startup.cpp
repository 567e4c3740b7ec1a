#include "modules/base/startup.hpp"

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

namespace base {

namespace ui = rt::ui;

namespace {

// A text that is a whole number (blanks around, a sign, digits); anything
// else counts as 0.
std::int64_t whole_number(const std::string& text) {
    std::string t = rt::trim(text);
    if (!rt::is_number(t) || t.find('.') != std::string::npos) return 0;
    return rt::to_long_or_zero(t);
}

}  // namespace

void apply_branding() {
    if (uo_fun->f_oem() && !st_oem.gsjc.empty()) gs_inc = st_oem.gsjc;
}

bool connect_sqlca() {
    rt::db::transaction::set_data_source_folder(rt::native_path(gs_path));
    apply_db_settings(read_db_settings(gs_path), sqlca);
    if (sqlca.connect() == rt::db::sql_ok) return true;
    ui::message_box(gs_inc + "软件", "不能连接到指定的数据库!!!", ui::icon::exclamation);
    ui::open("w_set_database");
    return ui::message().string_parm == "success";
}

// Without a hidden-store word in the installation, nothing switches hidden
// stores on.
void read_hidden_store_switch() {
    std::vector<rt::value> row;
    std::string stored;
    if (sqlca.select_into("SELECT xm01 FROM sys_option WHERE name = ?", {"显示隐藏公司"}, row) ==
        rt::db::sql_ok)
        stored = row[0].string_or("");
    const std::string word = hide_word(gs_path);
    gb_hide = !word.empty() && stored == uo_fun->f_encrypt(word);
}

void read_store_row() {
    std::vector<rt::value> row;
    if (sqlca.select_into("SELECT ckdm, company, dqyf FROM sys_company", {}, row) != rt::db::sql_ok) return;
    gs_ckdm = row[0].string_or("");
    gs_company = row[1].string_or("");
    gs_dqyf = row[2].string_or("");
}

bool sign_in() {
    ui::open("w_login");
    return rt::lower(rt::trim(ui::message().string_parm)) == "success";
}

// The number is remembered before the insert: a till whose insert the
// database refuses (another computer took the number at the same moment)
// still keeps one number from start to start.
void take_pos_number() {
    const std::string ini = settings_file(gs_path);
    std::string number = rt::profile_string(ini, "option", "POS", "");
    if (number.empty()) {
        std::vector<rt::value> row;
        std::string highest = "0";
        if (sqlca.select_into("SELECT MAX(pos) FROM sys_pos", {}, row) == rt::db::sql_ok)
            highest = row[0].string_or("0");
        number = rt::fill_left(std::to_string(whole_number(highest) + 1), 2, '0');
        const std::string computer = uo_fun->f_computername();
        rt::set_profile_string(ini, "option", "POS", number);
        sqlca.execute("INSERT INTO sys_pos (pos, computer, iszc, issy, czy) VALUES (?, ?, ?, ?, ?)",
                      {number, computer, 0L, 0L, gs_truename});
        if (sqlca.sqlcode == rt::db::sql_ok && sqlca.sqlnrows >= 1)
            sqlca.commit();
        else
            sqlca.rollback();
    }
    gs_pos = number;
}

long log_login(std::string_view text) {
    return gf_log("登录", text);
}

}  // namespace base
