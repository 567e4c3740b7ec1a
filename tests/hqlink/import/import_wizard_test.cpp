// The wizard "导入销售数据" as head office's user meets it: the pages and their
// texts, the file list (several files added at once, a delete renumbering),
// the question before the run, the end page; and the road itself: each
// store's upload of the day fetched from a real FTP server on loopback and
// imported, a later upload of the day fetched again, and the stores the
// fetch finds nothing of named.
#include <fstream>

#include "modules/hqlink/import/w_import_data.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/text.hpp"
#include "tests/hqlink/import/import_site.hpp"
#include "tests/support/ftp_server.hpp"

namespace hqlink_test {
namespace {

using ui::icon;

class import_wizard : public import_site {
  protected:
    void run_wizard(const std::function<void(w_import_data&)>& body) {
        EXPECT_TRUE(run<w_import_data>("w_import_data", body));
    }
    void expect_question(int answer) {
        ui.expect_message("在导入前请停止在网络上使用本软件，确认都停止或关闭了???")
            .icon(icon::question)
            .buttons(rt::ui::button_set::yes_no_cancel)
            .answer(answer);
    }
    // A real FTP server on loopback, the site's FTP settings on it; the
    // stores' files go into root/up. With `cut`, the server drops the
    // connections of a download after that many bytes.
    std::unique_ptr<test_ftp::server> ftp_server(const std::string& root, long cut = -1) {
        return ftp_server(root, test_ftp::behaviour{.cut_downloads_after = cut});
    }
    std::unique_ptr<test_ftp::server> ftp_server(const std::string& root, const test_ftp::behaviour& b) {
        const std::string user = "hq", password = "ftp-Pass2";
        fs::create_directories(root + "/up");
        auto server = std::make_unique<test_ftp::server>(root, user, password, b);
        EXPECT_GT(server->port(), 0) << "the FTP test server did not start";
        const auto stored = fun->f_ftppass_protect(password);
        EXPECT_TRUE(stored);
        exec("DELETE FROM sys_option WHERE name = 'FTP1'");
        exec(
            "INSERT INTO sys_option (name, xm01, xm02, xm03, xm04, xm05) VALUES ('FTP1', '127.0.0.1', ?, ?, "
            "?, "
            "'up')",
            {user, stored.value_or(""), std::to_string(server->port())});
        return server;
    }
    // A store's file onto the server under `name`, with its signature.
    static void put(const std::string& root, const std::string& file, const std::string& name) {
        for (const std::string sig : {"", ".sig"}) {
            fs::remove(root + "/up/" + name + sig);
            fs::copy_file(file + sig, root + "/up/" + name + sig);
        }
    }
    static texts listed(w_import_data& w) {
        texts out;
        for (long r = 1; r <= w.dw_0.row_count(); ++r)
            out.push_back(std::to_string(w.dw_0.get_item(r, "bh").long_or()) + " " +
                          w.dw_0.get_item(r, "filename").string_or());
        return out;
    }
};

TEST_P(import_wizard, pages_list_and_question) {
    if (!open_import_site()) return;
    run_wizard([&](w_import_data& w) {
        EXPECT_EQ(w.title(), "导入销售数据");
        EXPECT_EQ(w.st_3.text(), "选择接收方式。");
        EXPECT_TRUE(w.rb_1.checked());
        EXPECT_FALSE(w.cb_prior.enabled());
        ui.click(w.cb_next);
        EXPECT_EQ(w.st_3.text(), "选择各店上传的销售数据文件。");
        EXPECT_TRUE(w.dw_0.visible());
        EXPECT_FALSE(w.cb_delete.enabled());
        // Three files at once, then one.
        ui.expect_file_dialog(
            "/data/a/01_SALE20261217.cdb\n/data/a/02_SALE20261217.cdb\n/data/a/03_SALE20261217.db");
        ui.click(w.cb_add);
        ui.expect_file_dialog("/data/b/09_SALE20261217.cdb");
        ui.click(w.cb_add);
        EXPECT_EQ(ui.file_dialogs().back().title, "选择文件");
        EXPECT_TRUE(ui.file_dialogs().back().multiple);
        EXPECT_EQ(listed(w), (texts{"1 /data/a/01_SALE20261217.cdb", "2 /data/a/02_SALE20261217.cdb",
                                    "3 /data/a/03_SALE20261217.db", "4 /data/b/09_SALE20261217.cdb"}));
        EXPECT_TRUE(w.cb_delete.enabled());
        w.dw_0.set_row(2);
        ui.click(w.cb_delete);
        EXPECT_EQ(listed(w), (texts{"1 /data/a/01_SALE20261217.cdb", "2 /data/a/03_SALE20261217.db",
                                    "3 /data/b/09_SALE20261217.cdb"}));
        ui.expect_file_dialog("");
        ui.click(w.cb_add);
        EXPECT_EQ(w.dw_0.row_count(), 3) << "a cancelled dialog adds nothing";
        ui.click(w.cb_prior);
        EXPECT_EQ(w.st_3.text(), "选择接收方式。");
        EXPECT_TRUE(w.rb_2.visible());
        ui.click(w.cb_next);
        EXPECT_EQ(w.dw_0.row_count(), 3) << "the list survives going back";
        for (int answer : {2, 3}) {
            expect_question(answer);
            ui.click(w.cb_next);
            EXPECT_EQ(w.iw_num, 2);
        }
        for (long r = w.dw_0.row_count(); r >= 1; --r) {
            w.dw_0.set_row(r);
            ui.click(w.cb_delete);
        }
        EXPECT_FALSE(w.cb_delete.enabled());
        expect_question(1);
        ui.click(w.cb_next);
        EXPECT_EQ(w.st_3.text(), "没有导入任何上传文件。") << "nothing imported is no success";
        EXPECT_EQ(w.cb_next.text(), "完成(&F)");
        EXPECT_FALSE(w.cb_prior.visible());
        ui.click(w.cb_next);
        EXPECT_FALSE(w.is_open());
    });
}

// Each store's upload of today on the FTP server is fetched into Dnload and
// imported; stores without an upload, and a code that cannot name a file,
// are named on the list page. The store's later upload of the day is
// fetched beside the first and imported, its lines by key (the second
// upload carries the first's line again), and then takes the first's place;
// the same upload fetched again lists nothing, and the end page says that
// nothing was imported.
TEST_P(import_wizard, uploads_of_the_day_are_fetched_and_imported) {
    if (!open_import_site()) return;
    const std::string root = folder + "/server";
    const auto server = ftp_server(root);
    if (HasFailure()) return;
    exec("INSERT INTO kc_cku (ckdm, ckmc, iszd) VALUES ('../evil', '坏店号', 1)");
    fs::create_directories(folder + "/up/first");
    fs::create_directories(folder + "/up/second");
    const std::string today = rt::today().yyyymmdd();
    const std::string name = "001_SALE" + today + ".cdb";
    put(root,
        upload("first/" + name, {"kc_thgl"},
               {"INSERT INTO kc_thgl (thdh, ckdm, amount) VALUES ('T7', '001', 3)"},
               upload_marker{.scrq = today}),
        name);
    // A file of the bad code's name where the code would reach, outside the
    // server's folder.
    fs::copy_file(root + "/up/" + name, root + "/evil_SALE" + today + ".cdb");
    const std::string dnload = folder + "/Dnload/";
    const auto fetch_and_import = [&](const texts& listed_files, const std::string& end) {
        run_wizard([&](w_import_data& w) {
            w.rb_2.set_checked(true);
            ui.click(w.cb_next);
            EXPECT_EQ(listed(w), listed_files);
            EXPECT_TRUE(w.st_7.visible());
            EXPECT_EQ(w.st_7.text(),
                      "FTP服务器上没有今天上传数据的店：002\n店号不能作为文件名，没有下载：../evil");
            expect_question(1);
            ui.click(w.cb_next);
            EXPECT_EQ(w.st_3.text(), end);
            if (!listed_files.empty()) {
                EXPECT_EQ(w.iw_ckdm, "001");
            }
        });
    };
    fetch_and_import({"1 " + dnload + name}, "上传文件已经成功导入。");
    EXPECT_EQ(query("SELECT amount FROM kc_thgl WHERE thdh = 'T7'").long_or(), 3);
    EXPECT_FALSE(fs::exists(folder + "/evil_SALE" + today + ".cdb"));

    // The store uploads again at 19:00: the day's line again, and one more.
    put(root,
        upload("second/" + name, {"kc_thgl"},
               {"INSERT INTO kc_thgl (thdh, ckdm, amount) VALUES ('T7', '001', 3)",
                "INSERT INTO kc_thgl (thdh, ckdm, amount) VALUES ('T8', '001', 4)"},
               upload_marker{.scrq = today, .scsj = "190000"}),
        name);
    const std::string later = "001_SALE" + today + "_new.cdb";
    fetch_and_import({"1 " + dnload + later}, "上传文件已经成功导入。");
    EXPECT_EQ(query("SELECT SUM(amount) FROM kc_thgl WHERE thdh IN ('T7', 'T8')").long_or(), 7);
    EXPECT_FALSE(fs::exists(folder + "/Dnload/" + later)) << "it took the first file's place";

    // Fetched again: the same upload, imported already.
    fetch_and_import({}, "没有导入任何上传文件。");
}

// A download the network cuts off (the server drops both connections
// half-way) is no store without an upload: the list page, the end page and
// the log say that the download of that store's file failed, and why, and
// the run reads as incomplete, not as "nothing imported". Nothing of the
// cut file stays in Dnload, so the next fetch takes it whole.
TEST_P(import_wizard, a_download_cut_off_is_named_with_its_reason_and_fetched_again) {
    if (!open_import_site()) return;
    const std::string root = folder + "/server";
    const std::string today = rt::today().yyyymmdd();
    const std::string name = "001_SALE" + today + ".cdb";
    std::vector<std::string> rows;
    for (int i = 0; i < 40; ++i)
        rows.push_back("INSERT INTO kc_thgl (thdh, ckdm, amount) VALUES ('C" + std::to_string(i) +
                       "', '001', " + std::to_string(i) + ")");
    fs::create_directories(root + "/up");
    put(root, upload(name, {"kc_thgl"}, rows, upload_marker{.scrq = today}), name);
    ASSERT_GT(fs::file_size(root + "/up/" + name), 2048u);
    {
        const auto cutting = ftp_server(root, 2048);
        if (HasFailure()) return;
        const std::string cut = "001店的上传文件下载失败：download of " + name +
                                " at 127.0.0.1:" + std::to_string(cutting->port()) +
                                ": the connection to the server broke off";
        run_wizard([&](w_import_data& w) {
            w.rb_2.set_checked(true);
            ui.click(w.cb_next);
            EXPECT_EQ(listed(w), texts{});
            EXPECT_EQ(w.st_7.text(), cut + "\nFTP服务器上没有今天上传数据的店：002");
            expect_question(1);
            ui.click(w.cb_next);
            EXPECT_EQ(w.st_3.text(), "上传文件没有全部导入，没有导入的数据请稍后再导入。");
            EXPECT_EQ(w.notes(), texts{cut});
            EXPECT_TRUE(w.st_6.visible());
        });
        EXPECT_TRUE(fs::is_empty(folder + "/Dnload"));
        const texts logged = log_lines("通讯管理");
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0], "001店的上传文件下载失败!!! " + cut.substr(cut.find("download of")));
    }
    const auto whole = ftp_server(root);
    if (HasFailure()) return;
    run_wizard([&](w_import_data& w) {
        w.rb_2.set_checked(true);
        ui.click(w.cb_next);
        EXPECT_EQ(listed(w), texts{"1 " + folder + "/Dnload/" + name});
        EXPECT_EQ(w.st_7.text(), "FTP服务器上没有今天上传数据的店：002");
        expect_question(1);
        ui.click(w.cb_next);
        EXPECT_EQ(w.st_3.text(), "上传文件已经成功导入。");
    });
    EXPECT_EQ(query("SELECT SUM(amount) FROM kc_thgl WHERE ckdm = '001' AND thdh LIKE 'C%'").long_or(), 780);
}

