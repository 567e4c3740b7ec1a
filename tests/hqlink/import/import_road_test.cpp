// The whole road of a store's day to head office: a store (its own demo
// database on SQLite) works its day and uploads it through its till's upload
// wizard into the FTP spool; the spool goes to a real FTP server on loopback;
// head office (the test's engine) fetches the day's uploads in the import
// wizard. Store 001 sends goods and a gift to store 002: head office finds
// the documents and the sender's stock moved, and the same upload fetched
// again changes nothing. Stores 001 and 002 sell, redeem points, use a
// deposit, sell on credit, give gifts and clock in: head office imported
// twice, once with a table failing the first time, ends as one clean run,
// and a store's second upload of the day leaves it as if the store had
// uploaded once, after both.
#include "modules/base/functions/gf_max_bh.hpp"
#include "modules/hqlink/import/w_import_data.hpp"
#include "modules/hqlink/spool/spool_sender.hpp"
#include "modules/hqlink/upload/w_upload_data.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/text.hpp"
#include "schema/demo.hpp"
#include "tests/hqlink/import/import_site.hpp"
#include "tests/support/ftp_server.hpp"

namespace hqlink_test {
namespace {

const std::string day = "20261217";

// The store's documents of the day, as its saves leave them.
const std::vector<std::string> store_documents = {
    "INSERT INTO kc_dcdj (dcbh, dcdh, amount, dcrq, jsdh, pos) VALUES ('00100003000001', '001', 3, '" + day +
        "', '002', '03')",
    "INSERT INTO kc_dcsp (mxbh, dcbh, barcode, sphh, amount, ckdm, dcrq) VALUES ('00100003000002', "
    "'00100003000001', '6901001', 'TX1001', 3, '001', '" +
        day + "')",
    "INSERT INTO kc_dcmx (bh, dcbh, dcrq, mxbh, ckdm, barcode, color, xh01, xh02) VALUES ('00100003000003', "
    "'00100003000001', '" +
        day + "', '00100003000002', '001', '6901001', '白色', 1, 2)",
    "INSERT INTO kc_zpdc (dcbh, dcck, drck, amount, riqi) VALUES ('00100003000004', '001', '002', 2, '" +
        day + "')",
    "INSERT INTO kc_zpdcmx (mxbh, barcode, amount, dcbh, ckdm, riqi) VALUES ('00100003000005', 'ZP0001', 2, "
    "'00100003000004', '001', '" +
        day + "')"};

class import_road : public import_site {
  protected:
    const std::string user = "hq", password = "ftp-Pass2";

    // The FTP settings every site of the chain holds, on the connection
    // given; the password protected with the key of gs_path's folder.
    void ftp_settings(rt::db::transaction& t, const test_ftp::server& server) {
        const auto stored = fun->f_ftppass_protect(password);
        ASSERT_TRUE(stored);
        const std::vector<rt::value> params{rt::value(user), rt::value(*stored),
                                            rt::value(std::to_string(server.port()))};
        ASSERT_EQ(t.execute("DELETE FROM sys_option WHERE name = 'FTP1'"), 0) << t.sqlerrtext;
        ASSERT_EQ(t.execute("INSERT INTO sys_option (name, xm01, xm02, xm03, xm04, xm05) "
                            "VALUES ('FTP1', '127.0.0.1', ?, ?, ?, 'up')",
                            params),
                  0)
            << t.sqlerrtext;
    }

    // A program folder of its own: the exchange tools and sale.db.
    std::string program_folder(const std::string& name) {
        const std::string f = folder + "/" + name;
        fs::create_directories(f);
        for (const char* tool : {"dberase", "dbshrink", "dbexpand"})
            fs::create_symlink(bin + "/" + tool, f + "/" + tool);
        fs::copy_file(bin + "/sale.db", f + "/sale.db");
        return f;
    }

