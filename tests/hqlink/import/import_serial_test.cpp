// Head office orders a store's uploads by the serial its database gives each
// one inside the signed file, never by the store's clock, on both engines: a
// clock set a year ahead, or back, changes nothing in what it takes; a file
// refused whole holds back what the store's later files build on until it
// arrives whole; a file in the store's name that its key did not sign makes
// nothing wait and takes no serial; a serial comes once; and a file of a
// program from before the serials is older than every file with one.
#include "runtime/core/clock.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/text.hpp"
#include "tests/hqlink/import/import_site.hpp"

namespace hqlink_test {
namespace {

class import_serial : public import_site {
  protected:
    // Head office knows the passwords, which the store's files change.
    bool open_serial_site(const std::function<void(rt::db::transaction&)>& more = {}) {
        return open_import_site([&](rt::db::transaction& tx) {
            for (const char* sql : {"UPDATE hy_member SET password = 'H-m1' WHERE no = 'M0001'",
                                    "UPDATE sys_user SET password = 'H-zs' WHERE username = 'zhangsan'"})
                ASSERT_EQ(tx.execute(sql), 0) << tx.sqlerrtext;
            if (more) more(tx);
        });
    }
    std::string text(const std::string& sql) { return query(sql).string_or("null"); }

    // What the store changes of rows head office holds, as file `n` says.
    static std::vector<std::string> changes(int n, const std::string& said) {
        const std::string v = "'" + said + "'", k = std::to_string(n);
        return {
            "INSERT INTO hy_member (no, cardno, name, ckdm, password, yfen, ljxf) VALUES ('M0001', "
            "'C0001', " +
                v + ", '001', 'P-" + k + "', 0, 0)",
            "INSERT INTO sys_user (username, password, ckdm) VALUES ('zhangsan', 'U-" + k + "', '001')",
            "INSERT INTO kc_tssp (mxbh, barcode, khxm, amount, riqi, ckdm) VALUES ('00000101100001', "
            "'6901001', " +
                v + ", 1, '20261210', '001')",
            "INSERT INTO xs_szzb (szbh, ckdm, szje, yqje, wqje, szr) VALUES ('00000101100002', '001', 100, "
            "0, 100, " +
                v + ")",
            "INSERT INTO sys_message (bh, sjr, fjr, zt, sfhf, hfzt, hfqx, hfrq, hfsj) VALUES "
            "('00000101100003', "
            "'zhangsan', 'lisi', '补货', 1, 1, '20261220', '20261218', '1000" +
                k + "0')"};
    }
    std::string held() {
        return text("SELECT name FROM hy_member WHERE no = 'M0001'") + "|" +
               text("SELECT password FROM hy_member WHERE no = 'M0001'") + "|" +
               text("SELECT password FROM sys_user WHERE username = 'zhangsan'") + "|" +
               text("SELECT khxm FROM kc_tssp WHERE mxbh = '00000101100001'") + "|" +
               text("SELECT szr FROM xs_szzb WHERE szbh = '00000101100002'") + "|" +
               text("SELECT hfsj FROM sys_message WHERE bh = '00000101100003'");
    }
};

const std::vector<std::string> changed_tables = {"hy_member", "sys_user", "kc_tssp", "xs_szzb",
                                                 "sys_message"};

// A file dated a year ahead, then the store's real file of the next day with
// a new member name and password; a file of a clock set back to 2020, then
// a real one: each file, taken in its order, changes what the one before
// left. A day's text longer than eight characters goes in too.
TEST_P(import_serial, a_wrong_clock_changes_nothing_in_what_head_office_takes) {
    rt::clock_override pin(rt::datetime::parse("20261219120000").value());
    if (!open_serial_site()) return;
    struct written {
        const char* scrq;
        const char* said;
    };
    int n = 0;
    for (const written& w : {written{"20271217", "一年后"}, written{"20261218", "真名"},
                             written{"20200101", "二〇二〇"}, written{"20261219", "最后"}}) {
        SCOPED_TRACE(w.scrq);
        ++n;
        const std::string file = upload("001_SALE" + std::string(w.scrq) + ".cdb", changed_tables,
                                        changes(n, w.said), {.scrq = w.scrq, .scsj = "180000"});
        EXPECT_EQ(import({file}), std::vector<result>{result::imported});
        const std::string k = std::to_string(n);
        EXPECT_EQ(held(), std::string(w.said) + "|P-" + k + "|U-" + k + "|" + w.said + "|" + w.said +
                              "|1000" + k + "0");
    }
    // The day as the till wrote it, with its time, recorded as what a file
    // brought while the store's files before it (5, 6) may still come.
    const std::string file = upload("001_SALE20261219_2.cdb", {"kc_thgl"},
                                    {"INSERT INTO kc_thgl (thdh, ckdm, amount, riqi) VALUES ('T1', '001', 2, "
                                     "'2026-12-19 18:30:00')"},
                                    {.scsj = "190000", .serial = 7});
    EXPECT_EQ(import({file}), std::vector<result>{result::imported});
    EXPECT_EQ(count("kc_thgl WHERE thdh = 'T1'"), 1);
    EXPECT_EQ(count("sys_upzx WHERE ckdm = '001' AND bm = 'kc_thgl' AND rq = '2026-12-19 18:30:00'"), 1);
}

// Store 001's day-10 file, which brings in goods the store lacked, is refused
// whole (cut in transfer, its signature lost, signed by another computer's
// key); its day-11 file, which sells them, waits for it but for what does not
// build on another table, and says for what; the day-10 file then arrives
// whole, and day 11 taken again ends as the two in their order.
TEST_P(import_serial, a_refused_file_holds_back_what_builds_on_it) {
    rt::clock_override pin(rt::datetime::parse("20261211200000").value());
    if (!open_serial_site([](rt::db::transaction& tx) {
            for (const char* sql : {"DELETE FROM kc_spxx WHERE ckdm = '001' AND barcode = '6901003'",
                                    "DELETE FROM kc_spmc WHERE ckdm = '001' AND barcode = '6901003'"})
                ASSERT_EQ(tx.execute(sql), 0) << tx.sqlerrtext;
        }))
        return;
    // Head office knows the store's key from a file of another of its computers.
    EXPECT_EQ(import({upload("001_SALE20261209.cdb", {"kc_thgl"},
                             {"INSERT INTO kc_thgl (thdh, ckdm, amount) VALUES ('T0', '001', 1)"},
                             {.scrq = "20261209", .serial = 1, .source = "001-B"})}),
              std::vector<result>{result::imported});
    const std::vector<std::string> tables = {"kc_drdj", "kc_drsp", "kc_drmx", "xs_xsmx", "yg_kqgl"};
    struct refusal {
        const char* how;
        std::function<void(const std::string&)> spoil;
        std::string why;  // as the end page gives it, after the file's name
    };
    const refusal cases[] = {
        {"cut in transfer",
         [](const std::string& f) {
             const std::string bytes = rt::read_file(f).value_or("");
             ASSERT_TRUE(rt::write_file(f, bytes.substr(0, bytes.size() / 2)));
         },
         "没有导入："},
        {"its signature lost", [](const std::string& f) { fs::remove(f + ".sig"); },
         "没有导入：文件001_SALE20261210.cdb不能确认是谁发出的：没有签名文件"},
        {"signed by another computer's key", [&](const std::string& f) { sign(f, "999"); },
         "没有导入：文件的签名不是总部登记的001店的密钥"},
    };
    int run = 0;
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.how);
        const std::string dir = "run" + std::to_string(++run);
        fs::create_directories(folder + "/up/" + dir + "/whole");
        const long day10 = 2 * run - 1, day11 = 2 * run;  // the serials go on from the run before
        const std::string d10 = "'0000010120" + std::to_string(run) + "0";
        const std::vector<std::string> transfer_in = {
            "INSERT INTO kc_drdj (drbh, drdh, ckdm, amount, drrq) VALUES (" + d10 +
                "1', '002', '001', 3, '20261210')",
            "INSERT INTO kc_drsp (mxbh, drbh, barcode, amount, ckdm, drrq) VALUES (" + d10 + "2', " + d10 +
                "1', '6901003', 3, '001', '20261210')",
            "INSERT INTO kc_drmx (bh, drbh, drrq, mxbh, ckdm, barcode, color, xh01) VALUES (" + d10 + "3', " +
                d10 + "1', '20261210', " + d10 + "2', '001', '6901003', '红色', 3)"};
        const std::vector<std::string> sale = {
            "INSERT INTO xs_xsmx (mxbh, ckdm, xslb, xsrq, barcode, amount) VALUES (" + d10 +
                "4', '001', '零售', "
                "'20261211', '6901003', 1)",
            "INSERT INTO yg_kqgl (bh, ygbh, kqrq, sbsj, sxb, ckdm, pos) VALUES ('00000101261211000" +
                std::to_string(run) + "', '001', '20261211', '083000', 1, '001', '01')"};
        const std::string whole =
            upload(dir + "/whole/001_SALE20261210.cdb", tables, transfer_in,
                   {.scrq = "20261210", .scsj = std::to_string(180000 + run), .serial = day10});
        const std::string spoilt = folder + "/up/" + dir + "/001_SALE20261210.cdb";
        for (const std::string sig : {"", ".sig"}) fs::copy_file(whole + sig, spoilt + sig);
        c.spoil(spoilt);
        const std::string next =
            upload(dir + "/001_SALE20261211.cdb", tables, sale,
                   {.scrq = "20261211", .scsj = std::to_string(180000 + run), .serial = day11});
        ui.expect_message(rt::lower(spoilt) + "上传文件错误!!!").starting();
        EXPECT_EQ(import({spoilt, next}), (std::vector<result>{result::refused, result::incomplete}));
        ASSERT_EQ(notes.size(), 1u);
        const std::string waits = rt::lower(next) + "：xs_xsmx表留待下次导入（001店序号为" +
                                  std::to_string(day10) + "的上传文件还没有导入；001_sale20261210.cdb" +
                                  c.why;
        EXPECT_EQ(notes[0].substr(0, waits.size()), waits) << notes[0];
        EXPECT_EQ(count("yg_kqgl WHERE bh = '00000101261211000" + std::to_string(run) + "'"), 1);
        EXPECT_EQ(count("xs_xsmx WHERE mxbh = " + d10 + "4'"), 0);

