// The spool's sender against real FTP servers on loopback (pyftpdlib and
// vsftpd): a file leaves the spool for the server's folder and its marker
// goes only once the whole file arrived; a run that cannot reach the server
// leaves file and marker and says why, and the next run sends them. Only the
// spool's own plain files leave it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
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
        exec(
            "INSERT INTO sys_option (name, xm01, xm02, xm03, xm04, xm05) VALUES ('FTP1', '127.0.0.1', ?, ?, "
            "?, 'up')",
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

    static texts test_names(const std::string& dir) {
        texts names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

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
        EXPECT_TRUE(
            r.failed[0].starts_with("001_SALE20240315.ini: 001_SALE20240315.cdb could not be put onto an FTP "
                                    "server: FTP1 login at 127.0.0.1:1:"))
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
        EXPECT_NE(r.failed[0].find("the login was refused (the server answered \"530"), std::string::npos)
            << r.failed[0];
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
        EXPECT_FALSE(fs::exists(server_root + "/up/001_SALE20240315.cdb"))
            << "no file goes before its signature";
        EXPECT_TRUE(fs::exists(folder + "/Upload/001_SALE20240315.ini"));

        ASSERT_TRUE(rt::write_file(folder + "/Upload/001_SALE20240315.cdb.sig", "ed25519 key\nsignature\n"));
        r = hqlink::send_spool(folder, *fun);
        EXPECT_EQ(r.sent, texts{"001_SALE20240315.cdb"});
        EXPECT_TRUE(r.failed.empty());
        for (const char* name : {"001_SALE20240315.cdb", "001_SALE20240315.cdb.sig"})
            EXPECT_EQ(rt::read_file(server_root + "/up/" + name), rt::read_file(folder + "/Upload/" + name))
                << name;
        EXPECT_FALSE(fs::exists(folder + "/Upload/001_SALE20240315.ini"));
    });
}

// Only the spool's own files leave: what a link (or a hard link) leads to
// stays home, an empty file, a pipe or a marker in capitals is said for what
// it is, and the spooled file beside them still goes.
TEST_P(spoolsend, only_plain_files_of_the_spool_itself_are_sent) {
    each_server([&] {
        start_server();
        const std::string up = folder + "/Upload/";
        ASSERT_TRUE(rt::write_file(folder + "/secret.db", "the site's passwords"));
        fs::create_symlink("../secret.db", up + "link.cdb");
        fs::create_hard_link(folder + "/secret.db", up + "hard.cdb");
        ASSERT_TRUE(rt::write_file(up + "empty.cdb", ""));
        ASSERT_EQ(mkfifo((up + "pipe.cdb").c_str(), 0600), 0);
        for (const char* name : {"link", "hard", "empty", "pipe"})
            ASSERT_TRUE(rt::write_file(up + name + ".ini", std::string(name) + ".cdb\n"));
        ASSERT_TRUE(rt::write_file(folder + "/outside.ini", "001_SALE20240315.cdb\n"));
        fs::create_symlink("../outside.ini", up + "linked.ini");
        ASSERT_TRUE(rt::write_file(up + "CAPS.INI", "001_SALE20240315.cdb\n"));

        const hqlink::spool_result r = hqlink::send_spool(folder, *fun);
        EXPECT_EQ(r.sent, texts{"001_SALE20240315.cdb"});
        EXPECT_EQ(r.failed, (texts{
                                "CAPS.INI: not a marker (a marker's name ends in \".ini\" in small letters)",
                                "bad.ini: no file named",
                                "empty.ini: empty.cdb is empty: not sent",
                                "hard.ini: hard.cdb has other names outside Upload (a hard link): not sent",
                                "link.ini: link.cdb is a link: not sent",
                                "linked.ini: not a marker (a link or no plain file)",
                                "pipe.ini: pipe.cdb is not a plain file: not sent",
                            }));
        EXPECT_EQ(test_names(server_root + "/up"), texts{"001_SALE20240315.cdb"});
        for (const char* kept :
             {"/Upload/CAPS.INI", "/Upload/link.ini", "/Upload/linked.ini", "/outside.ini"})
            EXPECT_TRUE(fs::exists(fs::symlink_status(folder + kept))) << kept;
    });
}

// An Upload that is a link to another folder is refused whole: nothing there
// is sent, and its markers stay.
TEST_P(spoolsend, a_linked_spool_folder_is_refused) {
    each_server([&] {
        start_server();
        fs::remove_all(folder + "/elsewhere");
        fs::rename(folder + "/Upload", folder + "/elsewhere");
        fs::create_symlink("elsewhere", folder + "/Upload");
        const hqlink::spool_result r = hqlink::send_spool(folder, *fun);
        EXPECT_TRUE(r.sent.empty());
        EXPECT_EQ(r.failed, texts{"Upload is a link to another folder: nothing is sent from it or removed"});
        EXPECT_TRUE(fs::exists(folder + "/elsewhere/001_SALE20240315.ini"));
        EXPECT_TRUE(test_names(server_root + "/up").empty());
    });
}

INSTANTIATE_TEST_SUITE_P(engines, spoolsend, testing::Values(backend::sqlite), dbtest::engine_name);

}  // namespace
}  // namespace hqlink_test
