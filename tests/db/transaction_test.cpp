// Statements, units of work and their outcomes, the same on both engines.
#include <gtest/gtest.h>

#include "scratch_db.hpp"

namespace {

using dbtest::succeeded;
using rt::value;
using rt::db::sql_error;
using rt::db::sql_not_found;
using rt::db::sql_ok;
using rt::db::transaction;

// Each test here starts with an empty table t that is already committed, and works on tx_, the
// transaction under test. Where an outcome has to be seen from outside, the test opens a second
// connection and compares row counts, since a connection sees its own uncommitted rows and another
// one does not.
class Transaction : public dbtest::both_engines {
  protected:
    void SetUp() override {
        both_engines::SetUp();
        // The base set-up can leave tx_ empty, and the next statement would dereference it.
        if (!tx_) return;
        ASSERT_EQ(
            tx_->execute("CREATE TABLE t (id INTEGER PRIMARY KEY, name VARCHAR(20) NOT NULL, qty INTEGER)"),
            sql_ok)
            << tx_->sqlerrtext;
        // With the table committed, a rollback in a test undoes rows and not the table, and other
        // connections can see t.
        ASSERT_EQ(tx_->commit(), 0);
    }

    // Counts what the given connection sees, including its own uncommitted rows. A failed select
    // leaves the vector empty and gives -1, so it cannot pass for an empty table.
    long count(transaction& t) {
        std::vector<value> row;
        t.select_into("SELECT count(*) FROM t", {}, row);
        EXPECT_TRUE(succeeded(t));
        return row.empty() ? -1 : static_cast<long>(row[0].long_or(-1));
    }

