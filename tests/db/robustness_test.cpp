// Engines that are busy or gone: clear outcomes, never a crash.
#include <gtest/gtest.h>

#include "scratch_db.hpp"

namespace {

using dbtest::succeeded;
using rt::value;
using rt::db::sql_error;
using rt::db::sql_ok;
using rt::db::transaction;

// Each test gets its own scratch database and opens several connections to it. The tables are made
// over connect(true), whose statements stand without a commit.
class SqliteTrouble : public testing::Test {
  protected:
    void SetUp() override {
        db_ = std::make_unique<dbtest::scratch_db>(dbtest::backend::sqlite);
        auto t = db_->connect(true);
        ASSERT_TRUE(t);
        ASSERT_EQ(t->execute("CREATE TABLE t (id INTEGER PRIMARY KEY)"), sql_ok);
        ASSERT_EQ(t->execute("CREATE TABLE b (x BLOB)"), sql_ok);
    }
    // The timeout is set on the class, not on one connection, so a test that lowers it would
    // change the later ones. TearDown runs even after a failed ASSERT.
    void TearDown() override { transaction::set_busy_timeout(5000); }
    std::unique_ptr<dbtest::scratch_db> db_;
};

TEST_F(SqliteTrouble, WriterWaitsThenFailsWhileAnotherUnitIsOpen) {
    auto a = db_->connect();
    ASSERT_EQ(a->execute("INSERT INTO t VALUES (1)"), sql_ok);  // a's unit holds the write lock

    // Lowered before b connects. The lock can't be freed while b waits, because a is driven by
    // this same thread, so a long wait would only slow the test.
    transaction::set_busy_timeout(100);
    auto b = db_->connect();
    EXPECT_EQ(b->execute("INSERT INTO t VALUES (2)"), sql_error);
    EXPECT_NE(b->sqlerrtext.find("locked"), std::string::npos) << b->sqlerrtext;
    std::vector<value> row;
    EXPECT_EQ(b->select_into("SELECT count(*) FROM t", {}, row), sql_ok) << "reading still works";
    // b sees committed rows only: a's insert is still open, so the count is 0.
    EXPECT_EQ(row, std::vector<value>{0});

    ASSERT_EQ(a->commit(), sql_ok);
    // The same statement now passes with no rollback in between, so the earlier failure left b
    // usable.
    EXPECT_EQ(b->execute("INSERT INTO t VALUES (2)"), sql_ok) << b->sqlerrtext;
    EXPECT_EQ(b->commit(), sql_ok);
}

// With auto-commit off for the whole run, a window that only reads must not
// keep the other programs on the same file from saving.
TEST_F(SqliteTrouble, ReadingOpensNoUnitOfWork) {
    auto reader = db_->connect();
    std::vector<value> row;
    ASSERT_EQ(reader->select_into("SELECT count(*) FROM t", {}, row), sql_ok);
    auto c = reader->open_cursor("SELECT id FROM t");
    ASSERT_TRUE(c);
    // The table is empty, so the first fetch reaches the end. The cursor object stays alive while
    // the writer saves below.
    EXPECT_FALSE(c->fetch());

    transaction::set_busy_timeout(100);
    auto writer = db_->connect(true);
    EXPECT_EQ(writer->execute("INSERT INTO t VALUES (1)"), sql_ok) << writer->sqlerrtext;
    EXPECT_EQ(reader->select_into("SELECT count(*) FROM t", {}, row), sql_ok);
    EXPECT_EQ(row, std::vector<value>{1}) << "the reader sees the new row at once";
}

// A full disk makes SQLite roll back the whole unit, not only the statement:
// the script must not go on as if its earlier statements still stood.
TEST_F(SqliteTrouble, UnitEndedByTheEngineIsReportedUntilRolledBack) {
    auto t = db_->connect();
    // At SQLite's default page size of 4096 bytes, ten pages hold 40960 bytes: enough for the
    // small rows, far too little for a blob of 100000.
    ASSERT_EQ(t->execute("PRAGMA max_page_count = 10"), sql_ok) << t->sqlerrtext;
    ASSERT_EQ(t->execute("INSERT INTO t VALUES (1)"), sql_ok);
    EXPECT_EQ(t->execute("INSERT INTO b VALUES (zeroblob(100000))"), sql_error);
    EXPECT_NE(t->sqlerrtext.find("full"), std::string::npos) << t->sqlerrtext;

    // This row would fit, but the engine has already dropped row 1. Taking it would quietly start
    // a new unit without the earlier work.
    EXPECT_EQ(t->execute("INSERT INTO t VALUES (2)"), sql_error);
    EXPECT_NE(t->sqlerrtext.find("roll back"), std::string::npos) << t->sqlerrtext;
    // The failed commit also ends the broken unit, which is why the next insert works without a
    // rollback.
    EXPECT_EQ(t->commit(), sql_error) << "the unit's work is gone: no commit can save it";

    EXPECT_EQ(t->execute("INSERT INTO t VALUES (3)"), sql_ok) << "a new unit starts";
    EXPECT_EQ(t->commit(), sql_ok);
    std::vector<value> row;
    EXPECT_EQ(t->select_into("SELECT count(*), max(id) FROM t", {}, row), sql_ok);
    // Row 1 was rolled back and row 2 refused, so only row 3 is left.
    EXPECT_EQ(row, (std::vector<value>{1, 3}));
}

class PostgresDrop : public testing::Test {
  protected:
    void SetUp() override {
        db_ = std::make_unique<dbtest::scratch_db>(dbtest::backend::postgresql);
        if (!db_->available()) {
            // A failure already recorded while the scratch database was set up must stay a
            // failure, so the skip is only for a run without one.
            if (!HasFailure()) GTEST_SKIP() << "PostgreSQL tests need TAVREL_TEST_PG";
            return;
        }
        tx_ = db_->connect();
        ASSERT_TRUE(tx_);
        ASSERT_EQ(tx_->execute("CREATE TABLE t (id INTEGER PRIMARY KEY)"), sql_ok);
        // Committed so that the table outlives the connection the tests are about to lose.
        ASSERT_EQ(tx_->commit(), sql_ok);
    }

