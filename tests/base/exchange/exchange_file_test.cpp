// The exchange-file mechanism against real files, folders and tools: a small
// goods transfer file written from the site database (on SQLite and on
// PostgreSQL) through both destinations and read back; the refusals of a
// reader (a file imported before, a file lacking a table, a cut or foreign
// file), a file's triggers never running; and the failures of the write
// side, none of which leaves a file under a final name or a marker.
#include <sys/wait.h>
#include <unistd.h>

#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"
#include "schema/schema.hpp"
#include "tests/db/scratch_db.hpp"
#include "tests/support/exchange_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using base::exchange_file;
using dbtest::backend;
using rt::value;

const std::string marker_date = "20261217";

// ---------------------------------------------------------------------------
// Writing and reading back, with the site on either engine.

class exchange_site : public xch::exchange_folder, public testing::WithParamInterface<backend> {
  protected:
    void SetUp() override {
        xch::exchange_folder::SetUp();
        db_ = std::make_unique<dbtest::scratch_db>(GetParam());
        if (!db_->available()) GTEST_SKIP() << "PostgreSQL tests need TAVREL_TEST_PG";
        sqlca.disconnect();
        db_->apply(sqlca);
        sqlca.autocommit = false;
        ASSERT_EQ(sqlca.connect(), 0) << sqlca.sqlerrtext;
        const std::vector<std::string> tables = {"kc_spxx", "kc_dcdj"};
        ASSERT_EQ(schema::create_tables(sqlca, tables), 0) << sqlca.sqlerrtext;
        for (const char* code : {"G1", "G2"})
            ASSERT_EQ(
                sqlca.execute("INSERT INTO kc_spxx (code, ckdm, barcode, name, kcsl) VALUES (?, '001', ?, "
                              "'衬衫', 5)",
                              {value(code), value(std::string("69") + code)}),
                0)
                << sqlca.sqlerrtext;
        ASSERT_EQ(sqlca.commit(), 0);
    }
    void TearDown() override {
        sqlca.disconnect();
        xch::exchange_folder::TearDown();
    }

    // A writer as the transfer-out window's is: a header and the sending
    // store's goods rows, read from the site database, into the file.
    bool write_file(exchange_file& x, const std::string& dcbh) {
        rt::db::transaction sqlca1;
        if (!x.begin() || !x.fill_from_template("out.db")) return false;
        EXPECT_EQ(x.connect(sqlca1, true), 0) << exchange_file::connect_error_text(sqlca1);
        EXPECT_EQ(sqlca1.kind(), rt::db::engine::sqlite);  // whatever the site runs on
        EXPECT_EQ(sqlca1.execute("INSERT INTO kc_dcdj (dcbh, dcdh, jsdh, amount) VALUES (?, '001', '002', 2)",
                                 {value(dcbh)}),
                  0);
        auto cur = sqlca.open_cursor("SELECT code, ckdm, barcode, name, kcsl FROM kc_spxx ORDER BY code");
        EXPECT_TRUE(cur);
        while (cur && cur->fetch())
            EXPECT_EQ(
                sqlca1.execute("INSERT INTO kc_spxx (code, ckdm, barcode, name, kcsl) VALUES (?, ?, ?, ?, ?)",
                               cur->row()),
                0)
                << sqlca1.sqlerrtext;
        cur.reset();
        EXPECT_EQ(sqlca.commit(), 0) << sqlca.sqlerrtext;
        sqlca1.disconnect();
        return true;
    }

    // A reader as the transfer import is: refuses a file imported before,
    // otherwise takes its headers into the site database, marks the file and
    // writes it back. "" when imported, else the reason.
    std::string read_file(const std::string& picked) {
        exchange_file x;
        rt::db::transaction sqlca1;
        if (!x.begin() || !test_keys::take(x, picked, signers(), xch::transfer_layout(),
                                           base::exchange_bound::transfer_file))
            return x.error();
        if (x.connect(sqlca1, true) != 0) return exchange_file::connect_error_text(sqlca1);
        if (exchange_file::imported(sqlca1)) return "imported";
        auto cur = sqlca1.open_cursor("SELECT dcbh, dcdh, jsdh, amount FROM kc_dcdj");
        while (cur && cur->fetch())
            if (sqlca.execute("INSERT INTO kc_dcdj (dcbh, dcdh, jsdh, amount) VALUES (?, ?, ?, ?)",
                              cur->row()) != 0)
                return sqlca.sqlerrtext;
        cur.reset();
        if (sqlca.commit() != 0) return sqlca.sqlerrtext;
        if (!exchange_file::set_imported(sqlca1)) return "not marked";
        sqlca1.disconnect();
        if (!x.write_back() || !x.erase_work()) return x.error();
        return "";
    }

