// How a transaction's settings become a connection, and how a connection
// fails.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "runtime/db/connect_settings.hpp"
#include "scratch_db.hpp"

namespace {

namespace fs = std::filesystem;
using dbtest::succeeded;
using rt::value;
using rt::db::engine;
using rt::db::sql_error;
using rt::db::sql_ok;
using rt::db::transaction;

// Checks the way from settings text to an open connection. The first tests work on text alone: the
// parsers split it into named settings, and resolve_target turns a transaction's fields into an
// engine with a file path or a server address. The two fixtures then really connect, SqliteFiles
// to files in a scratch folder and PostgresConnect to a scratch database on a server. The data
// source folder is shared by the whole program, so SqliteFiles sets it before a test and clears it
// afterwards. Failures are expected as sql_error with a text in sqlerrtext, not as exceptions.
constexpr const char* option = ",ConnectOption='SQL_DRIVER_CONNECT,SQL_DRIVER_NOPROMPT'";

TEST(ConnectSettings, DbparmAndConnectString) {
    rt::db::setting_map parm;
    // A comma separates settings only outside quotes, so x,y stays in one value. Spaces around a
    // name or a bare value are dropped, and a doubled quote inside quotes stands for one: 'it''s'
    // gives it's.
    EXPECT_EQ(
        rt::db::parse_dbparm("ConnectString='DSN=a;PWD=x,y',ConnectOption='P,Q', Flag = 1 ,Q='it''s'", parm),
        "");
    // Settings are found under lower-case names, whatever case the text wrote them in.
    EXPECT_EQ(parm["connectstring"], "DSN=a;PWD=x,y");
    EXPECT_EQ(parm["connectoption"], "P,Q");
    EXPECT_EQ(parm["flag"], "1");
    EXPECT_EQ(parm["q"], "it's");

    rt::db::setting_map cs;
    // Here the semicolon separates, unless it stands inside braces or parentheses. The braces
    // around the password are taken off, giving p;w=d, while the link's parentheses stay, because
    // tcpip(host=h;port=9) is a list to be read in its own right.
    EXPECT_EQ(
        rt::db::parse_connect_string("dsn=tavrel; Uid=dba ;PWD={p;w=d};eng=e;LINKS=tcpip(host=h;port=9)", cs),
        "");
    EXPECT_EQ(cs["dsn"], "tavrel");
    EXPECT_EQ(cs["uid"], "dba");
    EXPECT_EQ(cs["pwd"], "p;w=d");
    EXPECT_EQ(cs["links"], "tcpip(host=h;port=9)");

    // A quote that is never closed and a name without a value must both give an error text, not a
    // half-read map.
    for (const char* bad : {"ConnectString='DSN=a", "ConnectString"}) {
        rt::db::setting_map m;
        EXPECT_NE(rt::db::parse_dbparm(bad, m), "") << bad;
    }
    rt::db::setting_map m;
    // An open brace would swallow the rest of the string, so it is an error too.
    EXPECT_NE(rt::db::parse_connect_string("DSN=a;PWD={open", m), "");
}

TEST(ConnectSettings, ModesResolveToEngines) {
    struct {
        const char* dbms;
        std::string dbparm;
        const char* database;
        const char* servername;
        engine kind;
        const char* where;  // path, or host|port|dbname|user|password
        const char* error;  // part of the error text
    } cases[] = {
        // standalone: the data source's file in the data source folder
        {"ODBC", "ConnectString='DSN=tavrel;UID=u;PWD=p'" + std::string(option), "", "", engine::sqlite,
         "/progs/tavrel.db", ""},
        {"odbc", "ConnectString='DSN=indata;UID=;PWD='", "", "", engine::sqlite, "/progs/indata.db", ""},
        // network: PostgreSQL on the link's host, the engine name as database
        {"ODBC",
         "ConnectString='DSN=tavrel;UID=u;PWD=p;eng=tavrel;links=tcpip(host=LOCALHOST)'" +
             std::string(option),
         "", "", engine::postgresql, "LOCALHOST||tavrel|u|p", ""},
        {"ODBC", "ConnectString='DSN=shop;UID=u;PWD=p;links=tcpip(host=db1:6543)'", "", "",
         engine::postgresql, "db1|6543|shop|u|p", ""},
        {"ODBC", "ConnectString='DSN=shop;links=TCPIP{HOST=db1;PORT=7}'", "", "", engine::postgresql,
         "db1|7|shop||", ""},
        // natives
        {"SQLITE", "", "/x/y.db", "", engine::sqlite, "/x/y.db", ""},
        {"PG", "", "shop", "SRV:5433", engine::postgresql, "SRV|5433|shop|l|w", ""},
        {"PostgreSQL", "", "shop", "", engine::postgresql, "||shop|l|w", ""},
        // what cannot connect
        {"SYC", "", "shop", "", engine::none, "", "not supported"},
        {"", "", "", "", engine::none, "", "no database interface"},
        {"ODBC", "", "", "", engine::none, "", "ConnectString"},
        {"ODBC", "ConnectString='UID=u'", "", "", engine::none, "", "no data source"},
        {"ODBC", "ConnectString='DSN=../etc/x'", "", "", engine::none, "", "not a name"},
        {"ODBC", "ConnectString='DSN=a;links=tcpip()'", "", "", engine::none, "", "no host"},
        {"SQLITE", "", "", "", engine::none, "", "no database file"},
        {"PG", "", "", "h", engine::none, "", "no database"},
    };
    // An empty error in a row means the settings must resolve. Otherwise only the message is
    // checked, and the row's kind and where are not looked at.
    for (auto& c : cases) {
        transaction t;
        t.dbms = c.dbms;
        t.dbparm = c.dbparm;
        t.database = c.database;
        t.servername = c.servername;
        // Set for every row, to show where the login comes from. The PG rows expect l and w, while
        // the ODBC rows take UID and PWD from the connect string and expect empty ones when it has
        // none.
        t.logid = "l";
        t.logpass = "w";
        rt::db::connect_target target;
        // The second argument is the folder for data sources without a link: DSN=tavrel becomes
        // /progs/tavrel.db. A DSN that could climb out of that folder, such as ../etc/x, is
        // refused as not a name.
        std::string err = rt::db::resolve_target(t, "/progs", target);
        SCOPED_TRACE(std::string(c.dbms) + " " + c.dbparm);
        if (*c.error) {
            EXPECT_NE(err.find(c.error), std::string::npos) << err;
            continue;
        }
        EXPECT_EQ(err, "");
        EXPECT_EQ(target.kind, c.kind);
        if (c.kind == engine::sqlite) {
            EXPECT_EQ(target.path, c.where);
        } else {
            // Joining the parts shows which are left empty. For DSN=shop with host=db1:6543 the
            // host splits at the colon and, with no eng given, the DSN names the database:
            // db1|6543|shop|u|p. A missing host or port stays empty and is not filled with a
            // default here.
            EXPECT_EQ(target.host + "|" + target.port + "|" + target.dbname + "|" + target.user + "|" +
                          target.password,
                      c.where);
        }
    }
}

// Gives each test an empty folder of its own as the data source folder. The setting is static, so
// it holds for every transaction in the process until TearDown clears it.
class SqliteFiles : public testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name keep test programs running at the same time out of
        // each other's files.
        folder_ = fs::temp_directory_path() / ("tavrel_conn_" + std::to_string(::getpid()) + "_" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left a folder of the same name, and its files would
        // make create_sqlite_database fail.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        transaction::set_data_source_folder(folder_.string());
    }
    void TearDown() override {
        transaction::set_data_source_folder("");
        fs::remove_all(folder_);
    }
    // Connects by data source name with no link, which resolves to the SQLite file dsn.db in
    // folder_. The password is a fixed word so that a test can search error messages for it.
    long connect_dsn(transaction& t, const std::string& dsn) {
        t.dbms = "ODBC";
        t.dbparm = "ConnectString='DSN=" + dsn + ";UID=dba;PWD=secret'" + option;
        return t.connect();
    }
    fs::path folder_;
};

