// A program of the program folder run as a site runs it from a shell: its
// arguments, what is typed into its standard input, its output (standard
// output and error, apart) and exit code, and a deadline past which it is
// killed, so that a tool that hangs fails its test instead of stopping it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace test_tool {

struct ran {
    int exit_code = -1;  // 128 + the signal when one ended it; -1 when it did not start
    bool timed_out = false;
    std::string out, err;
};

struct how {
    std::string input;                       // typed into standard input, which then ends
    std::map<std::string, std::string> env;  // set for the program (others as the test's)
    std::string folder;                      // its working folder; "" the test's
    std::chrono::seconds deadline{120};
};

inline ran run(const std::string& program, const std::vector<std::string>& args, const how& h = {}) {
    ran r;
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return r;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) posix_spawn_file_actions_addclose(&fa, fd);
    if (!h.folder.empty()) posix_spawn_file_actions_addchdir_np(&fa, h.folder.c_str());
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (!h.env.count(v.substr(0, v.find('=')))) env_text.push_back(v);
    }
    for (const auto& [k, v] : h.env) env_text.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (std::string& v : env_text) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_text = {program};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    // A group of its own, so that what it starts ends with it at the deadline.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &fa, &attr, argv.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&fa);
    for (int fd : {in[0], out[1], err[1]}) close(fd);
    if (spawned != 0) {
        for (int fd : {in[1], out[0], err[0]}) close(fd);
        return r;
    }
    // What is typed goes in whole (the tools read little), then the input ends.
    signal(SIGPIPE, SIG_IGN);
    for (std::size_t at = 0; at < h.input.size();) {
        const ssize_t n = write(in[1], h.input.data() + at, h.input.size() - at);
        if (n <= 0) break;
        at += std::size_t(n);
    }
    close(in[1]);
    const auto end = std::chrono::steady_clock::now() + h.deadline;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* into[2] = {&r.out, &r.err};
    int open_pipes = 2;
    while (open_pipes > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            r.timed_out = true;
            kill(-pid, SIGKILL);
            break;
        }
        if (poll(fds, 2, int(std::min<long long>(left.count(), 1000))) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                into[i]->append(buf, std::size_t(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_pipes;
            }
        }
    }
    for (const pollfd& f : fds)
        if (f.fd >= 0) close(f.fd);
    int status = 0;
    if (waitpid(pid, &status, 0) == pid)
        r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

}  // namespace test_tool
