// spoolsend: sends what the exchange runs left in a program folder's spool
// folder Upload to the site's FTP servers, and removes the marker of each
// file that arrived whole; what could not be sent stays for the next run.
//
//   spoolsend [<program folder>]      (default: the folder of spoolsend)
//
// The site's database, whose FTP settings it reads, is the one tavrel.ini of
// that folder names. Exit code 0 when every marker was sent (or none waits),
// 1 when some stay, 2 for a wrong command line or no database. Meant to run
// from a timer of the system (README).
#include <filesystem>
#include <iostream>
#include <string>

#include "modules/base/signin/db_settings.hpp"
#include "modules/hqlink/spool/spool_sender.hpp"
#include "runtime/core/files.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace {

std::string own_folder() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : self.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::cerr << "usage: spoolsend [<program folder>]\n";
        return 2;
    }
    gs_path = argc == 2 ? std::string(argv[1]) : own_folder();
    rt::db::transaction::set_data_source_folder(rt::native_path(gs_path));
    if (!base::settings_readable(gs_path)) {
        std::cerr << "spoolsend: " << base::unreadable_settings_text(gs_path) << "\n";
        return 2;
    }
    base::apply_db_settings(base::read_db_settings(gs_path), sqlca);
    if (base::connect_site_database(sqlca) != rt::db::sql_ok) {
        std::cerr << "spoolsend: cannot connect to the site's database: " << sqlca.sqlerrtext << "\n";
        return 2;
    }
    uo_function fun;
    uo_fun = &fun;
    const hqlink::spool_result r = hqlink::send_spool(gs_path, fun);
    sqlca.disconnect();
    for (const std::string& name : r.sent) std::cout << "sent " << name << "\n";
    for (const std::string& why : r.failed) std::cerr << "spoolsend: left " << why << "\n";
    return r.failed.empty() ? 0 : 1;
}
