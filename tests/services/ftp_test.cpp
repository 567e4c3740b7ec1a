// The FTP client against a real FTP server on loopback (pyftpdlib).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>

#include "site_fixture.hpp"
#include "tests/support/ftp_server.hpp"

namespace {

// A loopback port that refuses connections (bound, never listening) or one
// that takes them and never says a word (listening, never answering).
class dead_port {
  public:
    explicit dead_port(bool listening) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&a), size) == 0 &&
            getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size) == 0 &&
            (!listening || listen(fd_, 4) == 0))
            port_ = ntohs(a.sin_port);
    }
    ~dead_port() { close(fd_); }
    dead_port(const dead_port&) = delete;
    dead_port& operator=(const dead_port&) = delete;
    int port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

// Binary content with bytes that a text-mode transfer would change.
std::string sample_bytes() {
    std::string s = "SQLite format 3\r\n\n\r";
    for (int i = 0; i < 70000; ++i) s += static_cast<char>(i * 7 % 256);
    return s;
}

class ftp : public site_fixture {
  protected:
    const std::string user = "tavrel";
    const std::string password = "p@ss:w/rd";  // would break a URL if it went into one

    void SetUp() override {
        site_fixture::SetUp();
        root = folder / "server";
        std::filesystem::create_directories(root / "in");
        std::filesystem::create_directories(folder / "Dnload");
        server = std::make_unique<test_ftp::server>(root.string(), user, password);
        ASSERT_GT(server->port(), 0) << "the FTP test server did not start";
    }

    void TearDown() override {
        server.reset();
        site_fixture::TearDown();
    }

    // Server n's row with a protected password.
    void set_server(int n, int port, const std::string& pass, const std::string& dir = "in") {
        const auto stored = fun.f_ftppass_protect(pass);
        ASSERT_TRUE(stored);
        set_option("FTP" + std::to_string(n), "127.0.0.1", user, *stored, std::to_string(port), dir);
    }

    std::filesystem::path root;
    std::unique_ptr<test_ftp::server> server;
};

TEST_F(ftp, put_uploads_under_the_remote_name_by_way_of_a_temporary_name) {
    set_server(1, server->port(), password);
    const std::string bytes = sample_bytes();
    spit(path("S01_SALE20240101.cdb"), bytes);

    EXPECT_TRUE(fun.f_ftp("PUT", path("S01_SALE20240101.cdb"), "S01_SALE20240101.cdb", true));
    EXPECT_EQ(slurp(root / "in" / "S01_SALE20240101.cdb"), bytes);
    EXPECT_FALSE(std::filesystem::exists(root / "in" / "S01_SALE20240101.cdb.part"));
    EXPECT_EQ(texts(), std::vector<std::string>{"数据上传成功!!!"});
    EXPECT_EQ(boxes()[0].title, "岚川软件");

    // A second upload replaces the file.
    spit(path("S01_SALE20240101.cdb"), "newer");
    EXPECT_TRUE(fun.f_ftp("PUT", path("S01_SALE20240101.cdb"), "S01_SALE20240101.cdb", false));
    EXPECT_EQ(slurp(root / "in" / "S01_SALE20240101.cdb"), "newer");
}

TEST_F(ftp, put_of_a_missing_local_file_fails_and_leaves_nothing_on_the_server) {
    set_server(1, server->port(), password);
    EXPECT_FALSE(fun.f_ftp("PUT", path("nothing.cdb"), "nothing.cdb", true));
    EXPECT_EQ(texts(), std::vector<std::string>{"数据上传失败!!!"});
    EXPECT_TRUE(std::filesystem::is_empty(root / "in"));
}

