// mkdemo: makes the demo database in a folder (by default the program
// folder): the database its settings name, as the programs connect to it
// (base/signin/new_site_database): with no tavrel.ini the SQLite file
// tavrel.db that the back office opens in the standalone mode, in the
// network mode the site's PostgreSQL database.
//
//   mkdemo [folder]
//
// Every demo user gets one password: the one in the environment variable
// TAVREL_DEMO_PASSWORD, or else a generated one, printed once here and kept
// nowhere but as the users' salted hashes. The receipt slips print to the file
// slips.txt of the folder. The store signs its transfer files with the key
// upload.key of the folder, made here when the folder has none. A database
// that holds a site already is left alone. Exit code 0 when the database was
// made.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "modules/base/signin/new_site_database.hpp"
#include "modules/base/signin/password.hpp"
#include "runtime/core/files.hpp"
#include "runtime/db/transaction.hpp"
#include "schema/demo.hpp"
#include "services/file_signature.hpp"

namespace {

// The demo's receipt printer: a text file in the program folder (GBK, CRLF).
constexpr const char* slip_file = "slips.txt";

int fail(rt::db::transaction& tx, const base::new_site_database& db, const std::string& why) {
    std::cerr << "mkdemo: " << why << "\n";
    base::drop_new_site_database(tx, db);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::cerr << "usage: mkdemo [folder]\n";
        return 2;
    }
    const std::string folder = argc == 2 ? rt::native_path(argv[1]) : rt::program_folder();
    const char* given = std::getenv("TAVREL_DEMO_PASSWORD");
    const bool generated = !given || !*given;
    const std::string password = generated ? base::generated_password() : std::string(given);
    rt::db::transaction tx;
    base::new_site_database db;
    if (password.empty()) return fail(tx, db, "no password could be generated");
    schema::demo_settings settings;
    bool hashed = true;
    settings.password_hash = [&] {
        std::string h = base::hash_password(password);
        hashed = hashed && !h.empty();
        return h;
    };

    // The store's signing key before the database, as a site's set-up makes
    // it: a run that fails later keeps it for the next.
    bool key_made = false;
    std::string key_error;
    if (!services::make_site_key(folder, key_made, key_error)) return fail(tx, db, key_error);
    if (std::string why = base::open_new_site_database(folder, tx, db); !why.empty())
        return fail(tx, db, why);
    if (schema::make_demo(tx, settings) != rt::db::sql_ok || !hashed)
        return fail(tx, db, hashed ? tx.sqlerrtext : "the password could not be hashed");
    // The receipt slips print, switched on, into a file of this folder.
    const std::string slips = std::filesystem::absolute(folder + "/" + slip_file).lexically_normal().string();
    if (tx.execute("INSERT INTO sys_option (name, xm01, xm02) VALUES (?, ?, ?)", {"直接打印", "1", slips}) !=
            rt::db::sql_ok ||
        tx.commit() != rt::db::sql_ok)
        return fail(tx, db, tx.sqlerrtext);
    tx.disconnect();
    std::cout << "Demo database made: " << db.where << "\nReceipt slips print to: " << slips
              << "\nThe store's signing key: " << services::site_key_path(folder)
              << (key_made ? "" : " (the one that was there)")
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
