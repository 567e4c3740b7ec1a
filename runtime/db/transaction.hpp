// The transaction object: one connection to a database (sqlca, the exchange
// connection sqlca1, and any further ones), with the outcome of the last
// statement as scripts read it.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/value.hpp"

namespace rt::db {

// SQL outcome codes as scripts test them.
inline constexpr long sql_ok = 0;
inline constexpr long sql_not_found = 100;
inline constexpr long sql_error = -1;

enum class engine { none, sqlite, postgresql };

// A column of a result, as the database describes it.
struct column_info {
    std::string name;  // lower case
    value_type type = value_type::string;
    int length = 0;  // characters for text, digits for decimals; 0 when unknown
    int scale = 0;   // places for decimals
};

// One value of a cursor's current row, read without building a value: numbers,
// dates and times inline, a text as a view of the cursor's own bytes, valid
// until the next fetch. For code that copies many rows at once (a data store's
// retrieve); the type follows the same rules as cursor::get().
struct field {
    value_type type = value_type::null;
    std::int64_t whole = 0;  // long_; the units of a decimal
    double real = 0;         // double_
    rt::datetime when;       // date: its date part; time: its time part
    std::string_view text;   // string

    void set_long(std::int64_t n) { type = value_type::long_, whole = n; }
    void set_decimal(decimal d) { type = value_type::decimal, whole = d.units(); }
    void set_double(double d) { type = value_type::double_, real = d; }
    void set_date(rt::date d) { type = value_type::date, when.date = d; }
    void set_time(rt::time_of_day t) { type = value_type::time, when.time = t; }
    void set_datetime(rt::datetime t) { type = value_type::datetime, when = t; }
    void set_text(std::string_view s) { type = value_type::string, text = s; }
    value to_value() const;
};

class driver_statement;
class driver_connection;
class dialect;

// Sole use of a site's database file (an "ODBC" data source of the program
// folder), taken from its connection by transaction::take_sole_use(): while
// it lives no other connection, in this program or another, has the file open
// and none can open it. It outlives the connection's disconnect, so that the
// file can be replaced before anyone opens it again; release it before
// connecting to the file again. Released while its connection is still open,
// the connection goes on with its shared use.
class sole_use {
  public:
    explicit sole_use(int fd) : fd_(fd) {}
    ~sole_use() { release(); }
    sole_use(const sole_use&) = delete;
    sole_use& operator=(const sole_use&) = delete;
    void release();
    bool held() const { return fd_ >= 0; }

  private:
    int fd_;
};
struct driver_result;

// Rows of one SELECT, read one at a time. Other statements may run on the
// transaction while a cursor is open. On SQLite an unfinished cursor holds a
// read lock on the file until it reaches its end or is closed; on PostgreSQL
// the rows are read when it opens. A cursor is closed when its transaction
// disconnects, loses its connection or is destroyed (fetch() then fails).
class cursor {
  public:
    ~cursor();
    cursor(cursor&&) noexcept;
    cursor& operator=(cursor&&) noexcept;

    const std::vector<column_info>& columns() const { return columns_; }
    // Moves to the next row: true with a row, false at the end or on an error
    // (the transaction's sqlcode tells which: 100 at the end, -1 on an error).
    bool fetch();
    // The value of column i (0-based) of the current row; null for a database
    // NULL. Types follow columns()[i].type.
    value get(std::size_t i) const;
    // The same value as get(i), into f without copying a text.
    void read(std::size_t i, field& f) const;
    // The first out.size() items of the current row, as read() gives them.
    void read_row(std::span<field> out) const;
    // The whole current row.
    std::vector<value> row() const;
    void close();

  private:
    friend class transaction;
    cursor() = default;
    void attach(class transaction* owner);
    void detach();
    void unregister();
    class transaction* owner_ = nullptr;
    std::unique_ptr<driver_statement> stmt_;
    std::vector<column_info> columns_;
    bool first_pending_ = false;  // the statement already stands on its first row
};

// A statement prepared once to run many times with new values: the rows of
// an update that change the same columns, or its inserts of a batch's size.
// Each run is as transaction::execute() of the same text with those values,
// without finding the statement by its text again. Closed when its
// transaction disconnects, loses its connection or is destroyed (a run then
// fails).
class prepared_statement {
  public:
    ~prepared_statement();
    prepared_statement(const prepared_statement&) = delete;
    prepared_statement& operator=(const prepared_statement&) = delete;
    // The new sqlcode; the transaction's outcome fields tell the rest, as
    // after execute(). The values stay the caller's until the run returns.
    [[nodiscard]] long run(std::span<const value> params);
    // The same with values seen where they are kept (a row's items).
    [[nodiscard]] long run(std::span<const value_view> params);