TEST_F(SqliteFiles, StandaloneDataSourceOpensItsFile) {
    std::string err;
    ASSERT_TRUE(transaction::create_sqlite_database((folder_ / "tavrel.db").string(), err)) << err;
    // Creating over an existing file must fail and say so, since that file may hold a site's data.
    EXPECT_FALSE(transaction::create_sqlite_database((folder_ / "tavrel.db").string(), err))
        << "exists already";
    EXPECT_NE(err.find("exists"), std::string::npos);

    transaction t;
    EXPECT_EQ(connect_dsn(t, "tavrel"), sql_ok) << t.sqlerrtext;
    EXPECT_TRUE(t.connected());
    EXPECT_EQ(t.kind(), engine::sqlite);
    EXPECT_EQ(t.sqlerrtext, "");
}

// A site's database file is in sole use only when no other connection, of
// this program or another, has it open; meanwhile nobody can open it, even
// after the holder has disconnected, until the hold ends.
TEST_F(SqliteFiles, SoleUseOfASiteFileKeepsEveryoneElseOut) {
    std::string err;
    ASSERT_TRUE(transaction::create_sqlite_database((folder_ / "tavrel.db").string(), err)) << err;
    transaction a, b;
    ASSERT_EQ(connect_dsn(a, "tavrel"), sql_ok) << a.sqlerrtext;
    ASSERT_EQ(connect_dsn(b, "tavrel"), sql_ok) << b.sqlerrtext;
    EXPECT_EQ(a.take_sole_use(), nullptr) << "b has the file open";
    EXPECT_EQ(a.sqlcode, sql_error);
    EXPECT_NE(a.sqlerrtext.find("another connection"), std::string::npos) << a.sqlerrtext;
    // The refused attempt leaves both connections as they were.
    EXPECT_EQ(b.take_sole_use(), nullptr);
    // With b gone, a is the only connection left, which is what take_sole_use asks for.
    EXPECT_EQ(b.disconnect(), sql_ok);

    // The hold is an object of its own, owned by the caller and not by the transaction. That is
    // why it can outlast a.disconnect() below and ends at release().
    std::unique_ptr<rt::db::sole_use> hold = a.take_sole_use();
    ASSERT_NE(hold, nullptr) << a.sqlerrtext;
    EXPECT_EQ(a.execute("CREATE TABLE t (x INTEGER)"), sql_ok) << "the holder goes on working";
    EXPECT_EQ(connect_dsn(b, "tavrel"), sql_error);
    // A different text from the one for a refused take_sole_use: here the file is held, there it
    // was merely open elsewhere.
    EXPECT_NE(b.sqlerrtext.find("being replaced"), std::string::npos) << b.sqlerrtext;
    a.disconnect();
    EXPECT_EQ(connect_dsn(b, "tavrel"), sql_error) << "the hold outlives the disconnect";
    hold->release();
    EXPECT_EQ(connect_dsn(b, "tavrel"), sql_ok) << b.sqlerrtext;

    // Released while the holder is still connected, the holder goes on in
    // shared use, and sole use can be taken again.
    hold = b.take_sole_use();
    ASSERT_NE(hold, nullptr) << b.sqlerrtext;
    hold->release();
    ASSERT_EQ(connect_dsn(a, "tavrel"), sql_ok) << a.sqlerrtext;
    EXPECT_EQ(b.take_sole_use(), nullptr) << "a has the file open";
    a.disconnect();
    // The hold returned here is a temporary and is gone at the end of the statement, before c
    // connects to the same file below.
    EXPECT_NE(b.take_sole_use(), nullptr) << b.sqlerrtext;

    // A file opened by path is no site data source: no sole use of it.
    transaction c;
    // The same file as before, but named by path. What counts is how the connection was opened,
    // not which file it reached.
    c.dbms = "SQLITE";
    c.database = (folder_ / "tavrel.db").string();
    ASSERT_EQ(c.connect(), sql_ok);
    EXPECT_EQ(c.take_sole_use(), nullptr);
}

