// Two head-office computers take one night's uploads at once, on PostgreSQL
// (a standalone SQLite head office lies in one computer's program folder,
// whose exchange lock lets one import run there): each computer, a program
// of its own (import_computer), fetches every store's upload of the day
// from the chain's FTP server into its own Dnload and imports the list.
// Six stores sell to one member, who redeems points at each: the member's
// row and figures are written by every file. Round after round, the two
// share the night (a store's file taken in by one, passed over by the
// other, which says who takes it) and head office ends as one computer
// importing the night alone leaves it: nothing twice, nothing missed, no box,
// and no record left that holds a store back.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "runtime/core/clock.hpp"
#include "runtime/core/text.hpp"
#include "tests/hqlink/import/import_site.hpp"
#include "tests/support/demo_copy.hpp"
#include "tests/support/ftp_server.hpp"

extern char** environ;

namespace hqlink_test {
namespace {

const std::vector<std::string> stores = {"001", "002", "003", "004", "005", "006"};

class import_night : public import_site {
  protected:
    const std::string user = "hq", password = "ftp-Pass2";

    // A head office of its own for a computer to work on: the demo, four
    // more stores with the goods of store 001, the FTP settings, and the
    // snapshot the stores' member figures count from.
    std::unique_ptr<dbtest::scratch_db> head_office(const test_ftp::server& server,
                                                    const std::string& stored) {
        auto db = demo_copy::database(GetParam(), {.site = "000"});
        if (!db || !db->available()) {
            ADD_FAILURE() << "no head office";
            return db;
        }
        auto tx = db->connect();
        EXPECT_TRUE(tx);
        if (!tx) return db;
        std::vector<std::string> sql;
        for (const std::string s : {"003", "004", "005", "006"}) {
            sql.push_back("INSERT INTO kc_cku (ckdm, ckmc, iszd) VALUES ('" + s + "', '分店" + s + "', 1)");
            sql.push_back(
                "INSERT INTO kc_spxx (code, ckdm, barcode, sphh, name, kcsl, bqxs) SELECT code || '-" + s +
                "', '" + s + "', barcode, sphh, name, kcsl, bqxs FROM kc_spxx WHERE ckdm = '001'");
            sql.push_back("INSERT INTO kc_spmc (bh, ckdm, barcode, color, xh01, xh02) SELECT bh || '-" + s +
                          "', '" + s + "', barcode, color, xh01, xh02 FROM kc_spmc WHERE ckdm = '001'");
        }
        sql.push_back("DELETE FROM sys_option WHERE name = 'FTP1'");
        sql.push_back(
            "INSERT INTO sys_option (name, xm01, xm02, xm03, xm04, xm05) VALUES ('FTP1', '127.0.0.1', '" +
            user + "', '" + stored + "', '" + std::to_string(server.port()) + "', 'up')");
        sql.push_back(
            "INSERT INTO sys_dnbh (jsbh, xfrq, xfsj, wjm, zt) VALUES ('S1', '20261201', '070000', "
            "'KC20261201.cdb', 1)");
        sql.push_back(
            "INSERT INTO hy_dnjf (jsbh, no, yfen, ljxf) SELECT 'S1', no, yfen, 0 FROM hy_member WHERE "
            "COALESCE(yfen, 0) <> 0");
        for (const std::string& s : sql) EXPECT_EQ(tx->execute(s), 0) << s << ": " << tx->sqlerrtext;
        EXPECT_EQ(tx->commit(), 0) << tx->sqlerrtext;
        // The stores' keys, registered when they were set up.
        for (const std::string& s : stores) test_keys::register_key(*tx, s, store_keys(s));
        return db;
    }

