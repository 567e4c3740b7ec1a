// The FTP client over libcurl, and the protected form of the stored FTP
// passwords.
#include <curl/curl.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/core/files.hpp"
#include "runtime/core/ini.hpp"
#include "services/ftp_password.hpp"
#include "services/globals.hpp"
#include "services/messages.hpp"
#include "services/uo_function.hpp"

namespace {

struct ftp_server {
    std::string host;
    std::string user;
    std::string pass;
    std::int64_t port = 0;
    std::string dir;
    bool foreign_pass = false;  // the stored password does not open with this site's key
};

struct curl_deleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct slist_deleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using curl_ptr = std::unique_ptr<CURL, curl_deleter>;
using slist_ptr = std::unique_ptr<curl_slist, slist_deleter>;

curl_ptr open_curl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return curl_ptr(curl_easy_init());
}

std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::string();
    const auto last = s.find_last_not_of(" \t");
    return std::string(s.substr(first, last - first + 1));
}

// The host as it may stand in a URL: a name or an address, nothing that
// could add a path, a login or a second host to the URL.
std::optional<std::string> url_host(std::string_view host) {
    if (host.empty()) return std::nullopt;
    bool colon = false;
    for (char c : host) {
        const bool name_char = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                               c == '.' || c == '-' || c == '_';
        if (c == ':')
            colon = true;
        else if (!name_char)
            return std::nullopt;
    }
    return colon ? "[" + std::string(host) + "]" : std::string(host);
}

// A text that goes into an FTP command line must not end that line.
bool plain_text(std::string_view s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

// Whole number of a port text; anything else gives 0 (the standard port).
std::int64_t port_number(std::string_view text) {
    const std::string t = trimmed(text);
    if (t.empty() || t.size() > 9) return 0;
    std::int64_t n = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

// FTP over TLS (explicit: AUTH TLS on the FTP port), from section "FTP" of
// the program folder's tavrel.ini: TLS is used whenever the server offers it,
// its certificate checked against the system's authorities or the one of
// CAFile; RequireTLS=1 refuses a server that does not offer it.
struct ftp_tls {
    bool required = false;
    std::string authority;  // a PEM file; "" the system's
};

ftp_tls tls_settings() {
    const std::string ini = rt::native_path(gs_path + "/tavrel.ini");
    return {rt::profile_string(ini, "FTP", "RequireTLS", "0") == "1",
            rt::profile_string(ini, "FTP", "CAFile", "")};
}

// What a failure of TLS means to the site, or "".
std::string tls_failure_text(CURLcode code, const char* detail) {
    const std::string why = *detail ? std::string(" (") + detail + ")" : std::string();
    switch (code) {
        case CURLE_USE_SSL_FAILED:
            return "the server offers no TLS, which this site requires (RequireTLS=1 in section FTP of "
                   "tavrel.ini)";
        case CURLE_PEER_FAILED_VERIFICATION:
            return "the server's certificate is not one the authority this site trusts signed for this host "
                   "(CAFile "
                   "in section FTP of tavrel.ini, else the system's)" +
                   why;
        case CURLE_SSL_CACERT_BADFILE:
            return "the authority's file (CAFile in section FTP of tavrel.ini) cannot be read" + why;
        case CURLE_SSL_CONNECT_ERROR:
            return "the TLS handshake with the server failed" + why;
        default:
            return {};
    }
}

// What went wrong, in words a site can act on; the server's own reply
// follows where there was one.
std::string failure_text(CURLcode code, const std::string& reply, const char* detail) {
    std::string text = tls_failure_text(code, detail);
    if (!text.empty()) return reply.empty() ? text : text + " (the server answered \"" + reply + "\")";
    switch (code) {
        case CURLE_LOGIN_DENIED:
            text = "the login was refused";
            break;
        case CURLE_COULDNT_RESOLVE_HOST:
            text = "the server's name is not known";
            break;
        case CURLE_COULDNT_CONNECT:
            text = "no connection to the server";
            break;
        case CURLE_FTP_PORT_FAILED:
            text =
                "the server refuses active mode (PORT), which this program transfers in: "
                "allow active-mode (PORT) connections on the server";
            break;
        case CURLE_FTP_ACCEPT_FAILED:
        case CURLE_FTP_ACCEPT_TIMEOUT:
            text = "the server's data connection of active mode did not come (a firewall between?)";
            break;
        case CURLE_REMOTE_ACCESS_DENIED:
            text = "the server refused access";
            break;
        case CURLE_REMOTE_FILE_NOT_FOUND:
            text = "the file is not on the server";
            break;
        case CURLE_UPLOAD_FAILED:
            text = "the server refused the file";
            break;
        case CURLE_REMOTE_DISK_FULL:
            text = "the server's disk is full";
            break;
        case CURLE_QUOTE_ERROR:
            text = "the server refused the command";
            break;
        case CURLE_OPERATION_TIMEDOUT:
            text = "the server stopped answering";
            break;
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_FTP_WEIRD_SERVER_REPLY:
            // A transfer the server ended with a refusal (its disk full: vsftpd's
            // "451 Failure writing to local file.", pyftpdlib's 426) is the
            // server's doing, told in its own words; without one, the connection
            // itself broke.
            text =
                reply.empty() ? "the connection to the server broke off" : "the server stopped the transfer";
            break;
        default:
            text = *detail ? detail : curl_easy_strerror(code);
            break;
    }
    if (!reply.empty()) text += " (the server answered \"" + reply + "\")";
    return text;
}

// A transfer that failed with its connection: one that stalled past the
// limits, broke off, or whose data connection the server gave up on.
bool connection_failed(CURLcode code) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_FTP_ACCEPT_TIMEOUT:
        case CURLE_FTP_ACCEPT_FAILED:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_COULDNT_CONNECT:
        case CURLE_FTP_WEIRD_SERVER_REPLY:
        case CURLE_FTP_WEIRD_PASV_REPLY:
        case CURLE_FTP_CANT_GET_HOST:
        case CURLE_FTP_COULDNT_RETR_FILE:
            return true;
        default:
            return false;
    }
}