TEST_F(ftp, get_downloads_byte_for_byte_into_a_new_read_only_file) {
    set_server(1, server->port(), password);
    const std::string bytes = sample_bytes();
    spit(root / "in" / "KC20240101.cdb", bytes);
    const std::string local = path("Dnload/KC20240101.cdb");

    EXPECT_TRUE(fun.f_ftp("GET", local, "KC20240101.cdb", true));
    EXPECT_EQ(slurp(local), bytes);
    struct stat st {};
    ASSERT_EQ(stat(local.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0222, 0u);
    EXPECT_EQ(texts(), std::vector<std::string>{"数据下载成功!!!"});
    EXPECT_TRUE(fun.f_ftpgetfile(path("Dnload/copy.cdb"), "KC20240101.cdb"));
    EXPECT_EQ(slurp(path("Dnload/copy.cdb")), bytes);
}

// Paths named the system's way ("\" between folders) reach the same files.
TEST_F(ftp, local_paths_with_backslashes_are_the_same_files) {
    set_server(1, server->port(), password);
    spit(root / "in" / "KC20240101.cdb", "down");
    const std::string local = folder.string() + "\\Dnload\\KC20240101.cdb";
    EXPECT_TRUE(fun.f_ftp("GET", local, "KC20240101.cdb", false));
    EXPECT_EQ(slurp(folder / "Dnload" / "KC20240101.cdb"), "down");
    spit(folder / "Dnload" / "up.cdb", "up");
    EXPECT_TRUE(fun.f_ftp("PUT", folder.string() + "\\Dnload\\up.cdb", "up.cdb", false));
    EXPECT_EQ(slurp(root / "in" / "up.cdb"), "up");
    EXPECT_FALSE(std::filesystem::exists(folder.string() + "\\Dnload\\KC20240101.cdb"));
}

TEST_F(ftp, get_never_overwrites_a_local_file_and_leaves_no_partial_file) {
    set_server(1, server->port(), password);
    spit(root / "in" / "KC20240101.cdb", "server copy");
    spit(path("Dnload/KC20240101.cdb"), "local copy");

    EXPECT_FALSE(fun.f_ftp("GET", path("Dnload/KC20240101.cdb"), "KC20240101.cdb", true));
    EXPECT_EQ(slurp(path("Dnload/KC20240101.cdb")), "local copy");
    EXPECT_FALSE(fun.f_ftp("GET", path("Dnload/missing.cdb"), "missing.cdb", false));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "Dnload"), {}), 1);
    EXPECT_EQ(texts(), std::vector<std::string>{"数据下载失败!!!"});
}

TEST_F(ftp, del_deletes_the_remote_file_named_by_the_second_argument) {
    set_server(1, server->port(), password);
    spit(root / "in" / "old.cdb", "x");
    EXPECT_TRUE(fun.f_ftp("DEL", "old.cdb", "", true));
    EXPECT_FALSE(std::filesystem::exists(root / "in" / "old.cdb"));
    EXPECT_FALSE(fun.f_ftp("DEL", "old.cdb", "", true));
    EXPECT_EQ(texts(), (std::vector<std::string>{"文件删除成功!!!", "文件删除失败!!!"}));
}

TEST_F(ftp, other_modes_and_names_that_would_end_a_command_fail) {
    set_server(1, server->port(), password);
    spit(path("a.cdb"), "x");
    spit(root / "in" / "keep.cdb", "x");
    EXPECT_FALSE(fun.f_ftp("put", path("a.cdb"), "a.cdb", true));
    EXPECT_FALSE(fun.f_ftp("MOVE", path("a.cdb"), "a.cdb", true));
    EXPECT_FALSE(fun.f_ftp("PUT", path("a.cdb"), "a.cdb\r\nDELE keep.cdb", false));
    EXPECT_FALSE(fun.f_ftp("DEL", "x\r\nDELE keep.cdb", "", false));
    EXPECT_TRUE(std::filesystem::exists(root / "in" / "keep.cdb"));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ftp, a_refused_login_on_every_server_fails_without_a_message) {
    set_server(1, server->port(), "wrong");
    spit(path("a.cdb"), "x");
    EXPECT_FALSE(fun.f_ftp("PUT", path("a.cdb"), "a.cdb", true));
    EXPECT_TRUE(boxes().empty());
    EXPECT_FALSE(std::filesystem::exists(root / "in" / "a.cdb"));
}