TEST_F(SqliteFiles, WhatIsNotADatabaseFailsToConnect) {
    // The stream is a temporary, so the text is written and closed before any connect. It is
    // longer than the 100 bytes of SQLite's file header.
    std::ofstream(folder_ / "junk.db")
        << "this is a text file, not a database, and it is long enough to have a "
           "header that SQLite reads and refuses as one.";
    // A folder with the right name passes a mere check for existence, so it must be refused as not
    // being a database.
    fs::create_directories(folder_ / "dir.db");
    struct {
        const char* dsn;
        const char* error;
    } cases[] = {
        {"indata", "does not exist"},
        {"junk", "not a database"},
        {"dir", "not a database"},
    };
    for (auto& c : cases) {
        transaction t;
        EXPECT_EQ(connect_dsn(t, c.dsn), sql_error) << c.dsn;
        EXPECT_FALSE(t.connected());
        // A failed connect leaves no engine behind, so kind() agrees with connected().
        EXPECT_EQ(t.kind(), engine::none);
        EXPECT_NE(t.sqlerrtext.find(c.error), std::string::npos) << t.sqlerrtext;
        EXPECT_EQ(t.sqlerrtext.find("secret"), std::string::npos) << "no password in messages";
    }
    // SQLite's plain open call creates a missing file, which would turn a mistyped name into an
    // empty database.
    EXPECT_FALSE(fs::exists(folder_ / "indata.db")) << "a missing data source is never created";
}