    std::unique_ptr<dbtest::scratch_db> db_;
};

TEST_P(exchange_site, a_spooled_file_is_announced_last_and_read_back_once) {
    exchange_file x;
    ASSERT_TRUE(write_file(x, "00000101000001")) << x.error();
    const exchange_file::companion signature = x.signature(services::signed_kind::transfer);
    ASSERT_TRUE(x.spool("001OUT00200000101000001.db", "OUT002" + marker_date, &signature)) << x.error();
    ASSERT_TRUE(x.erase_work()) << x.error();
    x.end();
    const std::string upload = in_program("Upload");  // created, as it was missing
    EXPECT_EQ(names_in(upload),
              (std::vector<std::string>{"001OUT00200000101000001.cdb", "001OUT00200000101000001.cdb.sig",
                                        "OUT002" + marker_date + ".ini"}));
    EXPECT_EQ(rt::read_file(upload + "/OUT002" + marker_date + ".ini"),
              std::optional<std::string>("001OUT00200000101000001.cdb.sig\n001OUT00200000101000001.cdb\n"));
    EXPECT_EQ(x.written_path(), upload + "/001OUT00200000101000001.cdb");
    EXPECT_FALSE(exists(x.work_path()));
    EXPECT_FALSE(exists(in_program("indata.cdb")));

    const std::string file = x.written_path();
    ASSERT_EQ(read_file(file), "");
    std::vector<value> row;
    ASSERT_EQ(
        sqlca.select_into("SELECT dcdh, jsdh, amount FROM kc_dcdj WHERE dcbh = '00000101000001'", {}, row),
        0);
    EXPECT_EQ(row, (std::vector<value>{value("001"), value("002"), value(2L)}));
    EXPECT_EQ(sqlca.commit(), 0) << sqlca.sqlerrtext;
    // The picked file now carries the mark, compressed as it came.
    EXPECT_EQ(read_file(file), "imported");
    EXPECT_FALSE(exists(upload + "/001OUT00200000101000001.db"));
}

TEST_P(exchange_site, a_file_saved_in_a_picked_folder_carries_the_sites_rows) {
    const std::string picked = root + "/to store " + xch::odd;
    fs::create_directories(picked);
    exchange_file x;
    ASSERT_TRUE(write_file(x, "D1"));
    ui.expect_file_dialog(picked);
    const std::string folder = x.choose_folder();
    EXPECT_EQ(folder, picked);
    const exchange_file::companion signature = x.signature(services::signed_kind::transfer);
    ASSERT_TRUE(x.save_to_folder(folder, "001OUT002D1.db", &signature)) << x.error();
    ASSERT_TRUE(x.erase_work());
    x.end();
    ASSERT_EQ(ui.file_dialogs().size(), 1u);
    EXPECT_EQ(ui.file_dialogs()[0].title, "选择文件夹");
    // The first dialog starts in the program folder, where the file goes
    // when none is chosen; the next one in the folder chosen last, and a
    // cancelled one gives the program folder.
    EXPECT_EQ(ui.file_dialogs()[0].initial, x.folder());
    ui.expect_file_dialog("");
    EXPECT_EQ(x.choose_folder(), x.folder());
    ASSERT_EQ(ui.file_dialogs().size(), 2u);
    EXPECT_EQ(ui.file_dialogs()[1].initial, picked);
    EXPECT_EQ(names_in(picked), (std::vector<std::string>{"001OUT002D1.cdb", "001OUT002D1.cdb.sig"}));
    EXPECT_FALSE(exists(in_program("Upload")));

    // The goods rows travelled as the site holds them.
    exchange_file r;
    ASSERT_TRUE(r.begin());
    ASSERT_TRUE(test_keys::take(r, picked + "/001OUT002D1.cdb", signers(), xch::transfer_layout(),
                                base::exchange_bound::transfer_file))
        << r.error();
    EXPECT_EQ(
        query(r.work_path(), "SELECT group_concat(code || ':' || barcode || ':' || kcsl, ',') FROM kc_spxx"),
        value("G1:69G1:5,G2:69G2:5"));
    EXPECT_EQ(query(r.work_path(), "SELECT state FROM state"), value(1L));
    r.end();
    EXPECT_EQ(read_file(picked + "/001OUT002D1.cdb"), "");
    EXPECT_EQ(read_file(picked + "/001OUT002D1.cdb"), "imported");
}

