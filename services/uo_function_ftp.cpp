// The FTP client over libcurl, and the protected form of the stored FTP
// passwords.
#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/core/files.hpp"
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
        if (c == ':') colon = true;
        else if (!name_char) return std::nullopt;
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

// One control connection: libcurl keeps it open between the requests of one
// handle, so the login, the folder change and the transfer share it.
class ftp_session {
public:
    ftp_session(CURL* curl, const uo_function::ftp_limits& limits) : curl_(curl), limits_(limits) {}

    bool login(const ftp_server& s) {
        const auto host = url_host(trimmed(s.host));
        const std::int64_t port = s.port == 0 ? 21 : s.port;
        if (!host || port < 1 || port > 65535 || !plain_text(s.user) || !plain_text(s.pass)) return false;
        server_ = &s;
        base_ = "ftp://" + *host + ":" + std::to_string(port) + "/";
        dir_.clear();
        return request(base_, true, nullptr) == CURLE_OK;
    }

    bool change_dir(std::string_view dir) {
        if (!plain_text(dir)) return false;
        const std::string escaped = escape(dir) + "/";
        if (request(base_ + escaped, true, nullptr) != CURLE_OK) return false;
        dir_ = escaped;
        return true;
    }

    bool put(const std::string& local, const std::string& name);
    bool put(std::FILE* in, const std::string& name);
    bool get(const std::string& local, const std::string& name);

    // The size the server gives for the file; nothing when it gives none.
    std::optional<std::int64_t> size(const std::string& name) {
        if (name.empty() || !plain_text(name)) return std::nullopt;
        if (request(base_ + dir_ + escape(name), true, nullptr) != CURLE_OK) return std::nullopt;
        curl_off_t length = -1;
        if (curl_easy_getinfo(curl_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length < 0)
            return std::nullopt;
        return std::int64_t(length);
    }

    bool remove(const std::string& name) {
        if (name.empty() || !plain_text(name)) return false;
        slist_ptr commands(curl_slist_append(nullptr, ("DELE " + name).c_str()));
        return request(base_ + dir_, true, commands.get()) == CURLE_OK;
    }

private:
    std::string escape(std::string_view s) {
        char* e = curl_easy_escape(curl_, s.data(), static_cast<int>(s.size()));
        std::string out = e ? e : "";
        curl_free(e);
        return out;
    }

    // Sets what every request carries; the credentials never go into the URL.
    void prepare(const std::string& url, bool nobody) {
        curl_easy_reset(curl_);
        curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(curl_, CURLOPT_USERNAME, server_->user.c_str());
        curl_easy_setopt(curl_, CURLOPT_PASSWORD, server_->pass.c_str());
        curl_easy_setopt(curl_, CURLOPT_FTPPORT, "-");  // active mode
        curl_easy_setopt(curl_, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
        curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, limits_.connect);
        curl_easy_setopt(curl_, CURLOPT_SERVER_RESPONSE_TIMEOUT, limits_.answer);
        curl_easy_setopt(curl_, CURLOPT_ACCEPTTIMEOUT_MS, limits_.answer * 1000);
        curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, limits_.stall);
        curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl_, CURLOPT_NOBODY, nobody ? 1L : 0L);
        // What a request without a body answers (a file's size and such)
        // is read through getinfo, never written out.
        if (nobody) curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &discard);
    }

    static std::size_t discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

    CURLcode request(const std::string& url, bool nobody, curl_slist* after) {
        prepare(url, nobody);
        if (after) curl_easy_setopt(curl_, CURLOPT_POSTQUOTE, after);
        return curl_easy_perform(curl_);
    }

    CURL* curl_;
    uo_function::ftp_limits limits_;
    const ftp_server* server_ = nullptr;
    std::string base_;  // ftp://host:port/
    std::string dir_;   // the escaped server folder and "/", or empty
};

// The file lands under a temporary name and is renamed on the server once
// complete, so a half-written file is never fetched under its real name.
bool ftp_session::put(const std::string& local, const std::string& name) {
    std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(local.c_str(), "rb"), &std::fclose);
    return in && put(in.get(), name);
}