// The file a download writes, and the system's reason when a write failed.
struct local_file {
    int fd = -1;
    int error = 0;

    static std::size_t write(char* data, std::size_t size, std::size_t count, void* to) {
        auto* file = static_cast<local_file*>(to);
        const std::size_t want = size * count;
        for (std::size_t done = 0; done < want;) {
            const ssize_t n = ::write(file->fd, data + done, want - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                file->error = n < 0 ? errno : EIO;
                return done;  // short: libcurl stops the transfer
            }
            done += static_cast<std::size_t>(n);
        }
        return want;
    }
};

// One control connection: libcurl keeps it open between the requests of one
// handle, so the login, the folder change, the transfer and the size check
// after it share it (a server may allow one session per client). The
// session owns the handle, whose connections close (and call back into the
// session) before the rest of the session goes.
class ftp_session {
  public:
    explicit ftp_session(const uo_function::ftp_limits& limits)
        : limits_(limits), tls_(tls_settings()), owned_(open_curl()) {
        curl_ = owned_.get();
    }
    // False when the FTP library cannot be opened.
    bool ready() const { return curl_ != nullptr; }

    bool login(const ftp_server& s) {
        const auto host = url_host(trimmed(s.host));
        const std::int64_t port = s.port == 0 ? 21 : s.port;
        where_ = trimmed(s.host) + ":" + std::to_string(port);
        if (!host) return fail("login", "the server's name is no host name");
        if (port < 1 || port > 65535) return fail("login", "the port is not one of 1 to 65535");
        if (!plain_text(s.user) || !plain_text(s.pass)) return fail("login", "the login holds a line break");
        server_ = &s;
        base_ = "ftp://" + *host + ":" + std::to_string(port) + "/";
        dir_.clear();
        tls_used_ = tls_taken_ = false;
        if (request("login", base_, true, nullptr) != CURLE_OK) return false;
        // Whether the server took TLS (it answered AUTH with 234): the files
        // then go in passive mode, since libcurl's active mode carries no TLS
        // on the data connection.
        tls_used_ = tls_taken_;
        return true;
    }