// The night's fetch goes in one FTP session, however many stores; a
// download that stalls (the server said it starts, and then nothing came)
// is given up at the limit and tried once more; one that stalls again is a
// store not fetched, named with why, the others fetched all the same.
TEST_P(import_wizard, one_session_fetches_the_night_and_a_stalled_download_goes_again) {
    if (!open_import_site()) return;
    const std::string root = folder + "/server";
    const std::string today = rt::today().yyyymmdd();
    fs::create_directories(root + "/up");
    for (const std::string store : {"001", "002"}) {
        const std::string name = store + "_SALE" + today + ".cdb";
        put(root,
            upload(name, {"kc_thgl"},
                   {"INSERT INTO kc_thgl (thdh, ckdm, amount) VALUES ('T" + store + "', '" + store + "', 1)"},
                   upload_marker{.ckdm = store, .scrq = today}),
            name);
    }
    fun->il_ftp_limits = {.connect = 5, .answer = 2, .stall = 2};
    const std::string dnload = folder + "/Dnload/";
    for (int stalls = 1; stalls <= 2; ++stalls) {
        SCOPED_TRACE(std::to_string(stalls) + " stalled");
        fs::remove_all(dnload);
        const std::string logins = folder + "/logins" + std::to_string(stalls);
        const auto server =
            ftp_server(root, test_ftp::behaviour{.stalled_downloads = stalls, .logins = logins});
        if (HasFailure()) return;
        run_wizard([&](w_import_data& w) {
            w.rb_2.set_checked(true);
            // The window answers between the stores' downloads, and takes
            // no other step meanwhile.
            int answered = 0;
            ui.on_yield = [&] {
                EXPECT_FALSE(w.cb_next.enabled() || w.cb_prior.enabled() || w.cb_add.enabled());
                if (++answered > 1) return;
                ui.expect_message("正在导入数据，请稍候再关闭!!!").icon(icon::exclamation);
                ui.close_from_title_bar(w);
                EXPECT_TRUE(w.is_open());
            };
            ui.click(w.cb_next);
            ui.on_yield = nullptr;
            EXPECT_GE(answered, 2);
            EXPECT_TRUE(w.cb_next.enabled());
            if (stalls == 1) {
                EXPECT_EQ(listed(w), (texts{"1 " + dnload + "001_SALE" + today + ".cdb",
                                            "2 " + dnload + "002_SALE" + today + ".cdb"}));
                EXPECT_EQ(w.st_7.text(), "");
            } else {
                EXPECT_EQ(listed(w), texts{"1 " + dnload + "002_SALE" + today + ".cdb"});
                const std::string stalled = "001店的上传文件下载失败：download of 001_SALE" + today +
                                            ".cdb at 127.0.0.1:" + std::to_string(server->port()) + ": ";
                EXPECT_TRUE(w.st_7.text().starts_with(stalled)) << w.st_7.text();
            }
        });
        std::ifstream in(logins);
        const std::string logged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The session's login, and each stalled transfer's new connection.
        EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1 + stalls) << logged;
    }
}

