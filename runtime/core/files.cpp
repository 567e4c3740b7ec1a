/*
 * File operations over the POSIX calls, for paths written with either slash; failures come back as
 * results, not as exceptions for the caller to catch. Copies and writes of ordinary files meet in
 * replace_atomically, which fills a temporary file beside the target, syncs it and renames it into
 * place. The bounded copy adds a size limit and a reserve of free disk space, checked before the
 * copy and again before each block. Moves rename first and copy only between file systems.
 */
#include "runtime/core/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <system_error>

#include "runtime/core/text.hpp"

namespace rt {

namespace {

std::string reason(const std::string& path, int err) {
    return path + ": " + std::generic_category().message(err);
}

file_result failed(const std::string& path, int err) {
    // The last field marks a lack of space, whether the disk is full or the user's quota is used
    // up, so that callers can tell it from other failures.
    return {false, reason(path, err), err == ENOSPC || err == EDQUOT};
}
file_result succeeded() {
    return {true, {}};
}

bool stat_path(const std::string& path, struct stat& st) {
    // stat follows symbolic links, so a link whose target is gone counts as missing.
    return ::stat(path.c_str(), &st) == 0;
}

// The folder part of a path: "a.txt" gives ".", "/a.txt" gives "/" and "x/y.txt" gives "x".
std::string parent_of(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Writes all of data, going on after interruptions and short writes.
bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Makes a rename in the folder last through a power failure. Errors are ignored, as the file
// already stands under its new name by then.
void sync_folder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The file a path names after its symbolic links: a write through a link
// goes to the link's target, as an ordinary write would, and the link stays.
std::string through_links(const std::string& path) {
    std::string p = path;
    // The limit on hops ends a circle of links; the name reached so far is then used.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        // Some links, such as those under /proc, report size 0 and get 4096 bytes. The extra byte
        // shows a cut-off target: readlink filling the whole buffer means there may be more.
        std::string to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(p.c_str(), to.data(), to.size());
        if (n < 0 || static_cast<std::size_t>(n) >= to.size()) break;
        to.resize(static_cast<std::size_t>(n));
        // A relative target counts from the folder of the link: "/a/link" naming "b/c" leads to
        // "/a/b/c".
        p = !to.empty() && to.front() == '/' ? to : parent_of(p) + "/" + to;
    }
    return p;
}

// Creates a new file beside `target` (beside the file a link names), lets
// `fill` write it, and renames it over the target, so that readers and a
// crash see the old file or the new one, never a part. `fill` returns 0 or
// an errno value.
file_result replace_atomically(const std::string& named, mode_t new_mode,
                               const std::function<int(int fd)>& fill) {
    // Shared by all threads; with the process id it keeps the temporary names of simultaneous
    // writers apart.
    static std::atomic<unsigned> counter{0};
    const std::string target = through_links(named);
    struct stat st {};
    bool exists = stat_path(target, st);
    mode_t mode = exists ? (st.st_mode & 07777) : new_mode;
    // The temporary file must lie in the target's own folder, because rename cannot cross file
    // systems.
    std::string folder = parent_of(target);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder + "/." + name_of(target) + ".tmp" + std::to_string(::getpid()) + "-" +
               std::to_string(counter++);
        // O_EXCL refuses a name that exists, such as one left by a crashed run with the same
        // process id; the next attempt then takes the next number.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) return failed(target, errno);
    }
    if (fd < 0) return failed(target, EEXIST);
    // The existing file's bits are kept exactly, not narrowed by the umask.
    int err = exists && ::fchmod(fd, mode) != 0 ? errno : 0;
    // From here each step runs only while err is 0, so the first error is the one reported; close
    // alone runs regardless. The sync must come before the rename, or a crash could leave the new
    // name on a file whose data never reached the disk.
    if (!err) err = fill(fd);
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
    if (err) {
        ::unlink(temp.c_str());
        return failed(target, err);
    }
    sync_folder(folder);
    return succeeded();
}

// "*" any run, "?" one character, ASCII letters without regard to case.
bool wildcard_match(std::string_view name, std::string_view pattern) {
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    std::size_t n = 0, p = 0;
    // Only the last star needs remembering: `star` is its place in the pattern and `resume` where
    // the name goes on after what it took. For "ab.txt" and "*.txt" the star takes nothing, then
    // "a", then "ab", after which ".txt" matches to the end.
    std::size_t star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            // Moves by the whole character, so that "?" does not stop inside one of several bytes.
            n += char_bytes(name, n);
            ++p;
        } else if (p < pattern.size() && fold(pattern[p]) == fold(name[n])) {
            ++n;
            ++p;
        } else if (star != std::string_view::npos) {
            // Let the last star take one more character and try again.
            p = star + 1;
            resume += char_bytes(name, resume);
            n = resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Stars left over match nothing at all; anything else left means the name was too short.
    return p == pattern.size();
}

}  // namespace

