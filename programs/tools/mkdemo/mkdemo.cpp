// mkdemo: makes the demo database tavrel.db, the site database that the
// back office opens in standalone mode, in a folder (by default the program
// folder):
//
//   mkdemo [folder]
//
// Every demo user gets one password: the one in the environment variable
// TAVREL_DEMO_PASSWORD, or else a generated one, printed once here and kept
// nowhere but as the users' salted hashes. The receipt slips print to the file
// slips.txt of the folder. An existing tavrel.db is left alone. Exit code 0 when the database was made.
#include <openssl/rand.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "modules/base/signin/password.hpp"
#include "runtime/core/files.hpp"
#include "runtime/db/transaction.hpp"
#include "schema/demo.hpp"

namespace {

// The demo's receipt printer: a text file in the program folder (GBK, CRLF).
constexpr const char* slip_file = "slips.txt";

// Letters and digits that cannot be mistaken for one another.
std::string generated_password() {
    static constexpr char alphabet[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    constexpr unsigned n = sizeof alphabet - 1;
    std::string out;
    while (out.size() < 12) {
        unsigned char b = 0;
        if (RAND_bytes(&b, 1) != 1) return {};
        // Bytes beyond the last whole run of the alphabet would favour its start.
        if (b < 256 - 256 % n) out += alphabet[b % n];
    }
    return out;
}

int fail(const std::string& path, const std::string& why) {
    std::cerr << "mkdemo: " << why << "\n";
    if (!path.empty()) {
        std::remove(path.c_str());
        for (const char* companion : {"-journal", "-wal", "-shm"}) std::remove((path + companion).c_str());
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::cerr << "usage: mkdemo [folder]\n";
        return 2;
    }
    const std::string folder = argc == 2 ? rt::native_path(argv[1]) : rt::program_folder();
    const std::string path = folder + "/tavrel.db";
    if (rt::file_exists(path)) return fail("", path + " exists already; erase it first to make a new one");

    const char* given = std::getenv("TAVREL_DEMO_PASSWORD");
    const bool generated = !given || !*given;
    const std::string password = generated ? generated_password() : std::string(given);
    if (password.empty()) return fail("", "no password could be generated");
    schema::demo_settings settings;
    bool hashed = true;
    settings.password_hash = [&] {
        std::string h = base::hash_password(password);
        hashed = hashed && !h.empty();
        return h;
    };

    std::string error;
    if (!rt::db::transaction::create_sqlite_database(path, error)) return fail("", error);
    rt::db::transaction tx;
    tx.dbms = "SQLITE";
    tx.database = path;
    if (tx.connect() != rt::db::sql_ok) return fail(path, tx.sqlerrtext);
    if (schema::make_demo(tx, settings) != rt::db::sql_ok || !hashed) {
        std::string why = hashed ? tx.sqlerrtext : "the password could not be hashed";
        tx.disconnect();
        return fail(path, why);
    }
    // The receipt slips print, switched on, into a file of this folder.
    const std::string slips = std::filesystem::absolute(folder + "/" + slip_file).lexically_normal().string();
    if (tx.execute("INSERT INTO sys_option (name, xm01, xm02) VALUES (?, ?, ?)", {"直接打印", "1", slips}) !=
            rt::db::sql_ok ||
        tx.commit() != rt::db::sql_ok) {
        std::string why = tx.sqlerrtext;
        tx.disconnect();
        return fail(path, why);
    }
    tx.disconnect();

    std::cout << "Demo database made: " << path << "\nReceipt slips print to: " << slips
              << "\n\nUsers (login name, name, kind, store):\n";
    for (const auto& u : schema::demo_users())
        std::cout << "  " << u.username << "  " << u.truename << "  " << u.userstatus << "  " << u.ckdm
                  << "\n";
    // The password is the last line, where a newcomer looks for it after the build's output.
    if (generated)
        std::cout << "\n(the password is shown this once only; to choose it, set TAVREL_DEMO_PASSWORD)\n"
                  << "Password of every demo user: " << password << "\n";
    else
        std::cout << "\nPassword of every demo user: the one given in TAVREL_DEMO_PASSWORD\n";
    return 0;
}