    // Enters the folder; with `make`, a folder that cannot be entered is made
    // first, step by step, and entered then.
    bool change_dir(std::string_view dir, bool make) {
        if (!plain_text(dir)) return fail("entering folder", "the folder's name holds a line break");
        const std::string escaped = escape(dir) + "/";
        const std::string step = "entering folder " + std::string(dir);
        if (request(step, base_ + escaped, true, nullptr) != CURLE_OK) {
            if (!make) return false;
            prepare(base_ + escape_path(dir) + "/", true);
            curl_easy_setopt(curl_, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_MULTICWD));
            curl_easy_setopt(curl_, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR));
            if (perform("making folder " + std::string(dir)) != CURLE_OK) return false;
        }
        dir_ = escaped;
        return true;
    }

    bool put(const std::string& local, const std::string& name);
    bool put(std::FILE* in, const std::string& name);
    bool get(const std::string& local, const std::string& name);

    // The size the server gives for the file; nothing when it gives none.
    std::optional<std::int64_t> size(const std::string& name) {
        if (name.empty() || !plain_text(name)) return std::nullopt;
        if (request("size of " + name, base_ + dir_ + escape(name), true, nullptr) != CURLE_OK)
            return std::nullopt;
        curl_off_t length = -1;
        if (curl_easy_getinfo(curl_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length < 0)
            return std::nullopt;
        return std::int64_t(length);
    }

    bool remove(const std::string& name) {
        if (name.empty() || !plain_text(name)) return fail("deletion", "no plain file name");
        slist_ptr commands(curl_slist_append(nullptr, ("DELE " + name).c_str()));
        return request("deletion of " + name, base_ + dir_, true, commands.get()) == CURLE_OK;
    }

    // Why the last step failed: the step, the server and what went wrong.
    const std::string& why() const { return why_; }
    // The last request failed because the server has no such file.
    bool file_missing() const { return code_ == CURLE_REMOTE_FILE_NOT_FOUND; }
    // The last download stopped with the connection (it stalled past the
    // limits, broke off, or the server gave up its data connection), not
    // for the file or this computer: worth one more try.
    bool broke_off() const { return broke_off_; }
    // The last request failed with its connection (no answer in time, broken
    // off, no connection), not with the server's refusal.
    bool connection_lost() const { return connection_failed(code_); }

  private:
    bool fail(const std::string& step, const std::string& text) {
        why_ = step + " at " + where_ + ": " + text;
        return false;
    }

    std::string escape(std::string_view s) {
        char* e = curl_easy_escape(curl_, s.data(), static_cast<int>(s.size()));
        std::string out = e ? e : "";
        curl_free(e);
        return out;
    }
    // Each folder of a path by itself, so that libcurl can walk and make them.
    std::string escape_path(std::string_view path) {
        std::string out;
        for (std::size_t start = 0;;) {
            const std::size_t slash = path.find('/', start);
            out += escape(path.substr(start, slash == std::string_view::npos ? path.npos : slash - start));
            if (slash == std::string_view::npos) return out;
            out += '/';
            start = slash + 1;
        }
    }

    // Sets what every request carries; the credentials never go into the URL.
    void prepare(const std::string& url, bool nobody) {
        curl_easy_reset(curl_);
        reply_.clear();
        error_[0] = '\0';
        curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(curl_, CURLOPT_USERNAME, server_->user.c_str());
        curl_easy_setopt(curl_, CURLOPT_PASSWORD, server_->pass.c_str());
        // Active mode; over TLS passive (see login).
        curl_easy_setopt(curl_, CURLOPT_FTPPORT, tls_used_ ? nullptr : "-");
        // The login and the files in TLS where the server offers it (or always).
        curl_easy_setopt(curl_, CURLOPT_USE_SSL,
                         static_cast<long>(tls_.required ? CURLUSESSL_ALL : CURLUSESSL_TRY));
        if (!tls_.authority.empty()) curl_easy_setopt(curl_, CURLOPT_CAINFO, tls_.authority.c_str());
        curl_easy_setopt(curl_, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
        curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, limits_.connect);
        curl_easy_setopt(curl_, CURLOPT_SERVER_RESPONSE_TIMEOUT, limits_.answer);
        curl_easy_setopt(curl_, CURLOPT_ACCEPTTIMEOUT_MS, limits_.answer * 1000);
        curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, limits_.stall);
        curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl_, CURLOPT_NOBODY, nobody ? 1L : 0L);
        curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, error_);
        // The server's replies are read for the reason of a failure; what
        // the client sends (the password among it) is never looked at.
        curl_easy_setopt(curl_, CURLOPT_DEBUGFUNCTION, &note_reply);
        curl_easy_setopt(curl_, CURLOPT_DEBUGDATA, this);
        curl_easy_setopt(curl_, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(curl_, CURLOPT_CLOSESOCKETFUNCTION, &close_socket);
        curl_easy_setopt(curl_, CURLOPT_CLOSESOCKETDATA, this);
        // What a request without a body answers (a file's size and such)
        // is read through getinfo, never written out.
        if (nobody) curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &discard);
    }

    static std::size_t discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

    static int note_reply(CURL*, curl_infotype type, char* data, std::size_t size, void* self) {
        if (type != CURLINFO_HEADER_IN) return 0;
        std::string line(data, size);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (line.empty()) return 0;
        auto* session = static_cast<ftp_session*>(self);
        session->reply_ = line;
        if (line.starts_with("234")) session->tls_taken_ = true;
        return 0;
    }

    // A transfer that breaks off (the server closed its data connection)
    // ends with libcurl closing the control connection unread, while the
    // server's reply to the transfer, the reason, waits on it: read here,
    // up to the first whole reply or a few seconds.
    //
    // A data connection in TLS is closed only once the server has closed its
    // end: the server sends TLS records of its own on it (session tickets)
    // that an upload never reads, and a socket closed with unread bytes goes
    // with a reset instead of an end of file. A reset that reaches the server
    // before it has read the whole upload loses the file's end ("426 Failure
    // reading network stream."), more often the slower the line or the busier
    // the server. A download reads its data connection to the server's end
    // already; one the server refused (no such file) is never used, and
    // waiting there for an end the server does not send would cost each
    // store without an upload seconds of the night.
    static int close_socket(void* self, curl_socket_t fd) {
        auto* session = static_cast<ftp_session*>(self);
        if (fd == session->control_) {
            if (session->transferring_) session->read_reply_left(fd);
            session->control_ = CURL_SOCKET_BAD;
        } else if (session->tls_used_ && session->uploading_) {
            session->drain_until_closed(fd);
        }
        return ::close(fd);
    }

    // Says that nothing more comes from here and reads what the server still
    // sends until it closes, for a few seconds at most.
    void drain_until_closed(curl_socket_t fd) const {
        using clock = std::chrono::steady_clock;
        if (::shutdown(fd, SHUT_WR) != 0) return;
        const auto deadline = clock::now() + std::chrono::seconds(std::clamp(limits_.answer, 1L, 5L));
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
            if (left <= 0) return;
            pollfd p{fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, static_cast<int>(left));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) return;
            char buffer[4096];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
            if (n <= 0) return;
        }
    }

    void read_reply_left(curl_socket_t fd) {
        using clock = std::chrono::steady_clock;
        const auto deadline = clock::now() + std::chrono::seconds(std::clamp(limits_.answer, 1L, 5L));
        std::string got;
        for (;;) {
            for (std::size_t at = 0, end; (end = got.find('\n', at)) != std::string::npos; at = end + 1) {
                std::string line = got.substr(at, end - at);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                // The last line of a reply: three digits and a blank.
                if (line.size() > 3 && std::isdigit(static_cast<unsigned char>(line[0])) &&
                    std::isdigit(static_cast<unsigned char>(line[1])) &&
                    std::isdigit(static_cast<unsigned char>(line[2])) && line[3] == ' ') {
                    reply_ = line;
                    return;
                }
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
            if (left <= 0 || got.size() > 4096) return;
            pollfd p{fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, static_cast<int>(left));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) return;
            char buffer[512];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
            if (n <= 0) return;
            got.append(buffer, static_cast<std::size_t>(n));
        }
    }

    CURLcode perform(const std::string& step) {
        const CURLcode code = curl_easy_perform(curl_);
        code_ = code;
        if (code == CURLE_OK) {
            curl_socket_t fd = CURL_SOCKET_BAD;
            if (curl_easy_getinfo(curl_, CURLINFO_ACTIVESOCKET, &fd) == CURLE_OK) control_ = fd;
        } else {
            // A reply of success (the greeting, "230 Login successful") says
            // nothing of the failure that followed it.
            const bool refusal = !reply_.empty() && (reply_[0] == '4' || reply_[0] == '5');
            fail(step, failure_text(code, refusal ? reply_ : std::string(), error_));
        }
        return code;
    }

    CURLcode request(const std::string& step, const std::string& url, bool nobody, curl_slist* after) {
        prepare(url, nobody);
        if (after) curl_easy_setopt(curl_, CURLOPT_POSTQUOTE, after);
        return perform(step);
    }

    CURL* curl_ = nullptr;
    uo_function::ftp_limits limits_;
    ftp_tls tls_;
    bool tls_used_ = false;   // the server took TLS at the login
    bool tls_taken_ = false;  // a reply of 234 (AUTH accepted) came
    const ftp_server* server_ = nullptr;
    std::string base_;   // ftp://host:port/
    std::string dir_;    // the escaped server folder and "/", or empty
    std::string where_;  // host:port, for the reasons
    std::string reply_;  // the server's last reply line of the current request
    std::string why_;
    char error_[CURL_ERROR_SIZE] = {};
    CURLcode code_ = CURLE_OK;
    bool broke_off_ = false;
    curl_socket_t control_ = CURL_SOCKET_BAD;  // the control connection's socket
    bool transferring_ = false;                // a put or get is under way
    bool uploading_ = false;                   // a put is
    curl_ptr owned_;                           // last: closed first
};

