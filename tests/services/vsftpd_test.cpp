// The FTP client against vsftpd as sites run it: a large file whole both
// ways, a folder that is not there yet, a refused login, active mode refused,
// one session per client, and FTP over TLS: used where the server offers it,
// its certificate checked against the site's authority, required by the
// site's setting; a batch of downloads in one session over TLS.
#include <chrono>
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
    EXPECT_TRUE(fun.f_ftp("PUT", path("S01_SALE20240101.cdb"), "S01_SALE20240101.cdb", false))
        << fun.is_ftp_error;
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

// TLS where the server offers it, the certificate checked against the
// authority the site names (a throw-away one, made here): the login and the
// files of a server that requires TLS go through; a certificate no trusted
// authority signed, a server without TLS when the site requires it, and an
// authority's file that is not there are refused, each told so.
TEST_F(vsftpd, tls_is_used_where_the_server_offers_it_and_its_certificate_checked) {
    fs::create_directories(folder / "tls");
    const test_ftp::certificates c = test_ftp::make_certificates((folder / "tls").string());
    ASSERT_FALSE(c.authority.empty()) << "openssl could not make the test's certificates";
    const auto settings = [&](const std::string& lines) { spit(path("tavrel.ini"), "[FTP]\n" + lines); };
    struct road {
        const char* what;
        test_ftp::tls server;
        std::string settings;
        std::string refusal;  // "" when the file goes
    };
    const std::string missing = (folder / "tls/none.pem").string();
    for (const road& r : {
             road{"required by the server, the site's authority", test_ftp::tls::required,
                  "CAFile=" + c.authority + "\n", ""},
             road{"offered, the site requires it", test_ftp::tls::offered,
                  "RequireTLS=1\nCAFile=" + c.authority + "\n", ""},
             road{"the system's authorities do not know the certificate", test_ftp::tls::required, "",
                  "the server's certificate is not one the authority this site trusts signed"},
             road{"the site requires TLS of a server without it", test_ftp::tls::none, "RequireTLS=1\n",
                  "the server offers no TLS, which this site requires"},
             road{"the authority's file is not there", test_ftp::tls::offered, "CAFile=" + missing + "\n",
                  "cannot be read"},
         }) {
        SCOPED_TRACE(r.what);
        server.reset();
        fs::remove_all(root);
        start({.tls_mode = r.server, .certificate = c.certificate, .key = c.key});
        settings(r.settings);
        spit(path("a.cdb"), std::string(200'000, 'a'));
        const bool put = fun.f_ftp("PUT", path("a.cdb"), "a.cdb", false);
        if (r.refusal.empty()) {
            EXPECT_TRUE(put) << fun.is_ftp_error;
            EXPECT_EQ(fun.il_ftp_put_size, 200'000);
            fs::remove(path("Dnload/a.cdb"));
            EXPECT_TRUE(fun.f_ftp("GET", path("Dnload/a.cdb"), "a.cdb", false)) << fun.is_ftp_error;
            EXPECT_TRUE(slurp(path("Dnload/a.cdb")) == std::string(200'000, 'a'));
        } else {
            EXPECT_FALSE(put);
            EXPECT_NE(fun.is_ftp_error.find(r.refusal), std::string::npos) << fun.is_ftp_error;
            EXPECT_FALSE(fs::exists(root / "up" / "a.cdb"));
        }
    }
}

// A batch's downloads share one session, over TLS too: a server that takes
// one session per client and requires TLS gives every file whole, and says
// at once which one it lacks (a store without an upload costs no wait).
TEST_F(vsftpd, a_batch_of_downloads_goes_in_one_tls_session) {
    fs::create_directories(folder / "tls");
    const test_ftp::certificates c = test_ftp::make_certificates((folder / "tls").string());
    ASSERT_FALSE(c.authority.empty()) << "openssl could not make the test's certificates";
    start({.sessions_per_client = 1,
           .tls_mode = test_ftp::tls::required,
           .certificate = c.certificate,
           .key = c.key});
    spit(path("tavrel.ini"), "[FTP]\nRequireTLS=1\nCAFile=" + c.authority + "\n");
    fs::create_directories(root / "up");
    const auto content = [](int i) { return std::string(100'000 * i, char('0' + i)); };
    for (int i = 1; i <= 4; ++i)
        spit((root / "up" / ("f" + std::to_string(i) + ".cdb")).string(), content(i));
    fun.il_ftp_limits.answer = 30;  // a wait for the server's end would show
    uo_function::ftp_batch batch(fun);
    const auto began = std::chrono::steady_clock::now();
    for (int i = 1; i <= 4; ++i) {
        const std::string name = "f" + std::to_string(i) + ".cdb";
        SCOPED_TRACE(name);
        EXPECT_TRUE(fun.f_ftpgetfile(path("Dnload/" + name), name)) << fun.is_ftp_error;
        EXPECT_TRUE(slurp(path("Dnload/" + name)) == content(i));
        EXPECT_FALSE(fun.f_ftpgetfile(path("Dnload/" + name + ".sig"), name + ".sig"));
        EXPECT_TRUE(fun.ib_ftp_missing) << fun.is_ftp_error;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(15));
    EXPECT_TRUE(boxes().empty());
}

}  // namespace
