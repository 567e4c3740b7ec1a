// sitekey: a site's signing key, and head office's register of the stores'
// keys (base/exchange/site_keys), on the database of the program folder's
// settings:
//
//   sitekey register <store's .pub file> [folder]
//       at head office: registers the store's public key, which its set-up
//       wrote (mksite); the store's row of the stores is added when head
//       office has none. A store's key is replaced only so, by registering
//       the new public key of a store set up anew.
//   sitekey make [folder]
//       for a site set up before its keys were made at set-up: makes its
//       key when the folder has none and writes its public key file again
//       (hq.pub at head office, <code>.pub at a store).
//
// Exit code 0 when done, 1 when not, 2 for a wrong call.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "modules/base/exchange/site_keys.hpp"
#include "modules/base/signin/db_settings.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/text.hpp"
#include "runtime/db/transaction.hpp"

namespace {

int usage() {
    std::cerr << "usage: sitekey register <file.pub> [folder]\n       sitekey make [folder]\n";
    return 2;
}

int fail(const std::string& why) {
    std::cerr << "sitekey: " << why << "\n";
    return 1;
}

// The site's database, as the programs connect to it.
std::string connect(const std::string& folder, rt::db::transaction& t) {
    if (!base::settings_readable(folder)) return base::unreadable_settings_text(folder);
    rt::db::transaction::set_data_source_folder(rt::native_path(folder));
    base::apply_db_settings(base::read_db_settings(folder), t);
    if (base::connect_site_database(t) != rt::db::sql_ok)
        return "cannot connect to the site's database of " + folder + ": " + t.sqlerrtext;
    t.set_autocommit(false);
    return {};
}

int make(const std::string& folder) {
    rt::db::transaction t;
    if (std::string why = connect(folder, t); !why.empty()) return fail(why);
    std::vector<rt::value> row;
    if (t.select_into("SELECT ckdm, company FROM sys_company", {}, row) != 0)
        return fail("this site's company row cannot be read: " + t.sqlerrtext);
    const std::string code = rt::trim(row[0].string_or()), name = rt::trim(row[1].string_or());
    const long rc = t.select_into("SELECT iszd FROM kc_cku WHERE ckdm = ?", {code}, row);
    const bool head_office = rc == 0 && !row[0].is_null() && row[0].long_or(1) == 0;
    t.rollback();
    base::site_keys keys;
    if (std::string why = base::make_site_keys(folder, code, name, head_office, keys); !why.empty())
        return fail(why);
    if (head_office) {
        if (std::string why = base::register_own_key(t, code, keys.key); !why.empty()) return fail(why);
        if (t.commit() != 0) return fail("the key could not be registered: " + t.sqlerrtext);
    }
    std::cout << (head_office ? "Head office " : "Store ") << code << " " << name << ": "
              << (keys.key_made ? "made its signing key " : "its signing key is ")
              << services::site_key_path(folder) << "\nIts public key: " << keys.public_file << "\n";
    if (head_office)
        std::cout
            << "Copy it (with ftp.key) into the program folder of every store; a store that has an older "
               "hq.pub takes no snapshot of this key.\n";
    else
        std::cout << "Register it at head office: sitekey register "
                  << std::filesystem::path(keys.public_file).filename().string() << "\n";
    return 0;
}

int register_store(const std::string& file, const std::string& folder) {
    std::string why;
    const auto k = services::read_public_key_file(rt::native_path(file), why);
    if (!k) return fail(why);
    rt::db::transaction t;
    if (std::string error = connect(folder, t); !error.empty()) return fail(error);
    std::vector<rt::value> row;
    const bool known = t.select_into("SELECT ckdm FROM kc_cku WHERE ckdm = ?", {k->store}, row) == 0;
    t.rollback();
    std::string replaced;
    if (std::string error = base::register_store_key(
            t, *k, std::filesystem::path(rt::native_path(file)).filename().string(), replaced);
        !error.empty())
        return fail(error);
    std::cout << "Registered the key of store " << k->store << " " << k->name
              << (replaced.empty() ? "" : " (in place of the key registered on " + replaced + ")") << "\n";
    if (!known) std::cout << "Store " << k->store << " added to the stores (kc_cku).\n";
    std::cout
        << "Head office now takes that store's uploads signed by this key; the stores take its transfer "
           "files once they have received head office's next snapshot.\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto folder_at = [&](std::size_t i) {
        std::string f = args.size() > i ? rt::native_path(args[i]) : rt::program_folder();
        while (f.size() > 1 && f.back() == '/') f.pop_back();
        return f;
    };
    if (!args.empty() && args[0] == "make" && args.size() <= 2) return make(folder_at(1));
    if (args.size() >= 2 && args[0] == "register" && args.size() <= 3)
        return register_store(args[1], folder_at(2));
    return usage();
}