TEST_F(SqliteFiles, ReadOnlyRefusesWrites) {
    std::string err;
    auto path = (folder_ / "f.db").string();
    ASSERT_TRUE(transaction::create_sqlite_database(path, err)) << err;
    {
        transaction w;
        w.dbms = "SQLITE";
        w.database = path;
        // Without a commit call in this block, autocommit is what makes the table and the row stay
        // for the reader.
        w.autocommit = true;
        ASSERT_EQ(w.connect(), sql_ok);
        ASSERT_EQ(w.execute("CREATE TABLE state (state INTEGER)"), sql_ok);
        ASSERT_EQ(w.execute("INSERT INTO state VALUES (1)"), sql_ok);
    }
    transaction r;
    r.dbms = "SQLITE";
    r.database = path;
    r.read_only = true;
    ASSERT_EQ(r.connect(), sql_ok) << r.sqlerrtext;
    std::vector<value> row;
    // Reading must work first, so that the refused UPDATE shows the mode and not a broken
    // connection.
    EXPECT_EQ(r.select_into("SELECT state FROM state", {}, row), sql_ok);
    EXPECT_EQ(r.execute("UPDATE state SET state = 0"), sql_error);
    EXPECT_NE(r.sqlerrtext.find("readonly"), std::string::npos) << r.sqlerrtext;
}

// A received file may carry triggers and views that would run our
// statements' side effects; opened as untrusted, nothing of it runs.
TEST_F(SqliteFiles, UntrustedFileRunsNothingItCarries) {
    std::string err;
    auto path = (folder_ / "received.db").string();
    ASSERT_TRUE(transaction::create_sqlite_database(path, err)) << err;
    // Opens the same file with only the untrusted flag changed. It checks with EXPECT because the
    // ASSERT macros return without a value and cannot be used in a lambda that returns the
    // transaction.
    auto open = [&](bool untrusted) {
        auto t = std::make_unique<transaction>();
        t->dbms = "SQLITE";
        t->database = path;
        t->autocommit = true;
        t->untrusted = untrusted;
        EXPECT_EQ(t->connect(), sql_ok) << t->sqlerrtext;
        return t;
    };
    {
        auto w = open(false);
        for (const char* sql :
             {"CREATE TABLE state (state INTEGER)", "INSERT INTO state VALUES (1)",
              "CREATE TABLE spy (x INTEGER)",
              "CREATE TRIGGER t AFTER UPDATE ON state BEGIN INSERT INTO spy VALUES (1); END",
              "CREATE VIEW v AS SELECT state FROM state"})
            ASSERT_EQ(w->execute(sql), sql_ok) << sql << ": " << w->sqlerrtext;
    }
    auto u = open(true);
    // The update itself succeeds: an untrusted file can still be written, only its trigger stays
    // silent.
    EXPECT_EQ(u->execute("UPDATE state SET state = 0"), sql_ok) << u->sqlerrtext;
    std::vector<value> row;
    EXPECT_EQ(u->select_into("SELECT count(*) FROM spy", {}, row), sql_ok);
    EXPECT_EQ(row, std::vector<value>{0}) << "the trigger did not run";
    EXPECT_EQ(u->execute("SELECT * FROM v"), sql_error) << "views stay shut";
    EXPECT_EQ(u->execute("PRAGMA writable_schema=ON"), sql_ok);
    EXPECT_EQ(u->execute("UPDATE sqlite_schema SET sql = 'x' WHERE name = 'spy'"), sql_error)
        << "defensive mode keeps the schema intact";

    // The counterpart: the same kind of update now brings spy from 0 to 1 rows. Without it, the 0
    // above could also come from a trigger that never worked.
    auto trusted = open(false);
    EXPECT_EQ(trusted->execute("UPDATE state SET state = 2"), sql_ok);
    EXPECT_EQ(trusted->select_into("SELECT count(*) FROM spy", {}, row), sql_ok);
    EXPECT_EQ(row, std::vector<value>{1}) << "the same file trusted runs its trigger";
}