    // Store k's upload of today onto the server: two sales (one to member
    // M0001's card), their lines and sizes, the member redeeming k points,
    // a clock-in.
    void store_file(const std::string& root, std::size_t k, const std::string& today) {
        const std::string c = stores[k], n = std::to_string(k + 1);
        const std::string d = "'" + today + "'", key = "'" + c + "01";
        std::vector<std::string> rows = {
            "INSERT INTO xs_sale (xsbh, ckdm, xslb, syry, xsrq, xssj, ssje, money, cardno, pos) VALUES (" +
                key + "0001', '" + c + "', '零售', '张三', " + d + ", '150000', " + n + "0, " + n +
                "0, 'C0001', '01')",
            "INSERT INTO xs_sale (xsbh, ckdm, xslb, syry, xsrq, xssj, ssje, money, pos) VALUES (" + key +
                "0002', '" + c + "', '零售', '张三', " + d + ", '160000', 5, 5, '01')",
            "UPDATE hy_member SET yfen = yfen + " + n + ", ljxf = " + n + "0 WHERE no = 'M0001'",
            "INSERT INTO yg_kqgl (bh, ygbh, kqrq, sbsj, sxb, ckdm, pos) VALUES (" + key + "0009', '001', " +
                d + ", '083000', 1, '" + c + "', '01')"};
        for (int line = 1; line <= 2; ++line) {
            const std::string l = std::to_string(line);
            rows.push_back("INSERT INTO xs_xsmx (mxbh, ckdm, xslb, xsrq, barcode, amount) VALUES (" + key +
                           "010" + l + "', '" + c + "', '零售', " + d + ", '6901001', 1)");
            rows.push_back("INSERT INTO xs_spmc (mxbh, ckdm, xslb, xsrq, barcode, color, xh01) VALUES (" +
                           key + "020" + l + "', '" + c + "', '零售', " + d + ", '6901001', '白色', 1)");
        }
        // The member list as head office sent it, in the file first.
        const std::string columns =
            "no, cardno, password, name, sex, tjhy, sffk, initiateday, mobile1, fkr, ckdm, pos, fczy, jlr, "
            "jczy";
        std::vector<std::string> members;
        auto cur =
            other_->open_cursor("SELECT " + columns + ", COALESCE(yfen, 0) FROM hy_member ORDER BY no");
        while (cur && cur->fetch()) {
            std::string values;
            for (const rt::value& v : cur->row())
                values += (values.empty() ? "" : ", ") +
                          (v.is_null() ? std::string("NULL") : "'" + v.string_or() + "'");
            members.push_back("INSERT INTO hy_member (" + columns + ", yfen, ljxf) VALUES (" + values +
                              ", 0)");
        }
        rows.insert(rows.begin(), members.begin(), members.end());
        const std::string file =
            upload(c + "_SALE" + today + ".cdb", {"xs_sale", "xs_xsmx", "xs_spmc", "hy_member", "yg_kqgl"},
                   rows, {.ckdm = c, .scrq = today, .counted_from = "S1", .made_by_head_office = false});
        for (const std::string sig : {"", ".sig"})
            fs::copy_file(file + sig, root + "/up/" + fs::path(file).filename().string() + sig);
    }

    // A computer's program folder: the exchange tools and the chain's ftp.key.
    std::string computer_folder(const std::string& name) {
        const std::string f = folder + "/" + name;
        fs::remove_all(f);
        fs::create_directories(f);
        for (const char* tool : {"dberase", "dbshrink", "dbexpand"})
            fs::create_symlink(bin + "/" + tool, f + "/" + tool);
        fs::copy_file(folder + "/ftp.key", f + "/ftp.key");
        return f;
    }

