// The template databases of the exchange files: each holds, empty, the site
// tables that its kind of file carries, under the site's table and column
// names, so rows read from the site database are written into it column for
// column; the transfer files' templates also hold the imported marker table
// `state` with its one row 1 (not yet imported). The build makes them into
// the program folder (programs/tools/mktemplate); the programs only copy them.
#pragma once

#include <span>
#include <string>

#include "runtime/db/schema.hpp"

namespace schema {

// The imported marker table of the exchange files, which the site database
// does not have: one row, `state` 0 or NULL once the file has been imported.
inline constexpr const char* marker_table_name = "state";
const rt::db::table_def& marker_table();
// The marker of the head-office snapshot, named so on a template's table list:
// the table `state` with the further column `user`, its one row state 1 and
// user 1 (a store that takes the snapshot keeps its own users).
inline constexpr const char* snapshot_marker_name = "state+user";
const rt::db::table_def& snapshot_marker_table();

// The control table of the store upload, which only the file has: one row
// naming the uploading store (`ckdm`), `state` 1 until head office has
// imported the file (then 0), the date `scrq` and time `scsj` of writing,
// the user `scr` and the POS number `pos`. Empty in the template; the
// upload writes its row.
inline constexpr const char* upload_marker_name = "sys_upload";
const rt::db::table_def& upload_marker_table();

// The definition of a table an exchange file may carry: a site table, or the
// marker tables; null for any other name.
const rt::db::table_def* exchange_table(const std::string& name);

// Makes the template database at `path` (replacing a file there, which keeps
// its old content until the new one is complete): the named tables with
// their catalog rows, and the marker row when "state" (or "state+user") is
// among them. False
// with the reason in `error` for a name that is no table, or when the file
// cannot be made.
bool make_exchange_template(const std::string& path, std::span<const std::string> tables, std::string& error);

}  // namespace schema