TEST_P(exchange_site, a_plain_file_is_read_and_written_back_plain) {
    const std::string file =
        received("plain.db", {"INSERT INTO kc_dcdj (dcbh, dcdh, jsdh) VALUES ('P1', 'x', 'y')"});
    ASSERT_EQ(read_file(file), "");
    EXPECT_EQ(query(file, "SELECT state FROM state"), value(0L));
    EXPECT_EQ(read_file(file), "imported");
}

TAVREL_BOTH_ENGINES(exchange_site);

// ---------------------------------------------------------------------------
// The read side's refusals and the defensive settings.

class exchange_read : public xch::exchange_folder {
  protected:
    // Brings a received file in, signed by its sender as every file travels;
    // "" or the reason it was refused.
    std::string fill(const std::string& path) {
        if (exists(rt::trim(path)))
            test_keys::sign(rt::trim(path), sender(), services::signed_kind::transfer);
        exchange_file x;
        if (!x.begin()) return x.error();
        const bool ok =
            test_keys::take(x, path, signers(), xch::transfer_layout(), base::exchange_bound::transfer_file);
        return ok ? "" : x.error();
    }
};

TEST_F(exchange_read, files_lacking_what_the_reader_reads_are_refused_before_any_read) {
    struct bad {
        const char* name;
        std::vector<std::string> statements;
        const char* says;
    };
    const std::vector<bad> cases = {
        {"notable.cdb", {"DROP TABLE kc_spmc"}, "文件格式不对，缺少数据表kc_spmc!"},
        {"nocolumn.cdb",
         {"ALTER TABLE kc_dcsp DROP COLUMN brand"},
         "文件格式不对，数据表kc_dcsp缺少列brand!"},
        {"view.cdb",
         {"DROP TABLE kc_spxx", "CREATE VIEW kc_spxx AS SELECT * FROM kc_dcdj"},
         "文件格式不对，缺少数据表kc_spxx!"},
        {"nomarker.db", {"DROP TABLE state"}, "文件格式不对，缺少数据表state!"},
        // What the schema declares a number holds numbers: a text there would
        // be read as nothing at all.
        {"text.cdb",
         {"INSERT INTO kc_dcsp (mxbh, amount) VALUES ('L1', 'abc')"},
         "文件格式不对，数据表kc_dcsp的列amount中有不是数字的数据!"},
        {"blob.db",
         {"INSERT INTO kc_spmc (bh, xh05) VALUES ('B1', x'01')"},
         "文件格式不对，数据表kc_spmc的列xh05中有不是数字的数据!"},
        {"numbers.cdb", {"INSERT INTO kc_dcsp (mxbh, amount, money) VALUES ('L1', '12', '3.50')"}, ""},
    };
    for (const bad& c : cases) {
        EXPECT_EQ(fill(received(c.name, c.statements)), c.says) << c.name;
        EXPECT_FALSE(exists(in_program("indata.db-journal")));
        // Nothing of a refused file stays.
        if (*c.says) {
            EXPECT_FALSE(exists(in_program("indata.db"))) << c.name;
        }
    }
    // Capitals and blanks around the name: still a compressed file.
    const std::string good = received("GOOD.CDB", {});
    EXPECT_EQ(fill("  " + good + " "), "");
}