// The open file from its start: what the caller checked is what is sent.
bool ftp_session::put(std::FILE* in, const std::string& name) {
    if (name.empty() || !plain_text(name)) return false;
    struct stat st {};
    if (fstat(fileno(in), &st) != 0 || !S_ISREG(st.st_mode) || std::fseek(in, 0, SEEK_SET) != 0) return false;

    const std::string part = name + ".part";
    slist_ptr rename(curl_slist_append(nullptr, ("RNFR " + part).c_str()));
    curl_slist_append(rename.get(), ("RNTO " + name).c_str());
    prepare(base_ + dir_ + escape(part), false);
    curl_easy_setopt(curl_, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl_, CURLOPT_READDATA, in);
    curl_easy_setopt(curl_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(st.st_size));
    curl_easy_setopt(curl_, CURLOPT_POSTQUOTE, rename.get());
    if (curl_easy_perform(curl_) == CURLE_OK) return true;
    remove(part);  // best effort: leave no temporary file behind
    return false;
}

// Never over an existing file: the download goes to a temporary file beside
// the target and is linked to the target name only when complete (a link
// fails when the name exists). The new file is read-only.
bool ftp_session::get(const std::string& local, const std::string& name) {
    if (name.empty() || !plain_text(name) || local.empty()) return false;
    struct stat st {};
    if (lstat(local.c_str(), &st) == 0 || errno != ENOENT) return false;

    std::string temp = local + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    FILE* out = fdopen(fd, "wb");
    if (!out) {
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    prepare(base_ + dir_ + escape(name), false);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, out);
    const bool fetched = curl_easy_perform(curl_) == CURLE_OK;
    const bool written = std::fflush(out) == 0 && fsync(fd) == 0;
    std::fclose(out);
    const bool placed = fetched && written && link(temp.c_str(), local.c_str()) == 0;
    unlink(temp.c_str());
    if (placed) chmod(local.c_str(), S_IRUSR | S_IRGRP | S_IROTH);
    return placed;
}

std::string ftp_title_error() { return gs_inc + "错误"; }
std::string ftp_title() { return gs_inc + "软件"; }

void tell(bool tip, bool ok, const char* success, const char* failure) {
    if (tip) services::show_message(ftp_title(), ok ? success : failure);
}

// The four servers read afresh from sys_option, so a connection test of the
// settings window (which writes server 1) never reaches a transfer. A
// missing row or a failed read leaves its server empty, and an empty host
// is passed over.
std::array<ftp_server, 4> load_servers(uo_function& f) {
    std::array<std::string*, 4> hosts{&f.gs_ftpserver1, &f.gs_ftpserver2, &f.gs_ftpserver3, &f.gs_ftpserver4};
    std::array<std::string*, 4> users{&f.gs_ftploginuser1, &f.gs_ftploginuser2, &f.gs_ftploginuser3, &f.gs_ftploginuser4};
    std::array<std::string*, 4> passes{&f.gs_ftploginpass1, &f.gs_ftploginpass2, &f.gs_ftploginpass3, &f.gs_ftploginpass4};
    std::array<std::int64_t*, 4> ports{&f.gl_ftploginport1, &f.gl_ftploginport2, &f.gl_ftploginport3, &f.gl_ftploginport4};
    std::array<std::string*, 4> dirs{&f.gs_ftpdir1, &f.gs_ftpdir2, &f.gs_ftpdir3, &f.gs_ftpdir4};
    std::array<ftp_server, 4> servers;
    for (std::size_t i = 0; i < 4; ++i) {
        std::vector<rt::value> row;
        const std::string name = "FTP" + std::to_string(i + 1);
        if (sqlca.select_into("SELECT xm01, xm02, xm03, xm04, xm05 FROM sys_option WHERE name = ?", {name}, row) !=
                rt::db::sql_ok ||
            row.size() != 5)
            row.assign(5, rt::value());
        *hosts[i] = row[0].string_or();
        *users[i] = row[1].string_or();
        *passes[i] = f.f_ftppass_clear(row[2].string_or());
        *ports[i] = port_number(row[3].string_or());
        *dirs[i] = row[4].string_or();
        servers[i] = ftp_server{*hosts[i], *users[i], *passes[i], *ports[i], *dirs[i]};
    }
    return servers;
}

