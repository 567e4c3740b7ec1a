#include "modules/base/signin/db_settings.hpp"

#include <sys/stat.h>

#include "runtime/core/files.hpp"
#include "runtime/core/ini.hpp"
#include "runtime/core/text.hpp"
#include "services/base64.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace base {

namespace {

std::string decode(const std::string& text) {
    if (uo_fun) return uo_fun->f_decode(text);
    return uo_function().f_decode(text);
}

std::string option(const std::string& folder, const char* key, const char* fallback) {
    return rt::profile_string(settings_file(folder), "option", key, fallback);
}

std::string install(const std::string& folder, const char* key) {
    return rt::profile_string(install_file(folder), "install", key, "");
}

// A value of an ODBC connect string, kept whole: a value that holds the
// string's separators, brackets (the reader keeps a bracketed run together)
// or blanks at its ends goes in braces, a closing brace inside doubled.
std::string odbc_value(const std::string& v) {
    if (v.find_first_of(";{}()") == std::string::npos && rt::trim(v) == v) return v;
    return "{" + rt::replace_all(v, "}", "}}") + "}";
}

// A text inside the quotes of a DBParm item: quotes doubled.
std::string dbparm_quoted(const std::string& v) {
    return rt::replace_all(v, "'", "''");
}

}  // namespace

// In the system's own form: the path is shown to the user too.
std::string settings_file(const std::string& folder) {
    return rt::native_path(folder + "\\tavrel.ini");
}

std::string install_file(const std::string& folder) {
    return rt::native_path(folder + "\\install.ini");
}

db_settings read_db_settings(const std::string& folder) {
    db_settings s;
    s.odbc_uid = decode(install(folder, "OdbcUser"));
    s.odbc_pwd = decode(install(folder, "OdbcPass"));
    const std::string logid_default = install(folder, "Logid");
    s.dbms = option(folder, "DBMS", "单机");
    s.dsn = option(folder, "DSN", "tavrel");
    s.database = option(folder, "Database", "tavrel");
    s.logid = option(folder, "Logid", logid_default.c_str());
    s.logpass = option(folder, "LogPass", "");
    s.servername = rt::upper(option(folder, "ServerName", "localhost"));
    return s;
}

void apply_db_settings(const db_settings& s, rt::db::transaction& t) {
    if (s.dbms == "单机" || s.dbms == "网络") {
        std::string cs =
            "DSN=" + odbc_value(s.dsn) + ";UID=" + odbc_value(s.odbc_uid) + ";PWD=" + odbc_value(s.odbc_pwd);
        // The link is one value of the string, so nothing in ServerName can
        // add settings of its own; a ServerName that is no host name is
        // refused when the connection is made.
        // The link's own brackets are the reader's to pair: it goes in braces
        // only when ServerName could upset them.
        if (s.dbms == "网络") {
            const std::string link = "tcpip(host=" + s.servername + ")";
            cs += ";eng=tavrel;links=" + (odbc_value(s.servername) == s.servername ? link : odbc_value(link));
        }
        t.dbms = "ODBC";
        t.dbparm = "ConnectString='" + dbparm_quoted(cs) +
                   "',ConnectOption='SQL_DRIVER_CONNECT,SQL_DRIVER_NOPROMPT'";
        t.database.clear();
        t.logid.clear();
        t.logpass.clear();
        t.servername.clear();
        return;
    }
    t.dbms = s.dbms;
    t.dbparm.clear();
    t.database = s.database;
    t.logid = s.logid;
    t.logpass = decode(s.logpass);
    t.servername = s.servername;
}

bool settings_readable(const std::string& folder) {
    return rt::profile_readable(settings_file(folder));
}

std::string unreadable_settings_text(const std::string& folder) {
    return "不能读取设置文件'" + settings_file(folder) + "'，请查看文件的读写权限!!!";
}

long connect_site_database(rt::db::transaction& t) {
    if (t.connect() != rt::db::sql_ok) return t.sqlcode;
    // Reads only, so that nothing is written into a database that is not ours.
    for (const char* table : {"sys_company", "sys_user", "sys_pos", "sys_option"}) {
        std::vector<rt::value> row;
        if (t.select_into(std::string("SELECT COUNT(*) FROM ") + table + " WHERE 1 = 0", {}, row) ==
            rt::db::sql_ok)
            continue;
        const std::string text = t.sqlerrtext;
        t.rollback();
        t.disconnect();
        t.sqlcode = rt::db::sql_error;
        t.sqlerrtext = "the database has no table " + std::string(table) + ": " + text;
        return t.sqlcode;
    }
    t.rollback();
    return t.sqlcode;
}

bool write_db_settings(const std::string& folder, const db_settings& s) {
    const std::string ini = settings_file(folder);
    bool ok = rt::set_profile_string(ini, "option", "DBMS", s.dbms) == 1 &&
              rt::set_profile_string(ini, "option", "DSN", s.dsn) == 1 &&
              rt::set_profile_string(ini, "option", "Database", s.database) == 1 &&
              rt::set_profile_string(ini, "option", "Logid", s.logid) == 1 &&
              rt::set_profile_string(ini, "option", "LogPass", s.logpass) == 1 &&
              rt::set_profile_string(ini, "option", "ServerName", s.servername) == 1;
    const std::string inst = install_file(folder);
    const std::string path = rt::native_path(inst);
    if (!rt::file_exists(path)) {
        // Made empty and private first: the login must not be readable by others.
        if (!rt::write_file(path, "")) return false;
        ::chmod(path.c_str(), S_IRUSR | S_IWUSR);
    }
    ok = rt::set_profile_string(inst, "install", "OdbcUser", services::base64_encode(s.odbc_uid)) == 1 && ok;
    ok = rt::set_profile_string(inst, "install", "OdbcPass", services::base64_encode(s.odbc_pwd)) == 1 && ok;
    return ok;
}

std::string hide_word(const std::string& folder) {
    return decode(install(folder, "HideWord"));
}

}  // namespace base