// A fetched file not wholly imported is listed again by the next fetch, on
// a later day too, before that day's files; once it is in, it is not.
TEST_P(import_wizard, a_file_not_wholly_imported_is_fetched_again_on_a_later_day) {
    rt::clock_override day_one(rt::datetime::parse("20261217183000").value());
    if (!open_import_site()) return;
    const std::string root = folder + "/server";
    const auto server = ftp_server(root);
    if (HasFailure()) return;
    const std::string dnload = folder + "/Dnload/";
    const auto fetch_and_import = [&](const texts& listed_files, const std::string& end,
                                      bool refused = false) {
        run_wizard([&](w_import_data& w) {
            w.rb_2.set_checked(true);
            ui.click(w.cb_next);
            EXPECT_EQ(listed(w), listed_files);
            expect_question(1);
            if (refused) {
                ui.expect_message("refused").starting();
                ui.expect_message("销售记录更新失败!!!");
            }
            ui.click(w.cb_next);
            EXPECT_EQ(w.st_3.text(), end);
        });
    };
    fs::create_directories(folder + "/up/17");
    fs::create_directories(folder + "/up/18");
    put(root,
        upload("17/001_SALE20261217.cdb", {"kc_thgl", "xs_sale"},
               {"INSERT INTO kc_thgl (thdh, ckdm, amount) VALUES ('T7', '001', 3)",
                "INSERT INTO xs_sale (xsbh, ckdm, xsrq) VALUES ('X7', '001', '20261217')"}),
        "001_SALE20261217.cdb");
    trigger("refuse_sales", "BEFORE INSERT", "xs_sale", "RAISE");
    fetch_and_import({"1 " + dnload + "001_SALE20261217.cdb"},
                     "上传文件没有全部导入，没有导入的数据请稍后再导入。", true);
    drop("refuse_sales", "xs_sale");

    // The next day: the server holds that day's file only.
    rt::clock_override day_two(rt::datetime::parse("20261218183000").value());
    put(root,
        upload("18/001_SALE20261218.cdb", {"kc_thgl"},
               {"INSERT INTO kc_thgl (thdh, ckdm, amount) VALUES ('T9', '001', 1)"}, {.scrq = "20261218"}),
        "001_SALE20261218.cdb");
    fetch_and_import({"1 " + dnload + "001_SALE20261217.cdb", "2 " + dnload + "001_SALE20261218.cdb"},
                     "上传文件已经成功导入。");
    EXPECT_EQ(count("xs_sale WHERE xsbh = 'X7'"), 1);
    EXPECT_EQ(count("kc_thgl WHERE thdh = 'T9'"), 1);
    fetch_and_import({}, "没有导入任何上传文件。");
    EXPECT_EQ(count("sys_upfile"), 0);
}