TEST_F(exchange_read, cut_damaged_or_foreign_files_are_refused_and_leave_no_work_database) {
    const std::string good = rt::read_file(received("good.cdb", {})).value();
    const std::string whole = rt::read_file(xch::bin + "/out.db").value();
    struct bad {
        std::string name, content, says;
    };
    // In the system's words, not the tool's exit code.
    const std::string expand_failed = "文件解压失败，文件已损坏或不是数据交换文件!";
    std::string damaged = whole;
    // A byte inside the b-tree pages: the header is whole, the pages are not.
    for (std::size_t i = 8192 + 200; i < 8192 + 400; ++i) damaged[i] = '\xff';
    const std::vector<bad> cases = {
        {"cut.cdb", good.substr(0, good.size() - 10), expand_failed},
        {"text.cdb", "SQLite format 3 but not really", expand_failed},
        {"words.db", "no database here", "文件" + root + "/words.db不是数据交换文件!"},
        {"half.db", whole.substr(0, whole.size() / 2), "文件已损坏，不能使用!"},
        {"damaged.db", damaged, "文件已损坏，不能使用!"},
    };
    for (const bad& c : cases) {
        ASSERT_TRUE(rt::write_file(root + "/" + c.name, c.content));
        // A work database of an earlier run is erased first, whatever follows.
        fs::copy_file(xch::bin + "/out.db", in_program("indata.db"), fs::copy_options::overwrite_existing);
        EXPECT_EQ(fill(root + "/" + c.name), c.says) << c.name;
        EXPECT_EQ(rt::read_file(root + "/" + c.name), std::optional<std::string>(c.content)) << c.name;
        EXPECT_FALSE(exists(in_program("indata.db"))) << c.name;
    }
    EXPECT_EQ(fill(root + "/missing.cdb"), "文件" + root + "/missing.cdb不存在!");
    // A damaged database that its sender compressed whole: the frame's
    // checksum holds, the pages do not.
    ASSERT_TRUE(rt::write_file(root + "/packed.db", damaged));
    ASSERT_EQ(rt::run_process(xch::bin + "/dbshrink", {"-q", "-y", root + "/packed.db"}).exit_code, 0);
    EXPECT_EQ(fill(root + "/packed.cdb"), "文件已损坏，不能使用!");
    EXPECT_FALSE(exists(in_program("indata.db")));
}

// Nothing of a file is read before its sender's signature holds: a file
// without one, one signed by a key the site does not know, one changed after
// it was signed, and one changed between the check and its opening are
// refused by name, and no byte of them is written (a file whose frame and
// header agree on 1 GiB included).
TEST_F(exchange_read, only_a_file_a_known_key_signed_is_opened) {
    const std::string bomb = root + "/002OUT001B.cdb";
    ASSERT_TRUE(rt::write_file(
        bomb, xch::zero_bomb(xch::forged_header(xch::bin + "/out.db", 1ULL << 30), (1ULL << 30) - 4096)));
    const auto refusal = [&](const std::string& path) {
        exchange_file x;
        EXPECT_TRUE(x.begin());
        EXPECT_FALSE(x.check_signature(path, signers()));
        const std::string why = x.error();
        EXPECT_FALSE(x.fill_from_received(path, xch::transfer_layout(), base::exchange_bound::transfer_file));
        EXPECT_FALSE(exists(in_program("indata.db")));
        EXPECT_FALSE(exists(in_program("indata.cdb")));
        return why;
    };
    const std::string not_checked = "文件" + bomb + "的签名没有检查，不能读取!";
    {
        exchange_file x;
        ASSERT_TRUE(x.begin());
        EXPECT_FALSE(x.fill_from_received(bomb, xch::transfer_layout(), base::exchange_bound::transfer_file));
        EXPECT_EQ(x.error(), not_checked);
    }
    EXPECT_EQ(refusal(bomb), "文件002OUT001B.cdb不能确认是谁发出的：没有签名文件002OUT001B.cdb.sig。");
    test_keys::sign(bomb, root + "/stranger", services::signed_kind::transfer);
    EXPECT_EQ(refusal(bomb),
              "文件002OUT001B.cdb的签名密钥不是总部登记的任何店的密钥，不能确认是哪个店发出的文件。\n"
              "各店的签名密钥在总部登记，随总部数据下发到各店：请先导入总部数据，再导入这个文件。");
    test_keys::sign(bomb, sender(), services::signed_kind::gift_transfer);
    EXPECT_EQ(refusal(bomb),
              "文件002OUT001B.cdb不能确认是谁发出的：签名文件002OUT001B.cdb.sig是赠品调出文件的签名，"
              "不是商品调出文件的签名。");
    const std::string file = received("002OUT001C.cdb", {});
    ASSERT_TRUE(rt::write_file(file, rt::read_file(file).value() + "x"));
    EXPECT_EQ(refusal(file),
              "文件002OUT001C.cdb不能确认是谁发出的：签名文件002OUT001C.cdb.sig与文件内容不符：文件"
              "002OUT001C.cdb在签名后被改动过。");

    // Changed between the check and the opening.
    const std::string good = received("002OUT001D.cdb", {});
    exchange_file x;
    ASSERT_TRUE(x.begin());
    ASSERT_TRUE(x.check_signature(good, signers())) << x.error();
    EXPECT_EQ(x.signer(), "002");
    EXPECT_FALSE(x.signed_by_own());
    const std::string bytes = rt::read_file(good).value();
    ASSERT_TRUE(rt::write_file(good, bytes));
    EXPECT_FALSE(x.fill_from_received(good, xch::transfer_layout(), base::exchange_bound::transfer_file));
    EXPECT_EQ(x.error(), "文件" + good + "在检查签名以后被改动过，不能读取!");
    EXPECT_FALSE(exists(in_program("indata.db")));
}