  private:
    friend class transaction;
    prepared_statement() = default;
    void detach();
    template <class Value>
    long run_with(std::span<const Value> params);
    class transaction* owner_ = nullptr;
    std::unique_ptr<driver_statement> stmt_;
};

// One run of a prepared statement among several sent at once (see
// transaction::run_batch).
struct batch_run {
    prepared_statement* statement = nullptr;
    // The values of `times` runs of the statement one after another, as
    // many for each (a statement run for many rows in a row is one entry).
    std::span<const value_view> params;
    bool must_change = false;  // a run that changes no row stops the batch
    std::size_t times = 1;
};

// Connection settings and outcome fields carry the names scripts use. A
// transaction and its cursors are used by one thread at a time.
class transaction {
  public:
    transaction();
    ~transaction();
    transaction(const transaction&) = delete;
    transaction& operator=(const transaction&) = delete;

    // --- settings, read by connect() -------------------------------------
    // "ODBC": the connection is described by dbparm's ConnectString (DSN,
    // UID, PWD, eng, links=tcpip(host=...)); a DSN without a tcpip link opens
    // the SQLite file <data source folder>/<DSN>.db, one with a link reaches
    // the PostgreSQL server on that host with the engine name as database.
    // "SQLITE": database is the file path. "PG"/"POSTGRESQL": database,
    // logid, logpass and servername ("host" or "host:port").
    std::string dbms;
    std::string dbparm;
    std::string database;
    std::string logid;
    std::string logpass;
    std::string servername;
    // Read before every statement. Off: a unit of work (an implicit BEGIN)
    // opens with the first statement, and commit() or rollback() ends it; on
    // SQLite with the first statement that may change the database, so that
    // a window that only reads keeps no lock that would stop other programs
    // on the same file from saving. On: every statement stands alone.
    // Setting it on while a unit is open commits that unit before the next
    // statement.
    bool autocommit = false;
    // For files received from elsewhere (exchange files), read by connect():
    // read_only opens without write access; untrusted (SQLite) turns on the
    // engine's defensive mode and keeps everything the file carries from
    // running (triggers, views, schema functions).
    bool read_only = false;
    bool untrusted = false;
    // A work file that its user makes anew after a crash (the exchange work
    // database): a commit is not waited for on the disk (SQLite's
    // synchronous off). A unit of work stays whole all the same.
    bool scratch = false;

    // --- outcome of the last operation ------------------------------------
    long sqlcode = 0;  // 0 ok, 100 not found, -1 error
    // The database's own error code: SQLite's extended result code;
    // PostgreSQL's SQLSTATE when it is all digits (23505), else -1.
    long sqldbcode = 0;
    std::string sqlerrtext;  // the database's error text ("" after success)
    long sqlnrows = 0;       // rows affected or fetched
    // The last statement was refused because a row with the same primary or
    // unique key is there (or is being written by another connection).
    bool duplicate_key() const;
    // The last statement failed because the database's disk is full.
    bool disk_full() const;

    // --- connection ----------------------------------------------------------
    // Each returns the new sqlcode.
    long connect();
    // Commits an open unit of work, then closes the connection.
    long disconnect();
    // Goes on with the connection of `from`, which is left not connected:
    // one opening of a file (and one reading of its schema) serves a second
    // user. The connection keeps what it was opened with (from's settings
    // when it connected; this one's are not applied), its statements stay
    // prepared, but none of from's cursors or prepared statements comes
    // along. Refused while this one is connected, from is not, or from has
    // a unit of work open.
    long take_connection(transaction& from);
    bool connected() const;
    engine kind() const;
    // The SQL in which the connected engine differs (null when not connected).
    const dialect* sql_dialect() const;
    // Switches auto-commit on or off now; switching it on commits an open unit
    // of work.
    long set_autocommit(bool on);
    [[nodiscard]] long commit();
    long rollback();
    // Sole use of the connection's database file (see sole_use); nothing,
    // with sqlcode -1 and sqlerrtext saying why, when another connection has
    // the file open or the connection is not to a site's database file.
    std::unique_ptr<sole_use> take_sole_use();

