// The store upload where a disk fills: this computer's, where the work
// database cannot even be made, and the FTP server's (pyftpdlib and vsftpd
// on a small disk of their own), which stops the spooled file half-way. The
// first says that there is no room and what to do, not to try again; the
// second that the file waits in Upload, with what the server answered on a
// line of its own, and the log keeps it.
#include <gtest/gtest.h>

#include "modules/base/signin/db_settings.hpp"
#include "runtime/core/files.hpp"
#include "services/base64.hpp"
#include "tests/hqlink/upload/upload_site.hpp"
#include "tests/support/small_disk.hpp"
#include "tests/support/vsftpd_server.hpp"

namespace hqlink_test {
namespace {

class upload_disk : public upload_site {
  protected:
    void TearDown() override {
        server.reset();
        upload_site::TearDown();
    }

    // The site opened with its program folder (and its database) on `disk`.
    bool open_upload_on(const test_disk::small_disk& disk) {
        bool ok = false;
        {
            const test_disk::temp_folders_on on_disk(disk);
            ok = open_upload();
        }
        EXPECT_EQ(folder.rfind(disk.folder(), 0), 0u) << folder;
        return ok && !HasFailure() && sells();
    }
    // A sale of the day, so that the wizard asks nothing.
    bool sells() {
        exec("INSERT INTO xs_xsmx (mxbh, ckdm, xslb, xsrq) VALUES ('x1', '001', '零售', ?)", {today()});
        return !HasFailure();
    }

    // The FTP server of `kind` on `root`, and the site's settings on it,
    // where spoolsend (beside the program) finds them.
    void start_server(test_ftp::kind kind, const std::string& root) {
        server.reset();
        fs::create_directories(root + "/up");
        fs::create_directories(folder + "/ftpd");
        server = std::make_unique<test_ftp::any_server>(kind, root, folder + "/ftpd", "store", "ftp-Pass1");
        ASSERT_GT(server->port(), 0) << "the FTP test server did not start";
        const auto stored = fun->f_ftppass_protect("ftp-Pass1");
        ASSERT_TRUE(stored);
        exec("DELETE FROM sys_option WHERE name LIKE 'FTP%'");
        exec(
            "INSERT INTO sys_option (name, xm01, xm02, xm03, xm04, xm05) VALUES ('FTP1', '127.0.0.1', ?, ?, "
            "?, 'up')",
            {server->user(), *stored, std::to_string(server->port())});
    }
    void spoolsend_beside() {
        fs::create_symlink(bin + "/spoolsend", folder + "/spoolsend");
        base::db_settings settings;
        settings.dbms = "SQLITE";
        settings.database = db_->path();
        ASSERT_TRUE(base::write_db_settings(folder, settings));
    }

    std::unique_ptr<test_ftp::any_server> server;
};

// The disk fills before the work database is made, or while the tables go
// into it: either says that there is no room and what to do.
TEST_P(upload_disk, a_full_disk_here_says_that_there_is_no_room) {
    test_disk::small_disk disk(96ULL << 20);
    if (!disk.available()) GTEST_SKIP() << disk.why_not();
    if (!open_upload_on(disk)) return;
    const std::string filler = disk.folder() + "/filler";
    const std::uint64_t work = fs::file_size(folder + "/sale.db");
    struct row {
        const char* what;
        std::uint64_t left;  // free bytes
        std::string says;    // after "磁盘空间不足，"
    };
    for (const row& r :
         {row{"no room for the work database", 256 << 10, "不能建立工作数据库" + folder + "/indata.db!\n"},
          row{"no room for its tables", work + (16 << 10), "表不能写入工作数据库!\n"}}) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(
            rt::write_file(filler, std::string((disk.free() - r.left) & ~std::uint64_t(0xFFF), '\0')));
        EXPECT_TRUE(run_upload("pos", [&](w_upload_data& w) {
            choose(w, false, today());
            ui.expect_message("磁盘空间不足，").starting();
            ui.click(w.cb_next);
            const std::string& said = ui.messages().back().request.text;
            EXPECT_NE(said.find(r.says), std::string::npos) << said;
            EXPECT_NE(said.find("请先清理磁盘。"), std::string::npos) << said;
            EXPECT_EQ(said.find("请重新"), std::string::npos) << said;

            // Cleared, the same dates go (from the date page, or after
            // Cancel, in a new window).
            fs::remove(filler);
            if (w.iw_num != 2) return;
            ui.expect_file_dialog(out);
            ui.click(w.cb_next);
            EXPECT_EQ(w.st_3.text(), "恭喜，数据导出成功：" + out + "/" + upload_name());
        }));
        fs::remove(filler);
    }
    EXPECT_TRUE(fs::exists(out + "/" + upload_name()));
}

TEST_P(upload_disk, a_full_server_disk_is_told_in_the_servers_words) {
    if (!open_upload() || !sells()) return;
    spoolsend_beside();
    for (const test_ftp::kind kind : {test_ftp::kind::pyftpdlib, test_ftp::kind::vsftpd}) {
        SCOPED_TRACE(kind == test_ftp::kind::vsftpd ? "vsftpd" : "pyftpdlib");
        test_disk::small_disk disk(1 << 20);
        if (!disk.available()) GTEST_SKIP() << disk.why_not();
        start_server(kind, disk.folder() + "/server");
        // Room for the signature, which goes first, and not for the file.
        ASSERT_TRUE(rt::write_file(disk.folder() + "/filler",
                                   std::string((disk.free() - (8 << 10)) & ~std::uint64_t(0xFFF), '\0')));
        fs::remove_all(folder + "/Upload");
        const std::string waits =
            "数据文件已经生成，现在不能上传到FTP服务器，文件在" + folder + "/Upload中等待上传。";
        const std::string answer =
            kind == test_ftp::kind::vsftpd ? "451 Failure writing to local file." : "426 ";
        EXPECT_TRUE(run_upload("pos", [&](w_upload_data& w) {
            choose(w, true, today());
            ui.expect_message(waits + "\n" + upload_name() +
                              " could not be put onto an FTP server: upload of " + upload_name())
                .starting();
            ui.click(w.cb_next);
            const std::string& said = ui.messages().back().request.text;
            EXPECT_NE(said.find("the server stopped the transfer (the server answered \"" + answer),
                      std::string::npos)
                << said;
            EXPECT_EQ(w.st_3.text(), waits);
            EXPECT_EQ(w.cb_next.text(), "完成(&F)");
        }));
        EXPECT_TRUE(fs::exists(folder + "/Upload/" + upload_name()));
        EXPECT_TRUE(fs::exists(folder + "/Upload/001_SALE" + today() + ".ini"));
        const texts logged = log_lines("通讯管理");
        ASSERT_FALSE(logged.empty());
        EXPECT_TRUE(logged.back().starts_with(waits + " " + upload_name() + " could not be put"))
            << logged.back();
        server.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(engines, upload_disk, testing::Values(backend::sqlite), dbtest::engine_name);

}  // namespace
}  // namespace hqlink_test