// A marked file is the site's own from then on: written back with its own
// signature, it reads again as imported; a site without a key of its own
// takes the sender's signature, which no longer fits, away.
TEST_F(exchange_read, a_file_written_back_is_signed_by_the_site) {
    const std::string file = received("002OUT001E.cdb", {});
    const auto mark = [&] {
        exchange_file x;
        rt::db::transaction sqlca1;
        ASSERT_TRUE(x.begin());
        ASSERT_TRUE(
            test_keys::take(x, file, signers(), xch::transfer_layout(), base::exchange_bound::transfer_file))
            << x.error();
        ASSERT_EQ(x.connect(sqlca1, true), 0);
        ASSERT_TRUE(exchange_file::set_imported(sqlca1));
        sqlca1.disconnect();
        ASSERT_TRUE(x.write_back()) << x.error();
        x.erase_work();
    };
    mark();
    std::string why;
    EXPECT_EQ(services::file_signer(file, services::signed_kind::transfer, why), test_keys::site_key(program))
        << why;
    exchange_file again;
    ASSERT_TRUE(again.begin());
    ASSERT_TRUE(again.check_signature(file, signers())) << again.error();
    EXPECT_TRUE(again.signed_by_own());
    again.end();

    fs::remove(in_program("upload.key"));
    fs::remove(file + ".sig");
    test_keys::sign(file, sender(), services::signed_kind::transfer);
    mark();
    EXPECT_FALSE(exists(file + ".sig"));
}

// A whole-looking file larger than its kind may be is told as too large,
// compressed or plain, not as damaged.
TEST_F(exchange_read, a_file_too_large_for_its_kind_is_told_so) {
    const unsigned long long size = base::exchange_bound::transfer_file + (8 << 20);
    for (const char* name : {"large.cdb", "large.db"}) {
        SCOPED_TRACE(name);
        xch::forged_file(xch::bin + "/out.db", size, size, 1 << 20, root + "/" + name);
        EXPECT_EQ(fill(root + "/" + name), "文件" + root + "/" + name + "太大，不是这种数据交换文件!");
        EXPECT_FALSE(exists(in_program("indata.db")));
    }
}

TEST_F(exchange_read, the_marker_reads_as_imported_unless_it_holds_a_value_other_than_0) {
    struct marker {
        std::vector<std::string> statements;
        bool imported;
    };
    const std::vector<marker> cases = {
        {{}, false},
        {{"UPDATE state SET state = 7"}, false},
        {{"UPDATE state SET state = 0"}, true},
        {{"UPDATE state SET state = NULL"}, true},
        {{"DELETE FROM state"}, true},
        {{"INSERT INTO state (state) VALUES (1)"}, true},  // two rows
    };
    for (const marker& m : cases) {
        exchange_file x;
        rt::db::transaction sqlca1;
        ASSERT_TRUE(x.begin());
        ASSERT_TRUE(test_keys::take(x, received("m.cdb", m.statements), signers(), xch::transfer_layout(),
                                    base::exchange_bound::transfer_file))
            << x.error();
        ASSERT_EQ(x.connect(sqlca1, true), 0);
        EXPECT_EQ(exchange_file::imported(sqlca1), m.imported) << testing::PrintToString(m.statements);
    }
}