// The file lands under a temporary name and is renamed on the server once
// complete, so a half-written file is never fetched under its real name.
bool ftp_session::put(const std::string& local, const std::string& name) {
    std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(local.c_str(), "rb"), &std::fclose);
    if (!in) return fail("upload of " + name, "the local file " + local + " cannot be read");
    return put(in.get(), name);
}

// The open file from its start: what the caller checked is what is sent.
bool ftp_session::put(std::FILE* in, const std::string& name) {
    if (name.empty() || !plain_text(name)) return fail("upload", "no plain file name");
    struct stat st {};
    if (fstat(fileno(in), &st) != 0 || !S_ISREG(st.st_mode) || std::fseek(in, 0, SEEK_SET) != 0)
        return fail("upload of " + name, "the local file cannot be read");

    const std::string part = name + ".part";
    slist_ptr rename(curl_slist_append(nullptr, ("RNFR " + part).c_str()));
    curl_slist_append(rename.get(), ("RNTO " + name).c_str());
    prepare(base_ + dir_ + escape(part), false);
    curl_easy_setopt(curl_, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl_, CURLOPT_READDATA, in);
    curl_easy_setopt(curl_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(st.st_size));
    curl_easy_setopt(curl_, CURLOPT_POSTQUOTE, rename.get());
    transferring_ = uploading_ = true;
    const CURLcode code = perform("upload of " + name);
    transferring_ = uploading_ = false;
    if (code == CURLE_OK) return true;
    const std::string why = why_;
    remove(part);  // best effort: leave no temporary file behind
    why_ = why;
    return false;
}

