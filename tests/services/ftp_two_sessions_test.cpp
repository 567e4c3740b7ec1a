// Two head-office computers fetching the night's files from one server at
// once, against the real servers (pyftpdlib and vsftpd): each session logs in
// once and brings every file and signature whole, and neither has to try a
// step once more. A server that lost one session's connection to the other's
// (pyftpdlib gave a closed data connection's number back to its event loop
// after the system had given it to the other client) left one of them
// waiting unanswered until its deadline, the retry hiding it.
#include <filesystem>

#include "site_fixture.hpp"
#include "tests/support/vsftpd_server.hpp"

namespace {

namespace fs = std::filesystem;

class ftp_two_sessions : public site_fixture, public testing::WithParamInterface<test_ftp::kind> {
  protected:
    void TearDown() override {
        server.reset();
        site_fixture::TearDown();
    }
    std::unique_ptr<test_ftp::any_server> server;
};

TEST_P(ftp_two_sessions, fetch_a_batch_each_at_once_without_a_retry) {
    const fs::path root = folder / "server";
    fs::create_directories(root / "up");
    fs::create_directories(folder / "ftpd");
    const std::string password = "ftp-Pass1";
    server = std::make_unique<test_ftp::any_server>(GetParam(), root.string(), (folder / "ftpd").string(),
                                                    "hq", password);
    ASSERT_GT(server->port(), 0) << "the FTP test server did not start";
    const auto stored = fun.f_ftppass_protect(password);
    ASSERT_TRUE(stored);
    set_option("FTP1", "127.0.0.1", server->user(), *stored, std::to_string(server->port()), "up");

    const int stores = 8;
    for (int s = 1; s <= stores; ++s) {
        const std::string name = "S" + std::to_string(s) + "_SALE20240101.cdb";
        spit(root / "up" / name, std::string(20000 + s, static_cast<char>('a' + s)));
        spit(root / "up" / (name + ".sig"), "signature of " + name);
    }

    // The two computers, each with its own session of a batch; a step left
    // unanswered fails after 10 s instead of the usual 30.
    uo_function other;
    std::array<uo_function*, 2> computers{&fun, &other};
    std::array<std::optional<uo_function::ftp_batch>, 2> sessions;
    for (std::size_t c = 0; c < 2; ++c) {
        computers[c]->il_ftp_limits.answer = computers[c]->il_ftp_limits.stall = 10;
        fs::create_directories(folder / ("computer" + std::to_string(c)));
        sessions[c].emplace(*computers[c]);
    }
    // Store by store, the one computer's file and signature, then the
    // other's: the sessions' connections come and go between each other's.
    for (int s = 1; s <= stores; ++s)
        for (std::size_t c = 0; c < 2; ++c)
            for (const std::string suffix : {"", ".sig"}) {
                const std::string name = "S" + std::to_string(s) + "_SALE20240101.cdb" + suffix;
                const fs::path local = folder / ("computer" + std::to_string(c)) / name;
                ASSERT_TRUE(computers[c]->f_ftp("GET", local.string(), name, false))
                    << "computer " << c << ": " << computers[c]->is_ftp_error;
                EXPECT_EQ(slurp(local), slurp(root / "up" / name)) << name;
            }
    EXPECT_EQ(fun.il_ftp_retries, 0) << "the first computer tried a step once more";
    EXPECT_EQ(other.il_ftp_retries, 0) << "the second computer tried a step once more";
    EXPECT_TRUE(boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(servers, ftp_two_sessions,
                         testing::Values(test_ftp::kind::pyftpdlib, test_ftp::kind::vsftpd),
                         test_ftp::kind_name);

}  // namespace
