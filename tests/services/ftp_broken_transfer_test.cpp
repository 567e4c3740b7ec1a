// Transfers that stop half-way for want of room, against the real servers
// (pyftpdlib and vsftpd): a server whose disk fills says so in its own
// words, which the reason carries; a download that finds no room on this
// computer's disk says that it was this computer's. Nothing half-made stays
// on either side.
#include <filesystem>

#include "site_fixture.hpp"
#include "tests/support/small_disk.hpp"
#include "tests/support/vsftpd_server.hpp"

namespace {

namespace fs = std::filesystem;

std::string noise(std::size_t size) {
    std::string s(size, '\0');
    std::uint32_t x = 2463534242u;
    for (char& c : s) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    return s;
}

class ftp_broken : public site_fixture, public testing::WithParamInterface<test_ftp::kind> {
  protected:
    const std::string user = "store", password = "ftp-Pass1";

    // The server on `root`, its folder "up" in the FTP settings.
    void start(const std::string& root) {
        fs::create_directories(root + "/up");
        fs::create_directories(folder / "ftpd");
        server = std::make_unique<test_ftp::any_server>(GetParam(), root, (folder / "ftpd").string(), user,
                                                        password);
        ASSERT_GT(server->port(), 0) << "the FTP test server did not start";
        const auto stored = fun.f_ftppass_protect(password);
        ASSERT_TRUE(stored);
        set_option("FTP1", "127.0.0.1", server->user(), *stored, std::to_string(server->port()), "up");
    }
    void TearDown() override {
        server.reset();
        site_fixture::TearDown();
    }

    std::unique_ptr<test_ftp::any_server> server;
};

// The server's disk fills during the upload: vsftpd answers "451 Failure
// writing to local file.", pyftpdlib with a 426: that is the reason, not a
// broken connection. The half-sent file goes.
TEST_P(ftp_broken, a_full_server_disk_is_told_in_the_servers_words) {
    test_disk::small_disk disk(1 << 20);
    if (!disk.available()) GTEST_SKIP() << disk.why_not();
    const std::string root = disk.folder() + "/server";
    start(root);
    spit(path("S01_SALE20240101.cdb"), noise(4 << 20));

    EXPECT_FALSE(fun.f_ftp("PUT", path("S01_SALE20240101.cdb"), "S01_SALE20240101.cdb", false));
    const std::string answer =
        GetParam() == test_ftp::kind::vsftpd ? "451 Failure writing to local file." : "426 ";
    EXPECT_NE(fun.is_ftp_error.find("upload of S01_SALE20240101.cdb at 127.0.0.1:"), std::string::npos)
        << fun.is_ftp_error;
    EXPECT_NE(fun.is_ftp_error.find("the server stopped the transfer (the server answered \"" + answer),
              std::string::npos)
        << fun.is_ftp_error;
    EXPECT_EQ(fun.is_ftp_error.find("broke off"), std::string::npos) << fun.is_ftp_error;
    EXPECT_TRUE(fs::is_empty(root + "/up"));
}

// A download that finds no room in this computer's folder says so; no
// half-written file stays beside the target.
TEST_P(ftp_broken, a_download_without_room_here_says_that_this_computer_cannot_write) {
    start((folder / "server").string());
    spit(folder / "server/up/KC20240101.cdb", noise(3 << 20));
    test_disk::small_disk disk(1 << 20);
    if (!disk.available()) GTEST_SKIP() << disk.why_not();

    const std::string local = disk.folder() + "/KC20240101.cdb";
    EXPECT_FALSE(fun.f_ftp("GET", local, "KC20240101.cdb", false));
    EXPECT_FALSE(fun.ib_ftp_missing);
    EXPECT_NE(fun.is_ftp_error.find("this computer cannot write " + local + ": No space left on device"),
              std::string::npos)
        << fun.is_ftp_error;
    EXPECT_TRUE(fs::is_empty(disk.folder()));
}

INSTANTIATE_TEST_SUITE_P(servers, ftp_broken,
                         testing::Values(test_ftp::kind::pyftpdlib, test_ftp::kind::vsftpd),
                         test_ftp::kind_name);

}  // namespace