std::string native_path(std::string_view path) {
    std::string out(path);
    // A backslash is an ordinary character in a Linux file name, so a file with one in its name
    // cannot be reached through these functions.
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

bool file_exists(std::string_view path) {
    struct stat st {};
    // Anything but a folder counts, devices and pipes included.
    return stat_path(native_path(path), st) && !S_ISDIR(st.st_mode);
}

bool directory_exists(std::string_view path) {
    struct stat st {};
    return stat_path(native_path(path), st) && S_ISDIR(st.st_mode);
}

file_result file_delete(std::string_view path) {
    std::string p = native_path(path);
    if (::unlink(p.c_str()) != 0) return failed(p, errno);
    return succeeded();
}

namespace {

// The copy, bounded when `bounded`: no more than `most` bytes, and none into
// the reserve of the target's disk, the rest still to come counted from the
// source's size.
file_result copy_file(std::string_view src, std::string_view dst, bool bounded, std::uint64_t most) {
    std::string from = native_path(src), to = native_path(dst);
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return failed(from, errno);
    struct stat st {};
    if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
        // When fstat failed, st is still all zeros and not a folder, so errno is taken; it is
        // saved before close can change it.
        int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(in);
        return failed(from, err);
    }
    // Pipes and devices have no size to go by; for them the checks inside the loop do the
    // limiting.
    const std::uint64_t size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
    if (bounded && size > most) {
        ::close(in);
        return failed(from, EFBIG);
    }
    if (bounded) {
        // Measured on the disk of the file a link leads to, where the bytes will go. When the
        // space cannot be learned, the copy goes ahead.
        const std::optional<disk_space> space = disk_space_of(parent_of(through_links(to)));
        if (space && size > space->room()) {
            ::close(in);
            return failed(to, ENOSPC);
        }
    }
    // A new target takes the source's permission bits, less the umask; an existing one keeps its
    // own.
    file_result r = replace_atomically(to, st.st_mode & 0777, [&](int out) {
        std::string buffer(1 << 20, '\0');
        std::uint64_t copied = 0;
        for (;;) {
            ssize_t n = ::read(in, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return errno;
            if (n == 0) return 0;
            const auto got = static_cast<std::uint64_t>(n);
            if (bounded) {
                // Checked again here because the source can grow during the copy. With a limit of
                // 10, 8 bytes copied and 4 read make 12 and end it; the temporary file is then
                // removed and the old target stays.
                if (copied + got > most) return EFBIG;
                // What is still to come must fit beside the reserve.
                const std::uint64_t to_come = std::max(got, size > copied ? size - copied : 0);
                const std::optional<disk_space> space = disk_space_of(out);
                if (space && to_come > space->room()) return ENOSPC;
            }
            if (!write_all(out, buffer.data(), static_cast<std::size_t>(n))) return errno;
            copied += got;
        }
    });
    ::close(in);
    return r;
}

disk_space space_of(const struct statvfs& fs) {
    // The block counts of statvfs are in units of f_frsize; f_bsize stands in where that is 0.
    const auto unit = static_cast<std::uint64_t>(fs.f_frsize ? fs.f_frsize : fs.f_bsize);
    disk_space d;
    // f_bavail leaves out the blocks kept for the superuser, which f_bfree would include.
    d.free = static_cast<std::uint64_t>(fs.f_bavail) * unit;
    const std::uint64_t total = static_cast<std::uint64_t>(fs.f_blocks) * unit;
    // One hundredth of the disk, but at least 64 MiB and at most 1 GiB: a 2 GiB disk keeps 64 MiB,
    // a 10 GiB one about 102 MiB and a 1 TiB one 1 GiB.
    d.reserve = std::clamp<std::uint64_t>(total / 100, std::uint64_t(64) << 20, std::uint64_t(1) << 30);
    return d;
}

}  // namespace

file_result file_copy(std::string_view src, std::string_view dst) {
    return copy_file(src, dst, false, 0);
}

file_result file_copy_bounded(std::string_view src, std::string_view dst, std::uint64_t most) {
    return copy_file(src, dst, true, most);
}

std::optional<disk_space> disk_space_of(std::string_view folder) {
    struct statvfs fs {};
    const std::string p = native_path(folder);
    if (::statvfs(p.empty() ? "." : p.c_str(), &fs) != 0) return std::nullopt;
    return space_of(fs);
}

std::optional<disk_space> disk_space_of(int fd) {
    struct statvfs fs {};
    if (::fstatvfs(fd, &fs) != 0) return std::nullopt;
    return space_of(fs);
}

file_result file_move(std::string_view src, std::string_view dst) {
    std::string from = native_path(src), to = native_path(dst);
    if (::rename(from.c_str(), to.c_str()) == 0) return succeeded();
    // EXDEV means the two paths lie on different file systems, the one case where copying helps.
    if (errno != EXDEV) return failed(from, errno);
    file_result r = file_copy(from, to);
    if (!r) return r;
    // The source goes only after the copy is complete. If it cannot be removed, the move reports
    // failure although the target is already there.
    if (::unlink(from.c_str()) != 0) return failed(from, errno);
    return succeeded();
}

file_result create_directory(std::string_view path) {
    std::string p = native_path(path);
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    if (p.empty()) return failed(p, ENOENT);
    // Create each missing level in turn, from the top down.
    for (std::size_t i = 1; i <= p.size(); ++i) {
        // Stops only at a slash or at the end: "/a/b" makes "/a" and then "/a/b". Starting at 1
        // keeps the leading slash from giving an empty name.
        if (i < p.size() && p[i] != '/') continue;
        std::string level = p.substr(0, i);
        if (::mkdir(level.c_str(), 0777) != 0 && errno != EEXIST) return failed(level, errno);
    }
    // mkdir also answers EEXIST when a file has the name, so the last level is checked to be a
    // folder.
    if (!directory_exists(p)) return failed(p, ENOTDIR);
    return succeeded();
}

std::vector<std::string> list_files(std::string_view folder, std::string_view pattern) {
    std::vector<std::string> names;
    std::string dir = native_path(folder);
    if (dir.empty()) dir = ".";
    // "*.*" means every file, as on DOS and Windows; taken literally it would miss names without a
    // dot.
    if (pattern.empty() || pattern == "*.*") pattern = "*";
    DIR* d = ::opendir(dir.c_str());
    // A folder that cannot be opened gives an empty list, the same as one without matches.
    if (!d) return names;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == ".." || !wildcard_match(name, pattern)) continue;
        struct stat st {};
        if (stat_path(dir + "/" + name, st) && !S_ISDIR(st.st_mode)) names.push_back(name);
    }
    ::closedir(d);
    // readdir promises no order; sorting by bytes makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> read_file(std::string_view path) {
    std::string p = native_path(path);
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string data;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {  // a folder reads as EISDIR and lands here too
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // An empty file gives an empty string, which differs from the nullopt of a file that could not
    // be read.
    return data;
}