    // A store: its program folder and its own demo database on SQLite, with
    // the chain's FTP settings and `day` done on it.
    struct store {
        std::string ckdm, folder;
        std::unique_ptr<dbtest::scratch_db> db;
    };
    store open_store(const std::string& ckdm, const test_ftp::server& server,
                     const std::vector<std::string>& day) {
        store s{ckdm, program_folder("store" + ckdm), std::make_unique<dbtest::scratch_db>(backend::sqlite)};
        // The store's key, as its set-up made it and head office registered it.
        test_keys::site_key(store_keys(ckdm));
        fs::copy_file(store_keys(ckdm) + "/upload.key", s.folder + "/upload.key");
        EXPECT_TRUE(s.db->available());
        auto tx = s.db->connect();
        EXPECT_TRUE(tx);
        if (!tx) return s;
        schema::demo_settings settings;
        settings.site = ckdm;
        EXPECT_EQ(schema::make_demo(*tx, settings), 0) << tx->sqlerrtext;
        for (const std::string& sql : day) EXPECT_EQ(tx->execute(sql), 0) << sql << ": " << tx->sqlerrtext;
        gs_path = s.folder;  // the store's folder keeps its own key for the FTP password
        ftp_settings(*tx, server);
        gs_path = folder;
        EXPECT_EQ(tx->commit(), 0) << tx->sqlerrtext;
        return s;
    }
    // More of the store's day, after an upload.
    static void work(const store& s, const std::vector<std::string>& day) {
        auto tx = s.db->connect();
        ASSERT_TRUE(tx);
        for (const std::string& sql : day) ASSERT_EQ(tx->execute(sql), 0) << sql << ": " << tx->sqlerrtext;
        ASSERT_EQ(tx->commit(), 0) << tx->sqlerrtext;
    }

    // The till of the store uploads its day into the spool (answering the
    // questions it asks), and the spool goes to the server. Back at head
    // office after.
    void store_uploads(const store& s, const std::function<void()>& questions = {}) {
        sqlca.disconnect();
        s.db->apply(sqlca);
        sqlca.autocommit = false;
        ASSERT_EQ(sqlca.connect(), 0) << sqlca.sqlerrtext;
        gs_path = s.folder;
        gs_ckdm = s.ckdm;
        gs_pos = "03";
        gs_truename = "张三";
        bool ran = false;
        ui.on_modal("w_upload_data", [&](ui::window& win) {
            ran = true;
            auto& w = dynamic_cast<w_upload_data&>(win);
            ui.click(w.rb_2);
            ui.click(w.cb_next);
            EXPECT_EQ(w.sle_1.text(), rt::today().yyyymmdd());
            if (questions) questions();
            ui.click(w.cb_next);
            EXPECT_EQ(w.st_3.text(),
                      "数据文件已经生成，现在不能上传到FTP服务器，文件在" + s.folder + "/Upload中等待上传。");
            ui.click(w.cb_next);
        });
        ui::open_with_parm("w_upload_data", "pos");
        EXPECT_TRUE(ran);
        const hqlink::spool_result sent = hqlink::send_spool(s.folder, *fun);
        EXPECT_EQ(sent.sent, texts{s.ckdm + "_SALE" + rt::today().yyyymmdd() + ".cdb"});
        EXPECT_TRUE(sent.failed.empty());
        at_head_office(*db_, folder);
    }

    // sqlca on a head office's database, its program folder gs_path.
    void at_head_office(const dbtest::scratch_db& db, const std::string& program) {
        sqlca.disconnect();
        db.apply(sqlca);
        sqlca.autocommit = false;
        ASSERT_EQ(sqlca.connect(), 0) << sqlca.sqlerrtext;
        gs_path = program;
        gs_ckdm = "000";
        gs_pos = "01";
    }

    // The import wizard fetching the day's uploads: the files it lists
    // (names in Dnload), its end page's text; `then`: what the run shows
    // after the question, in order.
    // `let_go`: the files waiting for another are let go on.
    std::string head_office_imports(texts& listed, texts& notes, const texts& then = {},
                                    const std::function<void(w_import_data&)>& let_go = {}) {
        std::string end;
        EXPECT_TRUE(run<w_import_data>("w_import_data", [&](w_import_data& w) {
            w.rb_2.set_checked(true);
            ui.click(w.cb_next);
            listed.clear();
            for (long r = 1; r <= w.dw_0.row_count(); ++r)
                listed.push_back(
                    fs::path(rt::native_path(w.dw_0.get_item(r, "filename").string_or())).filename());
            ui.expect_message("在导入前请停止在网络上使用本软件，确认都停止或关闭了???").answer(1);
            for (const std::string& t : then) ui.expect_message(t).starting();
            ui.click(w.cb_next);
            if (let_go) let_go(w);
            end = w.st_3.text();
            notes = w.notes();
        }));
        return end;
    }
    std::string head_office_imports(texts& notes, const std::string& then = "") {
        texts listed;
        const std::string end = head_office_imports(listed, notes, then.empty() ? texts{} : texts{then});
        EXPECT_EQ(listed.size(), 1u);
        return end;
    }