// The connection that checked a received file goes on as the exchange
// connection, made as that one is made, and only for the file it checked.
TEST_F(exchange_read, the_checking_connection_goes_on_for_its_own_file_only) {
    exchange_file x;
    ASSERT_TRUE(x.begin());
    const auto take = [&](const char* name, const std::vector<std::string>& statements) {
        return test_keys::take(x, received(name, statements), signers(), xch::transfer_layout(),
                               base::exchange_bound::transfer_file);
    };
    ASSERT_TRUE(take("a.cdb", {"UPDATE state SET state = 7"})) << x.error();
    ASSERT_TRUE(take("b.cdb", {"UPDATE state SET state = 0"})) << x.error();
    for (int round = 0; round < 2; ++round) {
        rt::db::transaction sqlca1;
        ASSERT_EQ(x.connect(sqlca1, false), 0) << sqlca1.sqlerrtext;
        EXPECT_TRUE(exchange_file::imported(sqlca1)) << "the second file's marker, round " << round;
        std::vector<value> setting;
        for (const char* pragma : {"PRAGMA synchronous", "PRAGMA trusted_schema", "PRAGMA foreign_keys"}) {
            ASSERT_EQ(sqlca1.select_into(pragma, {}, setting), 0) << pragma;
            EXPECT_EQ(setting[0], value(0L)) << pragma << ", round " << round;
        }
        EXPECT_FALSE(sqlca1.autocommit);
        ASSERT_EQ(sqlca1.execute("UPDATE state SET state = 0"), 0);
        ASSERT_EQ(sqlca1.commit(), 0);
        EXPECT_EQ(sqlca1.disconnect(), 0);
    }
    ASSERT_TRUE(take("c.cdb", {"UPDATE state SET state = 7"})) << x.error();
    x.erase_work();
    rt::db::transaction sqlca1;
    EXPECT_NE(x.connect(sqlca1, true), 0) << "an erased work database lets its connection go";
}

// A file that carries a trigger or a view is refused: the database it would
// become would keep them. And the exchange connection runs none of a work
// database's own: its triggers do not fire on the reader's writes and reads,
// and its views cannot be read.
TEST_F(exchange_read, a_files_triggers_and_views_are_refused_and_never_run) {
    const std::string file =
        received("trap.cdb",
                 {"CREATE TABLE fired (what TEXT)",
                  "CREATE TRIGGER t_mark AFTER UPDATE ON state BEGIN INSERT INTO fired VALUES ('mark'); "
                  "UPDATE state SET state = 1; END",
                  "CREATE TRIGGER t_ins AFTER INSERT ON kc_dcdj BEGIN INSERT INTO fired VALUES ('ins'); END",
                  "CREATE VIEW v_trap AS SELECT * FROM kc_dcdj"});
    EXPECT_EQ(fill(file), "文件格式不对，文件中有触发器t_ins!");
    EXPECT_EQ(fill(received("view.cdb", {"CREATE VIEW v_trap AS SELECT * FROM kc_dcdj"})),
              "文件格式不对，文件中有视图v_trap!");
    EXPECT_FALSE(exists(in_program("indata.db")));

    exchange_file x;
    rt::db::transaction sqlca1;
    ASSERT_TRUE(x.begin());
    ASSERT_TRUE(x.expand(file, x.work_path())) << x.error();
    ASSERT_EQ(x.connect(sqlca1, true), 0);
    EXPECT_TRUE(sqlca1.untrusted);
    // The work database is made anew by every run: its commits are not
    // waited for on the disk.
    std::vector<value> sync;
    ASSERT_EQ(sqlca1.select_into("PRAGMA synchronous", {}, sync), 0);
    EXPECT_EQ(sync[0], value(0L));
    EXPECT_FALSE(exchange_file::imported(sqlca1));
    EXPECT_EQ(sqlca1.execute("INSERT INTO kc_dcdj (dcbh) VALUES ('X')"), 0);
    EXPECT_NE(sqlca1.execute("SELECT * FROM v_trap"), 0);
    ASSERT_TRUE(exchange_file::set_imported(sqlca1));
    sqlca1.disconnect();
    // The mark holds (the trigger would have undone it) and nothing was
    // recorded by a trigger.
    EXPECT_EQ(query(x.work_path(), "SELECT state FROM state"), value(0L));
    EXPECT_EQ(query(x.work_path(), "SELECT COUNT(*) FROM fired"), value(0L));
    EXPECT_EQ(query(x.work_path(), "SELECT COUNT(*) FROM kc_dcdj"), value(1L));
}

// The marked copy goes back only from a closed work database; refused, the
// picked file stays as it was.
TEST_F(exchange_read, a_refused_write_back_leaves_the_picked_file_as_it_was) {
    for (const char* name : {"open.cdb", "open.db"}) {
        const std::string file = received(name, {});
        const std::string before = rt::read_file(file).value();
        exchange_file x;
        rt::db::transaction sqlca1;
        ASSERT_TRUE(x.begin());
        ASSERT_TRUE(
            test_keys::take(x, file, signers(), xch::transfer_layout(), base::exchange_bound::transfer_file))
            << x.error();
        ASSERT_EQ(x.connect(sqlca1, false), 0);
        ASSERT_TRUE(exchange_file::set_imported(sqlca1));
        ASSERT_EQ(sqlca1.execute("INSERT INTO kc_dcdj (dcbh) VALUES ('pending')"), 0);  // a unit still open
        EXPECT_FALSE(x.write_back()) << name;
        EXPECT_EQ(x.error(), "工作数据库还在使用中(交换连接没有断开)!");
        EXPECT_EQ(rt::read_file(file), std::optional<std::string>(before)) << name;
        sqlca1.rollback();
    }
}

