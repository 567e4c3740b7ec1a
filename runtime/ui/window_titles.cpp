#include "runtime/ui/window_titles.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/core/files.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/ui_state.hpp"

namespace rt::ui {

namespace {

constexpr std::string_view header_word = "tavrel-windows";

struct publisher {
    bool on = true;
    bool exit_hook = false;
    std::string file;  // the file this process has written, "" when none
};

publisher& pub() {
    static publisher p;
    return p;
}

// The desktop the program shows on: its display without the screen number
// (":148.0" is ":148"), the Wayland display, or "-" for none. A window is
// found only on the desktop of the one who looks.
std::string desktop() {
    if (const char* w = std::getenv("WAYLAND_DISPLAY"); w && *w) return std::string("wayland:") + w;
    const char* x = std::getenv("DISPLAY");
    if (!x || !*x) return "-";
    std::string d(x);
    if (auto colon = d.rfind(':'); colon != std::string::npos)
        if (auto dot = d.find('.', colon); dot != std::string::npos) d.resize(dot);
    if (d.rfind("localhost:", 0) == 0 || d.rfind("unix:", 0) == 0) d = d.substr(d.find(':'));
    for (char& c : d)
        if (c == ' ' || c == '\n' || c == '\r') c = '_';
    return d;
}

// The folders a file may be in; a process writes into the first it can use,
// and a reader looks into both, so that two programs started with different
// environments still see each other.
std::vector<std::string> folders() {
    std::vector<std::string> out;
    // A space of its own (tests running beside the user's programs set one).
    if (const char* own = std::getenv("TAVREL_WINDOW_TITLES"); own && own[0] == '/') return {own};
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && xdg[0] == '/')
        out.push_back(std::string(xdg) + "/tavrel-windows");
    out.push_back("/tmp/tavrel-windows-" + std::to_string(geteuid()));
    return out;
}

// Only a folder that the user owns and nobody else can enter is trusted: in
// /tmp anyone could have made it first, or planted files to fake a window.
bool private_folder(const std::string& path, bool create) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        if (!create || mkdir(path.c_str(), 0700) != 0 || lstat(path.c_str(), &st) != 0) return false;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
    if ((st.st_mode & 077) != 0 && (!create || chmod(path.c_str(), 0700) != 0)) return false;
    return true;
}

bool own_regular_file(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid();
}

// The start time of a process (field 22 of its stat line): it tells the
// process that wrote a file from a later one that got the same number.
std::string start_time(long pid) {
    auto line = rt::read_file("/proc/" + std::to_string(pid) + "/stat");
    if (!line) return {};
    // The command name (field 2) is in parentheses and may hold blanks.
    std::size_t close = line->rfind(')');
    if (close == std::string::npos) return {};
    std::istringstream in(line->substr(close + 1));
    std::string field;
    for (int i = 3; i <= 22; ++i)
        if (!(in >> field)) return {};
    return field;
}

std::string escape(const std::string& title) {
    std::string out;
    for (char c : title) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::string unescape(std::string_view line) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\' || i + 1 == line.size()) {
            out += line[i];
            continue;
        }
        char c = line[++i];
        out += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

void remove_own_file() {
    publisher& p = pub();
    if (p.file.empty()) return;
    ::unlink(p.file.c_str());
    p.file.clear();
}

std::string choose_own_file() {
    for (const std::string& folder : folders())
        if (private_folder(folder, true)) return folder + "/" + std::to_string(getpid());
    return {};
}

std::int64_t handle(long pid, std::size_t n) {
    return (static_cast<std::int64_t>(pid) << 16) | static_cast<std::int64_t>(n & 0xffff);
}

// The line number (1 for the first title) of `title` in another process's
// file, 0 when it is not there; a file left by a process that has ended is
// removed.
std::size_t find_in_file(const std::string& path, long pid, std::string_view title) {
    if (!own_regular_file(path)) return 0;
    auto text = rt::read_file(path);
    if (!text) return 0;
    std::istringstream in(*text);
    std::string word, number, started;
    in >> word >> number >> started;
    const std::string now = start_time(pid);
    if (word != header_word || number != std::to_string(pid) || now.empty() || now != started) {
        if (now.empty() || now != started) ::unlink(path.c_str());
        return 0;
    }
    std::string line;
    std::getline(in, line);  // the rest of the first line: the desktop
    if (rt::trim(line) != desktop()) return 0;
    for (std::size_t n = 1; std::getline(in, line); ++n)
        if (unescape(line) == title) return n;
    return 0;
}

long pid_of(const char* name) {
    if (!*name) return 0;
    long pid = 0;
    for (const char* c = name; *c; ++c) {
        if (*c < '0' || *c > '9' || pid > 100000000) return 0;
        pid = pid * 10 + (*c - '0');
    }
    return pid;
}

std::int64_t find_in_folder(const std::string& folder, std::string_view title) {
    if (!private_folder(folder, false)) return 0;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    std::int64_t found = 0;
    while (dirent* e = ::readdir(dir)) {
        long pid = pid_of(e->d_name);
        if (pid <= 0 || pid == static_cast<long>(getpid())) continue;
        if (std::size_t n = find_in_file(folder + "/" + e->d_name, pid, title)) {
            found = handle(pid, n);
            break;
        }
    }
    ::closedir(dir);
    return found;
}

bool published_window(const window& w) {
    return w.is_open() && w.type() != window_type::child;
}

}  // namespace

void publish_window_titles(bool on) {
    pub().on = on;
    if (on)
        detail::window_titles_changed();
    else
        remove_own_file();
}

bool publishing_window_titles() {
    return pub().on;
}

std::int64_t find_top_level_window(std::string_view title) {
    std::size_t n = 0;
    for (const auto& w : detail::state().windows) {
        if (!published_window(*w)) continue;
        ++n;
        if (w->title() == title) return handle(static_cast<long>(getpid()), n);
    }
    for (const std::string& folder : folders())
        if (std::int64_t h = find_in_folder(folder, title)) return h;
    return 0;
}

namespace detail {

void window_titles_changed() {
    publisher& p = pub();
    if (!p.on) return;
    std::string body;
    for (const auto& w : state().windows)
        if (published_window(*w)) body += escape(w->title()) + "\n";
    if (body.empty()) {
        remove_own_file();
        return;
    }
    const std::string path = p.file.empty() ? choose_own_file() : p.file;
    if (path.empty()) return;
    if (!p.exit_hook) {
        p.exit_hook = true;
        std::atexit(remove_own_file);
    }
    const std::string pid = std::to_string(getpid());
    const std::string content =
        std::string(header_word) + " " + pid + " " + start_time(getpid()) + " " + desktop() + "\n" + body;
    if (rt::write_file(path, content)) p.file = path;
}

}  // namespace detail

}  // namespace rt::ui