    // The computers at once on the head office, each its output; a computer
    // still at work after three minutes is stopped (and fails the test).
    std::vector<std::string> at_once(const dbtest::scratch_db& db, const std::vector<std::string>& names) {
        rt::db::transaction t;
        db.apply(t);
        std::vector<pid_t> pids;
        std::vector<std::string> outputs;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string out = folder + "/" + names[i] + ".out";
            outputs.push_back(out);
            std::vector<std::string> args = {TAVREL_IMPORT_COMPUTER,
                                             "folder=" + computer_folder(names[i]),
                                             "pos=0" + std::to_string(i + 1),
                                             "dbms=" + t.dbms,
                                             "database=" + t.database,
                                             "servername=" + t.servername,
                                             "logid=" + t.logid,
                                             "logpass=" + t.logpass,
                                             "ftp_wait=5"};
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
            pid_t pid = -1;
            EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
            posix_spawn_file_actions_destroy(&actions);
            pids.push_back(pid);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        for (pid_t pid : pids) {
            int status = 0;
            while (pid > 0 && waitpid(pid, &status, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > deadline) {
                    ADD_FAILURE() << "a computer did not end in time";
                    kill(pid, SIGKILL);
                    waitpid(pid, &status, 0);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        }
        std::vector<std::string> texts;
        for (const std::string& out : outputs) {
            std::ifstream in(out);
            std::stringstream s;
            s << in.rdbuf();
            texts.push_back(s.str());
        }
        return texts;
    }

    // What a computer's output says, by its lines' first word.
    static texts said(const std::string& output, const std::string& kind) {
        texts out;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);)
            if (line.starts_with(kind + " ")) out.push_back(line.substr(kind.size() + 1));
        return out;
    }
};

TEST_P(import_night, two_computers_share_a_night_and_end_as_one) {
    if (!open_import_site()) return;
    const std::string today = rt::today().yyyymmdd();
    const std::string root = folder + "/server";
    fs::create_directories(root + "/up");
    test_ftp::server server(root, user, password);
    ASSERT_GT(server.port(), 0) << "the FTP test server did not start";
    const auto stored = fun->f_ftppass_protect(password);
    ASSERT_TRUE(stored);
    for (std::size_t k = 0; k < stores.size(); ++k) store_file(root, k, today);
    if (HasFailure()) return;

    // The night on one computer.
    auto alone = head_office(server, *stored);
    ASSERT_TRUE(alone && alone->available());
    const std::vector<std::string> one = at_once(*alone, {"alone"});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(said(one[0], "END"), texts{"上传文件已经成功导入。"}) << one[0];
    EXPECT_EQ(said(one[0], "BOX"), texts{}) << one[0];
    const std::set<std::string> own = {"sys_option", "sys_log", "sys_upsign"};
    const std::string night = dump(*alone->connect(), own);

    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        auto shared = head_office(server, *stored);
        ASSERT_TRUE(shared && shared->available());
        const std::vector<std::string> two = at_once(*shared, {"first", "second"});
        ASSERT_EQ(two.size(), 2u);
        std::size_t passed = 0;
        for (const std::string& out : two) {
            EXPECT_EQ(said(out, "BOX"), texts{}) << out;
            EXPECT_EQ(said(out, "LISTED"), texts{std::to_string(stores.size())}) << out;
            const texts end = said(out, "END");
            ASSERT_EQ(end.size(), 1u) << out;
            EXPECT_TRUE(end[0] == "上传文件已经成功导入。" || end[0] == "没有导入任何上传文件。") << out;
            // What a computer passed over it says so, with who takes it.
            for (const std::string& note : said(out, "NOTE")) {
                const bool other =
                    note.find("的上传文件正由") != std::string::npos && note.ends_with("导入，本机没有导入");
                EXPECT_TRUE(other || note.ends_with("文件已经导入!!!")) << note;
                if (other) ++passed;
            }
        }
        std::cout << "round " << round << ": " << passed << " files passed over to the other computer\n";
        auto tx = shared->connect();
        ASSERT_TRUE(tx);
        EXPECT_EQ(differences(dump(*tx, own), night), "");
        // Nothing waits, nobody holds a store, no fetched file is left to take.
        for (const char* records :
             {"sys_upwait", "sys_updr", "sys_upfile", "kc_import WHERE kind = 'SALE'"}) {
            std::vector<rt::value> row;
            ASSERT_EQ(tx->select_into(std::string("SELECT COUNT(*) FROM ") + records, {}, row), 0);
            EXPECT_EQ(row[0].long_or(-1), 0) << records;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(engines, import_night, testing::Values(backend::postgresql), dbtest::engine_name);

}  // namespace
}  // namespace hqlink_test
