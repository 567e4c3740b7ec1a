#include "modules/hqlink/spool/spool_sender.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "modules/base/exchange/exchange_file.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/process.hpp"
#include "runtime/core/text.hpp"
#include "services/messages.hpp"
#include "services/uo_function.hpp"

namespace hqlink {

namespace {

// A descriptor that closes itself.
struct descriptor {
    int fd = -1;
    explicit descriptor(int f) : fd(f) {}
    descriptor(const descriptor&) = delete;
    descriptor& operator=(const descriptor&) = delete;
    ~descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Opens a name of the spool folder itself, never through a link, nor
// waiting on a pipe.
int open_in(int folder, const std::string& name) {
    return ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

// The files a marker names, one a line, in the order they go (a file's
// companions first, the file last), without line ends and blanks.
std::vector<std::string> named_files(int marker) {
    std::string text(4096, '\0');
    const ssize_t n = ::read(marker, text.data(), text.size());
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    std::vector<std::string> names;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
        if (std::string name = rt::trim(text.substr(at, end - at)); !name.empty())
            names.push_back(std::move(name));
        at = end + 1;
    }
    return names;
}

// Why an opened file of the folder is not sent, "" when it may go: only a
// regular file, not empty, with no other name (a hard link to a file
// elsewhere), and still the file that the name in the folder stands for.
std::string not_sendable(int folder, const std::string& name, const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return name + " is not a plain file: not sent";
    if (st.st_nlink != 1) return name + " has other names outside Upload (a hard link): not sent";
    if (st.st_size == 0) return name + " is empty: not sent";
    struct stat named {};
    if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != st.st_dev ||
        named.st_ino != st.st_ino)
        return name + " was replaced while it was opened: not sent";
    return "";
}

// The names of the spool folder, in name order.
std::vector<std::string> names_in(int folder) {
    std::vector<std::string> names;
    const int listing = ::dup(folder);
    DIR* d = listing < 0 ? nullptr : ::fdopendir(listing);
    if (!d) {
        if (listing >= 0) ::close(listing);
        return names;
    }
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Puts one file of the spool folder onto the server and checks, in the
// session that put it, what arrived: "" when it is whole there, else why not.
std::string send_one(int folder, const std::string& name, uo_function& fun) {
    // Only a file of the spool folder itself is ever sent.
    if (!base::exchange_plain_name(name)) return "no file named";
    descriptor file(open_in(folder, name));
    if (file.fd < 0) {
        const int err = errno;
        return name + (err == ENOENT  ? std::string(" is not in Upload")
                       : err == ELOOP ? std::string(" is a link: not sent")
                                      : " cannot be opened: " + std::string(std::strerror(err)));
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) return name + " cannot be read: " + std::strerror(errno);
    if (std::string why = not_sendable(folder, name, st); !why.empty()) return why;
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    if (!fun.f_ftpputfile(file.fd, name))
        return name + " could not be put onto an FTP server: " + fun.is_ftp_error;
    const auto arrived = fun.il_ftp_put_size;
    if (!arrived || std::uintmax_t(*arrived) != size)
        return name + " arrived with " + (arrived ? std::to_string(*arrived) : std::string("no")) +
               " bytes of " + std::to_string(size);
    return "";
}

}  // namespace

spool_result send_spool(const std::string& program_folder, uo_function& fun) {
    spool_result result;
    const std::string spool = rt::native_path(program_folder) + "/Upload";
    // The folder itself, never one that a link named Upload leads to: every
    // name below is opened and removed inside it.
    descriptor folder(::open(spool.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.fd < 0) {
        const int err = errno;
        struct stat st {};
        if (::lstat(spool.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            result.failed.push_back("Upload is a link to another folder: nothing is sent from it or removed");
        else if (err != ENOENT)  // no Upload yet: nothing was spooled
            result.failed.push_back("Upload cannot be read: " + std::string(std::strerror(err)));
        return result;
    }
    for (const std::string& key : names_in(folder.fd)) {
        if (!ends_with(key, ".ini")) {
            if (ends_with(rt::lower(key), ".ini"))
                result.failed.push_back(key +
                                        ": not a marker (a marker's name ends in \".ini\" in small letters)");
            continue;
        }
        descriptor marker(open_in(folder.fd, key));
        struct stat marker_st {};
        if (marker.fd < 0 || ::fstat(marker.fd, &marker_st) != 0 || !S_ISREG(marker_st.st_mode)) {
            result.failed.push_back(key + ": not a marker (a link or no plain file)");
            continue;
        }
        const std::vector<std::string> names = named_files(marker.fd);
        std::string why = names.empty() ? "no file named" : "";
        for (std::size_t i = 0; i < names.size() && why.empty(); ++i)
            why = send_one(folder.fd, names[i], fun);
        if (!why.empty()) {
            result.failed.push_back(key + ": " + why);
            continue;
        }
        if (::unlinkat(folder.fd, key.c_str(), 0) != 0) {
            result.failed.push_back(key +
                                    ": sent, but the marker cannot be removed: " + std::strerror(errno));
            continue;
        }
        result.sent.push_back(names.back());
    }
    return result;
}

namespace {

// What spoolsend's standard error says of the marker `key`: its lines of
// that marker (without the marker's name) and those of the whole run; the
// lines of other markers are theirs.
std::string said_of(const std::string& errors, const std::string& key) {
    std::string out;
    for (std::size_t at = 0; at < errors.size();) {
        const std::size_t end = std::min(errors.find('\n', at), errors.size());
        std::string line = errors.substr(at, end - at);
        at = end + 1;
        for (const char* prefix : {"spoolsend: ", "left "})
            if (line.starts_with(prefix)) line.erase(0, std::string_view(prefix).size());
        if (line.empty()) continue;
        const std::string own = key + ".ini: ";
        if (line.starts_with(own)) {
            line.erase(0, own.size());
        } else {
            const std::size_t colon = line.find(": ");
            if (colon != std::string::npos && rt::lower(line.substr(0, colon)).ends_with(".ini")) continue;
        }
        out += (out.empty() ? "" : "\n") + line;
    }
    return out;
}

}  // namespace

spooled_now send_spooled_now(const std::string& program_folder, const std::string& marker_key) {
    const std::string folder = rt::native_path(program_folder);
    const std::string sender = folder + "/spoolsend";
    const std::string marker = folder + "/Upload/" + marker_key + ".ini";
    spooled_now result;
    if (!rt::file_exists(marker)) return result;
    if (rt::file_exists(sender)) {
        rt::process_options options;
        options.on_wait = [] { services::yield_events(); };
        options.capture_errors = true;
        const rt::process_result r = rt::run_process(sender, {folder}, options);
        result.why = !r.started ? r.error_text : said_of(r.errors, marker_key);
        if (result.why.empty() && r.exit_code != 0 && r.exit_code != 1)
            result.why = "spoolsend ended with exit code " + std::to_string(r.exit_code);
    }
    result.sent = !rt::file_exists(marker);
    if (result.sent) result.why.clear();
    return result;
}

}  // namespace hqlink
