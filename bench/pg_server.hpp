// The PostgreSQL server the benches use for the network mode: the tests' own
// (scripts/pg-test-server start prints the TAVREL_TEST_PG it needs).
#pragma once

#include <libpq-fe.h>

#include <cstdlib>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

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
        const char* values[] = {host.c_str(),
                                port.c_str(),
                                dbname.c_str(),
                                user.c_str(),
                                password.empty() ? nullptr : password.c_str(),
                                nullptr};
        PGconn* c = PQconnectdbParams(keys, values, 0);
        if (PQstatus(c) != CONNECTION_OK) {
            const std::string why = PQerrorMessage(c);
            PQfinish(c);
            throw std::runtime_error("PostgreSQL server: " + why);
        }
        return c;
    }
};

// Runs the statement prepared on c as `name` once for each of `rows` rows in
// one transaction, pipelined, as a client of libpq writes many rows fast:
// the runs are sent without waiting, a sync each 1,000, whose results are
// read then. values_of(r) gives row r's values (valid until the next call);
// every run must touch one row.
template <class F>
void run_pipelined(PGconn* c, const char* name, long rows, F values_of) {
    auto drain = [&] {
        while (true) {
            PGresult* res = PQgetResult(c);
            if (!res) continue;  // the end of one statement's results
            const auto status = PQresultStatus(res);
            const std::string_view command = PQcmdStatus(res);
            const bool ok = status == PGRES_PIPELINE_SYNC ||
                            (status == PGRES_COMMAND_OK && (command == "BEGIN" || command == "COMMIT" ||
                                                            std::string_view(PQcmdTuples(res)) == "1"));
            const std::string why = ok ? "" : PQresultErrorMessage(res);
            PQclear(res);
            if (!ok) throw std::runtime_error("raw: " + why);
            if (status == PGRES_PIPELINE_SYNC) return;
        }
    };
    PQenterPipelineMode(c);
    PQsendQueryParams(c, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0);
    for (long r = 0; r < rows; ++r) {
        const std::span<const char* const> values = values_of(r);
        PQsendQueryPrepared(c, name, int(values.size()), values.data(), nullptr, nullptr, 0);
        if ((r + 1) % 1000 == 0) {
            PQpipelineSync(c);
            drain();
        }
    }
    PQsendQueryParams(c, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0);
    PQpipelineSync(c);
    drain();
    PQexitPipelineMode(c);
}

inline pg_server test_server() {
    pg_server s;
    const char* env = std::getenv("TAVREL_TEST_PG");
    std::istringstream in(env ? env : "");
    std::string item;
    while (in >> item) {
        const auto eq = item.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = item.substr(0, eq), val = item.substr(eq + 1);
        if (key == "host")
            s.host = val;
        else if (key == "port")
            s.port = val;
        else if (key == "user")
            s.user = val;
        else if (key == "password")
            s.password = val;
    }
    return s;
}

}  // namespace bench