// Never over an existing file: the download goes to a temporary file beside
// the target and is linked to the target name only when complete (a link
// fails when the name exists). The new file is read-only.
bool ftp_session::get(const std::string& local, const std::string& name) {
    if (name.empty() || !plain_text(name) || local.empty()) return fail("download", "no plain file name");
    const std::string step = "download of " + name;
    struct stat st {};
    broke_off_ = false;
    if (lstat(local.c_str(), &st) == 0 || errno != ENOENT) return fail(step, local + " is there already");

    std::string temp = local + ".XXXXXX";
    local_file out{mkstemp(temp.data())};
    if (out.fd < 0) return fail(step, "cannot write beside " + local + ": " + std::strerror(errno));
    prepare(base_ + dir_ + escape(name), false);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &local_file::write);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &out);
    transferring_ = true;
    const CURLcode code = perform(step);
    const bool fetched = code == CURLE_OK;
    transferring_ = false;
    broke_off_ = !fetched && !out.error && connection_failed(code);
    if (!out.error && fsync(out.fd) != 0) out.error = errno;
    close(out.fd);
    // This computer's own failure (its disk full) is the reason, not what
    // the server said when the transfer stopped.
    if (out.error) fail(step, "this computer cannot write " + local + ": " + std::strerror(out.error));
    const bool placed = fetched && !out.error && link(temp.c_str(), local.c_str()) == 0;
    if (fetched && !out.error && !placed) fail(step, "cannot write " + local + ": " + std::strerror(errno));
    unlink(temp.c_str());
    if (placed) chmod(local.c_str(), S_IRUSR | S_IRGRP | S_IROTH);
    return placed;
}