    // Ends the session from the server's side. The process id is asked for over tx_ itself, so it
    // names that very connection; a second, administrative one then terminates it.
    void drop_server_side() {
        std::vector<value> pid;
        ASSERT_EQ(tx_->select_into("SELECT pg_backend_pid()", {}, pid), sql_ok);
        auto admin = dbtest::pg_admin(db_->server());
        ASSERT_TRUE(admin);
        ASSERT_EQ(admin->execute("SELECT pg_terminate_backend(CAST(? AS INTEGER))", {pid[0]}), sql_ok)
            << admin->sqlerrtext;
    }

    std::unique_ptr<dbtest::scratch_db> db_;
    // Declared after db_, so it is destroyed first and the connection closes before its database
    // goes.
    std::unique_ptr<transaction> tx_;
};

TEST_F(PostgresDrop, DroppedConnectionFailsCleanlyAndCanConnectAgain) {
    ASSERT_EQ(tx_->execute("INSERT INTO t VALUES (1)"), sql_ok);
    auto c = tx_->open_cursor("SELECT id FROM t");
    ASSERT_TRUE(c);
    drop_server_side();

    EXPECT_EQ(tx_->execute("INSERT INTO t VALUES (2)"), sql_error);
    EXPECT_FALSE(tx_->sqlerrtext.empty());
    EXPECT_FALSE(tx_->connected()) << "a lost connection is not connected";
    EXPECT_FALSE(c->fetch()) << "its cursor is closed";
    EXPECT_EQ(tx_->commit(), sql_error);
    EXPECT_EQ(tx_->execute("SELECT 1"), sql_error);

    // The same object connects again. The table was committed in SetUp, but row 1 never was, so
    // the count below is 0.
    ASSERT_EQ(tx_->connect(), sql_ok) << tx_->sqlerrtext;
    std::vector<value> row;
    EXPECT_EQ(tx_->select_into("SELECT count(*) FROM t", {}, row), sql_ok);
    EXPECT_EQ(row, std::vector<value>{0}) << "the unit that was open when the link dropped is gone";
}

TEST_F(PostgresDrop, DroppedConnectionAtCommitIsAFailedCommit) {
    ASSERT_EQ(tx_->execute("INSERT INTO t VALUES (1)"), sql_ok);
    drop_server_side();
    // No statement runs between the drop and this call, so the commit itself has to discover the
    // loss and must not report success.
    EXPECT_EQ(tx_->commit(), sql_error);
    EXPECT_FALSE(tx_->connected());
    EXPECT_EQ(tx_->disconnect(), sql_error);
}

}  // namespace
