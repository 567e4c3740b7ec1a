// A second real FTP server for the tests beside pyftpdlib: Debian's vsftpd,
// started by the test on loopback with a configuration of its own in a
// folder of its own, serving `root` to the anonymous login "ftp" (any
// password; every other login is refused with 530) with the rights to put,
// rename, make folders and delete. The options are the ones sites set:
// active mode refused (port_enable=NO), one session per client
// (max_per_ip=1), FTP over TLS offered or required. It listens on a free
// port of 127.0.0.1 (taken from the system, tried again when another process
// took it first); port() is 0 when vsftpd is not installed or did not start
// within ten seconds. Stopped when the object ends.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/free_port.hpp"
#include "tests/support/ftp_server.hpp"

extern char** environ;

namespace test_ftp {

// FTP over TLS: not offered, offered, or required of every login and file.
enum class tls { none, offered, required };

struct vsftpd_options {
    bool active_mode = true;      // port_enable
    int sessions_per_client = 0;  // max_per_ip; 0: no limit
    tls tls_mode = tls::none;
    std::string certificate, key;  // the server's, PEM (make_certificates)
};

// A throw-away authority and a certificate it signed for 127.0.0.1, made in
// `folder` with openssl for a test: the files' paths, empty when openssl
// failed.
struct certificates {
    std::string authority, certificate, key;
};
inline certificates make_certificates(const std::string& folder) {
    const std::string ca = folder + "/ca.pem", ca_key = folder + "/ca.key", cert = folder + "/server.pem",
                      key = folder + "/server.key", ext = folder + "/server.ext";
    std::ofstream(ext) << "subjectAltName=IP:127.0.0.1\n";
    const std::string openssl = "/usr/bin/openssl";
    const auto ok = [](std::vector<std::string> args) {
        std::vector<char*> argv;
        for (std::string& x : args) argv.push_back(x.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        int status = 0;
        return rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    const bool made = ok({openssl, "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", ca_key, "-out",
                          ca, "-days", "2", "-subj", "/CN=tavrel test authority"}) &&
                      ok({openssl, "req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out",
                          folder + "/server.csr", "-subj", "/CN=127.0.0.1"}) &&
                      ok({openssl, "x509", "-req", "-in", folder + "/server.csr", "-CA", ca, "-CAkey", ca_key,
                          "-CAcreateserial", "-out", cert, "-days", "2", "-extfile", ext});
    if (!made) return {};
    return {ca, cert, key};
}

class vsftpd {
  public:
    static constexpr const char* user = "ftp";
    static constexpr const char* program = "/usr/sbin/vsftpd";

    // `work` is a folder of the test's own for the configuration and the log.
    vsftpd(const std::string& root, const std::string& work, vsftpd_options options = {})
        : vsftpd(work, [&](int port) {
              std::ostringstream c;
              c << "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nlisten_port=" << port
                << "\nbackground=NO\nrun_as_launching_user=YES\nseccomp_sandbox=NO\n"
                << "anonymous_enable=YES\nlocal_enable=NO\nno_anon_password=YES\nanon_root=" << root
                << "\nwrite_enable=YES\nanon_upload_enable=YES\nanon_mkdir_write_enable=YES\n"
                << "anon_other_write_enable=YES\nanon_umask=022\nconnect_from_port_20=NO\n"
                << "port_enable=" << (options.active_mode ? "YES" : "NO")
                << "\nmax_per_ip=" << options.sessions_per_client
                << "\nxferlog_enable=NO\nvsftpd_log_file=" << work << "/vsftpd.log\n";
              if (options.tls_mode != tls::none) {
                  const char* forced = options.tls_mode == tls::required ? "YES" : "NO";
                  c << "ssl_enable=YES\nrsa_cert_file=" << options.certificate
                    << "\nrsa_private_key_file=" << options.key
                    << "\nallow_anon_ssl=YES\nforce_anon_logins_ssl=" << forced
                    << "\nforce_anon_data_ssl=" << forced << "\nssl_tlsv1=YES\nssl_sslv2=NO\nssl_sslv3=NO\n"
                    << "ssl_ciphers=HIGH\nrequire_ssl_reuse=NO\n";
              }
              return c.str();
          }) {}

    // vsftpd on the configuration `conf` gives for a free port (which it
    // must listen on, on 127.0.0.1), written into `work`.
    vsftpd(const std::string& work, const std::function<std::string(int port)>& conf) {
        if (access(program, X_OK) != 0) return;
        for (int attempt = 0; attempt < 5 && port_ == 0; ++attempt) {
            const int port = test_net::free_port();
            if (port <= 0) return;
            const std::string file = work + "/vsftpd.conf";
            std::ofstream(file, std::ios::trunc) << conf(port);
            std::string prog = program;
            std::vector<char*> argv{prog.data(), const_cast<char*>(file.c_str()), nullptr};
            if (posix_spawn(&pid_, program, nullptr, nullptr, argv.data(), environ) != 0) {
                pid_ = -1;
                return;
            }
            if (accepts(port)) {
                port_ = port;
            } else {
                stop();
            }
        }
    }
    ~vsftpd() { stop(); }
    vsftpd(const vsftpd&) = delete;
    vsftpd& operator=(const vsftpd&) = delete;

    int port() const { return port_; }

  private:
    // True once the server listens on the port, read from the system's
    // table of sockets (a probe connection would count as a session of the
    // client); false when it ended (the port was taken) or ten seconds passed.
    bool accepts(int port) {
        char local[32];
        std::snprintf(local, sizeof local, "0100007F:%04X", port);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            std::ifstream table("/proc/net/tcp");
            std::string line;
            while (std::getline(table, line)) {
                std::istringstream fields(line);
                std::string slot, address, remote, state;
                if (fields >> slot >> address >> remote >> state && address == local && state == "0A")
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace test_ftp

namespace test_ftp {

// The tests' two real servers behind one face, for the tests that run the
// same road against both.
enum class kind { pyftpdlib, vsftpd };

inline std::string kind_name(const testing::TestParamInfo<kind>& info) {
    return info.param == kind::pyftpdlib ? "pyftpdlib" : "vsftpd";
}

class any_server {
  public:
    // pyftpdlib serves `root` to `user` with `password`; vsftpd to its
    // anonymous login (user() tells which), its files in `work`.
    any_server(kind k, const std::string& root, const std::string& work, const std::string& user,
               const std::string& password, vsftpd_options options = {})
        : user_(k == kind::vsftpd ? vsftpd::user : user) {
        if (k == kind::vsftpd)
            vsftpd_ = std::make_unique<vsftpd>(root, work, options);
        else
            py_ = std::make_unique<server>(root, user, password);
    }
    int port() const { return vsftpd_ ? vsftpd_->port() : py_->port(); }
    const std::string& user() const { return user_; }

  private:
    std::string user_;
    std::unique_ptr<vsftpd> vsftpd_;
    std::unique_ptr<server> py_;
};

}  // namespace test_ftp
