// The connection settings of a program: the keys of section "option" of
// tavrel.ini in the program folder, and the installation settings that have
// no built-in value, which live in install.ini beside it (section "install"):
//
//   OdbcUser, OdbcPass  the login of both ODBC modes, each in Base64
//   Logid               the default of tavrel.ini's Logid (the engine's
//                       administrator login name), as plain text
//   HideWord            the word whose scrambled form in sys_option
//                       "显示隐藏公司" shows hidden stores, in Base64
//
// install.ini is written readable by its owner only. Nothing here shows or
// logs a password.
#pragma once

#include <string>

#include "runtime/db/transaction.hpp"

namespace base {

struct db_settings {
    std::string dbms = "单机";
    std::string dsn = "tavrel";
    std::string database = "tavrel";
    std::string logid;                     // default: install.ini's Logid
    std::string logpass;                   // Base64, as stored
    std::string servername = "LOCALHOST";  // upper case, as the connection gets it
    std::string odbc_uid;                  // clear, decoded from install.ini
    std::string odbc_pwd;
};

// folder + "\tavrel.ini" and folder + "\install.ini", with the system's
// separator.
std::string settings_file(const std::string& folder);
std::string install_file(const std::string& folder);

// Reads the settings with their defaults: a missing file or key gives the
// default, a key present with an empty value the empty text; ServerName is
// turned to upper case.
db_settings read_db_settings(const std::string& folder);

// Sets the connection fields of t from the settings, by the DBMS text:
// "单机" and "网络" connect through ODBC to the data source with the ODBC
// login ("网络" to the engine "tavrel" on the host ServerName over TCP/IP);
// any other text is the name of a native interface with Database, Logid, the
// decoded LogPass and ServerName. A login value that would end its field of
// the connect string is given in braces, and quotes are doubled, so no value
// can add settings of its own.
void apply_db_settings(const db_settings& s, rt::db::transaction& t);

// False when tavrel.ini is there but cannot be read (no read permission, a
// folder in its place): the defaults would stand in for the settings made.
bool settings_readable(const std::string& folder);
// What the user is told of such a file.
std::string unreadable_settings_text(const std::string& folder);

// Connects t as set and checks that the database is a site's database: one
// without the system's tables (an empty file, another program's database) is
// a failed connection, left as it was and disconnected. Returns the sqlcode.
long connect_site_database(rt::db::transaction& t);

// Writes the settings back: the six connection keys of tavrel.ini and the
// ODBC login of install.ini. False when either file cannot be written.
bool write_db_settings(const std::string& folder, const db_settings& s);

// The hidden-store word, decoded; "" when the installation gives none.
std::string hide_word(const std::string& folder);

}  // namespace base