// The first of the servers that takes the login, on `session`.
const ftp_server* first_login(ftp_session& session, const std::array<ftp_server, 4>& servers) {
    for (const auto& s : servers)
        if (session.login(s)) return &s;
    return nullptr;
}

}  // namespace

bool uo_function::f_ftp(std::string_view ls_model, std::string_view ls_file, std::string_view ls_name,
                        bool lb_tip) {
    const std::array<ftp_server, 4> servers = load_servers(*this);
    const curl_ptr curl = open_curl();
    if (!curl) {
        services::show_message(ftp_title_error(), "缺少动态连接库Wininet.dll", rt::ui::icon::stop);
        return false;
    }
    ftp_session session(curl.get(), il_ftp_limits);
    const ftp_server* chosen = first_login(session, servers);
    if (!chosen) return false;
    if (!chosen->dir.empty() && !session.change_dir(chosen->dir))
        services::show_message(ftp_title(), "设置FTP服务器目录失败!!!");

    // The local file may be named the system's way, with "\" between folders.
    if (ls_model == "PUT") {
        const bool ok = session.put(rt::native_path(ls_file), std::string(ls_name));
        tell(lb_tip, ok, "数据上传成功!!!", "数据上传失败!!!");
        return ok;
    }
    if (ls_model == "GET") {
        const bool ok = session.get(rt::native_path(ls_file), std::string(ls_name));
        tell(lb_tip, ok, "数据下载成功!!!", "数据下载失败!!!");
        return ok;
    }
    if (ls_model == "DEL") {
        const bool ok = session.remove(std::string(ls_file));
        tell(lb_tip, ok, "文件删除成功!!!", "文件删除失败!!!");
        return ok;
    }
    return false;
}

bool uo_function::f_ftpputfile(int fd, std::string_view ls_name) {
    const std::array<ftp_server, 4> servers = load_servers(*this);
    const curl_ptr curl = open_curl();
    if (!curl) return false;
    ftp_session session(curl.get(), il_ftp_limits);
    const ftp_server* chosen = first_login(session, servers);
    if (!chosen) return false;
    if (!chosen->dir.empty() && !session.change_dir(chosen->dir))
        services::show_message(ftp_title(), "设置FTP服务器目录失败!!!");
    // A second descriptor of the same open file: the caller's stays open.
    const int own = ::dup(fd);
    std::unique_ptr<FILE, int (*)(FILE*)> in(own < 0 ? nullptr : ::fdopen(own, "rb"), &std::fclose);
    if (!in) {
        if (own >= 0) ::close(own);
        return false;
    }
    return session.put(in.get(), std::string(ls_name));
}

std::optional<std::int64_t> uo_function::f_ftpsize(std::string_view ls_name) {
    const std::array<ftp_server, 4> servers = load_servers(*this);
    const curl_ptr curl = open_curl();
    if (!curl) return std::nullopt;
    ftp_session session(curl.get(), il_ftp_limits);
    const ftp_server* chosen = first_login(session, servers);
    if (!chosen || (!chosen->dir.empty() && !session.change_dir(chosen->dir))) return std::nullopt;
    return session.size(std::string(ls_name));
}

bool uo_function::f_ftpgetfile(std::string_view ls_file, std::string_view ls_name) {
    return f_ftp("GET", ls_file, ls_name, false);
}

bool uo_function::f_ftptest() {
    const curl_ptr curl = open_curl();
    if (!curl) {
        services::show_message(ftp_title_error(), "缺少动态连接库Wininet.dll", rt::ui::icon::stop);
        return false;
    }
    const ftp_server s{gs_ftpserver1, gs_ftploginuser1, gs_ftploginpass1, gl_ftploginport1, {}};
    ftp_session session(curl.get(), il_ftp_limits);
    return session.login(s);
}

std::optional<std::string> uo_function::f_ftppass_protect(std::string_view ls_pass) const {
    return services::protect_password(gs_path, ls_pass);
}

std::string uo_function::f_ftppass_clear(std::string_view ls_stored) const {
    return services::clear_password(gs_path, ls_stored);
}
