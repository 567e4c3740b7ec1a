// The chain set up as the project's README says ("Setting up a chain"), its
// commands run as written: the blocks the README marks (<!-- chain: name -->)
// are taken from README.md and run by bash, with the names the README asks a
// site to choose (its folders, the servers) set to the test's own. What the
// README has run as root stands on servers the test starts itself: a
// PostgreSQL server of its own (the README's `sudo -u postgres psql` goes to
// it as its administrator) and vsftpd on the README's configuration lines,
// with the test's listening address and its anonymous login (which reads
// what it wrote, as the chain's one login does) in place of the chain's
// system user (a login a test cannot make), and the files the README's
// commands made in place of the certificate's system paths. The windows' steps are the clerk's: the back
// office started on the site's folder (head office in the network mode),
// signed in as the super user whose password mksite showed, the menu item
// clicked. Head office and two stores, a send-down with 系统设置, both stores
// receiving and uploading, head office importing both; and a second round.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

#include "modules/base/main/w_tavro_main.hpp"
#include "modules/base/signin/w_login.hpp"
#include "modules/hqlink/dnload/w_dnload_data.hpp"
#include "modules/hqlink/ftp/w_ftp_setup.hpp"
#include "modules/hqlink/import/w_import_data.hpp"
#include "modules/hqlink/receive/w_receive_data.hpp"
#include "modules/hqlink/upload/w_upload_data.hpp"
#include "programs/tavrel/tavrel.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/files.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/headless_driver.hpp"
#include "runtime/ui/keys.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"
#include "tests/support/private_pg.hpp"
#include "tests/support/run_tool.hpp"
#include "tests/support/vsftpd_server.hpp"

namespace {

namespace fs = std::filesystem;
namespace ui = rt::ui;

// The README's marked blocks, by name: the indented lines after the marker,
// four blanks taken off.
std::map<std::string, std::string> readme_blocks() {
    std::ifstream in(TAVREL_SOURCE_DIR "/README.md");
    std::map<std::string, std::string> blocks;
    const std::regex marker("^<!-- chain: ([a-z.-]+) -->$");
    std::string line, name, block;
    bool in_block = false;
    const auto end_block = [&] {
        if (!name.empty()) blocks[name] = block;
        name.clear();
        block.clear();
        in_block = false;
    };
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_match(line, m, marker)) {
            end_block();
            name = m[1];
        } else if (!name.empty() && line.starts_with("    ")) {
            in_block = true;
            block += line.substr(4) + "\n";
        } else if (!name.empty() && in_block && !line.empty()) {
            end_block();
        }
    }
    end_block();
    return blocks;
}

struct site {
    std::string folder, code, user, password;
};