TEST_F(ftp, the_first_server_that_accepts_the_login_is_used_with_its_own_folder) {
    std::filesystem::create_directories(root / "second");
    dead_port refusing(false);
    set_server(1, refusing.port(), password);
    set_option("FTP2", "", user, "", "21", "");  // no host: passed over
    set_server(3, server->port(), "wrong");
    set_server(4, server->port(), password, "second");
    spit(path("a.cdb"), "payload");

    EXPECT_TRUE(fun.f_ftp("PUT", path("a.cdb"), "a.cdb", false));
    EXPECT_EQ(slurp(root / "second" / "a.cdb"), "payload");
    EXPECT_TRUE(boxes().empty());
    // The variables of all four servers hold the rows, passwords in the clear.
    EXPECT_EQ(fun.gs_ftpserver4, "127.0.0.1");
    EXPECT_EQ(fun.gl_ftploginport4, server->port());
    EXPECT_EQ(fun.gs_ftploginpass4, password);
    EXPECT_EQ(fun.gs_ftpdir4, "second");
    EXPECT_EQ(fun.gl_ftploginport2, 21);
}

TEST_F(ftp, a_server_that_never_answers_fails_within_the_time_limit) {
    dead_port silent(true);
    set_server(1, silent.port(), password);
    set_server(2, server->port(), password);
    fun.il_ftp_limits.answer = 1;
    spit(root / "in" / "KC.cdb", "x");

    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(fun.f_ftp("GET", path("Dnload/KC.cdb"), "KC.cdb", false));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
}

// A login or a folder change the server leaves unanswered goes once more,
// on a new connection; a folder change unanswered again fails the fetch with
// that reason, without a box: the file is not sought in the login folder,
// where it would be told missing.
TEST_F(ftp, an_unanswered_login_or_folder_change_goes_once_more) {
    struct road {
        const char* silent;
        bool fetched;
    };
    for (const road& r : {road{"PASS:1", true}, road{"CWD:1", true}, road{"CWD:2", false}}) {
        SCOPED_TRACE(r.silent);
        const auto quiet = std::make_unique<test_ftp::server>(root.string(), user, password,
                                                              test_ftp::behaviour{.silent = r.silent});
        ASSERT_GT(quiet->port(), 0) << "the FTP test server did not start";
        set_server(1, quiet->port(), password);
        fun.il_ftp_limits.answer = 1;
        spit(root / "in" / "KC.cdb", "in its folder");
        spit(root / "KC.cdb", "in the login folder");
        std::filesystem::remove(path("Dnload/KC.cdb"));
        const bool got = fun.f_ftp("GET", path("Dnload/KC.cdb"), "KC.cdb", false);
        EXPECT_EQ(got, r.fetched) << fun.is_ftp_error;
        if (got) {
            EXPECT_EQ(slurp(path("Dnload/KC.cdb")), "in its folder");
        } else {
            EXPECT_FALSE(fun.ib_ftp_missing);
            EXPECT_TRUE(fun.is_ftp_error.starts_with("entering folder in at 127.0.0.1:")) << fun.is_ftp_error;
            EXPECT_NE(fun.is_ftp_error.find("the server stopped answering"), std::string::npos)
                << fun.is_ftp_error;
            EXPECT_FALSE(std::filesystem::exists(path("Dnload/KC.cdb")));
        }
        EXPECT_TRUE(boxes().empty());
    }
}

