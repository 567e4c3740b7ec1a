#include "tests/support/demo_copy.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <vector>

#include "modules/base/signin/password.hpp"
#include "runtime/core/clock.hpp"
#include "schema/demo.hpp"

namespace demo_copy {

namespace {

namespace fs = std::filesystem;
using dbtest::backend;

// FNV-1a: names that stay the same from one test program to the next.
std::string hash8(const std::string& text) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char out[9];
    std::snprintf(out, sizeof out, "%08x", unsigned(h ^ (h >> 32)));
    return out;
}

// The build's prepared copies: SQLite files in this folder, PostgreSQL
// databases whose names begin with the folder's hash.
const std::string folder = TAVREL_TEST_DEMO_DIR;

std::string build_prefix() {
    return "tavrel_demo_" + hash8(folder) + "_";
}

// The libraries that make the demo, as built: their size and time, so that
// the copies are made again when one of them is rebuilt.
std::string build_state() {
    std::string s = "1";  // this file's way of making them
    std::istringstream makers(TAVREL_DEMO_MAKERS);
    for (std::string path; std::getline(makers, path, '|');) {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0)
            s += "|" + std::to_string(st.st_size) + "@" + std::to_string(st.st_mtim.tv_sec) + "." +
                 std::to_string(st.st_mtim.tv_nsec);
    }
    return build_prefix() + hash8(s) + "_";
}

// A copy's name: the build, then the kind and today's date, which the demo's
// dates count from.
std::string name_of(const kind& k) {
    return build_state() + hash8(rt::today().yyyymmdd() + "\n" + k.site + "\n" + k.password);
}

schema::demo_settings settings_of(const kind& k) {
    schema::demo_settings s;
    s.site = k.site;
    // Few rounds: the stored form carries its count, and signing in checks
    // it the same way as with the full count.
    if (!k.password.empty())
        s.password_hash = [password = k.password] { return base::hash_password(password, 1000); };
    return s;
}

// Holds an exclusive lock on a file while it lives.
class file_lock {
  public:
    explicit file_lock(const std::string& path)
        : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~file_lock() {
        if (fd_ >= 0) ::close(fd_);
    }
    file_lock(const file_lock&) = delete;
    file_lock& operator=(const file_lock&) = delete;

  private:
    int fd_;
};

// The prepared SQLite file of the kind, made when missing; "" with a
// failure when it cannot be made.
std::string prepared_file(const kind& k) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    file_lock lock(folder + "/lock");
    const std::string name = name_of(k), path = folder + "/" + name + ".db";
    if (fs::exists(path)) return path;
    // Copies of an earlier build are of no more use.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string file = entry.path().filename().string();
        if (file.starts_with(build_prefix()) && !file.starts_with(build_state()))
            fs::remove(entry.path(), ec);
    }
    const std::string making = path + ".making";
    fs::remove(making, ec);
    std::string error;
    if (!rt::db::transaction::create_sqlite_database(making, error)) {
        ADD_FAILURE() << error;
        return {};
    }
    {
        rt::db::transaction tx;
        tx.dbms = "SQLITE";
        tx.database = making;
        if (tx.connect() != 0 || schema::make_demo(tx, settings_of(k)) != 0) {
            ADD_FAILURE() << "the demo: " << tx.sqlerrtext;
            return {};
        }
    }
    fs::rename(making, path, ec);
    if (ec) {
        ADD_FAILURE() << "the demo: " << ec.message();
        return {};
    }
    return path;
}

// The prepared PostgreSQL database of the kind, made when missing; "" with
// a failure when it cannot be made.
std::string prepared_database(const dbtest::pg_server& server, const kind& k) {
    auto admin = dbtest::pg_admin(server);
    if (!admin) return {};
    // The makers of every test program wait for each other here.
    const long key = long(std::stoul(hash8(folder), nullptr, 16));
    std::vector<rt::value> row;
    if (admin->select_into("SELECT COUNT(*) FROM (SELECT pg_advisory_lock(CAST(? AS BIGINT))) AS l",
                           {rt::value(key)}, row) != 0) {
        ADD_FAILURE() << admin->sqlerrtext;
        return {};
    }
    // The names are ours and made of letters, digits and '_': safe as names.
    const std::string name = name_of(k), current = build_state();
    // scripts/test drops the databases of this prefix when its run ends:
    // those of another day stay until then, as a test that pins the clock
    // may still copy one.
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (std::FILE* f = std::fopen((folder + "/postgresql-prefix").c_str(), "w")) {
        std::fputs(build_prefix().c_str(), f);
        std::fclose(f);
    }
    std::vector<std::string> names;
    const std::vector<rt::value> pattern{rt::value(build_prefix() + "%")};
    auto cur = admin->open_cursor("SELECT datname FROM pg_database WHERE datname LIKE ?", pattern);
    while (cur && cur->fetch()) names.push_back(cur->row()[0].string_or(""));
    cur.reset();
    bool have = false;
    for (const std::string& n : names) {
        if (n == name)
            have = true;
        else if (n.starts_with(build_prefix()) && !n.starts_with(current))
            // One left behind goes at the next run.
            (void)admin->execute("DROP DATABASE IF EXISTS " + n + " WITH (FORCE)");
    }
    if (have) return name;
    const std::string making = name + "_making";
    // What a failed drop leaves, the CREATE below reports.
    (void)admin->execute("DROP DATABASE IF EXISTS " + making + " WITH (FORCE)");
    if (admin->execute("CREATE DATABASE " + making) != 0) {
        ADD_FAILURE() << admin->sqlerrtext;
        return {};
    }
    {
        rt::db::transaction tx;
        tx.dbms = "PG";
        tx.database = making;
        tx.servername = server.port.empty() ? server.host : server.host + ":" + server.port;
        tx.logid = server.user;
        tx.logpass = server.password;
        if (tx.connect() != 0 || schema::make_demo(tx, settings_of(k)) != 0) {
            ADD_FAILURE() << "the demo: " << tx.sqlerrtext;
            return {};
        }
    }
    if (admin->execute("ALTER DATABASE " + making + " RENAME TO " + name) != 0) {
        ADD_FAILURE() << admin->sqlerrtext;
        return {};
    }
    return name;
}

}  // namespace

std::unique_ptr<dbtest::scratch_db> database(backend b, const kind& k) {
    dbtest::pg_server server;
    if (b == backend::postgresql && !dbtest::test_server(server))
        return std::make_unique<dbtest::scratch_db>(b);
    const std::string from = b == backend::sqlite ? prepared_file(k) : prepared_database(server, k);
    if (from.empty()) return nullptr;
    return std::make_unique<dbtest::scratch_db>(b, from);
}

bool sqlite_file(const std::string& path, const kind& k) {
    const std::string from = prepared_file(k);
    if (from.empty()) return false;
    std::error_code ec;
    fs::copy_file(from, path, fs::copy_options::overwrite_existing, ec);
    if (ec) ADD_FAILURE() << "copying the demo to " << path << ": " << ec.message();
    return !ec;
}

}  // namespace demo_copy