class chain_setup : public testing::Test {
  protected:
    void SetUp() override {
        ui.on_failure = [](const std::string& what) { ADD_FAILURE() << what; };
        tavrel_register_classes();
        std::string pattern = (fs::temp_directory_path() / "tavrel-chain-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        blocks = readme_blocks();
        for (const char* b : {"hq-database", "hq-folder", "hq-site", "certificate", "vsftpd.conf", "hq-tls",
                              "store-folder", "store-site", "register"})
            ASSERT_TRUE(blocks.count(b)) << "README.md has no block marked " << b;
        pg = std::make_unique<test_pg::private_server>();
        ASSERT_TRUE(pg->available()) << pg->why_not();
        today = rt::today().yyyymmdd();
    }
    void TearDown() override {
        ftp.reset();
        pg.reset();
        std::error_code ec;
        if (!root.empty()) fs::remove_all(root, ec);
    }

    // The site's choices of the README, the test's own.
    std::map<std::string, std::string> choices(const std::map<std::string, std::string>& more = {}) const {
        std::map<std::string, std::string> env = {
            {"HOME", root},
            {"BIN", TAVREL_PROGRAM_DIR},
            {"HQ", root + "/tavrel-hq"},
            {"DBHOST", "127.0.0.1"},
            {"DBPORT", std::to_string(pg->port())},
            {"DBPASS", "a pass phrase"},
            {"FTPHOST", "127.0.0.1"},
            {"CA", root + "/tavrel-ca"},
            {"PATH",
             pg->bin() + ":" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin")},
        };
        for (const auto& [k, v] : more) env[k] = v;
        return env;
    }
    // A block of the README run by bash as written; its output.
    std::string run(const std::string& name, const std::map<std::string, std::string>& more = {}) {
        // The server's administrator is the private server's.
        const std::string prelude =
            "set -e\nsudo() {\n  if [ \"$1\" = -u ] && [ \"$2\" = postgres ]; then shift 2; PGHOST=127.0.0.1 "
            "PGPORT=" +
            std::to_string(pg->port()) +
            " PGUSER=postgres \"$@\"; return; fi\n  echo \"the test runs no sudo: $*\" >&2; return 1\n}\n";
        const test_tool::ran r = test_tool::run("/bin/bash", {"-c", prelude + blocks[name]},
                                                {.env = choices(more), .folder = root});
        EXPECT_EQ(r.exit_code, 0) << name << ":\n" << blocks[name] << "\n" << r.out << r.err;
        return r.out;
    }
    // The password that mksite showed once, as its last line.
    static std::string shown_password(const std::string& out, const std::string& user) {
        std::smatch m;
        EXPECT_TRUE(std::regex_search(out, m, std::regex("\nPassword of " + user + ": ([A-Za-z0-9]{12})\n$")))
            << out;
        return m.size() > 1 ? m[1].str() : "";
    }

    // vsftpd on the README's lines, in the test's place and with its login.
    void start_ftp_server() {
        fs::create_directories(root + "/ftp-root");
        fs::create_directories(root + "/ftp-work");
        std::string lines;
        std::istringstream in(blocks["vsftpd.conf"]);
        for (std::string line; std::getline(in, line);) {
            const std::string key = line.substr(0, line.find('='));
            if (key == "anonymous_enable")
                line = "anonymous_enable=YES";
            else if (key == "local_enable")
                line = "local_enable=NO";
            else if (key == "connect_from_port_20")
                line = "connect_from_port_20=NO";
            else if (key == "rsa_cert_file")
                line = "rsa_cert_file=" + root + "/tavrel-ca/ftp-server.pem";
            else if (key == "rsa_private_key_file")
                line = "rsa_private_key_file=" + root + "/tavrel-ca/ftp-server.key";
            else if (key == "force_local_logins_ssl" || key == "force_local_data_ssl")
                line.replace(0, std::string("force_local").size(), "force_anon");
            lines += line + "\n";
        }
        const std::string work = root + "/ftp-work", anon_root = root + "/ftp-root";
        ftp = std::make_unique<test_ftp::vsftpd>(work, [&](int port) {
            return lines + "listen_address=127.0.0.1\nlisten_port=" + std::to_string(port) +
                   "\nbackground=NO\nrun_as_launching_user=YES\nseccomp_sandbox=NO\nno_anon_password=YES\n"
                   "anon_root=" +
                   anon_root +
                   "\nanon_upload_enable=YES\nanon_mkdir_write_enable=YES\n"
                   "anon_other_write_enable=YES\nanon_world_readable_only=NO\nallow_anon_ssl=YES\nvsftpd_log_"
                   "file=" +
                   work + "/vsftpd.log\n";
        });
        ASSERT_GT(ftp->port(), 0) << "vsftpd did not start on the README's lines:\n" << lines;
    }

    // The back office started on the site's folder, the super user signed
    // in, `body` run while its main window is open; the program then ends.
    void session(const site& s, const std::function<void()>& body) {
        SCOPED_TRACE(s.folder);
        tavrel app;
        app.program_folder = s.folder;
        app.create();
        ui.on_modal("w_login", [&](ui::window& w) {
            auto& login = dynamic_cast<w_login&>(w);
            ui.type(login.sle_username, s.user);
            ui.type(login.sle_password, s.password);
            ui.press_key(ui::key::enter);
        });
        const bool opened = app.open();
        ui.on_modal("w_login", nullptr);
        EXPECT_TRUE(opened) << "the back office did not open on " << s.folder;
        if (opened) {
            EXPECT_EQ(gs_ckdm, s.code);
            body();
        }
        for (ui::window* w : ui::open_windows()) ui::close(*w);
        app.close();
    }
    // The menu item clicked, its window worked by `body`.
    template <class W>
    void menu_item(const char* item, const char* cls, const std::function<void(W&)>& body) {
        auto* main = ui::find_window<w_tavro_main>();
        ASSERT_NE(main, nullptr);
        bool ran = false;
        ui.on_modal(cls, [&](ui::window& w) {
            ran = true;
            body(dynamic_cast<W&>(w));
            if (w.is_open()) ui::close(w);
        });
        for (long g : main->tv_menu.child_items(0))
            for (long h : main->tv_menu.child_items(g)) {
                ui::tree_view_item i;
                main->tv_menu.get_item(h, i);
                if (i.label == item) ui.click_tree_item(main->tv_menu, h);
            }
        ui.on_modal(cls, nullptr);
        EXPECT_TRUE(ran) << item << " did not open";
    }

    // "FTP设置": server 1 is the FTP server, its connection tested and saved.
    void ftp_settings() {
        menu_item<w_ftp_setup>("FTP设置", "w_ftp_setup", [&](w_ftp_setup& w) {
            const std::vector<std::pair<ui::single_line_edit*, std::string>> fields = {
                {&w.sle_1, "127.0.0.1"},
                {&w.sle_2, test_ftp::vsftpd::user},
                {&w.sle_3, "any password"},
                {&w.sle_4, std::to_string(ftp->port())},
                {&w.sle_5, "up"}};
            for (const auto& [field, text] : fields) ui.type(*field, text, true);
            ui.expect_message("连接成功!!!");
            ui.click(w.cb_1);
            ui.click(w.cb_save);
        });
    }
    // Head office's send-down of the items ticked, onto the FTP server.
    void send_down(int round) {
        menu_item<w_dnload_data>("下发数据", "w_dnload_data", [&](w_dnload_data& w) {
            ui.click(w.rb_2);
            ui.click(w.cb_next);
            if (round > 1)
                ui.expect_message(hq.folder + "/Upload/KC" + today + ".cdb文件已经存在，是否覆盖???")
                    .answer(1);
            ui.click(w.cb_next);
            EXPECT_EQ(w.st_3.text(), "恭喜，数据已经成功下发到指定的FTP服务器。");
            ui.click(w.cb_next);
        });
    }
    // A store's receive from the FTP server, its day (a pickup note of its
    // own) and its upload onto the server.
    void receive_and_upload(const site& s, int round) {
        menu_item<w_receive_data>("导入总部数据", "w_receive_data", [&](w_receive_data& w) {
            ui.click(w.rb_2);
            ui.click(w.cb_next);
            EXPECT_EQ(w.st_3.text(), "恭喜：数据已经成功导入。") << (uo_fun ? uo_fun->is_ftp_error : "");
            ui.click(w.cb_next);
        });
        {
            rt::db::transaction t;
            t.dbms = "SQLITE";
            t.database = s.folder + "/tavrel.db";
            t.autocommit = true;
            ASSERT_EQ(t.connect(), 0) << t.sqlerrtext;
            ASSERT_EQ(t.execute("INSERT INTO kc_thgl (thdh, ckdm, amount, riqi) VALUES (?, ?, 1, ?)",
                                {note(s, round), s.code, today}),
                      0)
                << t.sqlerrtext;
        }
        menu_item<w_upload_data>("上传数据", "w_upload_data", [&](w_upload_data& w) {
            ui.click(w.rb_2);
            ui.click(w.cb_next);
            ui.type(w.sle_1, today, true);
            ui.type(w.sle_2, today, true);
            ui.expect_message("没有销售记录，是否继续上传数据???").answer(1);
            if (round > 1)
                ui.expect_message(s.folder + "/Upload/" + s.code + "_SALE" + today +
                                  ".cdb文件已经存在，是否覆盖???")
                    .answer(1);
            ui.click(w.cb_next);
            EXPECT_EQ(w.st_3.text(), "恭喜，数据已经成功上传到指定的FTP服务器。");
            ui.click(w.cb_next);
        });
    }
    // Head office's import of the stores' files from the FTP server.
    void import_uploads() {
        menu_item<w_import_data>("导入销售数据", "w_import_data", [&](w_import_data& w) {
            ui.click(w.rb_2);
            ui.click(w.cb_next);
            EXPECT_EQ(w.dw_0.row_count(), 2);
            ui.expect_message("在导入前请停止在网络上使用本软件，确认都停止或关闭了???").answer(1);
            ui.click(w.cb_next);
            EXPECT_EQ(w.st_3.text(), "上传文件已经成功导入。");
            ui.click(w.cb_next);
        });
    }
    static std::string note(const site& s, int round) { return "T" + s.code + "-" + std::to_string(round); }

    ui::headless_driver ui;
    std::string root, today;
    std::map<std::string, std::string> blocks;
    std::unique_ptr<test_pg::private_server> pg;
    std::unique_ptr<test_ftp::vsftpd> ftp;
    site hq;
};

TEST_F(chain_setup, head_office_and_two_stores_work_from_the_readme) {
    // Head office on PostgreSQL in the network mode, its database from nothing.
    run("hq-database");
    run("hq-folder");
    hq = {root + "/tavrel-hq", "000", "admin", shown_password(run("hq-site"), "admin")};
    ASSERT_FALSE(HasFailure());
    // The FTP server with TLS on the chain's own authority, which head office takes.
    run("certificate");
    ASSERT_NO_FATAL_FAILURE(start_ftp_server());
    run("hq-tls");
    session(hq, [&] { ftp_settings(); });

    // Two stores on SQLite, each taking head office's keys first, its own
    // key registered at head office.
    std::vector<site> stores;
    for (const auto& [code, name] : {std::pair{"001", "岚川服饰一店"}, std::pair{"002", "岚川服饰二店"}}) {
        const std::map<std::string, std::string> store = {
            {"STORE", root + "/tavrel-" + code}, {"CODE", code}, {"NAME", name}};
        run("store-folder", store);
        const std::string user = std::string("admin") + code;
        stores.push_back(
            {root + "/tavrel-" + code, code, user, shown_password(run("store-site", store), user)});
        run("register", store);
        ASSERT_FALSE(HasFailure());
        session(stores.back(), [&] { ftp_settings(); });
    }

    rt::db::transaction head_office;
    head_office.dbms = "PG";
    head_office.database = "tavrel";
    head_office.logid = "postgres";
    head_office.servername = "127.0.0.1:" + std::to_string(pg->port());
    head_office.autocommit = true;
    ASSERT_EQ(head_office.connect(), 0) << head_office.sqlerrtext;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        session(hq, [&] { send_down(round); });
        for (const site& s : stores) session(s, [&] { receive_and_upload(s, round); });
        session(hq, [&] { import_uploads(); });
        // Each store's day is at head office, and the stores know each other's keys.
        for (const site& s : stores) {
            std::vector<rt::value> row;
            EXPECT_EQ(
                head_office.select_into("SELECT ckdm FROM kc_thgl WHERE thdh = ?", {note(s, round)}, row), 0)
                << s.code << "'s pickup note of round " << round;
            rt::db::transaction store;
            store.dbms = "SQLITE";
            store.database = s.folder + "/tavrel.db";
            ASSERT_EQ(store.connect(), 0);
            EXPECT_EQ(store.select_into("SELECT COUNT(*) FROM sys_upsign WHERE ckdm IN ('000', '001', '002')",
                                        {}, row),
                      0);
            EXPECT_EQ(row.empty() ? -1 : row[0].long_or(-1), 3) << s.code;
        }
    }
}

}  // namespace
