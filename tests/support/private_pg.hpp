// A PostgreSQL server of the test's own, for a test that needs the server to
// itself (the network mode's database is always named tavrel): made with
// initdb in a folder of its own under /tmp (trust for loopback logins, UTF8,
// no fsync), listening on a free port of 127.0.0.1, stopped and removed when
// the object ends. Run as the postgres user when the test runs as root, as
// CI does. available() is false, with why_not(), when it did not start.
#pragma once

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/free_port.hpp"
#include "tests/support/run_tool.hpp"

namespace test_pg {

class private_server {
  public:
    private_server() {
        namespace fs = std::filesystem;
        std::string bindir;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator("/usr/lib/postgresql", ec))
            if (fs::exists(e.path() / "bin/initdb") && e.path().string() > bindir) bindir = e.path().string();
        if (bindir.empty()) {
            why_ = "PostgreSQL is not installed";
            return;
        }
        bin_ = bindir + "/bin";
        std::string pattern = "/tmp/tavrel-pg-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            why_ = "no folder for the server";
            return;
        }
        dir_ = pattern;
        if (geteuid() == 0) {
            const passwd* pg = getpwnam("postgres");
            if (!pg || chown(dir_.c_str(), pg->pw_uid, pg->pw_gid) != 0) {
                why_ = "the folder cannot be given to the postgres user";
                return;
            }
        }
        const test_tool::ran init = as_server(
            bin_ + "/initdb",
            {"-D", dir_ + "/data", "-U", "postgres", "--auth=trust", "-E", "UTF8", "--locale=C.UTF-8", "-N"});
        if (init.exit_code != 0) {
            why_ = "initdb failed: " + init.err;
            return;
        }
        for (int attempt = 0; attempt < 5 && port_ == 0; ++attempt) {
            const int port = test_net::free_port();
            const test_tool::ran start = as_server(
                bin_ + "/pg_ctl", {"-D", dir_ + "/data", "-l", dir_ + "/server.log", "-w", "-t", "60", "-o",
                                   "-c listen_addresses=127.0.0.1 -c port=" + std::to_string(port) +
                                       " -c unix_socket_directories=" + dir_ + " -c fsync=off",
                                   "start"});
            if (start.exit_code == 0)
                port_ = port;
            else
                why_ = "pg_ctl start failed: " + start.out + start.err;
        }
    }
    ~private_server() {
        if (port_ != 0) as_server(bin_ + "/pg_ctl", {"-D", dir_ + "/data", "-m", "immediate", "stop"});
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    private_server(const private_server&) = delete;
    private_server& operator=(const private_server&) = delete;

    bool available() const { return port_ != 0; }
    const std::string& why_not() const { return why_; }
    int port() const { return port_; }
    // The server's psql and other client programs.
    const std::string& bin() const { return bin_; }

  private:
    test_tool::ran as_server(const std::string& program, const std::vector<std::string>& args) {
        if (geteuid() != 0) return test_tool::run(program, args, {.deadline = std::chrono::seconds(120)});
        std::vector<std::string> a = {"-u", "postgres", "--", program};
        a.insert(a.end(), args.begin(), args.end());
        return test_tool::run("/usr/sbin/runuser", a,
                              {.folder = dir_, .deadline = std::chrono::seconds(120)});
    }

    std::string bin_, dir_, why_;
    int port_ = 0;
};

}  // namespace test_pg