// Gives each test a scratch database on a PostgreSQL server, or skips the test when there is none.
class PostgresConnect : public testing::Test {
  protected:
    void SetUp() override {
        db_ = std::make_unique<dbtest::scratch_db>(dbtest::backend::postgresql);
        // A failure already recorded while making the database must stay a failure and not be
        // turned into a skip.
        if (!db_->available() && !HasFailure()) GTEST_SKIP() << "PostgreSQL tests need TAVREL_TEST_PG";
    }
    std::string host_port() const { return db_->server().host + ":" + db_->server().port; }
    std::unique_ptr<dbtest::scratch_db> db_;
};

TEST_F(PostgresConnect, NetworkModeReachesTheEngineDatabase) {
    const auto& s = db_->server();
    // Two ways to name one database. In the first, eng names it, the DSN is only a label and the
    // port follows the host after a colon. In the second there is no eng, so the DSN names it,
    // with the port as a setting of its own and the password in braces.
    std::string forms[] = {
        "DSN=tavrel;UID=" + s.user + ";PWD=" + s.password + ";eng=" + db_->dbname() +
            ";links=tcpip(host=" + host_port() + ")",
        "DSN=" + db_->dbname() + ";UID=" + s.user + ";PWD={" + s.password + "};links=tcpip(host=" + s.host +
            ";port=" + s.port + ")",
    };
    for (const auto& cs : forms) {
        transaction t;
        t.dbms = "ODBC";
        t.dbparm = "ConnectString='" + cs + "'" + option;
        EXPECT_EQ(t.connect(), sql_ok) << cs << ": " << t.sqlerrtext;
        EXPECT_EQ(t.kind(), engine::postgresql);
        std::vector<value> row;
        // Asks the server which database this is, since a successful connect alone could have
        // reached another one.
        EXPECT_EQ(t.select_into("SELECT current_database()", {}, row), sql_ok) << t.sqlerrtext;
        EXPECT_EQ(row, std::vector<value>{db_->dbname()});
    }
}

TEST_F(PostgresConnect, FailuresAreCleanOutcomes) {
    // The last name holds text that libpq would read as a second setting if it were pasted
    // unquoted into a connection string. Taken whole it names no database, so the connect is
    // expected to fail.
    struct {
        std::string database, servername;
    } cases[] = {
        {db_->dbname(), db_->server().host + ":1"},  // nobody listens
        {"tavrel_no_such_db", host_port()},          // no such database
        {"x host=elsewhere", host_port()},           // a name stays a name
    };
    for (auto& c : cases) {
        transaction t;
        t.dbms = "PG";
        t.database = c.database;
        t.servername = c.servername;
        t.logid = db_->server().user;
        EXPECT_EQ(t.connect(), sql_error) << c.database;
        EXPECT_FALSE(t.connected());
        EXPECT_FALSE(t.sqlerrtext.empty());
    }
}