        EXPECT_EQ(import({whole, next}), std::vector<result>(2, result::imported));
        EXPECT_EQ(count("sys_upwait"), 0);
        EXPECT_EQ(count("sys_upjj"), 0) << "the file that went in is no longer named as refused";
        EXPECT_EQ(query("SELECT kcsl FROM kc_spxx WHERE ckdm = '001' AND barcode = '6901003'").long_or(),
                  2 * run);
        EXPECT_EQ(query("SELECT bqxs FROM kc_spxx WHERE ckdm = '001' AND barcode = '6901003'").long_or(),
                  run);
    }
}

// Nobody holding the FTP login stalls a store with a file in its name: one
// its key did not sign, claiming a serial far ahead or the store's next, is
// refused, takes no serial and makes nothing wait; a second file under a
// serial taken is refused by name.
TEST_P(import_serial, only_the_stores_signed_files_number_its_uploads) {
    if (!open_serial_site()) return;
    const std::vector<std::string> tables = {"xs_xsmx", "kc_thgl"};
    const auto file = [&](const std::string& name, long serial, const std::string& key,
                          const std::optional<std::string>& signed_by = std::nullopt, long written = 100000) {
        return upload(name, tables,
                      {"INSERT INTO kc_thgl (thdh, ckdm, amount) VALUES ('" + key + "', '001', 1)",
                       "INSERT INTO xs_xsmx (mxbh, ckdm, xslb, xsrq, barcode, amount) VALUES ('X" + key +
                           "', '001', '零售', '20261217', '6901001', 1)"},
                      {.scsj = std::to_string(written + serial), .signed_by = signed_by, .serial = serial});
    };
    EXPECT_EQ(import({file("001_SALE20261217.cdb", 1, "T1")}), std::vector<result>{result::imported});
    for (const long claimed : {50L, 2L}) {
        const std::string forged =
            file("001_SALE20261217_f" + std::to_string(claimed) + ".cdb", claimed, "F", "999");
        ui.expect_message(rt::lower(forged) + "上传文件错误!!!").starting();
        EXPECT_EQ(import({forged}), std::vector<result>{result::refused});
    }
    EXPECT_EQ(count("sys_upxhdr"), 1);
    EXPECT_EQ(count("sys_upwait"), 0);
    EXPECT_EQ(import({file("001_SALE20261217_2.cdb", 2, "T2"), file("001_SALE20261217_3.cdb", 3, "T3")}),
              std::vector<result>(2, result::imported));
    EXPECT_EQ(count("xs_xsmx WHERE mxbh IN ('XT1', 'XT2', 'XT3')"), 3);
    EXPECT_EQ(count("kc_thgl WHERE thdh = 'F'"), 0);

    const std::string again = file("001_SALE20261217_4.cdb", 3, "T4", std::nullopt, 200000);
    ui.expect_message(rt::lower(again) +
                      "上传文件错误!!!\n上传序号3已经由001店的另一个上传文件001_sale20261217_3."
                      "cdb导入过，这个文件不能导入。");
    EXPECT_EQ(import({again}), std::vector<result>{result::refused});
    EXPECT_EQ(count("kc_thgl WHERE thdh = 'T4'"), 0);
}