    // --- statements (every value bound, never spliced into the text) ---------
    // Statements use ? placeholders; the drivers translate what differs
    // between engines. One statement per call. Returns the new sqlcode;
    // sqlnrows holds the rows affected (for a SELECT, the rows it gave). An
    // INSERT/UPDATE/DELETE that affects no row is sqlcode 0 (scripts look at
    // sqlnrows), as the runtime always did.
    // A statement that fails undoes only itself, on both engines: the unit of
    // work stays open with what earlier statements did, for the script to
    // commit or roll back. Only when the engine itself has ended the unit
    // (SQLite after some I/O errors) does every statement fail until
    // rollback() (commit() then fails too, reporting the loss); a lost
    // connection leaves the transaction not connected.
    [[nodiscard]] long execute(std::string_view sql, std::span<const value> params = {});
    [[nodiscard]] long execute(std::string_view sql, std::initializer_list<value> params) {
        return execute(sql, std::span<const value>(params.begin(), params.size()));
    }
    // A SELECT that must give at most one row: fills `into` (resized to the
    // column count) and returns 0; 100 when there is no row, leaving `into`
    // untouched; -1 on error or when more than one row comes back.
    long select_into(std::string_view sql, std::span<const value> params, std::vector<value>& into);
    long select_into(std::string_view sql, std::initializer_list<value> params, std::vector<value>& into) {
        return select_into(sql, std::span<const value>(params.begin(), params.size()), into);
    }
    // A statement to run many times (see prepared_statement); on failure
    // sqlcode is -1 and nothing comes back. Nothing runs yet.
    std::unique_ptr<prepared_statement> prepare(std::string_view sql);
    // Runs prepared statements one after another, each as its run() would,
    // up to the first that fails or, with must_change, changes no row: the
    // index of that one, each entry counted as many times as it runs, or
    // the count of them all when every one ran (sqlnrows then
    // holds the rows they changed in all). At a stop the outcome fields are
    // those of the run that stopped (sqlcode -1 and its error, or 0 with
    // sqlnrows 0), and the database holds what the runs before it did:
    // neither it nor any after it left a trace. On PostgreSQL, inside a unit
    // of work, the runs go out in a pipeline, many to a round trip.
    [[nodiscard]] std::size_t run_batch(std::span<const batch_run> runs);
    // Many new rows at once, as the engine takes them fastest: on
    // PostgreSQL inside a unit of work a binary COPY, which costs the server
    // less than the INSERTs of the same rows. `values` holds the rows one
    // after another, a value per column, the columns plain names. As one
    // statement: every row goes in, or none and the unit stays as it was
    // (sqlcode -1 and the engine's error). not_copied, with nothing done and
    // the outcome fields as they were, where the engine has no such load
    // (SQLite), outside a unit of work, or for columns or values that cannot
    // go so (a type the load does not write): the caller then inserts the
    // rows by statements.
    enum class copy_outcome { copied, failed, not_copied };
    [[nodiscard]] copy_outcome copy_rows(std::string_view table, std::span<const std::string> columns,
                                         std::span<const value_view> values);
    // Whether copy_rows may copy at all now (it still may refuse some rows).
    bool copies_rows() const;
    // Opens a cursor over a SELECT. On failure sqlcode is -1 and nothing
    // comes back.
    std::unique_ptr<cursor> open_cursor(std::string_view sql, std::span<const value> params = {});
    // Describes the columns that a SELECT would give, without reading rows.
    long describe(std::string_view sql, std::vector<column_info>& columns);

    // --- where the standalone data sources live -----------------------------
    // The folder holding <DSN>.db files for "ODBC" connections without a
    // tcpip link. Programs set it to their program folder at start-up.
    static void set_data_source_folder(std::string folder);
    static const std::string& data_source_folder();

    // Milliseconds a statement waits for a locked SQLite database before it
    // fails (default 5000). Takes effect at the next connect().
    static void set_busy_timeout(int ms);
    static int busy_timeout();

    // Creates a new, empty SQLite database file. Connecting never creates one:
    // a missing data source is a failed connection. False (with the reason in
    // error) when the file exists already or cannot be made.
    static bool create_sqlite_database(const std::string& path, std::string& error);

  private:
    friend class cursor;
    friend class prepared_statement;
    long fail(long dbcode, std::string text);
    long succeed(long nrows = 0);
    long not_found();
    // Runs a statement up to its first row; nothing (and sqlcode -1) on failure.
    // params_stay: the caller reads every row before its values go away.
    std::unique_ptr<driver_statement> start(std::string_view sql, std::span<const value> params,
                                            bool params_stay);
    // False, with sqlcode -1, when no statement can run now.
    bool ready();
    // The driver's statement for a text; nothing (and sqlcode -1) on failure.
    std::unique_ptr<driver_statement> prepare_statement(std::string_view sql);
    // Runs a prepared statement up to its first row; false (and sqlcode -1)
    // on failure, when the statement may be gone with the connection.
    template <class Value>
    bool launch(driver_statement& st, std::span<const Value> params, bool params_stay);
    // Reads a statement's rows to the end and records the outcome.
    long finish_execute(driver_statement& st);
    long begin_if_needed(const driver_statement& st);
    // Records a failed driver call and what it did to the connection and unit.
    long failed(const driver_result& r);
    long end_unit(bool commit);
    void drop_connection();
    void close_cursors();

    std::unique_ptr<driver_connection> conn_;
    bool in_unit_ = false;    // a BEGIN has been sent and not yet ended
    bool unit_lost_ = false;  // the engine ended the unit on its own (see failed())
    std::vector<cursor*> cursors_;
    std::vector<prepared_statement*> prepared_;
};

}  // namespace rt::db
