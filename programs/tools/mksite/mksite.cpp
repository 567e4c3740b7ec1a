// mksite: makes a site's database from nothing, in the database the program
// folder's settings name (with no tavrel.ini, or in the standalone mode, the
// SQLite file tavrel.db of the folder; in the network mode the site's
// PostgreSQL database, made empty by its administrator), and the site's keys:
//
//   mksite --head-office --code 000 --name 岚川服饰总部 [--user <login>] [folder]
//   mksite --code 001 --name 岚川服饰一店 [--user <login>] [folder]
//
// The database gets the schema, the system's own rows (the menu, the option
// rows with their defaults), this site's store (its row among the stores,
// head office's or a store's, and its company row) and one super user
// (admin at head office, admin<code> at a store, or --user), whose
// password is typed (asked twice on a terminal, else the first line of the
// standard input) or, when none is typed, generated and shown once. No goods,
// documents or members. A database that holds a site already is refused.
//
// The keys (services/file_signature, services/ftp_password):
//   head office  upload.key, its signing key; hq.pub, its public half for the
//                stores; ftp.key, the chain's key of the FTP passwords (each
//                made when the folder has none)
//   a store      needs head office's hq.pub and ftp.key in the folder first;
//                makes upload.key, its signing key, and <code>.pub, its public
//                half, which head office registers (sitekey register)
// Exit code 0 when the site was made, 1 when it was not, 2 for a wrong call.
#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "modules/base/exchange/site_keys.hpp"
#include "modules/base/signin/new_site_database.hpp"
#include "modules/base/signin/password.hpp"
#include "runtime/core/files.hpp"
#include "schema/schema.hpp"
#include "schema/site.hpp"
#include "services/file_signature.hpp"

namespace {

int usage() {
    std::cerr
        << "usage: mksite [--head-office] --code <store code> --name <name> [--user <login>] [folder]\n";
    return 2;
}

int fail(const std::string& why) {
    std::cerr << "mksite: " << why << "\n";
    return 1;
}

// A store code names the site's files (<code>_SALE<day>.cdb, <code>.pub):
// letters and digits only.
bool plain_code(const std::string& code) {
    if (code.empty() || code.size() > 30) return false;
    for (char c : code)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

// One line typed on the terminal without echo.
std::optional<std::string> ask(const char* prompt) {
    std::cerr << prompt << std::flush;
    termios saved{};
    const bool terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    const bool read = bool(std::getline(std::cin, line));
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::cerr << "\n";
    }
    if (!read) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// The password typed, "" for one to be generated; nothing when the two
// typings differ.
std::optional<std::string> typed_password(const std::string& user) {
    if (!isatty(STDIN_FILENO)) {
        std::string line;
        if (!std::getline(std::cin, line)) return std::string();
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
    }
    const auto first = ask(("Password of " + user + " (Enter alone: generate one): ").c_str());
    if (!first || first->empty()) return std::string();
    const auto again = ask("The same password again: ");
    if (!again || *again != *first) return std::nullopt;
    return first;
}

long count_of(rt::db::transaction& t, const char* table) {
    std::vector<rt::value> row;
    if (t.select_into(std::string("SELECT COUNT(*) FROM ") + table, {}, row) != 0) return -1;
    return row[0].long_or(-1);
}

}  // namespace

int main(int argc, char** argv) {
    schema::site_settings s;
    std::string folder;
    bool user_given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        if (a == "--head-office")
            s.head_office = true;
        else if (a == "--code" && has_value)
            s.code = argv[++i];
        else if (a == "--name" && has_value)
            s.name = argv[++i];
        else if (a == "--user" && has_value)
            s.username = argv[++i], user_given = true;
        else if (a.starts_with("--") || !folder.empty())
            return usage();
        else
            folder = a;
    }
    if (s.code.empty() || s.name.empty() || s.username.empty()) return usage();
    // A store's own super user needs a name of its own: head office's users
    // (admin among them) come down to the store with every snapshot.
    if (!user_given && !s.head_office) s.username = "admin" + s.code;
    if (!plain_code(s.code)) return fail("a store code is one to thirty letters and digits: " + s.code);
    if (s.name.size() > 60 || s.username.size() > 40) return fail("the name or the login is too long");
    folder = folder.empty() ? rt::program_folder() : rt::native_path(folder);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (!rt::directory_exists(folder)) return fail("no folder " + folder);

    // The keys before the database: a set-up that fails later keeps them
    // for the next try.
    base::site_keys keys;
    if (std::string why = base::make_site_keys(folder, s.code, s.name, s.head_office, keys); !why.empty())
        return fail(why);

    rt::db::transaction tx;
    base::new_site_database db;
    if (std::string why = base::open_new_site_database(folder, tx, db); !why.empty()) return fail(why);
    const auto typed = typed_password(s.username);
    if (!typed) {
        base::drop_new_site_database(tx, db);
        return fail("the two passwords differ: nothing was made");
    }
    const std::string password = typed->empty() ? base::generated_password() : *typed;
    s.password_hash = password.empty() ? std::string() : base::hash_password(password);
    if (s.password_hash.empty()) {
        base::drop_new_site_database(tx, db);
        return fail("no password could be made");
    }
    std::string why;
    if (schema::make_site(tx, s) != rt::db::sql_ok) why = tx.sqlerrtext;
    // Head office's own key goes down to the stores with its snapshots.
    if (why.empty() && s.head_office) why = base::register_own_key(tx, s.code, keys.key);
    const long menu = why.empty() ? count_of(tx, "sys_menu") : -1;
    if (why.empty() && tx.commit() != rt::db::sql_ok) why = tx.sqlerrtext;
    if (!why.empty()) {
        base::drop_new_site_database(tx, db);
        return fail("the site was not made: " + why);
    }
    tx.disconnect();

    const std::string kind = s.head_office ? "head office" : "store";
    std::cout << "Made the database of " << kind << " " << s.code << " " << s.name << " in " << db.where
              << ":\n"
              << "  " << schema::tables().tables().size() << " tables, " << menu << " menu items, "
              << schema::system_options().size() << " settings, the super user " << s.username << "\n"
              << "Keys in " << folder << ":\n"
              << "  " << services::site_key_name << "  this site's signing key ("
              << (keys.key_made ? "made" : "the one that was there")
              << "; keep it readable by the program's user only)\n";
    if (s.head_office) {
        std::cout << "  ftp.key     the chain's key of the FTP passwords ("
                  << (keys.ftp_made ? "made" : "the one that was there") << ")\n"
                  << "  hq.pub      head office's public key\n"
                  << "Copy hq.pub and ftp.key into the program folder of every store before it is set up.\n";
    } else {
        std::cout << "  " << s.code << ".pub     this store's public key: register it at head office with\n"
                  << "              sitekey register " << s.code << ".pub\n";
    }
    // The password last, where the newcomer looks for it.
    if (typed->empty())
        std::cout << "\n(the password is shown this once only)\nPassword of " << s.username << ": "
                  << password << "\n";
    else
        std::cout << "\nPassword of " << s.username << ": the one typed\n";
    return 0;
}