// A file of a program from before the serials (no sys_upxh) still goes in:
// it adds what head office lacks and changes nothing a file with a serial
// brought, whatever its clock said; its member figures wait for the store's
// next file, which brings the same totals.
TEST_P(import_serial, a_file_without_a_serial_is_older_than_every_file_with_one) {
    if (!open_serial_site()) return;
    EXPECT_EQ(import({upload("001_SALE20261217.cdb", changed_tables, changes(1, "新"), {.serial = 1})}),
              std::vector<result>{result::imported});
    std::vector<std::string> old_rows = changes(2, "旧");
    old_rows.push_back(
        "INSERT INTO kc_tssp (mxbh, barcode, khxm, amount, riqi, ckdm) VALUES ('00000101100009', "
        "'6901001', '旧', 1, '20261210', '001')");
    EXPECT_EQ(
        import({upload("001_SALE20261218.cdb", changed_tables, old_rows, {.scrq = "20261218", .serial = 0})}),
        std::vector<result>{result::imported});
    EXPECT_EQ(held(), "新|P-1|U-1|新|新|100010");
    EXPECT_EQ(count("kc_tssp WHERE mxbh = '00000101100009'"), 1);
    EXPECT_EQ(notes, texts{"hy_member表的会员积分没有导入：上传文件没有上传序号（该店的程序需要更新），"
                           "该店以后的上传文件会带来这些积分"});
}

