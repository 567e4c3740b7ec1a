// The spool's sender against real FTP servers on loopback (pyftpdlib and
// vsftpd): a file leaves the spool for the server's folder and its marker
// goes only once the whole file arrived; a run that cannot reach the server
// leaves file and marker and says why, and the next run sends them.
#include <gtest/gtest.h>

#include <functional>

#include "modules/hqlink/spool/spool_sender.hpp"
#include "runtime/core/files.hpp"
#include "tests/hqlink/hqlink_site.hpp"
#include "tests/support/vsftpd_server.hpp"

namespace hqlink_test {
namespace {

class spoolsend : public site {
  protected:
    const std::string user = "hq", password = "ftp-Pass2";

    void SetUp() override {
        if (!open_site()) return;
        const auto stored = fun->f_ftppass_protect(password);
        ASSERT_TRUE(stored);
        exec("INSERT INTO sys_option (name, xm01, xm02, xm03, xm04, xm05) VALUES ('FTP1', '127.0.0.1', ?, ?, ?, 'up')",
             {user, *stored, "1"});
    }

    // Runs `body` once against each of the two servers, each round with a
    // spool and a server folder of its own and no server started yet.
    void each_server(const std::function<void()>& body) {
        for (test_ftp::kind k : {test_ftp::kind::pyftpdlib, test_ftp::kind::vsftpd}) {
            kind = k;
            SCOPED_TRACE(k == test_ftp::kind::vsftpd ? "vsftpd" : "pyftpdlib");
            server.reset();
            for (const char* d : {"/server", "/Upload", "/ftpd"}) fs::remove_all(folder + d);
            server_root = folder + "/server";
            fs::create_directories(server_root + "/up");
            fs::create_directories(folder + "/Upload");
            std::string big(300'000, 'x');
            for (std::size_t i = 0; i < big.size(); i += 7) big[i] = char('a' + i % 26);
            ASSERT_TRUE(rt::write_file(folder + "/Upload/001_SALE20240315.cdb", big));
            ASSERT_TRUE(rt::write_file(folder + "/Upload/001_SALE20240315.ini", "001_SALE20240315.cdb\r\n"));
            // A marker that names something outside the spool is never followed.
            ASSERT_TRUE(rt::write_file(folder + "/Upload/bad.ini", "../tavrel.ini\n"));
            exec("UPDATE sys_option SET xm02 = ?, xm04 = '1' WHERE name = 'FTP1'", {user});
            body();
        }
        server.reset();
    }
    void start_server() {
        fs::create_directories(folder + "/ftpd");
        server = std::make_unique<test_ftp::any_server>(kind, server_root, folder + "/ftpd", user, password);
        ASSERT_GT(server->port(), 0) << "the FTP test server did not start";
        exec("UPDATE sys_option SET xm02 = ?, xm04 = ? WHERE name = 'FTP1'",
             {server->user(), std::to_string(server->port())});
    }

    test_ftp::kind kind = test_ftp::kind::pyftpdlib;
    std::string server_root;
    std::unique_ptr<test_ftp::any_server> server;
};

TEST_P(spoolsend, a_marker_goes_only_after_the_whole_file_arrived_and_a_failed_run_is_sent_again) {
    each_server([&] {
        // No server listens yet: everything stays.
        fun->il_ftp_limits.connect = 2;
        hqlink::spool_result r = hqlink::send_spool(folder, *fun);
        EXPECT_TRUE(r.sent.empty());
        ASSERT_EQ(r.failed.size(), 2u);
        EXPECT_TRUE(r.failed[0].starts_with(
            "001_SALE20240315.ini: 001_SALE20240315.cdb could not be put onto an FTP server: FTP1 login at 127.0.0.1:1:"))
            << r.failed[0];
        EXPECT_NE(r.failed[0].find("no connection to the server"), std::string::npos) << r.failed[0];
        EXPECT_EQ(r.failed[1], "bad.ini: no file named");
        EXPECT_TRUE(fs::exists(folder + "/Upload/001_SALE20240315.ini"));

        start_server();
        r = hqlink::send_spool(folder, *fun);
        EXPECT_EQ(r.sent, texts{"001_SALE20240315.cdb"});
        EXPECT_EQ(r.failed, texts{"bad.ini: no file named"});
        EXPECT_EQ(rt::read_file(server_root + "/up/001_SALE20240315.cdb"),
                  rt::read_file(folder + "/Upload/001_SALE20240315.cdb"));
        EXPECT_FALSE(fs::exists(folder + "/Upload/001_SALE20240315.ini"));
        EXPECT_TRUE(fs::exists(folder + "/Upload/001_SALE20240315.cdb"));
        EXPECT_FALSE(fs::exists(server_root + "/tavrel.ini"));

        // Sent once: a later run has nothing of it to send.
        r = hqlink::send_spool(folder, *fun);
        EXPECT_TRUE(r.sent.empty());
    });
}

TEST_P(spoolsend, a_server_folder_that_takes_no_file_keeps_the_marker) {
    each_server([&] {
        start_server();
        fs::remove_all(server_root + "/up");
        ASSERT_TRUE(rt::write_file(server_root + "/up", "not a folder"));
        ui.expect_message("设置FTP服务器目录失败!!!");
        const hqlink::spool_result r = hqlink::send_spool(folder, *fun);
        EXPECT_TRUE(r.sent.empty());
        ASSERT_EQ(r.failed.size(), 2u);
        EXPECT_NE(r.failed[0].find("making folder up"), std::string::npos) << r.failed[0];
        EXPECT_TRUE(fs::exists(folder + "/Upload/001_SALE20240315.ini"));
        EXPECT_FALSE(fs::exists(server_root + "/001_SALE20240315.cdb")) << "never put into the login folder";
    });
}

// A folder of the settings that the server does not have yet is made, and
// the size is checked there, where the file went: sent once, marker gone.
TEST_P(spoolsend, a_missing_server_folder_is_made_and_the_file_checked_there) {
    each_server([&] {
        start_server();
        fs::remove_all(server_root + "/up");
        const hqlink::spool_result r = hqlink::send_spool(folder, *fun);
        EXPECT_EQ(r.sent, texts{"001_SALE20240315.cdb"});
        EXPECT_EQ(rt::read_file(server_root + "/up/001_SALE20240315.cdb"),
                  rt::read_file(folder + "/Upload/001_SALE20240315.cdb"));
        EXPECT_FALSE(fs::exists(server_root + "/001_SALE20240315.cdb"));
        EXPECT_FALSE(fs::exists(folder + "/Upload/001_SALE20240315.ini"));
    });
}

TEST_P(spoolsend, a_refused_login_keeps_the_marker_and_gives_the_servers_reply) {
    each_server([&] {
        start_server();
        exec("UPDATE sys_option SET xm02 = 'nobody-here' WHERE name = 'FTP1'");
        const hqlink::spool_result r = hqlink::send_spool(folder, *fun);
        EXPECT_TRUE(r.sent.empty());
        ASSERT_EQ(r.failed.size(), 2u);
        EXPECT_NE(r.failed[0].find("the login was refused (the server answered \"530"), std::string::npos) << r.failed[0];
        EXPECT_TRUE(fs::exists(folder + "/Upload/001_SALE20240315.ini"));
    });
}

// A marker that names a file's signature before it sends both, the signature
// first; while one of them is missing the marker stays and the file waits.
TEST_P(spoolsend, a_marker_sends_every_file_it_names_in_its_order) {
    each_server([&] {
        start_server();
        fs::remove(folder + "/Upload/bad.ini");
        ASSERT_TRUE(rt::write_file(folder + "/Upload/001_SALE20240315.ini",
                                   "001_SALE20240315.cdb.sig\n001_SALE20240315.cdb\n"));
        hqlink::spool_result r = hqlink::send_spool(folder, *fun);
        EXPECT_EQ(r.failed, texts{"001_SALE20240315.ini: 001_SALE20240315.cdb.sig is not in Upload"});
        EXPECT_FALSE(fs::exists(server_root + "/up/001_SALE20240315.cdb")) << "no file goes before its signature";
        EXPECT_TRUE(fs::exists(folder + "/Upload/001_SALE20240315.ini"));

        ASSERT_TRUE(rt::write_file(folder + "/Upload/001_SALE20240315.cdb.sig", "ed25519 key\nsignature\n"));
        r = hqlink::send_spool(folder, *fun);
        EXPECT_EQ(r.sent, texts{"001_SALE20240315.cdb"});
        EXPECT_TRUE(r.failed.empty());
        for (const char* name : {"001_SALE20240315.cdb", "001_SALE20240315.cdb.sig"})
            EXPECT_EQ(rt::read_file(server_root + "/up/" + name), rt::read_file(folder + "/Upload/" + name)) << name;
        EXPECT_FALSE(fs::exists(folder + "/Upload/001_SALE20240315.ini"));
    });
}

INSTANTIATE_TEST_SUITE_P(engines, spoolsend, testing::Values(backend::sqlite), dbtest::engine_name);

}  // namespace
}  // namespace hqlink_test