// A put never lands in the login folder, where nobody fetches it: the
// missing folder is made, and one that cannot be made stops the put. A fetch
// or a deletion is told and goes on in the login folder.
TEST_F(ftp, a_missing_folder_is_made_for_a_put_and_told_for_a_fetch) {
    set_server(1, server->port(), password, "no/such/folder");
    spit(path("a.cdb"), "x");
    EXPECT_TRUE(fun.f_ftp("PUT", path("a.cdb"), "a.cdb", false));
    EXPECT_EQ(slurp(root / "no" / "such" / "folder" / "a.cdb"), "x");
    EXPECT_EQ(fun.il_ftp_put_size, 1);
    EXPECT_TRUE(boxes().empty());

    spit(root / "blocked", "a file where the folder should be");
    set_server(1, server->port(), password, "blocked");
    EXPECT_FALSE(fun.f_ftp("PUT", path("a.cdb"), "a.cdb", true));
    EXPECT_EQ(texts(), (std::vector<std::string>{"设置FTP服务器目录失败!!!", "数据上传失败!!!"}));
    EXPECT_NE(fun.is_ftp_error.find("making folder blocked at 127.0.0.1:"), std::string::npos)
        << fun.is_ftp_error;
    EXPECT_FALSE(std::filesystem::exists(root / "a.cdb"));

    spit(root / "KC.cdb", "in the login folder");
    set_server(1, server->port(), password, "nowhere");
    EXPECT_TRUE(fun.f_ftp("GET", path("Dnload/KC.cdb"), "KC.cdb", false));
    EXPECT_EQ(slurp(path("Dnload/KC.cdb")), "in the login folder");
    EXPECT_FALSE(std::filesystem::exists(root / "nowhere"));
}

