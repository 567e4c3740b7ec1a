// The database a site's set-up makes (mksite, mkdemo): the one the program
// folder's settings name, as the programs will connect to it. With no
// tavrel.ini, or the standalone mode, the SQLite file of the folder
// (tavrel.db), made when it is not there; in the network mode the site's
// PostgreSQL database, which its administrator made (a role, a database in
// UTF8). A database that holds a site already is refused: nothing of it is
// changed.
#pragma once

#include <string>

#include "runtime/db/transaction.hpp"

namespace base {

struct new_site_database {
    std::string where;      // what the database is, for the user
    std::string made_file;  // the SQLite file made here, to remove again on a failure
};

// Connects t to it, auto-commit off, after checking that it holds no site.
// "" when connected; otherwise why not (t disconnected, a file made here
// removed again).
std::string open_new_site_database(const std::string& folder, rt::db::transaction& t,
                                   new_site_database& made);
// Disconnects t and removes the SQLite file made (with its journals).
void drop_new_site_database(rt::db::transaction& t, const new_site_database& made);

}  // namespace base