TEST_F(PostgresConnect, ReadOnlyRefusesWrites) {
    transaction t;
    db_->apply(t);
    // Set after apply has filled in the connection's settings and before connect, which is when
    // the session is opened.
    t.read_only = true;
    ASSERT_EQ(t.connect(), sql_ok) << t.sqlerrtext;
    EXPECT_EQ(t.execute("CREATE TABLE x (a INTEGER)"), sql_error);
    EXPECT_NE(t.sqlerrtext.find("read-only"), std::string::npos) << t.sqlerrtext;
    // PostgreSQL refuses further statements in a transaction after an error until it is rolled
    // back. Ending the unit first lets the SELECT show that the session is still usable.
    EXPECT_EQ(t.rollback(), sql_ok);
    EXPECT_EQ(t.execute("SELECT 1"), sql_ok);
}

// A database whose server default is another isolation level still gives
// the program read committed: a unit of work that stays open between saves
// sees what another computer committed meanwhile.
TEST_F(PostgresConnect, EverySessionReadsCommittedWhateverTheServerDefault) {
    for (const char* level : {"repeatable read", "serializable"}) {
        SCOPED_TRACE(level);
        auto admin = dbtest::pg_admin(db_->server());
        ASSERT_TRUE(admin);
        // PostgreSQL applies such a default only to sessions started later, so this must come
        // before reader and writer connect. Both are local to the loop, so each level is tested
        // with new sessions.
        ASSERT_EQ(admin->execute("ALTER DATABASE " + db_->dbname() +
                                 " SET default_transaction_isolation = '" + level + "'"),
                  sql_ok)
            << admin->sqlerrtext;
        auto reader = db_->connect();
        auto writer = db_->connect(true);
        ASSERT_TRUE(reader && writer);
        std::vector<value> row;
        ASSERT_EQ(reader->select_into("SHOW transaction_isolation", {}, row), sql_ok) << reader->sqlerrtext;
        EXPECT_EQ(row, std::vector<value>{"read committed"});
        ASSERT_EQ(writer->execute("CREATE TABLE IF NOT EXISTS doc (n INTEGER)"), sql_ok)
            << writer->sqlerrtext;
        // The second pass finds the table and the row left by the first, so the count has to be
        // brought back to 0.
        ASSERT_EQ(writer->execute("DELETE FROM doc"), sql_ok);
        // This first read matters: under repeatable read or serializable it would fix the
        // snapshot, and the count after the writer's INSERT would still be 0. Under read committed
        // each statement sees what is committed by then, giving 1.
        ASSERT_EQ(reader->select_into("SELECT COUNT(*) FROM doc", {}, row), sql_ok);
        EXPECT_EQ(row, std::vector<value>{0});
        ASSERT_EQ(writer->execute("INSERT INTO doc VALUES (1)"), sql_ok);
        ASSERT_EQ(reader->select_into("SELECT COUNT(*) FROM doc", {}, row), sql_ok);
        EXPECT_EQ(row, std::vector<value>{1}) << "the open unit of work kept an old snapshot";
        ASSERT_EQ(reader->commit(), sql_ok) << reader->sqlerrtext;
    }
}

// Lengths and SUBSTR count characters only in a UTF8 database: one in any
// other encoding is refused with what to do about it.
TEST_F(PostgresConnect, ADatabaseNotInUtf8IsRefused) {
    auto admin = dbtest::pg_admin(db_->server());
    ASSERT_TRUE(admin);
    const std::string name = db_->dbname() + "_ascii";
    // PostgreSQL allows an encoding or locale other than the template's only when copying
    // template0, and the C locale goes with any encoding.
    ASSERT_EQ(admin->execute("CREATE DATABASE " + name +
                             " ENCODING 'SQL_ASCII' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0"),
              sql_ok)
        << admin->sqlerrtext;
    transaction t;
    db_->apply(t);
    // Replaces the database that apply set and keeps the server and login, so the encoding is what
    // makes this connect fail.
    t.database = name;
    EXPECT_EQ(t.connect(), sql_error);
    EXPECT_FALSE(t.connected());
    // The message must name both the encoding found and the one needed.
    EXPECT_NE(t.sqlerrtext.find("SQL_ASCII"), std::string::npos) << t.sqlerrtext;
    EXPECT_NE(t.sqlerrtext.find("UTF8"), std::string::npos) << t.sqlerrtext;
    // Best-effort clean-up: the refusal above is what this test checks.
    (void)admin->execute("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
}

}  // namespace