// A file left partly imported: the end page says so and names the table.
TEST_P(import_wizard, the_end_page_names_what_was_not_imported) {
    if (!open_import_site()) return;
    const std::string file =
        upload("001_SALE20261217.cdb", {"kc_thgl", "xs_sale"},
               {"INSERT INTO kc_thgl (thdh, ckdm) VALUES ('T8', '001')",
                "INSERT INTO xs_sale (xsbh, ckdm, xsrq) VALUES ('X8', '001', '20261217')"});
    trigger("refuse_sales", "BEFORE INSERT", "xs_sale", "RAISE");
    run_wizard([&](w_import_data& w) {
        ui.click(w.cb_next);
        ui.expect_file_dialog(file);
        ui.click(w.cb_add);
        expect_question(1);
        ui.expect_message("refused").starting();
        ui.expect_message("销售记录更新失败!!!");
        ui.click(w.cb_next);
        EXPECT_EQ(w.st_3.text(), "上传文件没有全部导入，没有导入的数据请稍后再导入。");
        EXPECT_EQ(w.notes(), texts{rt::lower(file) + "：xs_sale表没有导入（销售记录更新失败!!!）"});
        EXPECT_TRUE(w.st_6.visible());
        EXPECT_EQ(w.cb_next.text(), "完成(&F)");
    });
}

