// Fresh databases for the tests: an SQLite file in a folder of its own, or a
// PostgreSQL database of its own on the test server (TAVREL_TEST_PG), so that
// tests can run in parallel. Both are removed at the end.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "runtime/db/transaction.hpp"

namespace dbtest {

enum class backend { sqlite, postgresql };

// The test server from TAVREL_TEST_PG ("host=... port=... user=..."); false
// when the variable is not set.
struct pg_server {
    std::string host, port, user, password;
};
bool test_server(pg_server& out);

class scratch_db {
  public:
    // A fresh, empty database; with `copy_of`, a copy of a prepared one: the
    // SQLite file of that path, or the PostgreSQL database of that name as
    // the template of the new one.
    explicit scratch_db(backend b, const std::string& copy_of = {});
    ~scratch_db();
    scratch_db(const scratch_db&) = delete;
    scratch_db& operator=(const scratch_db&) = delete;

    backend kind() const { return kind_; }
    // False when the engine is not there to test (PostgreSQL without TAVREL_TEST_PG).
    bool available() const { return available_; }
    // The settings that reach this database in the engine's native mode.
    void apply(rt::db::transaction& t) const;
    // A new transaction connected to it; nothing when connecting fails.
    std::unique_ptr<rt::db::transaction> connect(bool autocommit = false) const;
    // SQLite: the folder and the file; PostgreSQL: the database name.
    const std::string& folder() const { return folder_; }
    const std::string& path() const { return path_; }
    const std::string& dbname() const { return dbname_; }
    const pg_server& server() const { return server_; }

  private:
    backend kind_;
    bool available_ = false;
    std::string folder_, path_, dbname_;
    pg_server server_;
};

// A connection to the test server's maintenance database, auto-commit on.
std::unique_ptr<rt::db::transaction> pg_admin(const pg_server& s);

// Names the engines in test names: "sqlite", "postgresql".
std::string engine_name(const testing::TestParamInfo<backend>& info);
inline void PrintTo(backend b, std::ostream* os) {
    *os << (b == backend::sqlite ? "sqlite" : "postgresql");
}

// Checks a transaction's outcome and shows the database's text when it fails.
testing::AssertionResult succeeded(const rt::db::transaction& t);

// The fixture of the tests that run on both engines: tx_ is connected to a
// fresh database with auto-commit off.
class both_engines : public testing::TestWithParam<backend> {
  protected:
    void SetUp() override;
    std::unique_ptr<rt::db::transaction> second_connection(bool autocommit = false) const;
    bool pg() const { return GetParam() == backend::postgresql; }

    std::unique_ptr<scratch_db> db_;
    std::unique_ptr<rt::db::transaction> tx_;
};

#define TAVREL_BOTH_ENGINES(fixture)                                                                \
    INSTANTIATE_TEST_SUITE_P(engines, fixture,                                                      \
                             testing::Values(dbtest::backend::sqlite, dbtest::backend::postgresql), \
                             dbtest::engine_name)

}  // namespace dbtest