// A head office's database from before the serials: the import makes the
// records it lacks; a table of a file from before them that still waits
// holds back the same table of the store's files with a serial, which are
// newer, until that file is in.
TEST_P(import_serial, records_from_before_the_serials_hold_as_they_did) {
    if (!open_serial_site([](rt::db::transaction& tx) {
            for (const char* t :
                 {"sys_upxhdr", "sys_upzx", "sys_upjj", "hy_upjs", "hy_upjf", "sys_dnbh", "hy_dnjf"})
                ASSERT_EQ(tx.execute(std::string("DROP TABLE ") + t), 0) << tx.sqlerrtext;
            ASSERT_EQ(tx.execute(
                          "INSERT INTO sys_upwait (ckdm, dcbh, drbh, scsj, wjm, jlrq) VALUES ('001', "
                          "'20261216180000-01-xs_sale', 'xs_sale', '20261216180000', '001_sale20261216.cdb', "
                          "'20261216')"),
                      0)
                << tx.sqlerrtext;
        }))
        return;
    const std::vector<std::string> tables = {"kc_thgl", "xs_sale"};
    const std::string file =
        upload("001_SALE20261217.cdb", tables,
               {"INSERT INTO kc_thgl (thdh, ckdm) VALUES ('T1', '001')",
                "INSERT INTO xs_sale (xsbh, ckdm, xsrq) VALUES ('X1', '001', '20261217')"});
    EXPECT_EQ(import({file}), std::vector<result>{result::incomplete});
    EXPECT_EQ(notes, texts{rt::lower(file) +
                           "：xs_sale表留待下次导入（001_sale20261216.cdb的xs_sale表还没有导入）"});
    EXPECT_EQ(count("kc_thgl WHERE thdh = 'T1'"), 1);
    EXPECT_EQ(count("sys_upxhdr WHERE ckdm = '001' AND xh = 1"), 1);
    // That file arrives (written by the program before the serials).
    const std::string old =
        upload("001_SALE20261216.cdb", tables,
               {"INSERT INTO xs_sale (xsbh, ckdm, xsrq) VALUES ('X0', '001', '20261216')"},
               {.scrq = "20261216", .serial = 0});
    EXPECT_EQ(import({old, file}), std::vector<result>(2, result::imported));
    EXPECT_EQ(count("xs_sale WHERE xsbh IN ('X0', 'X1')"), 2);
    EXPECT_EQ(count("sys_upwait"), 0);
}