// A store's day-10 file keeps failing and is then lost for good; its day-11
// file's sales wait for it, run after run, until the user lets them go on
// from the end page: No keeps them waiting, Yes takes them in at once.
TEST_P(import_wizard, the_user_lets_a_stores_later_files_go_on_without_a_lost_file) {
    if (!open_import_site()) return;
    const auto day = [&](const std::string& d, const std::string& key) {
        return upload("001_SALE" + d + ".cdb", {"kc_thgl", "xs_sale"},
                      {"INSERT INTO kc_thgl (thdh, ckdm) VALUES ('T" + key + "', '001')",
                       "INSERT INTO xs_sale (xsbh, ckdm, xsrq) VALUES ('X" + key + "', '001', '" + d + "')"},
                      {.scrq = d});
    };
    const std::string lost = day("20261210", "10"), next = day("20261211", "11");
    const auto run_on = [&](const std::string& file, const std::function<void(w_import_data&)>& end,
                            bool failing = false) {
        run_wizard([&](w_import_data& w) {
            ui.click(w.cb_next);
            ui.expect_file_dialog(file);
            ui.click(w.cb_add);
            expect_question(1);
            if (failing) {
                ui.expect_message("refused").starting();
                ui.expect_message("销售记录更新失败!!!");
            }
            ui.click(w.cb_next);
            end(w);
        });
    };
    trigger("refuse_sales", "BEFORE INSERT", "xs_sale", "RAISE");
    run_on(
        lost, [&](w_import_data& w) { EXPECT_FALSE(w.cb_release.visible()); }, true);
    drop("refuse_sales", "xs_sale");
    const std::string question =
        "下面的上传文件还没有导入，该店后面的文件有些表在等待它们：\n"
        "001_sale20261210.cdb的xs_sale表还没有导入\n"
        "如果这些文件已经丢失，不会再导入，可以不再等待它们，让后面的文件继续导入。是否不再等待???";
    for (const int answer : {2, 1}) {
        run_on(next, [&](w_import_data& w) {
            EXPECT_EQ(w.notes(),
                      texts{rt::lower(next) +
                            "：xs_sale表留待下次导入（001_sale20261210.cdb的xs_sale表还没有导入）"});
            ASSERT_TRUE(w.cb_release.visible());
            ui.expect_message(question)
                .icon(icon::question)
                .buttons(rt::ui::button_set::yes_no)
                .default_button(2)
                .answer(answer);
            ui.click(w.cb_release);
            EXPECT_EQ(w.st_3.text(), answer == 1 ? "上传文件已经成功导入。"
                                                 : "上传文件没有全部导入，没有导入的数据请稍后再导入。");
            EXPECT_EQ(w.cb_release.visible(), answer != 1);
        });
        EXPECT_EQ(count("xs_sale WHERE xsbh = 'X11'"), answer == 1 ? 1 : 0);
    }
    EXPECT_EQ(count("sys_upwait"), 0);
    EXPECT_EQ(log_lines("通讯管理"), texts{"不再等待001_sale20261210.cdb的xs_sale表还没有导入"});
}