// Each failure says why, with the server's reply where there is one; the
// password never shows in it.
TEST_F(ftp, a_failure_says_why_for_the_log) {
    spit(path("a.cdb"), "x");
    struct row {
        const char* name;
        std::function<void()> set;
        const char* mode;
        std::string local, remote;
        std::vector<std::string> parts;
    };
    dead_port refusing(false);
    const row rows[] = {
        {"no server set", [] {}, "PUT", path("a.cdb"), "a.cdb", {"no FTP server is set"}},
        {"login refused",
         [&] { set_server(1, server->port(), "wrong"); },
         "PUT",
         path("a.cdb"),
         "a.cdb",
         {"FTP1 login at 127.0.0.1:" + std::to_string(server->port()), "the login was refused", "530"}},
        {"every server refused, each named",
         [&] {
             set_server(1, refusing.port(), password);
             set_server(2, server->port(), "wrong");
         },
         "PUT",
         path("a.cdb"),
         "a.cdb",
         {"FTP1 login", "no connection to the server", "; FTP2 login", "530"}},
        {"no such file to fetch",
         [&] { set_server(1, server->port(), password); },
         "GET",
         path("Dnload/x.cdb"),
         "x.cdb",
         {"download of x.cdb", "550"}},
        {"a local file in the way",
         [&] { set_server(1, server->port(), password); },
         "GET",
         path("a.cdb"),
         "a.cdb",
         {"is there already"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_EQ(sqlca.execute("DELETE FROM sys_option WHERE name LIKE 'FTP%'"), 0);
        ASSERT_EQ(sqlca.commit(), 0);
        r.set();
        EXPECT_FALSE(fun.f_ftp(r.mode, r.local, r.remote, false));
        for (const std::string& part : r.parts)
            EXPECT_NE(fun.is_ftp_error.find(part), std::string::npos) << part << " in: " << fun.is_ftp_error;
        EXPECT_EQ(fun.is_ftp_error.find("wrong"), std::string::npos) << fun.is_ftp_error;
        EXPECT_EQ(fun.is_ftp_error.find(password), std::string::npos) << fun.is_ftp_error;
    }
    set_server(1, server->port(), password);
    EXPECT_TRUE(fun.f_ftp("PUT", path("a.cdb"), "a.cdb", false));
    EXPECT_EQ(fun.is_ftp_error, "");
}

// The network breaks off in the middle of a download (the test server drops
// both connections after 16 KiB): the reason says so, the fetch does not
// read as a file the server lacks, and nothing of it stays. A file the
// server lacks reads as missing.
TEST_F(ftp, a_download_cut_off_is_a_broken_connection_not_a_missing_file) {
    spit(root / "in" / "001_SALE20240101.cdb", sample_bytes());
    test_ftp::server cutting(root.string(), user, password, 16 << 10);
    ASSERT_GT(cutting.port(), 0) << "the FTP test server did not start";
    set_server(1, cutting.port(), password);
    const std::string local = path("Dnload/001_SALE20240101.cdb");

    EXPECT_FALSE(fun.f_ftp("GET", local, "001_SALE20240101.cdb", false));
    EXPECT_FALSE(fun.ib_ftp_missing);
    EXPECT_NE(fun.is_ftp_error.find("download of 001_SALE20240101.cdb at 127.0.0.1:"), std::string::npos)
        << fun.is_ftp_error;
    EXPECT_NE(fun.is_ftp_error.find("the connection to the server broke off"), std::string::npos)
        << fun.is_ftp_error;
    EXPECT_TRUE(std::filesystem::is_empty(folder / "Dnload"));

    EXPECT_FALSE(fun.f_ftp("GET", local, "002_SALE20240101.cdb", false));
    EXPECT_TRUE(fun.ib_ftp_missing) << fun.is_ftp_error;
    // Whole, from a server that does not cut.
    set_server(1, server->port(), password);
    EXPECT_TRUE(fun.f_ftp("GET", local, "001_SALE20240101.cdb", false)) << fun.is_ftp_error;
    EXPECT_EQ(slurp(local), sample_bytes());
}

// A row protected with another site's key: the reason tells the site to
// take head office's ftp.key.
TEST_F(ftp, a_password_of_another_key_is_named_as_the_reason) {
    set_server(1, server->port(), password);
    std::ofstream(path("ftp.key"), std::ios::trunc) << std::string(64, '7') << "\n";
    spit(path("a.cdb"), "x");
    EXPECT_FALSE(fun.f_ftp("PUT", path("a.cdb"), "a.cdb", false));
    EXPECT_NE(fun.is_ftp_error.find("copy head office's ftp.key into the program folder"), std::string::npos)
        << fun.is_ftp_error;
}

TEST_F(ftp, rows_are_read_afresh_so_a_tested_server_never_reaches_a_transfer) {
    // The settings window's test left other values in server 1; there is no
    // row "FTP1", so server 1 is empty for the transfer.
    fun.gs_ftpserver1 = "127.0.0.1";
    fun.gl_ftploginport1 = server->port();
    fun.gs_ftploginuser1 = user;
    fun.gs_ftploginpass1 = password;
    set_server(2, server->port(), password, "");
    spit(path("a.cdb"), "x");
    EXPECT_TRUE(fun.f_ftp("PUT", path("a.cdb"), "a.cdb", false));
    EXPECT_EQ(fun.gs_ftpserver1, "");
    EXPECT_EQ(fun.gs_ftploginpass1, "");
    EXPECT_TRUE(std::filesystem::exists(root / "a.cdb"));

    // With no row at all there is nothing to connect to.
    ASSERT_EQ(sqlca.execute("DELETE FROM sys_option"), 0);
    ASSERT_EQ(sqlca.commit(), 0);
    EXPECT_FALSE(fun.f_ftp("PUT", path("a.cdb"), "b.cdb", true));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ftp, a_password_stored_in_the_clear_by_an_earlier_version_still_logs_in) {
    set_option("FTP1", "127.0.0.1", user, password, std::to_string(server->port()), "in");
    spit(path("a.cdb"), "x");
    EXPECT_TRUE(fun.f_ftp("PUT", path("a.cdb"), "a.cdb", false));
}

TEST_F(ftp, ftptest_logs_in_to_server_1_as_its_variables_stand) {
    fun.gs_ftpserver1 = "127.0.0.1";
    fun.gl_ftploginport1 = server->port();
    fun.gs_ftploginuser1 = user;
    fun.gs_ftploginpass1 = password;
    EXPECT_TRUE(fun.f_ftptest());

    fun.gs_ftploginpass1 = "wrong";
    EXPECT_FALSE(fun.f_ftptest());
    fun.gs_ftploginpass1 = password;
    fun.gs_ftpserver1 = "ftp://127.0.0.1";  // the test passes a typed prefix on
    EXPECT_FALSE(fun.f_ftptest());
    fun.gs_ftpserver1 = "127.0.0.1/../x@other";
    EXPECT_FALSE(fun.f_ftptest());
    dead_port refusing(false);
    fun.gs_ftpserver1 = "127.0.0.1";
    fun.gl_ftploginport1 = refusing.port();
    EXPECT_FALSE(fun.f_ftptest());
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(fun.gs_ftpserver2, "");  // no row was read
}

}  // namespace
