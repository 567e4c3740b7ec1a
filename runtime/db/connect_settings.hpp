// From a transaction's settings (dbms, dbparm, database, logid, logpass,
// servername) to the engine and place to connect to.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "runtime/db/driver.hpp"

namespace rt::db {

using setting_map = std::map<std::string, std::string>;  // names in lower case

// DBParm: name='value' pairs separated by commas ("ConnectString='DSN=x;UID=y',
// ConnectOption='...'"); a quote inside a quoted value is written twice. An
// unquoted value runs to the next comma. Returns "" or what is wrong.
std::string parse_dbparm(std::string_view text, setting_map& out);

// An ODBC connect string: name=value pairs separated by ';'. A value may be
// enclosed in braces ({pa;ss}); parentheses keep their ';' together
// (links=tcpip(host=a;port=b)), and one left open is an error. Returns "" or
// what is wrong.
std::string parse_connect_string(std::string_view text, setting_map& out);

// Resolves the settings of t. Returns "" or a text that says what is missing
// or not supported.
std::string resolve_target(const transaction& t, const std::string& data_source_folder, connect_target& out);

}  // namespace rt::db