// The records of the fetched files fail aloud: a file whose record cannot be
// written, or records that cannot be read, are named on the list page and
// on the end page.
TEST_P(import_wizard, the_fetchs_records_say_when_they_fail) {
    if (!open_import_site()) return;
    const std::string root = folder + "/server";
    const auto server = ftp_server(root);
    if (HasFailure()) return;
    const std::string name = "001_SALE" + rt::today().yyyymmdd() + ".cdb";
    fs::create_directories(folder + "/up/fetched");
    put(root,
        upload("fetched/" + name, {"kc_thgl"}, {"INSERT INTO kc_thgl (thdh, ckdm) VALUES ('T7', '001')"},
               upload_marker{.scrq = rt::today().yyyymmdd()}),
        name);
    // Whether a line of the text begins with `with`.
    const auto says = [](const std::string& text, const std::string& with) {
        return text.substr(0, with.size()) == with || text.find("\n" + with) != std::string::npos;
    };
    struct failing {
        const char* what;
        std::function<void()> spoil, mend;
        std::string said;
    };
    const failing cases[] = {
        {"the record of the fetched file",
         [&] { trigger("refuse_fetched", "BEFORE INSERT", "sys_upfile", "RAISE"); },
         [&] { drop("refuse_fetched", "sys_upfile"); }, name + "：下载记录没有写入（"},
        {"the records of earlier fetches", [&] { exec("ALTER TABLE sys_upfile RENAME TO gone"); },
         // (the import makes the table it finds missing)
         [&] {
             exec("DROP TABLE sys_upfile");
             exec("ALTER TABLE gone RENAME TO sys_upfile");
         },
         "没有读出以前下载而没有导入的文件（"},
    };
    for (const failing& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder + "/Dnload");
        exec("DELETE FROM kc_import");
        c.spoil();
        run_wizard([&](w_import_data& w) {
            w.rb_2.set_checked(true);
            ui.click(w.cb_next);
            EXPECT_TRUE(says(w.st_7.text(), c.said)) << w.st_7.text();
            expect_question(1);
            ui.click(w.cb_next);
            EXPECT_TRUE(says(w.st_6.text(), c.said)) << w.st_6.text();
        });
        c.mend();
    }
}

INSTANTIATE_TEST_SUITE_P(engines, import_wizard, testing::Values(backend::sqlite, backend::postgresql));

}  // namespace
}  // namespace hqlink_test