// ---------------------------------------------------------------------------
// The write side's failures and the lock.

class exchange_write : public xch::exchange_folder {
  protected:
    // The template copied into the work database and closed again.
    void filled(exchange_file& x) {
        ASSERT_TRUE(x.begin()) << x.error();
        ASSERT_TRUE(x.fill_from_template("out.db")) << x.error();
    }
};

TEST_F(exchange_write, a_missing_template_or_tool_stops_the_run) {
    exchange_file x;
    ASSERT_TRUE(x.begin());
    EXPECT_FALSE(x.fill_from_template("zp.db"));
    EXPECT_EQ(x.error(), "模板数据库" + program + "/zp.db不存在!");
    EXPECT_FALSE(x.fill_from_template("../out.db"));
    EXPECT_FALSE(exists(x.work_path()));

    ASSERT_TRUE(x.fill_from_template("out.db"));
    fs::remove(in_program("dbshrink"));
    EXPECT_FALSE(x.spool("a.db", "OUT002" + marker_date));
    EXPECT_EQ(x.error(), "文件压缩失败!\n找不到程序" + program + "/dbshrink!");
    EXPECT_EQ(names_in(in_program("Upload")), std::vector<std::string>{});  // no file, no marker
}

TEST_F(exchange_write, names_that_would_reach_outside_the_folder_are_refused) {
    exchange_file x;
    filled(x);
    const std::string picked = root + "/picked";
    fs::create_directories(picked + "/sub");
    // Store codes with a separator or "..", in the file name or the marker key.
    for (const std::string name :
         {"001OUT../../x.db", "001OUT..x.db", "001OUTa/b1.db", "001OUTa\\b1.db", ".db", ""}) {
        EXPECT_FALSE(x.save_to_folder(picked + "/sub", name)) << name;
        EXPECT_EQ(x.error(), "文件名不合法：" + name);
        EXPECT_FALSE(x.spool(name, "OUT002" + marker_date)) << name;
    }
    EXPECT_FALSE(x.spool("001OUT002D1.db", "OUT../x"));
    EXPECT_FALSE(x.spool("001OUT002D1.db", "OUTa/b"));
    EXPECT_EQ(names_in(picked), std::vector<std::string>{"sub"});
    EXPECT_EQ(names_in(picked + "/sub"), std::vector<std::string>{});
    EXPECT_FALSE(exists(in_program("Upload")) && !names_in(in_program("Upload")).empty());
    EXPECT_FALSE(exists(root + "/x.cdb"));
}

TEST_F(exchange_write, a_folder_that_cannot_take_the_file_gets_nothing_and_a_message) {
    exchange_file x;
    filled(x);
    // A folder nobody may write in: as root (who may write anywhere else) a
    // folder of the system's process table.
    std::string locked = "/proc";
    if (::geteuid() != 0) {
        locked = root + "/locked";
        fs::create_directories(locked);
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    }
    EXPECT_FALSE(x.save_to_folder(locked, "001OUT002D1.db"));
    EXPECT_EQ(x.error().rfind("文件复制失败!!!\n", 0), 0u) << x.error();
    EXPECT_FALSE(exists(locked + "/001OUT002D1.cdb"));
    EXPECT_TRUE(x.written_path().empty());
    EXPECT_FALSE(x.save_to_folder(root + "/missing", "001OUT002D1.db"));
    EXPECT_EQ(x.error(), "文件夹" + root + "/missing不存在!");
    // The work database stays for another try; the compressed copy does not.
    EXPECT_TRUE(exists(x.work_path()));
    EXPECT_FALSE(exists(in_program("indata.cdb")));
    if (locked != "/proc") fs::permissions(locked, fs::perms::owner_all);
}