    // A head office of its own beside the test's: the demo database on the
    // test's engine, the chain's FTP settings, a program folder.
    struct head_office {
        std::unique_ptr<dbtest::scratch_db> db;
        std::string folder;
    };
    head_office another_head_office(const std::string& name, const test_ftp::server& server) {
        head_office h{std::make_unique<dbtest::scratch_db>(GetParam()), program_folder(name)};
        auto tx = h.db->connect();
        EXPECT_TRUE(tx);
        if (!tx) return h;
        schema::demo_settings settings;
        settings.site = "000";
        EXPECT_EQ(schema::make_demo(*tx, settings), 0) << tx->sqlerrtext;
        gs_path = h.folder;
        ftp_settings(*tx, server);
        gs_path = folder;
        EXPECT_EQ(tx->commit(), 0) << tx->sqlerrtext;
        register_demo_stores(*tx);
        return h;
    }

    // Store 001's day as its saves leave it: documents sent to store 002.
    void store_uploads_its_day(const test_ftp::server& server) {
        const store s = open_store("001", server, store_documents);
        if (HasFatalFailure()) return;
        store_uploads(s, [this] { ui.expect_message("没有销售记录，是否继续上传数据???").answer(1); });
    }

    // What head office holds of the store's day.
    std::string documents() {
        return snapshot({"SELECT * FROM kc_dcdj ORDER BY dcbh", "SELECT * FROM kc_dcsp ORDER BY mxbh",
                         "SELECT * FROM kc_dcmx ORDER BY bh", "SELECT * FROM kc_zpdc ORDER BY dcbh",
                         "SELECT * FROM kc_zpdcmx ORDER BY mxbh", "SELECT * FROM kc_spxx ORDER BY code",
                         "SELECT * FROM kc_spmc ORDER BY bh", "SELECT * FROM kc_zpxx ORDER BY spbh"});
    }
};

TEST_P(import_road, a_stores_day_reaches_head_office_by_ftp_once) {
    if (!open_import_site()) return;
    rt::clock_override pin(rt::datetime::parse(day + "183000").value());
    const std::string root = folder + "/server";
    fs::create_directories(root + "/up");
    test_ftp::server server(root, user, password);
    ASSERT_GT(server.port(), 0) << "the FTP test server did not start";
    ftp_settings(*other_, server);
    const char* goods = "SELECT kcsl FROM kc_spxx WHERE ckdm = '001' AND barcode = '6901001'";
    const char* white =
        "SELECT xh02 FROM kc_spmc WHERE ckdm = '001' AND barcode = '6901001' AND color = '白色'";
    const char* gift = "SELECT kcsl FROM kc_zpxx WHERE ckdm = '001' AND barcode = 'ZP0001'";
    const long kcsl = query(goods).long_or(-999), xh02 = query(white).long_or(-999);
    const rt::decimal zp = query(gift).decimal_or(rt::decimal(-999));

    store_uploads_its_day(server);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fs::exists(root + "/up/001_SALE" + day + ".cdb"));

    texts notes;
    EXPECT_EQ(head_office_imports(notes), "上传文件已经成功导入。");
    EXPECT_EQ(notes, texts{});
    EXPECT_EQ(query("SELECT jsdh FROM kc_dcdj WHERE dcbh = '00100003000001'").string_or(), "002");
    EXPECT_EQ(count("kc_dcsp WHERE dcbh = '00100003000001'"), 1);
    EXPECT_EQ(count("kc_dcmx WHERE dcbh = '00100003000001'"), 1);
    EXPECT_EQ(query("SELECT drck FROM kc_zpdc WHERE dcbh = '00100003000004'").string_or(), "002");
    EXPECT_EQ(query(goods).long_or(-999), kcsl - 3);
    EXPECT_EQ(query(white).long_or(-999), xh02 - 2);
    EXPECT_EQ(query(gift).decimal_or(rt::decimal(-999)).to_string(), (zp - 2).to_string());
    EXPECT_EQ(query("SELECT COUNT(*) FROM sys_upxhdr WHERE ckdm = '001' AND zt = 1").long_or(), 1);
    const std::string after = documents();

