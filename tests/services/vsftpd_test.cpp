// The FTP client against vsftpd as sites run it: a large file whole both
// ways, a folder that is not there yet, a refused login, active mode refused,
// and one session per client.
#include <filesystem>

#include "site_fixture.hpp"
#include "tests/support/vsftpd_server.hpp"

namespace {

namespace fs = std::filesystem;

class vsftpd : public site_fixture {
protected:
    void start(test_ftp::vsftpd_options options = {}) {
        root = folder / "server";
        fs::create_directories(root);
        fs::create_directories(folder / "Dnload");
        fs::create_directories(folder / "vsftpd");
        server = std::make_unique<test_ftp::vsftpd>(root.string(), (folder / "vsftpd").string(), options);
        ASSERT_GT(server->port(), 0) << "vsftpd did not start (scripts/setup installs it)";
        set_row(test_ftp::vsftpd::user, "up");
    }
    void set_row(const std::string& user, const std::string& dir) {
        const auto stored = fun.f_ftppass_protect("any");
        ASSERT_TRUE(stored);
        set_option("FTP1", "127.0.0.1", user, *stored, std::to_string(server->port()), dir);
    }
    void TearDown() override {
        server.reset();
        site_fixture::TearDown();
    }

    fs::path root;
    std::unique_ptr<test_ftp::vsftpd> server;
};

TEST_F(vsftpd, a_large_file_goes_up_into_a_new_folder_and_comes_back_whole) {
    start();
    std::string big(50 * 1024 * 1024, '\0');
    for (std::size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>(i / 4096 * 31);
    spit(path("S01_SALE20240101.cdb"), big);
    EXPECT_TRUE(fun.f_ftp("PUT", path("S01_SALE20240101.cdb"), "S01_SALE20240101.cdb", false)) << fun.is_ftp_error;
    EXPECT_EQ(fun.il_ftp_put_size, std::int64_t(big.size()));
    EXPECT_EQ(fs::file_size(root / "up" / "S01_SALE20240101.cdb"), big.size());
    EXPECT_FALSE(fs::exists(root / "up" / "S01_SALE20240101.cdb.part"));
    EXPECT_TRUE(fun.f_ftp("GET", path("Dnload/S01_SALE20240101.cdb"), "S01_SALE20240101.cdb", false))
        << fun.is_ftp_error;
    EXPECT_TRUE(slurp(path("Dnload/S01_SALE20240101.cdb")) == big);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(vsftpd, a_refused_login_says_so) {
    start();
    set_row("hq", "up");
    spit(path("a.cdb"), "x");
    EXPECT_FALSE(fun.f_ftp("PUT", path("a.cdb"), "a.cdb", false));
    EXPECT_NE(fun.is_ftp_error.find("the login was refused"), std::string::npos) << fun.is_ftp_error;
    EXPECT_NE(fun.is_ftp_error.find("530"), std::string::npos) << fun.is_ftp_error;
    EXPECT_FALSE(fs::exists(root / "up"));
}

// The client works in active mode; a server that refuses it is named as the
// reason, so the site knows what to change.
TEST_F(vsftpd, a_server_that_refuses_active_mode_is_named) {
    start({.active_mode = false});
    spit(path("a.cdb"), "x");
    EXPECT_FALSE(fun.f_ftp("PUT", path("a.cdb"), "a.cdb", false));
    EXPECT_NE(fun.is_ftp_error.find("refuses active mode (PORT)"), std::string::npos) << fun.is_ftp_error;
    EXPECT_NE(fun.is_ftp_error.find("550"), std::string::npos) << fun.is_ftp_error;
    EXPECT_FALSE(fs::exists(root / "up" / "a.cdb"));
}

// The size that arrived is asked in the session that put the file: a server
// that allows one session per client answers it.
TEST_F(vsftpd, the_size_check_needs_no_second_session) {
    start({.sessions_per_client = 1});
    spit(path("a.cdb"), std::string(300'000, 'a'));
    EXPECT_TRUE(fun.f_ftp("PUT", path("a.cdb"), "a.cdb", false)) << fun.is_ftp_error;
    EXPECT_EQ(fun.il_ftp_put_size, 300'000);
}

}  // namespace