    // Adds a row with qty 1 to the open unit and leaves the commit to the caller. ASSERT_EQ
    // returns from this helper alone, so the test body runs on after a refused insert.
    void insert(long id, const char* name) {
        ASSERT_EQ(tx_->execute("INSERT INTO t (id, name, qty) VALUES (?, ?, ?)", {id, name, 1}), sql_ok)
            << tx_->sqlerrtext;
    }
};

TEST_P(Transaction, AutoCommitOffKeepsWorkUntilCommitOrRollback) {
    // The second connection commits each statement by itself, so every count on it reads the
    // latest committed state and holds no lock against tx_.
    auto other = second_connection(true);
    insert(1, "a");
    EXPECT_EQ(count(*other), 0) << "uncommitted work is not seen elsewhere";
    EXPECT_EQ(tx_->rollback(), sql_ok);
    EXPECT_EQ(count(*tx_), 0);

    insert(2, "b");
    EXPECT_EQ(tx_->commit(), sql_ok);
    EXPECT_EQ(count(*other), 1);
}

TEST_P(Transaction, AutoCommitOnMakesEveryStatementFinal) {
    auto other = second_connection(true);
    EXPECT_EQ(tx_->set_autocommit(true), sql_ok);
    insert(1, "a");
    EXPECT_EQ(count(*other), 1);
    EXPECT_EQ(tx_->rollback(), sql_ok) << "nothing to roll back";
    EXPECT_EQ(count(*other), 1);
}

TEST_P(Transaction, SwitchingAutoCommitOnCommitsTheOpenUnit) {
    auto other = second_connection(true);
    insert(1, "a");
    // No commit is called: the switch itself must make row 1 final.
    EXPECT_EQ(tx_->set_autocommit(true), sql_ok);
    EXPECT_EQ(count(*other), 1);

    // Setting the field alone takes effect before the next statement.
    tx_->autocommit = false;
    insert(2, "b");
    tx_->autocommit = true;
    // Row 2 is still in an open unit when the field turns true. This count is the next statement
    // on tx_ and so triggers the commit, which is why it must come before the count on the other
    // connection.
    EXPECT_EQ(count(*tx_), 2);
    EXPECT_EQ(count(*other), 2);
}

TEST_P(Transaction, DisconnectCommits) {
    insert(1, "a");
    EXPECT_EQ(tx_->disconnect(), sql_ok);
    EXPECT_FALSE(tx_->connected());
    auto other = second_connection(true);
    EXPECT_EQ(count(*other), 1);
}

TEST_P(Transaction, DestroyingAConnectedTransactionDoesNotCommit) {
    insert(1, "a");
    // Unlike disconnect() in the test above, plain destruction must lose the open insert.
    tx_.reset();
    auto other = second_connection(true);
    EXPECT_EQ(count(*other), 0);
}

TEST_P(Transaction, RowsAffectedAndNotFound) {
    for (long id = 1; id <= 3; ++id) insert(id, "x");
    // Ids 2 and 3 match, so two of the three rows count as affected.
    EXPECT_EQ(tx_->execute("UPDATE t SET qty = qty + 1 WHERE id >= ?", {2}), sql_ok);
    EXPECT_EQ(tx_->sqlnrows, 2);
    EXPECT_EQ(tx_->execute("DELETE FROM t WHERE id = ?", {9}), sql_ok) << "no row is not an error";
    EXPECT_EQ(tx_->sqlnrows, 0);
    EXPECT_EQ(tx_->execute("CREATE TABLE u (x INTEGER)"), sql_ok);
    EXPECT_EQ(tx_->sqlnrows, 0) << "a statement that changes no row counts none";
}

TEST_P(Transaction, SelectIntoOneRowNoneOrTooMany) {
    insert(1, "a");
    insert(2, "b");
    // The marker shows whether a call touched the target: success replaces it, even with a
    // different number of columns, while no row, too many rows or an error must leave it alone.
    std::vector<value> into{"kept"};

    EXPECT_EQ(tx_->select_into("SELECT name, qty FROM t WHERE id = ?", {1}, into), sql_ok);
    ASSERT_EQ(into.size(), 2u);
    EXPECT_EQ(into[0], value("a"));
    EXPECT_EQ(tx_->sqlnrows, 1);

    into = {"kept"};
    EXPECT_EQ(tx_->select_into("SELECT name FROM t WHERE id = ?", {9}, into), sql_not_found);
    EXPECT_EQ(into, std::vector<value>{"kept"});

    // Both rows match. That is an error, not a silent choice of the first row.
    EXPECT_EQ(tx_->select_into("SELECT name FROM t", {}, into), sql_error);
    EXPECT_FALSE(tx_->sqlerrtext.empty());
    EXPECT_EQ(into, std::vector<value>{"kept"});

    EXPECT_EQ(tx_->select_into("SELECT nothing FROM t", {}, into), sql_error);
    EXPECT_EQ(into, std::vector<value>{"kept"});
}

TEST_P(Transaction, CursorWalksTheRowsThenReportsNotFound) {
    for (long id = 1; id <= 3; ++id) insert(id, id == 2 ? "b" : "x");
    auto c = tx_->open_cursor("SELECT id, name FROM t WHERE id > ? ORDER BY id", std::vector<value>{1});
    ASSERT_TRUE(c) << tx_->sqlerrtext;
    ASSERT_EQ(c->columns().size(), 2u);
    EXPECT_EQ(c->columns()[1].name, "name");
    std::vector<std::int64_t> ids;
    while (c->fetch()) {
        EXPECT_EQ(tx_->sqlcode, sql_ok);
        ids.push_back(c->get(0).long_or());
    }
    // fetch() returns false both at the end and on failure, so sqlcode tells them apart:
    // sql_not_found here, sql_error once the cursor is closed.
    EXPECT_EQ(tx_->sqlcode, sql_not_found);
    EXPECT_EQ(ids, (std::vector<std::int64_t>{2, 3}));
    // Past the end the row keeps its width of two, so reading an item by index stays valid and
    // gives null.
    EXPECT_EQ(c->row().size(), 2u);
    EXPECT_TRUE(c->get(0).is_null()) << "past the end there is no row";

    c->close();
    EXPECT_FALSE(c->fetch());
    EXPECT_EQ(tx_->sqlcode, sql_error);

    EXPECT_FALSE(tx_->open_cursor("SELECT nothing FROM t"));
    EXPECT_EQ(tx_->sqlcode, sql_error);
}

TEST_P(Transaction, CursorOutlivingItsConnectionIsClosedNotDangling) {
    insert(1, "a");
    insert(2, "b");
    auto c = tx_->open_cursor("SELECT id FROM t ORDER BY id");
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->fetch());
    EXPECT_EQ(tx_->disconnect(), sql_ok);
    // Row 2 was still unread, so false here means the cursor was closed with its connection, not
    // that the rows ran out.
    EXPECT_FALSE(c->fetch());
    // disconnect() committed both rows, so after reconnecting this cursor has rows to give when
    // its transaction is destroyed.
    auto d = [&] {
        EXPECT_EQ(tx_->connect(), sql_ok);
        return tx_->open_cursor("SELECT id FROM t");
    }();
    ASSERT_TRUE(d);
    tx_.reset();  // the cursor must survive its transaction
    EXPECT_FALSE(d->fetch());
}

TEST_P(Transaction, TakenConnectionGoesOnWithoutItsGiversCursors) {
    insert(1, "a");
    insert(2, "b");
    transaction other;
    // Refused: the giver has a unit open, is not connected, the taker is.
    EXPECT_EQ(other.take_connection(*tx_), sql_error);
    // A refused hand-over must leave the giver connected.
    EXPECT_TRUE(tx_->connected());
    ASSERT_EQ(tx_->commit(), 0);
    transaction unconnected;
    EXPECT_EQ(other.take_connection(unconnected), sql_error);
    EXPECT_EQ(tx_->take_connection(other), sql_error);
    // A reading that opens no unit of work (PostgreSQL opens one for a read
    // too, unless every statement stands alone).
    ASSERT_EQ(tx_->set_autocommit(true), sql_ok);
    // With autocommit on, this half-read cursor leaves no unit open, so the hand-over is not
    // refused for that reason.
    auto c = tx_->open_cursor("SELECT id FROM t ORDER BY id");
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->fetch());
    ASSERT_EQ(other.take_connection(*tx_), sql_ok) << other.sqlerrtext;
    EXPECT_FALSE(tx_->connected());
    EXPECT_FALSE(c->fetch()) << "the giver's cursor stays behind, closed";
    EXPECT_EQ(count(other), 2);
    ASSERT_EQ(other.execute("INSERT INTO t (id, name, qty) VALUES (3, 'c', 1)"), sql_ok) << other.sqlerrtext;
    EXPECT_EQ(other.commit(), 0);
    EXPECT_EQ(count(other), 3);
    EXPECT_EQ(other.disconnect(), sql_ok);
}

