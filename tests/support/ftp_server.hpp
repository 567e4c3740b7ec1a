// The test FTP server (tests/support/ftp_server.py, on Debian's pyftpdlib),
// for any test that talks FTP: started with Debian's own python3 (its modules
// load only there) on a free port of 127.0.0.1 that it reports on its first
// output line, serving `root` to one user with full rights; stopped when the
// object ends. port() is 0 when it did not start within ten seconds. It
// misbehaves as the test's `behaviour` asks: with `cut_downloads_after`
// (bytes), a download of a longer file stops there with both connections
// dropped, as a network that breaks off does; with `stalled_downloads`, the
// first downloads stall; with `logins`, it notes each login in that file;
// with `silent`, the first commands named get no answer.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace test_ftp {

// How the server misbehaves, where a test asks it to: downloads cut after so
// many bytes (-1: never); the first so many downloads stalling (answered that
// they start, then no byte, until the client gives up); and a file that
// gets a line for each login; commands that go unanswered the first so many
// times they come ("PASS:1,CWD:2").
struct behaviour {
    long cut_downloads_after = -1;
    int stalled_downloads = 0;
    std::string logins;
    std::string silent;
};

class server {
  public:
    server(const std::string& root, const std::string& user, const std::string& password,
           long cut_downloads_after = -1)
        : server(root, user, password, behaviour{.cut_downloads_after = cut_downloads_after}) {}
    server(const std::string& root, const std::string& user, const std::string& password,
           const behaviour& b) {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string python = "/usr/bin/python3";
        std::string script = TAVREL_FTP_SERVER_SCRIPT;
        std::string cut = std::to_string(b.cut_downloads_after),
                    stall = "--stall=" + std::to_string(b.stalled_downloads), logins = "--logins=" + b.logins,
                    silent = "--silent=" + b.silent;
        std::vector<char*> argv{python.data(),
                                script.data(),
                                const_cast<char*>(root.c_str()),
                                const_cast<char*>(user.c_str()),
                                const_cast<char*>(password.c_str()),
                                cut.data(),
                                stall.data()};
        if (!b.logins.empty()) argv.push_back(logins.data());
        if (!b.silent.empty()) argv.push_back(silent.data());
        argv.push_back(nullptr);
        const bool spawned = posix_spawn(&pid_, python.c_str(), &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (!spawned) pid_ = -1;
        std::string line;
        pollfd p{out[0], POLLIN, 0};
        while (spawned && line.find('\n') == std::string::npos && poll(&p, 1, 10'000) > 0) {
            char c[64];
            const ssize_t n = read(out[0], c, sizeof c);
            if (n <= 0) break;
            line.append(c, static_cast<std::size_t>(n));
        }
        close(out[0]);
        if (line.starts_with("PORT ")) port_ = std::stoi(line.substr(5));
    }
    ~server() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    server(const server&) = delete;
    server& operator=(const server&) = delete;

    int port() const { return port_; }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace test_ftp