    // The server still holds the upload unmarked: fetched again (by a
    // computer without the marked copy) and imported, it brings nothing twice.
    fs::remove(folder + "/Dnload/001_SALE" + day + ".cdb");
    EXPECT_EQ(head_office_imports(notes), "没有导入任何上传文件。");
    EXPECT_EQ(notes, texts{rt::lower(folder + "/Dnload/001_SALE" + day + ".cdb") + "文件已经导入!!!"});
    EXPECT_EQ(documents(), after);
}

// A store's day of business at its till 03: a sale to a member with its line,
// size row and ledger line, a redemption of the member's points, a gift
// given, a clock-in and, at store 001, a use of the demo deposit and a sale
// on credit to a new account that is partly settled.
std::vector<std::string> business_day(const std::string& ckdm, int serial) {
    const std::string k = "'" + base::key_prefix(ckdm, "03"), d = "'" + day + "'";
    const auto key = [&k, serial](int i) {
        return k + std::to_string(100000 + serial * 100 + i).substr(0, 6) + "'";
    };
    const bool one = ckdm == "001";
    const std::string member = one ? "M0001" : "M0003", card = one ? "C0001" : "C0003";
    const std::string goods = one ? "6901001" : "6901003", colour = one ? "白色" : "红色";
    const std::string c = "'" + ckdm + "'";
    std::vector<std::string> rows = {
        "INSERT INTO xs_sale (xsbh, ckdm, xslb, syry, xsrq, xssj, ssje, money, zffs, cardno, pos) VALUES (" +
            key(1) + ", " + c + ", '零售', '张三', " + d + ", '150000', 99, 99, '现金', '" + card +
            "', '03')",
        "INSERT INTO xs_xsmx (mxbh, ckdm, xslb, xsrq, barcode, amount) VALUES (" + key(2) + ", " + c +
            ", '零售', " + d + ", '" + goods + "', 1)",
        "INSERT INTO xs_spmc (mxbh, ckdm, xslb, xsrq, barcode, color, xh01) VALUES (" + key(3) + ", " + c +
            ", '零售', " + d + ", '" + goods + "', '" + colour + "', 1)",
        "INSERT INTO cw_list (mxbh, zhbh, name, ywrq, ywlx, djhm, srje, zcje, ckdm, pos) VALUES (" + key(4) +
            ", 'ZH001', '现金', " + d + ", '销售收款', " + key(1) + ", 99, 0, " + c + ", '03')",
        "UPDATE hy_member SET yfen = yfen + 10 WHERE no = '" + member + "'",
        "INSERT INTO hy_jfdh (mxbh, cardno, ckdm, riqi) VALUES (" + key(5) + ", '" + card + "', " + c + ", " +
            d + ")",
        "INSERT INTO kc_zpzs (mxbh, ckdm, barcode, amount, cardno, zsrq) VALUES (" + key(6) + ", " + c +
            ", '" + (one ? "ZP0002" : "ZP0004") + "', 1, '" + card + "', " + d + ")",
        "INSERT INTO yg_kqgl (bh, ygbh, kqrq, sbsj, sxb, ckdm, pos) VALUES ('" +
            base::attendance_number(ckdm, "03", day.substr(2), serial + 1) + "', '001', " + d +
            ", '083000', 1, " + c + ", '03')"};
    if (one && serial == 0)
        for (const std::string& sql :
             {"INSERT INTO cw_djxfmx (mxbh, djbh, xflb, money, ckdm, xsrq) VALUES (" + key(7) +
                  ", '00000101000001', '消费', 50, '001', " + d + ")",
              std::string("UPDATE cw_djgl SET dinje = dinje - 50 WHERE djbh = '00000101000001'"),
              "INSERT INTO xs_szgl (mxbh, xsbh, xsrq, money, szr, ckdm, qzbz, szbh) VALUES (" + key(8) +
                  ", " + key(1) + ", " + d + ", 100, '周六', '001', 1, " + key(9) + ")",
              "INSERT INTO xs_szqz (mxbh, szbh, money, riqi, ckdm) VALUES (" + key(10) + ", " + key(9) +
                  ", 30, " + d + ", '001')",
              "INSERT INTO xs_szzb (szbh, ckdm, szje, yqje, wqje, szr) VALUES (" + key(9) +
                  ", '001', 100, 30, 70, '周六')"})
            rows.push_back(sql);
    return rows;
}

TEST_P(import_road, two_stores_days_end_at_head_office_as_one_clean_run) {
    rt::clock_override pin(rt::datetime::parse(day + "183000").value());
    if (!open_import_site()) return;
    const std::string root = folder + "/server";
    fs::create_directories(root + "/up");
    test_ftp::server server(root, user, password);
    ASSERT_GT(server.port(), 0) << "the FTP test server did not start";
    ftp_settings(*other_, server);
    const store one = open_store("001", server, business_day("001", 0));
    const store two = open_store("002", server, business_day("002", 0));
    if (HasFailure()) return;
    store_uploads(one);
    store_uploads(two);
    if (HasFailure()) return;
    const std::string first = "001_SALE" + day + ".cdb", second = "002_SALE" + day + ".cdb";

    // A head office that takes the day in one clean run.
    head_office clean = another_head_office("clean", server);
    at_head_office(*clean.db, clean.folder);
    texts listed, notes;
    EXPECT_EQ(head_office_imports(listed, notes), "上传文件已经成功导入。");
    EXPECT_EQ(listed, (texts{first, second}));
    // Each site keeps its FTP password under its own key.
    const std::set<std::string> own = {"sys_option"};
    const std::string once = dump(*clean.db->connect(), own);

    // The test's head office: the credit lines fail the first time; the
    // next run takes the rest of store 001's file.
    at_head_office(*db_, folder);
    trigger("refuse_credit", "BEFORE INSERT", "xs_szgl", "RAISE");
    EXPECT_EQ(head_office_imports(listed, notes, {"refused", "赊账数据库更新失败!!!"}),
              "上传文件没有全部导入，没有导入的数据请稍后再导入。");
    EXPECT_EQ(listed, (texts{first, second}));
    drop("refuse_credit", "xs_szgl");
    EXPECT_EQ(head_office_imports(listed, notes), "上传文件已经成功导入。");
    EXPECT_EQ(listed, texts{first}) << "the unfinished file again, not the finished one";
    EXPECT_EQ(differences(dump(*other_, own), once), "");
    // Once more: nothing to take.
    EXPECT_EQ(head_office_imports(listed, notes), "没有导入任何上传文件。");
    EXPECT_EQ(listed, texts{});
    EXPECT_EQ(differences(dump(*other_, own), once), "");

    // Store 001 sells and redeems once more and uploads its day again.
    rt::set_clock(*rt::datetime::parse(day + "190000"));
    work(one, business_day("001", 1));
    store_uploads(one, [&] {
        ui.expect_message(one.folder + "/Upload/" + first + "文件已经存在，是否覆盖???").answer(1);
    });
    EXPECT_EQ(head_office_imports(listed, notes), "上传文件已经成功导入。");
    EXPECT_EQ(listed, texts{"001_SALE" + day + "_new.cdb"});

    // As if the stores had uploaded once, after both: a head office that
    // takes the stores' last uploads (all but the record of which tables of
    // which upload it took, and of when it recorded the stores' keys). It
    // never saw store 001's first upload: the sales of the second wait for
    // it, until the user lets them go on from the end page.
    head_office after = another_head_office("after", server);
    at_head_office(*after.db, after.folder);
    EXPECT_EQ(head_office_imports(listed, notes, {},
                                  [&](w_import_data& w) {
                                      EXPECT_EQ(w.st_3.text(),
                                                "上传文件没有全部导入，没有导入的数据请稍后再导入。");
                                      EXPECT_TRUE(w.cb_release.visible());
                                      ui.expect_message(
                                            "下面的上传文件还没有导入，该店后面的文件有些表在等待它们：\n"
                                            "001店序号为1的上传文件还没有导入\n")
                                          .starting()
                                          .icon(ui::icon::question)
                                          .answer(1);
                                      ui.click(w.cb_release);
                                      EXPECT_FALSE(w.cb_release.visible());
                                  }),
              "上传文件已经成功导入。");
    EXPECT_EQ(listed, (texts{first, second}));
    at_head_office(*db_, folder);
    // ... nor the record of the serials it took, or let go, and its log of
    // that, nor that of what the later upload brought, which the upload let
    // go may still come to find.
    const std::set<std::string> own_and_records = {"sys_option", "kc_import", "sys_upsign", "sys_upxhdr",
                                                   "hy_upjs",    "sys_log",   "sys_upzx"};
    EXPECT_EQ(differences(dump(*other_, own_and_records), dump(*after.db->connect(), own_and_records)), "");
    EXPECT_EQ(query("SELECT yfen FROM hy_member WHERE no = 'M0001'").long_or(), 3 + 23 + 3)
        << "head office's own 3, store 001's figure of the day (13 at 18:30, 23 at 19:00) and store 002's 3";
}

INSTANTIATE_TEST_SUITE_P(engines, import_road, testing::Values(backend::sqlite, backend::postgresql),
                         dbtest::engine_name);

}  // namespace
}  // namespace hqlink_test
