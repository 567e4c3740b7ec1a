// The engine side of a transaction: one connection and its statements. The
// transaction object keeps the outcome fields and the unit of work; a driver
// only runs what it is given and says how it went.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/db/dialect.hpp"
#include "runtime/db/transaction.hpp"

namespace rt::db {

// The outcome of one driver call.
struct driver_result {
    long code = sql_ok;  // sql_ok or sql_error (a driver never says "not found")
    long dbcode = 0;
    std::string text;

    bool failed() const { return code == sql_error; }
    static driver_result error(long dbcode, std::string text) { return {sql_error, dbcode, std::move(text)}; }
};

// One statement, run once. Rows are read forward only.
class driver_statement {
  public:
    virtual ~driver_statement() = default;
    // Columns of the result; for SQLite expressions without a declared type the
    // type is refined from the first row once start() has read it.
    const std::vector<column_info>& columns() const { return columns_; }
    // Whether running the statement may change the database (SQLite tells
    // exactly; PostgreSQL answers true for everything).
    virtual bool writes() const = 0;
    // Binds the values and runs up to the first row (or to the end). With
    // params_stay, the caller keeps the values (and the texts they view)
    // alive and unchanged until it has read the last row, so the driver need
    // not copy them.
    virtual driver_result start(std::span<const value_view> params, bool params_stay) = 0;
    driver_result start(std::span<const value> params, bool params_stay) {
        views_.assign(params.begin(), params.end());
        return start(std::span<const value_view>(views_), params_stay);
    }
    virtual bool has_row() const = 0;
    // Moves to the next row; has_row() is false at the end.
    virtual driver_result next() = 0;
    // Column i of the current row; null past the end or without a row.
    virtual void read(std::size_t i, field& f) const = 0;
    // The current row's first out.size() columns at once, as read() gives
    // them one by one.
    virtual void read_row(std::span<field> out) const {
        for (std::size_t i = 0; i < out.size(); ++i) read(i, out[i]);
    }
    value get(std::size_t i) const {
        field f;
        read(i, f);
        return f.to_value();
    }
    // Rows inserted, updated or deleted by the statement; 0 for others.
    virtual long changes() const = 0;

  protected:
    std::vector<column_info> columns_;

  private:
    std::vector<value_view> views_;  // start()'s values as views
};

// One statement run among several sent at once (driver_connection::
// run_together).
struct driver_run {
    driver_statement* statement = nullptr;
    // The values of `times` runs of the statement one after another, as
    // many for each.
    std::span<const value_view> params;
    bool must_change = false;
    std::size_t times = 1;
};

// One open connection.
class driver_connection {
  public:
    virtual ~driver_connection() = default;
    virtual engine kind() const = 0;
    // The SQL in which the engine differs from the others.
    virtual const dialect& sql_dialect() const = 0;
    // False once the engine has lost the connection (a dropped server link).
    virtual bool alive() const = 0;
    // A transaction is open on the engine side (possibly failed).
    virtual bool in_transaction() const = 0;
    // A transaction is open and can still be committed.
    virtual bool transaction_usable() const = 0;
    virtual driver_result begin() = 0;
    virtual driver_result commit() = 0;
    virtual driver_result rollback() = 0;
    // Prepares one statement; nothing comes back (and r tells why) on failure.
    virtual std::unique_ptr<driver_statement> prepare(std::string_view sql, driver_result& r) = 0;
    virtual driver_result describe(std::string_view sql, std::vector<column_info>& columns) = 0;
    // Whether run_together() gains anything over running one at a time.
    virtual bool runs_together() const { return false; }
    // Inside a usable unit of work, runs the statements in order, each as
    // start() and reading it to its end would (a run of several times as
    // many runs), up to the first that fails or (must_change) changes no row,
    // and returns its index, each run counted as often as it runs (all of
    // them when every one ran); r is that run's failure, or success for one
    // that changed no row. The runs before the stop stay done; the one that
    // stopped and any after it leave no trace. `changed`: the rows the runs
    // before the stop changed.
    virtual std::size_t run_together(std::span<const driver_run> runs, driver_result& r, long& changed) {
        (void)runs, (void)changed;
        r = driver_result::error(-1, "this database runs statements one at a time");
        return 0;
    }
    // Whether copy_rows() puts many new rows in faster than INSERT statements.
    virtual bool copies_rows() const { return false; }
    // Inside a usable unit of work, inserts the rows (`values` a row after
    // another, one value per column) into the table's columns as one
    // statement that undoes only itself when it fails. `copied` false, with
    // nothing sent, when these columns or values cannot go so (the caller
    // inserts them by statements, which say what is wrong with them).
    virtual driver_result copy_rows(std::string_view table, std::span<const std::string> columns,
                                    std::span<const value_view> values, bool& copied) {
        (void)table, (void)columns, (void)values;
        copied = false;
        return {};
    }
    // Turns the connection's shared use of its database file into sole use
    // and hands over the descriptor that holds it (see transaction::
    // take_sole_use); -1, with r saying why, when that cannot be.
    virtual int take_sole_use(driver_result& r) {
        r = driver_result::error(-1, "sole use of a database is only taken on a site's own database file");
        return -1;
    }
};

// Where and how to connect, resolved from a transaction's settings.
struct connect_target {
    engine kind = engine::none;
    std::string path;  // SQLite: the database file
    std::string host;  // PostgreSQL
    std::string port;
    std::string dbname;
    std::string user;
    std::string password;
    bool read_only = false;
    bool untrusted = false;
    bool scratch = false;  // SQLite: commits not waited for on the disk
    // SQLite: a data source of the site (an "ODBC" connection without a
    // link). Such a connection holds a shared use lock on the file
    // "<path>-lock" while it is open, so that whoever replaces the database
    // can tell that nobody has it open and keep everyone out meanwhile.
    bool site_file = false;
    int busy_timeout_ms = 5000;
};

std::unique_ptr<driver_connection> open_sqlite(const connect_target& t, driver_result& r);
std::unique_ptr<driver_connection> open_postgresql(const connect_target& t, driver_result& r);
bool create_sqlite_file(const std::string& path, std::string& error);

}  // namespace rt::db