std::string ftp_title_error() {
    return gs_inc + "错误";
}

void tell(bool tip, bool ok, const char* success, const char* failure) {
    if (tip) services::show_message(box_title(), ok ? success : failure);
}

// The four servers read afresh from sys_option, so a connection test of the
// settings window (which writes server 1) never reaches a transfer. A
// missing row or a failed read leaves its server empty, and an empty host
// is passed over.
std::array<ftp_server, 4> load_servers(uo_function& f) {
    std::array<std::string*, 4> hosts{&f.gs_ftpserver1, &f.gs_ftpserver2, &f.gs_ftpserver3, &f.gs_ftpserver4};
    std::array<std::string*, 4> users{&f.gs_ftploginuser1, &f.gs_ftploginuser2, &f.gs_ftploginuser3,
                                      &f.gs_ftploginuser4};
    std::array<std::string*, 4> passes{&f.gs_ftploginpass1, &f.gs_ftploginpass2, &f.gs_ftploginpass3,
                                       &f.gs_ftploginpass4};
    std::array<std::int64_t*, 4> ports{&f.gl_ftploginport1, &f.gl_ftploginport2, &f.gl_ftploginport3,
                                       &f.gl_ftploginport4};
    std::array<std::string*, 4> dirs{&f.gs_ftpdir1, &f.gs_ftpdir2, &f.gs_ftpdir3, &f.gs_ftpdir4};
    std::array<ftp_server, 4> servers;
    for (std::size_t i = 0; i < 4; ++i) {
        std::vector<rt::value> row;
        const std::string name = "FTP" + std::to_string(i + 1);
        if (sqlca.select_into("SELECT xm01, xm02, xm03, xm04, xm05 FROM sys_option WHERE name = ?", {name},
                              row) != rt::db::sql_ok ||
            row.size() != 5)
            row.assign(5, rt::value());
        *hosts[i] = row[0].string_or();
        *users[i] = row[1].string_or();
        *passes[i] = f.f_ftppass_clear(row[2].string_or());
        *ports[i] = port_number(row[3].string_or());
        *dirs[i] = row[4].string_or();
        servers[i] = ftp_server{*hosts[i], *users[i], *passes[i],
                                *ports[i], *dirs[i],  !f.f_ftppass_opens(row[2].string_or())};
    }
    return servers;
}

