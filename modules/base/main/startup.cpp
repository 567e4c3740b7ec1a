#include "modules/base/main/startup.hpp"

#include <algorithm>

#include "modules/base/functions/gf_log.hpp"
#include "modules/base/signin/db_settings.hpp"
#include "runtime/core/convert.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/ini.hpp"
#include "runtime/core/text.hpp"
#include "runtime/db/schema.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/message_box.hpp"
#include "schema/schema.hpp"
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

// A settings file that is there but cannot be read is not taken for a
// missing one: its defaults would connect another database and register a new
// POS number at every start. The user is told, and the settings window is
// offered; the start-up goes on only when the file can be read after it.
bool connect_sqlca() {
    rt::db::transaction::set_data_source_folder(rt::native_path(gs_path));
    if (!settings_readable(gs_path)) {
        const std::string text = unreadable_settings_text(gs_path);
        ui::message_box(box_title(), text, ui::icon::exclamation);
        ui::open("w_set_database");
        if (ui::message().string_parm != "success") return false;
        if (settings_readable(gs_path)) return true;
        ui::message_box(box_title(), text, ui::icon::exclamation);
        sqlca.disconnect();
        return false;
    }
    apply_db_settings(read_db_settings(gs_path), sqlca);
    if (connect_site_database(sqlca) == rt::db::sql_ok) return true;
    ui::message_box(box_title(), "不能连接到指定的数据库!!!", ui::icon::exclamation);
    ui::open("w_set_database");
    return ui::message().string_parm == "success";
}

void make_unique_indexes() {
    for (const rt::db::unique_index_problem& p : rt::db::make_unique_indexes(sqlca, schema::tables())) {
        std::string columns;
        for (const std::string& c : p.columns) columns += (columns.empty() ? "" : ", ") + c;
        const std::string text =
            p.duplicates
                ? "数据表" + p.table + "中有(" + columns + ")相同的重复记录，不能建立唯一索引" + p.index +
                      "!!!\n请先合并或删除重复的记录，再重新启动程序。重复的记录可以这样查出：\nSELECT " +
                      columns + ", COUNT(*) FROM " + p.table + " GROUP BY " + columns + " HAVING COUNT(*) > 1"
                : "不能为数据表" + p.table + "建立唯一索引" + p.index + "!!!\n" + p.reason +
                      "\n请让数据库管理员建立它：CREATE UNIQUE INDEX " + p.index + " ON " + p.table + " (" +
                      columns + ")";
        ui::message_box(box_title(), text, ui::icon::exclamation);
    }
}

void drop_scale_triggers() {
    if (rt::db::drop_scale_triggers(sqlca, schema::tables()) != rt::db::sql_ok)
        ui::message_box(box_title(), "不能删除数据库中旧的金额触发器!!!\n" + sqlca.sqlerrtext,
                        ui::icon::exclamation);
}

void keep_page_fill() {
    (void)rt::db::keep_page_fill(sqlca, schema::tables());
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

// The site's share for the list filter (gl_rate): the sys_option row
// "过滤权限"'s first value, a whole number; 100 (everybody filters) when the
// site keeps none or it is no number.
void read_filter_rate() {
    std::vector<rt::value> row;
    gl_rate = 100;
    if (sqlca.select_into("SELECT xm01 FROM sys_option WHERE name = ?", {"过滤权限"}, row) != rt::db::sql_ok)
        return;
    if (auto n = rt::value(rt::trim(row[0].string_or(""))).as_long()) gl_rate = *n;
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

bool take_pos_number() {
    const std::string ini = settings_file(gs_path);
    gs_pos.clear();
    if (!settings_readable(gs_path)) return false;
    std::string number = rt::profile_string(ini, "option", "POS", "");
    if (number.empty()) number = register_pos_number(sqlca, ini, uo_fun->f_computername(), gs_truename);
    gs_pos = number;
    return true;
}

// The number is remembered before the insert: a till whose insert fails for
// another reason still keeps one number from start to start. Two computers
// registering at the same moment read the same highest number; the one whose
// insert comes second meets the other's key and draws the next, so that no
// two computers share a number (their keys would collide at head office).
std::string register_pos_number(rt::db::transaction& t, const std::string& ini, const std::string& computer,
                                const std::string& czy) {
    std::string number;
    std::int64_t refused = 0;  // the last number another computer held
    // A bound on the rounds, for a database that refuses every number.
    for (int round = 0; round < 100; ++round) {
        std::vector<rt::value> row;
        std::string highest = "0";
        if (t.select_into("SELECT MAX(pos) FROM sys_pos", {}, row) == rt::db::sql_ok)
            highest = row[0].string_or("0");
        const std::int64_t next = std::max(whole_number(highest), refused) + 1;
        number = rt::fill_left(std::to_string(next), 2, '0');
        rt::set_profile_string(ini, "option", "POS", number);
        const long rc =
            t.execute("INSERT INTO sys_pos (pos, computer, iszc, issy, czy) VALUES (?, ?, ?, ?, ?)",
                      {number, computer, 0L, 0L, czy});
        // A COMMIT the database refuses registers nothing either: it is a
        // failed insert, and leaves no unit of work open for the next one.
        if (rc == rt::db::sql_ok && t.sqlnrows >= 1 && t.commit() == rt::db::sql_ok) break;
        const bool held = t.duplicate_key();
        t.rollback();
        if (!held) break;
        refused = next;
    }
    return number;
}

long log_login(std::string_view text) {
    return gf_log("登录", text);
}

}  // namespace base
