#include "runtime/core/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <system_error>

#include "runtime/core/files.hpp"

extern char** environ;

namespace rt {

std::vector<std::string> split_command_line(std::string_view text) {
    std::vector<std::string> args;
    std::string current;
    bool started = false;  // an argument is open, even an empty "" one
    bool quoted = false;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\\') {
            std::size_t n = 0;
            while (i < text.size() && text[i] == '\\') ++n, ++i;
            started = true;
            if (i < text.size() && text[i] == '"') {
                current.append(n / 2, '\\');
                if (n % 2 == 1) {
                    current += '"';
                    ++i;
                }
                // an even run leaves the quote to group, below
            } else {
                current.append(n, '\\');
            }
        } else if (c == '"') {
            started = true;
            if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                current += '"';
                i += 2;
            } else {
                quoted = !quoted;
                ++i;
            }
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (started) args.push_back(std::move(current));
            current.clear();
            started = false;
            ++i;
        } else {
            current += c;
            started = true;
            ++i;
        }
    }
    if (started) args.push_back(std::move(current));
    return args;
}

namespace {

std::string describe(const std::string& what, int err) {
    return what + ": " + std::generic_category().message(err);
}

// A descriptor that becomes readable when the child ends (-1 where the
// system has none), so that a wait ends with the program instead of at the
// next tick: the exchange runs start a tool several times for each file.
int end_descriptor(pid_t pid) {
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

// Waits up to 10 ms, less when the child ends meanwhile.
void pause_briefly(int ended) {
    if (ended >= 0) {
        pollfd p{ended, POLLIN, 0};
        if (::poll(&p, 1, 10) >= 0 || errno != EINTR) return;
    }
    timespec ts{0, 10'000'000};  // 10 ms
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

// Reads what the pipe holds now, without waiting, into `to` (up to `most`
// bytes; the rest is read and dropped, so the program never blocks on it).
// False once the pipe has ended.
bool take_available(int fd, std::string& to, std::size_t most) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
        if (n == 0) return false;
        if (to.size() < most) to.append(buffer, std::min(static_cast<std::size_t>(n), most - to.size()));
    }
}

// Waits up to 10 ms for the child's end or for its standard error.
void pause_for(int ended, int errors) {
    pollfd p[2] = {{ended, POLLIN, 0}, {errors, POLLIN, 0}};
    if (::poll(p, 2, 10) >= 0 || errno != EINTR) return;
}

int exit_code_of(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

process_result run_process(std::string_view program, const std::vector<std::string>& args,
                           const process_options& options) {
    process_result result;
    std::string path = native_path(program);
    if (path.empty()) {
        result.error_text = describe("(no program)", ENOENT);
        return result;
    }
    std::vector<char*> argv;
    argv.push_back(path.data());
    std::vector<std::string> copies(args);  // posix_spawn takes non-const pointers
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The program's standard error into a pipe that is read while it runs.
    // Only our end reads without waiting: the program's end blocks as a pipe
    // does, so a program that writes faster than we read waits instead of
    // failing its write.
    int errors[2] = {-1, -1};
    if (options.capture_errors &&
        (::pipe2(errors, O_CLOEXEC) != 0 || ::fcntl(errors[0], F_SETFL, O_NONBLOCK) != 0)) {
        result.error_text = describe(path, errno);
        if (errors[0] >= 0) ::close(errors[0]);
        if (errors[1] >= 0) ::close(errors[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.capture_errors) posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    pid_t pid = 0;
    int err = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (errors[1] >= 0) ::close(errors[1]);
    if (err != 0) {
        if (errors[0] >= 0) ::close(errors[0]);
        result.error_text = describe(path, err);
        return result;
    }
    result.started = true;
    constexpr std::size_t most_errors = 64 << 10;
    const bool polling = options.on_wait || options.capture_errors;
    const int ended = polling ? end_descriptor(pid) : -1;
    int status = 0;
    for (;;) {
        pid_t r = waitpid(pid, &status, polling ? WNOHANG : 0);
        if (r == pid) break;
        if (r < 0) {
            if (errno == EINTR) continue;
            result.error_text = describe(path, errno);
            if (ended >= 0) ::close(ended);
            if (errors[0] >= 0) ::close(errors[0]);
            return result;
        }
        if (errors[0] >= 0 && !take_available(errors[0], result.errors, most_errors)) {
            ::close(errors[0]);
            errors[0] = -1;
        }
        if (options.on_wait) options.on_wait();
        if (errors[0] >= 0)
            pause_for(ended, errors[0]);
        else
            pause_briefly(ended);
    }
    if (ended >= 0) ::close(ended);
    if (errors[0] >= 0) {
        // What it wrote before it ended; a program it left running keeps
        // the pipe open, so nothing more is waited for.
        take_available(errors[0], result.errors, most_errors);
        ::close(errors[0]);
    }
    result.exit_code = exit_code_of(status);
    return result;
}

std::string computer_name() {
    char buffer[256] = {};
    if (gethostname(buffer, sizeof buffer - 1) != 0) return {};
    return buffer;
}

}  // namespace rt