// What a store's file brought is recorded by day only while a file of the
// store from before it may still come (a serial below it not taken), and
// goes once none can; the serials done with more than 90 days ago become
// one row, and a file of one of them offered again is one taken long ago.
// A waiting row of an older upload's table that is in (a run cut short
// between the two) holds nothing back and goes.
TEST_P(import_serial, the_records_last_as_long_as_a_late_file_may_come) {
    rt::clock_override pin(rt::datetime::parse("20261219120000").value());
    if (!open_serial_site()) return;
    const auto note = [&](int serial, const std::string& day) {
        const std::string k = std::to_string(serial);
        return upload(
            "001_SALE" + day + "_" + k + ".cdb", {"kc_thgl", "xs_xsmx"},
            {"INSERT INTO kc_thgl (thdh, ckdm, amount, riqi) VALUES ('T" + k + "', '001', 1, '" + day + "')",
             "INSERT INTO xs_xsmx (mxbh, ckdm, xslb, xsrq, barcode, amount) VALUES ('X" + k +
                 "', '001', '零售', '" + day + "', '6901001', 1)"},
            {.scrq = day, .scsj = "18000" + k, .serial = serial});
    };
    const std::string one = note(1, "20261217"), two = note(2, "20261218"), three = note(3, "20261219");
    EXPECT_EQ(import({one}), std::vector<result>{result::imported});
    EXPECT_EQ(count("sys_upzx"), 0) << "in order, no file of the store can come from before";
    // A row left waiting for a table of file 1 that is in.
    exec(
        "INSERT INTO kc_import (kind, dcdh, dcbh, drbh, drrq) VALUES ('SALE', '001', "
        "'20261217180001-01-xs_xsmx', "
        "'xs_xsmx', '20261219')");
    exec(
        "INSERT INTO sys_upwait (ckdm, dcbh, drbh, scsj, wjm, jlrq) VALUES ('001', "
        "'20261217180001-01-xs_xsmx', "
        "'xs_xsmx', '20261217180001', '001_sale20261217_1.cdb', '20261219')");
    EXPECT_EQ(import({three}), std::vector<result>{result::incomplete}) << "its sales lines wait for file 2";
    EXPECT_EQ(count("kc_thgl WHERE thdh = 'T3'"), 1);
    EXPECT_EQ(count("sys_upzx WHERE ckdm = '001' AND bm = 'kc_thgl' AND xh = 3"), 1)
        << "file 2 may still come";
    EXPECT_EQ(count("sys_upwait WHERE dcbh LIKE '20261217%'"), 0);
    EXPECT_EQ(import({two, three}), (std::vector<result>{result::imported, result::imported}));
    EXPECT_EQ(count("xs_xsmx WHERE mxbh IN ('X1', 'X2', 'X3')"), 3);
    EXPECT_EQ(count("sys_upzx"), 0);
    EXPECT_EQ(count("sys_upwait"), 0);
    EXPECT_EQ(count("sys_upxhdr WHERE ckdm = '001'"), 3);

    rt::set_clock(*rt::datetime::parse("20270320120000"));
    EXPECT_EQ(import({note(4, "20270320")}), std::vector<result>{result::imported});
    EXPECT_EQ(count("sys_upxhdr WHERE ckdm = '001'"), 2);
    EXPECT_EQ(count("sys_upxhdr WHERE ckdm = '001' AND xh = 3 AND zt = 2"), 1);
    EXPECT_EQ(import({one}), std::vector<result>{result::already});
    EXPECT_EQ(count("kc_thgl WHERE thdh = 'T1'"), 1);
}

INSTANTIATE_TEST_SUITE_P(engines, import_serial, testing::Values(backend::sqlite, backend::postgresql),
                         dbtest::engine_name);

}  // namespace
}  // namespace hqlink_test