// PostgreSQL by itself rejects further statements in a transaction once one has failed, until a
// rollback. This test requires the unit to carry on after three different failures, with the first
// insert intact.
TEST_P(Transaction, FailedStatementUndoesOnlyItselfAndTheUnitGoesOn) {
    insert(1, "a");
    // Duplicate key: refused, the earlier insert stays in the unit.
    EXPECT_EQ(tx_->execute("INSERT INTO t (id, name) VALUES (?, ?)", {1, "dup"}), sql_error);
    EXPECT_FALSE(tx_->sqlerrtext.empty());
    // The engines number their errors differently, so the test asks just for a code other than 0.
    EXPECT_NE(tx_->sqldbcode, 0);
    // NOT NULL and a statement that cannot run at all.
    EXPECT_EQ(tx_->execute("INSERT INTO t (id, name) VALUES (?, ?)", {2, nullptr}), sql_error);
    EXPECT_EQ(tx_->execute("UPDATE nowhere SET x = 1"), sql_error);
    // The usual script answer to a refused insert: update instead.
    EXPECT_EQ(tx_->execute("UPDATE t SET name = ? WHERE id = ?", {"upd", 1}), sql_ok);
    EXPECT_EQ(tx_->sqlnrows, 1);
    EXPECT_EQ(tx_->commit(), sql_ok);

    auto other = second_connection(true);
    std::vector<value> row;
    EXPECT_EQ(other->select_into("SELECT name FROM t WHERE id = 1", {}, row), sql_ok);
    // "upd" proves two things at once: the first insert survived the refused ones, and the later
    // update was committed with it.
    EXPECT_EQ(row, std::vector<value>{"upd"});
}

TEST_P(Transaction, RollbackAfterAFailedStatementLeavesAUsableTransaction) {
    insert(1, "a");
    EXPECT_EQ(tx_->execute("INSERT INTO t (id, name) VALUES (1, 'dup')"), sql_error);
    EXPECT_EQ(tx_->rollback(), sql_ok);
    EXPECT_EQ(count(*tx_), 0);
    // Key 1 is free again because the rollback also removed the first insert, not just the refused
    // one.
    insert(1, "again");
    EXPECT_EQ(tx_->commit(), sql_ok);
    EXPECT_EQ(count(*tx_), 1);
}

TEST_P(Transaction, MisuseGivesErrorsNotCrashes) {
    // Empty text, one placeholder with no value and with two, two statements in one text, and a
    // syntax error. Each must be refused with a message.
    struct {
        const char* sql;
        std::vector<value> params;
    } cases[] = {
        {"", {}},
        {"SELECT id FROM t WHERE id = ?", {}},
        {"SELECT id FROM t WHERE id = ?", {1, 2}},
        {"SELECT 1; SELECT 2", {}},
        {"SELEKT 1", {}},
    };
    for (auto& c : cases) {
        EXPECT_EQ(tx_->execute(c.sql, c.params), sql_error) << c.sql;
        EXPECT_FALSE(tx_->sqlerrtext.empty()) << c.sql;
    }
    EXPECT_EQ(tx_->execute("SELECT 1"), sql_ok) << "still usable";

    // This transaction was never connected, so each call on it must report an error.
    transaction idle;
    EXPECT_EQ(idle.execute("SELECT 1"), sql_error);
    EXPECT_EQ(idle.commit(), sql_error);
    EXPECT_EQ(idle.disconnect(), sql_error);
    EXPECT_FALSE(idle.open_cursor("SELECT 1"));
    // The refused second connect must leave the existing connection in place.
    EXPECT_EQ(tx_->connect(), sql_error) << "already connected";
    EXPECT_TRUE(tx_->connected());
}

TEST_P(Transaction, ManyTransactionsAtOnce) {
    // SQLite allows one writer at a time. Both connections commit each statement by itself, so the
    // first insert has released its lock before the second starts.
    auto a = second_connection(true);
    auto b = second_connection(true);
    EXPECT_EQ(a->execute("INSERT INTO t (id, name) VALUES (1, 'a')"), sql_ok) << a->sqlerrtext;
    EXPECT_EQ(b->execute("INSERT INTO t (id, name) VALUES (2, 'b')"), sql_ok) << b->sqlerrtext;
    EXPECT_EQ(count(*tx_), 2);
}

TAVREL_BOTH_ENGINES(Transaction);

}  // namespace