// The first of the servers that takes the login, on `session`.
// The first server that takes the login, in the order FTP1 to FTP4; when none
// does, why each refused is said in `error`.
const ftp_server* first_login(ftp_session& session, const std::array<ftp_server, 4>& servers,
                              std::string& error) {
    std::string refused;
    for (std::size_t i = 0; i < servers.size(); ++i) {
        if (trimmed(servers[i].host).empty()) continue;
        if (session.login(servers[i])) return &servers[i];
        refused += (refused.empty() ? "" : "; ") +
                   ("FTP" + std::to_string(i + 1) + " " + session.why() +
                    (servers[i].foreign_pass ? "; " + uo_function::ftppass_foreign_text() : ""));
    }
    error = refused.empty() ? "no FTP server is set (FTP1 to FTP4 name no host)" : refused;
    return nullptr;
}

// Enters the server's folder, made first for a put. A put stops when the
// folder cannot be entered: a file put into the login folder would never be
// fetched there; a fetch or a deletion goes on in the login folder.
//
// A folder the connection failed on (the server did not answer in time, the
// connection broke off) is tried once more, on a new connection; failing so
// again, a fetch fails too, with that reason: its file is not sought in the
// login folder, where it would be told missing. `retries` counts the tries
// once more.
bool enter_folder(ftp_session& session, const ftp_server& server, bool put, std::string& error,
                  long& retries) {
    if (server.dir.empty() || session.change_dir(server.dir, put)) return true;
    if (session.connection_lost()) {
        ++retries;
        if (session.change_dir(server.dir, put)) return true;
    }
    if (!put && session.connection_lost()) {
        error = session.why();
        return false;
    }
    services::show_message(box_title(), "设置FTP服务器目录失败!!!");
    if (!put) return true;
    error = session.why();
    return false;
}

}  // namespace

// The session an ftp_batch keeps: the servers as read at its first call, the
// one logged in to, whether its folder is entered, and the logins that
// failed in a row.
struct uo_function::ftp_kept {
    virtual ~ftp_kept() = default;
};

namespace {

struct kept_session final : uo_function::ftp_kept {
    explicit kept_session(const uo_function::ftp_limits& limits) : session(limits) {}
    ftp_session session;
    std::array<ftp_server, 4> servers;
    const ftp_server* chosen = nullptr;
    bool entered = false;
    int failed_logins = 0;
    std::string login_error;
};

}  // namespace

uo_function::ftp_batch::ftp_batch(uo_function& f) : f_(f), owns_(!f.ftp_kept_) {
    if (owns_) f_.ftp_kept_ = std::make_shared<kept_session>(f_.il_ftp_limits);
}

uo_function::ftp_batch::~ftp_batch() {
    if (owns_) f_.ftp_kept_.reset();
}

