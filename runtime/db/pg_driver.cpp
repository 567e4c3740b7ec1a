// The PostgreSQL driver: the network mode.
//
// Values go to the server as text. Numbers, dates and times carry their type
// (int8, numeric, float8, date, time, timestamp), so a decimal reaches a
// numeric column digit for digit; a string goes untyped and takes the type its
// place in the statement asks for, as a literal would. Results come back as
// text the first time a statement runs; once it is prepared on the server, in
// binary when every column is of a type read here in that form (numbers,
// dates, times and texts), which saves the server printing and us parsing
// every value. Both forms give the same values.
//
// Inside a unit of work every statement runs under a savepoint: a statement
// that fails undoes only itself, and the unit stays open and usable, as on
// SQLite. Without it PostgreSQL would refuse every later statement of the unit.
//
// Rows are handed over one at a time as they arrive (libpq's single-row mode),
// so a reader of a large result holds only what it keeps of it. While one
// statement's rows are coming the connection can do nothing else: anything
// else run on it first reads the rest of those rows into memory, where the
// statement then walks them.
#include <string>
#include <string_view>
#include <vector>

#include "runtime/db/pg_connection.hpp"

namespace rt::db {

namespace {

void ignore_notice(void*, const char*) {}

}  // namespace

std::unique_ptr<driver_connection> open_postgresql(const connect_target& t, driver_result& r) {
    // The program is written for read committed: a unit of work sees what
    // other computers committed before each of its statements, and a
    // conflict shows as a changed row, never as a serialization failure. A
    // server configured with another default isolation level is overridden
    // for the program's sessions.
    std::string options =
        "-c datestyle=ISO -c intervalstyle=postgres -c default_transaction_isolation=read\\ committed";
    if (t.read_only) options += " -c default_transaction_read_only=on";
    std::vector<const char*> keys, vals;
    auto add = [&](const char* k, const std::string& v) {
        if (v.empty()) return;
        keys.push_back(k);
        vals.push_back(v.c_str());
    };
    add("host", t.host);
    add("port", t.port);
    add("dbname", t.dbname);
    add("user", t.user);
    add("password", t.password);
    static const std::string encoding = "UTF8", app = "tavrel", timeout = "10";
    add("client_encoding", encoding);
    add("application_name", app);
    add("connect_timeout", timeout);
    add("options", options);
    keys.push_back(nullptr);
    vals.push_back(nullptr);
    // expand_dbname 0: the database name is a name, never read as settings.
    PGconn* c = PQconnectdbParams(keys.data(), vals.data(), 0);
    if (!c || PQstatus(c) != CONNECTION_OK) {
        std::string why = c ? pg::tidy(PQerrorMessage(c)) : "out of memory";
        r = driver_result::error(-1, "cannot connect to database '" + t.dbname + "': " + why);
        PQfinish(c);
        return nullptr;
    }
    // Lengths, SUBSTR and LENGTH count characters only in a UTF8 database;
    // in SQL_ASCII or a single-byte encoding Chinese text would be cut or
    // refused by its bytes.
    const char* server_encoding = PQparameterStatus(c, "server_encoding");
    if (!server_encoding || std::string_view(server_encoding) != "UTF8") {
        const std::string found = server_encoding ? server_encoding : "unknown";
        r = driver_result::error(
            -1, "database '" + t.dbname + "' is in encoding " + found +
                    "; the program needs a database in encoding UTF8: create it anew with "
                    "ENCODING 'UTF8' (createdb -E UTF8 -T template0) and load the data into it");
        PQfinish(c);
        return nullptr;
    }
    PQsetNoticeProcessor(c, ignore_notice, nullptr);
    r = {};
    return std::make_unique<pg::pg_connection>(c);
}

}  // namespace rt::db
