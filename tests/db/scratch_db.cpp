/*
 * Makes a throwaway SQLite file or PostgreSQL database for a test, connects to it and removes it
 * afterwards. The scratch_db constructor does the creating and records success in available_;
 * apply() turns the stored settings into connection fields, connect() builds on apply(), and the
 * destructor undoes only what was made. PostgreSQL databases are created and dropped over a
 * separate short-lived connection from pg_admin(). Creation and connection errors are reported as
 * test failures, so callers still have to check available() or the returned pointer.
 */
#include "scratch_db.hpp"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>

namespace dbtest {

namespace fs = std::filesystem;
using rt::db::transaction;

namespace {

// The process id alone is not enough: a test killed at its deadline leaves its
// folder or database behind, and a later process can get the same id.
std::string unique_suffix() {
    static std::atomic<int> counter{0};
    // The salt is drawn once per process and the counter tells calls within it apart: process 4321
    // with salt 0xab12 gives "4321_0000ab12_1", then "4321_0000ab12_2".
    static const unsigned salt = std::random_device{}();
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", salt);
    return std::to_string(::getpid()) + "_" + hex + "_" + std::to_string(++counter);
}

}  // namespace

// Items are split at white space, so a value cannot contain a space, but only the first '='
// separates, so "password=a=b" keeps "a=b". Unknown keys are ignored, and fields without an item
// keep what the caller had in them.
bool test_server(pg_server& out) {
    const char* env = std::getenv("TAVREL_TEST_PG");
    if (!env || !*env) return false;
    std::istringstream in(env);
    std::string item;
    while (in >> item) {
        auto eq = item.find('=');
        if (eq == std::string::npos) continue;
        auto key = item.substr(0, eq), val = item.substr(eq + 1);
        if (key == "host")
            out.host = val;
        else if (key == "port")
            out.port = val;
        else if (key == "user")
            out.user = val;
        else if (key == "password")
            out.password = val;
    }
    return true;
}

std::unique_ptr<transaction> pg_admin(const pg_server& s) {
    auto t = std::make_unique<transaction>();
    t->dbms = "PG";
    t->database = "postgres";
    t->servername = s.port.empty() ? s.host : s.host + ":" + s.port;
    t->logid = s.user;
    t->logpass = s.password;
    // PostgreSQL refuses CREATE DATABASE and DROP DATABASE inside a transaction block.
    t->autocommit = true;
    if (t->connect() != 0) {
        ADD_FAILURE() << "cannot reach the test server: " << t->sqlerrtext;
        return nullptr;
    }
    return t;
}

scratch_db::scratch_db(backend b, const std::string& copy_of) : kind_(b) {
    if (b == backend::sqlite) {
        folder_ = (fs::temp_directory_path() / ("tavrel_db_" + unique_suffix())).string();
        fs::create_directories(folder_);
        path_ = folder_ + "/test.db";
        std::string err;
        if (copy_of.empty()) {
            available_ = transaction::create_sqlite_database(path_, err);
        } else {
            // With an error code, a failed copy returns false and is reported below instead of
            // throwing out of the constructor.
            std::error_code ec;
            available_ = fs::copy_file(copy_of, path_, ec);
            if (!available_) err = "copying " + copy_of + ": " + ec.message();
        }
        if (!available_) ADD_FAILURE() << err;
        return;
    }
    // No server configured is not a failure: available_ stays false and nothing is reported, which
    // SetUp() relies on to skip.
    if (!test_server(server_)) return;
    dbname_ = "tavrel_t_" + unique_suffix();
    auto admin = pg_admin(server_);
    if (!admin) return;
    // The names are ours and made of letters, digits and '_': safe as names.
    available_ =
        admin->execute("CREATE DATABASE " + dbname_ + (copy_of.empty() ? "" : " TEMPLATE " + copy_of)) == 0;
    if (!available_) ADD_FAILURE() << admin->sqlerrtext;
}

scratch_db::~scratch_db() {
    if (kind_ == backend::sqlite) {
        // An exception leaving a destructor would end the whole test program, so removal errors go
        // into ec and are dropped.
        std::error_code ec;
        if (!folder_.empty()) fs::remove_all(folder_, ec);
    } else if (available_) {
        // FORCE ends sessions still open on the database, which would otherwise make the server
        // refuse the drop.
        if (auto admin = pg_admin(server_))
            // A database left behind is dropped by the next run of the suite.
            (void)admin->execute("DROP DATABASE IF EXISTS " + dbname_ + " WITH (FORCE)");
    }
}

// Leaves autocommit alone; the caller sets it, as connect() does.
void scratch_db::apply(transaction& t) const {
    if (kind_ == backend::sqlite) {
        t.dbms = "SQLITE";
        t.database = path_;
        return;
    }
    t.dbms = "PG";
    t.database = dbname_;
    t.servername = server_.port.empty() ? server_.host : server_.host + ":" + server_.port;
    t.logid = server_.user;
    t.logpass = server_.password;
}

std::unique_ptr<transaction> scratch_db::connect(bool autocommit) const {
    auto t = std::make_unique<transaction>();
    apply(*t);
    t->autocommit = autocommit;
    if (t->connect() != 0) {
        ADD_FAILURE() << "connect: " << t->sqlerrtext;
        return nullptr;
    }
    return t;
}

std::string engine_name(const testing::TestParamInfo<backend>& info) {
    return info.param == backend::sqlite ? "sqlite" : "postgresql";
}

testing::AssertionResult succeeded(const transaction& t) {
    if (t.sqlcode == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "sqlcode " << t.sqlcode << " (" << t.sqldbcode << "): " << t.sqlerrtext;
}

void both_engines::SetUp() {
    db_ = std::make_unique<scratch_db>(GetParam());
    if (!db_->available()) {
        // A failed creation was already reported by the constructor and must stay a failure; only
        // a silent absence becomes a skip.
        if (!HasFailure()) GTEST_SKIP() << "PostgreSQL tests need TAVREL_TEST_PG";
        return;
    }
    // tx_ is declared after db_, so it is destroyed first and the connection is gone before the
    // database is removed.
    tx_ = db_->connect();
    // This ends only this function. A derived SetUp() carries on after the call, also after a
    // skip, and has to test tx_ itself.
    ASSERT_TRUE(tx_);
}

std::unique_ptr<transaction> both_engines::second_connection(bool autocommit) const {
    return db_->connect(autocommit);
}

}  // namespace dbtest