file_result write_file(std::string_view path, std::string_view bytes) {
    std::string p = native_path(path);
    struct stat st {};
    if (stat_path(p, st) && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) return failed(p, EISDIR);
        // A port or pipe cannot be renamed over; it takes the bytes directly.
        int fd = ::open(p.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return failed(p, errno);
        bool ok = write_all(fd, bytes.data(), bytes.size());
        // Saved before close can overwrite it; it has a meaning only when the write failed.
        int err = errno;
        ::close(fd);
        return ok ? succeeded() : failed(p, err);
    }
    return replace_atomically(p, 0666,
                              [&](int fd) { return write_all(fd, bytes.data(), bytes.size()) ? 0 : errno; });
}

std::int64_t file_length(std::string_view path) {
    struct stat st {};
    // -1 stands for a missing path or a folder, so that 0 can mean an empty file.
    if (!stat_path(native_path(path), st) || S_ISDIR(st.st_mode)) return -1;
    return static_cast<std::int64_t>(st.st_size);
}

std::string program_folder() {
    std::string buffer(4096, '\0');
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    // A completely filled buffer may hold a cut-off path, so it counts as a failure, and the
    // current folder is given instead.
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) {
        // With a null buffer, getcwd allocates the text itself, so it has to be freed here.
        char* cwd = ::getcwd(nullptr, 0);
        std::string here = cwd ? cwd : ".";
        std::free(cwd);
        return here;
    }
    buffer.resize(static_cast<std::size_t>(n));
    return parent_of(buffer);
}

}  // namespace rt