TEST_F(exchange_write, a_cancelled_folder_dialog_gives_the_program_folder_and_a_file_replaces_the_last) {
    exchange_file x;
    filled(x);
    ui.expect_file_dialog("");
    EXPECT_EQ(x.choose_folder(), program);
    ASSERT_TRUE(x.save_to_folder("", "001OUT002D1.db")) << x.error();
    EXPECT_EQ(x.written_path(), program + "/001OUT002D1.cdb");
    const auto first = rt::read_file(x.written_path());
    // The same file written again, with other rows, replaces it without asking.
    {
        rt::db::transaction sqlca1;
        ASSERT_EQ(x.connect(sqlca1, true), 0);
        ASSERT_EQ(sqlca1.execute("INSERT INTO kc_dcdj (dcbh) VALUES ('D1')"), 0);
    }
    ASSERT_TRUE(x.save_to_folder(program, "001OUT002D1.db")) << x.error();
    EXPECT_NE(rt::read_file(x.written_path()), first);
    // Two files to the same store on one day: two files, one marker naming the later.
    ASSERT_TRUE(x.spool("001OUT002D1.db", "OUT002" + marker_date));
    ASSERT_TRUE(x.spool("001OUT002D2.db", "OUT002" + marker_date));
    EXPECT_EQ(names_in(in_program("Upload")), (std::vector<std::string>{"001OUT002D1.cdb", "001OUT002D2.cdb",
                                                                        "OUT002" + marker_date + ".ini"}));
    EXPECT_EQ(rt::read_file(in_program("Upload/OUT002" + marker_date + ".ini")),
              std::optional<std::string>("001OUT002D2.cdb\n"));
}

TEST_F(exchange_write, a_work_database_left_with_its_journal_is_erased_before_the_next_run) {
    ASSERT_TRUE(rt::write_file(in_program("indata.db"), rt::read_file(xch::bin + "/out.db").value()));
    ASSERT_TRUE(rt::write_file(in_program("indata.db-journal"), "left by a run that stopped"));
    ASSERT_TRUE(rt::write_file(in_program("indata.db-wal"), "left too"));
    // What a run killed in a tool or a copy leaves: the half-written files
    // beside the work database and the compressed work database.
    for (const char* left : {".indata.db.Xy12ab", ".indata.db.tmp77-0", "indata.cdb", ".indata.cdb.tmp77-1"})
        ASSERT_TRUE(rt::write_file(in_program(left), std::string(4096, 'z')));
    ASSERT_TRUE(rt::write_file(in_program(".tavrel.db.tmp77-2"), "not the work database's"));
    exchange_file x;
    filled(x);
    EXPECT_FALSE(exists(in_program("indata.db-journal")));
    EXPECT_FALSE(exists(in_program("indata.db-wal")));
    for (const char* left : {".indata.db.Xy12ab", ".indata.db.tmp77-0", "indata.cdb", ".indata.cdb.tmp77-1"})
        EXPECT_FALSE(exists(in_program(left))) << left;
    EXPECT_TRUE(exists(in_program(".tavrel.db.tmp77-2")));
    EXPECT_EQ(query(x.work_path(), "SELECT state FROM state"), value(1L));
    ASSERT_TRUE(x.erase_work());
    EXPECT_FALSE(exists(x.work_path()));
    // Nothing to erase is no failure.
    EXPECT_TRUE(x.erase_work());
}

TEST_F(exchange_write, one_exchange_at_a_time_per_program_folder) {
    exchange_file first, second;
    ASSERT_TRUE(first.begin());
    EXPECT_FALSE(second.begin());
    EXPECT_EQ(second.error(), "另一个数据交换正在进行，请等它结束后再试!");
    EXPECT_FALSE(second.fill_from_template("out.db"));  // nothing without the lock
    EXPECT_FALSE(second.erase_work());

    // A second one started while a tool of the first runs (the user interface
    // goes on meanwhile) is refused too.
    ASSERT_TRUE(first.fill_from_template("out.db"));
    bool tried = false, second_began = true;
    rt::ui::post([&] {
        tried = true;
        second_began = second.begin();
    });
    ASSERT_TRUE(first.spool("001OUT002D1.db", "OUT002" + marker_date)) << first.error();
    EXPECT_TRUE(tried);
    EXPECT_FALSE(second_began);
    first.end();
    EXPECT_TRUE(second.begin());
    second.end();

    // Another program holding the folder's lock.
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        base::exchange_lock lock;
        char c = lock.acquire(program) ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(release[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    exchange_file third;
    EXPECT_FALSE(third.begin());
    EXPECT_EQ(third.error(), "另一个数据交换正在进行，请等它结束后再试!");
    ASSERT_EQ(::write(release[1], &c, 1), 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(third.begin());
    for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
}

}  // namespace
