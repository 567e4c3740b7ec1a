// The PostgreSQL server the benches use for the network mode: the tests' own
// (scripts/pg-test-server start prints the TAVREL_TEST_PG it needs).
#pragma once

#include <libpq-fe.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

#include "runtime/db/transaction.hpp"

namespace bench {

// The server of TAVREL_TEST_PG ("host=... port=... user=... [password=...]");
// empty fields when it is not set.
struct pg_server {
    std::string host, port, user, password;
    bool given() const { return !host.empty(); }

    // Connection fields of its database `dbname`.
    void apply(rt::db::transaction& tx, const std::string& dbname) const {
        tx.dbms = "PG";
        tx.database = dbname;
        tx.servername = port.empty() ? host : host + ":" + port;
        tx.logid = user;
        tx.logpass = password;
    }

    // A raw libpq connection to its database `dbname`.
    PGconn* connect_raw(const std::string& dbname) const {
        const char* keys[] = {"host", "port", "dbname", "user", "password", nullptr};
        const char* values[] = {host.c_str(), port.c_str(), dbname.c_str(), user.c_str(),
                                password.empty() ? nullptr : password.c_str(), nullptr};
        PGconn* c = PQconnectdbParams(keys, values, 0);
        if (PQstatus(c) != CONNECTION_OK) {
            const std::string why = PQerrorMessage(c);
            PQfinish(c);
            throw std::runtime_error("PostgreSQL server: " + why);
        }
        return c;
    }
};

inline pg_server test_server() {
    pg_server s;
    const char* env = std::getenv("TAVREL_TEST_PG");
    std::istringstream in(env ? env : "");
    std::string item;
    while (in >> item) {
        const auto eq = item.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = item.substr(0, eq), val = item.substr(eq + 1);
        if (key == "host") s.host = val;
        else if (key == "port") s.port = val;
        else if (key == "user") s.user = val;
        else if (key == "password") s.password = val;
    }
    return s;
}

}  // namespace bench