bool uo_function::f_ftp(std::string_view ls_model, std::string_view ls_file, std::string_view ls_name,
                        bool lb_tip) {
    is_ftp_error.clear();
    ib_ftp_missing = false;
    il_ftp_put_size.reset();
    // The batch's session, or one of this call's own.
    std::unique_ptr<kept_session> own;
    kept_session* k = static_cast<kept_session*>(ftp_kept_.get());
    if (!k) {
        own = std::make_unique<kept_session>(il_ftp_limits);
        k = own.get();
    }
    ftp_session& session = k->session;
    if (!session.ready()) {
        services::show_message(ftp_title_error(), "缺少动态连接库Wininet.dll", rt::ui::icon::stop);
        is_ftp_error = "the FTP library cannot be opened";
        return false;
    }
    if (!k->chosen) {
        if (k->failed_logins >= 2) {
            is_ftp_error = k->login_error;
            return false;
        }
        k->servers = load_servers(*this);
        k->chosen = first_login(session, k->servers, is_ftp_error);
        // A login the server did not answer in time, or whose connection
        // broke off, goes once more.
        if (!k->chosen && session.connection_lost()) {
            ++il_ftp_retries;
            k->chosen = first_login(session, k->servers, is_ftp_error);
        }
        if (!k->chosen) {
            ++k->failed_logins;
            k->login_error = is_ftp_error;
            return false;
        }
        k->failed_logins = 0;
        k->entered = false;
    }
    const bool put = ls_model == "PUT";
    if (!k->entered || put) {
        if (!enter_folder(session, *k->chosen, put, is_ftp_error, il_ftp_retries)) {
            tell(lb_tip, false, put ? "数据上传成功!!!" : "数据下载成功!!!",
                 put ? "数据上传失败!!!" : "数据下载失败!!!");
            return false;
        }
        k->entered = true;
    }

    // The local file may be named the system's way, with "\" between folders.
    bool ok = false;
    if (put) {
        ok = session.put(rt::native_path(ls_file), std::string(ls_name));
        if (ok) il_ftp_put_size = session.size(std::string(ls_name));
        tell(lb_tip, ok, "数据上传成功!!!", "数据上传失败!!!");
    } else if (ls_model == "GET") {
        ok = session.get(rt::native_path(ls_file), std::string(ls_name));
        // A download that stalled or broke off goes once more, on a new
        // connection (libcurl drops the one that failed).
        if (!ok && session.broke_off()) {
            ++il_ftp_retries;
            ok = session.get(rt::native_path(ls_file), std::string(ls_name));
        }
        ib_ftp_missing = !ok && session.file_missing();
        tell(lb_tip, ok, "数据下载成功!!!", "数据下载失败!!!");
    } else if (ls_model == "DEL") {
        ok = session.remove(std::string(ls_file));
        tell(lb_tip, ok, "文件删除成功!!!", "文件删除失败!!!");
    } else {
        is_ftp_error = "no such FTP action: " + std::string(ls_model);
        return false;
    }
    if (!ok) is_ftp_error = session.why();
    return ok;
}

bool uo_function::f_ftpputfile(int fd, std::string_view ls_name) {
    is_ftp_error.clear();
    ib_ftp_missing = false;
    il_ftp_put_size.reset();
    const std::array<ftp_server, 4> servers = load_servers(*this);
    ftp_session session(il_ftp_limits);
    if (!session.ready()) {
        is_ftp_error = "the FTP library cannot be opened";
        return false;
    }
    const ftp_server* chosen = first_login(session, servers, is_ftp_error);
    if (!chosen || !enter_folder(session, *chosen, true, is_ftp_error, il_ftp_retries)) return false;
    // A second descriptor of the same open file: the caller's stays open.
    const int own = ::dup(fd);
    std::unique_ptr<FILE, int (*)(FILE*)> in(own < 0 ? nullptr : ::fdopen(own, "rb"), &std::fclose);
    if (!in) {
        if (own >= 0) ::close(own);
        is_ftp_error = "the file to put cannot be read: " + std::string(std::strerror(errno));
        return false;
    }
    const std::string name(ls_name);
    if (!session.put(in.get(), name)) {
        is_ftp_error = session.why();
        return false;
    }
    il_ftp_put_size = session.size(name);
    return true;
}

bool uo_function::f_ftpgetfile(std::string_view ls_file, std::string_view ls_name) {
    return f_ftp("GET", ls_file, ls_name, false);
}

bool uo_function::f_ftptest() {
    const ftp_server s{gs_ftpserver1, gs_ftploginuser1, gs_ftploginpass1, gl_ftploginport1, {}};
    ftp_session session(il_ftp_limits);
    if (!session.ready()) {
        services::show_message(ftp_title_error(), "缺少动态连接库Wininet.dll", rt::ui::icon::stop);
        return false;
    }
    return session.login(s);
}

std::optional<std::string> uo_function::f_ftppass_protect(std::string_view ls_pass) const {
    return services::protect_password(gs_path, ls_pass);
}

std::string uo_function::f_ftppass_clear(std::string_view ls_stored) const {
    return services::clear_password(gs_path, ls_stored);
}

bool uo_function::f_ftppass_opens(std::string_view ls_stored) const {
    return services::password_opens(gs_path, ls_stored);
}

std::string uo_function::ftppass_foreign_text() {
    return "the saved password does not open with this computer's ftp.key: copy head office's ftp.key into "
           "the program folder (or type the password again in FTP设置 and save)";
}
