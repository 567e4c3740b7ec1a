/*
 * Runs SQL over one driver connection and records each outcome in the public fields sqlcode,
 * sqldbcode, sqlerrtext and sqlnrows. A statement's text passes ready() and the driver's prepare,
 * then launch(), which opens a unit of work if one is needed and stops on the first row; the
 * caller reads on from there. in_unit_ and unit_lost_ follow the state of the engine's own
 * transaction, and an error while a statement runs goes through failed(), which may drop the
 * connection. Callers own the cursors and prepared statements; the raw pointers kept here serve to
 * detach them before the connection goes.
 */
#include "runtime/db/transaction.hpp"

#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "runtime/db/connect_settings.hpp"
#include "runtime/db/driver.hpp"

namespace rt::db {

namespace {

// Built on the first call, so it is ready even if another file's static initialisation sets the
// folder.
std::string& source_folder() {
    static std::string folder;
    return folder;
}

// Atomic because transactions on different threads share it. connect() copies the value into its
// target, so a later change does not reach that copy.
std::atomic<int> busy_timeout_ms{5000};

constexpr const char* not_connected_text = "not connected to a database";
constexpr const char* unit_lost_text =
    "the database ended the unit of work on its own after an error; its changes are gone: roll back to go on";

}  // namespace

transaction::transaction() = default;

transaction::~transaction() {
    // Work that was never committed is not committed now: closing the
    // connection rolls it back.
    close_cursors();
}

void transaction::set_data_source_folder(std::string folder) {
    source_folder() = std::move(folder);
}
const std::string& transaction::data_source_folder() {
    return source_folder();
}
void transaction::set_busy_timeout(int ms) {
    busy_timeout_ms = std::max(0, ms);
}
int transaction::busy_timeout() {
    return busy_timeout_ms;
}

bool transaction::create_sqlite_database(const std::string& path, std::string& error) {
    return create_sqlite_file(path, error);
}

// Sets all four outcome fields, so nothing from an earlier statement shows through, and returns -1
// so that callers can write "return fail(...)". Errors raised in this class itself pass -1 as
// dbcode.
long transaction::fail(long dbcode, std::string text) {
    sqlcode = sql_error;
    sqldbcode = dbcode;
    sqlerrtext = std::move(text);
    sqlnrows = 0;
    return sqlcode;
}

long transaction::succeed(long nrows) {
    sqlcode = sql_ok;
    sqldbcode = 0;
    sqlerrtext.clear();
    sqlnrows = nrows;
    return sqlcode;
}

// succeed() comes first because it sets sqlcode to 0; in the other order the 100 would be lost.
long transaction::not_found() {
    succeed(0);
    sqlcode = sql_not_found;
    return sqlcode;
}

bool transaction::connected() const {
    return conn_ != nullptr;
}
bool transaction::duplicate_key() const {
    // SQLite's SQLITE_CONSTRAINT_PRIMARYKEY and _UNIQUE; PostgreSQL's unique_violation.
    return sqlcode == sql_error && (sqldbcode == 1555 || sqldbcode == 2067 || sqldbcode == 23505);
}

bool transaction::disk_full() const {
    // SQLite's SQLITE_FULL; PostgreSQL's disk_full.
    return sqlcode == sql_error && (sqldbcode == 13 || sqldbcode == 53100);
}

engine transaction::kind() const {
    return conn_ ? conn_->kind() : engine::none;
}

const dialect* transaction::sql_dialect() const {
    return conn_ ? &conn_->sql_dialect() : nullptr;
}

long transaction::connect() {
    if (conn_) return fail(-1, "already connected");
    connect_target target;
    target.busy_timeout_ms = busy_timeout_ms;
    if (auto err = resolve_target(*this, data_source_folder(), target); !err.empty()) return fail(-1, err);
    driver_result r;
    // The driver leaves r filled when it returns no connection. A target that is not SQLite goes
    // to PostgreSQL.
    conn_ = target.kind == engine::sqlite ? open_sqlite(target, r) : open_postgresql(target, r);
    if (!conn_) return fail(r.dbcode, r.text);
    in_unit_ = false;
    unit_lost_ = false;
    return succeed();
}

// The outcome of the final commit is kept in rc and returned, but the connection closes even if
// that commit failed. A lost unit also goes through end_unit(true), so its loss is reported rather
// than passed over.
long transaction::disconnect() {
    if (!conn_) return fail(-1, not_connected_text);
    long rc = in_unit_ || unit_lost_ ? end_unit(true) : succeed();
    // Statements must go before the connection they were prepared on.
    close_cursors();
    conn_.reset();
    in_unit_ = false;
    unit_lost_ = false;
    return rc;
}

// An open unit is refused because its flags and its commit belong to the other transaction. That
// one's cursors and prepared statements are detached first, since they point back to it as their
// owner.
long transaction::take_connection(transaction& from) {
    if (conn_) return fail(-1, "already connected");
    if (!from.conn_) return fail(-1, not_connected_text);
    if (from.in_unit_ || from.unit_lost_) return fail(-1, "the connection has a unit of work open");
    from.close_cursors();
    conn_ = std::move(from.conn_);
    in_unit_ = false;
    unit_lost_ = false;
    return succeed();
}

// An flock lock belongs to the open file, not to one descriptor, so closing this descriptor would
// not end the exclusive lock while a duplicate stays open. It is therefore lowered to a shared
// lock before the close.
void sole_use::release() {
    if (fd_ < 0) return;
    // A connection still open on the file keeps its shared use.
    flock(fd_, LOCK_SH | LOCK_NB);
    ::close(fd_);
    // Makes a second release(), such as the destructor's, do nothing; otherwise it could close an
    // unrelated file that was given the same number.
    fd_ = -1;
}

std::unique_ptr<sole_use> transaction::take_sole_use() {
    if (!conn_) {
        fail(-1, not_connected_text);
        return nullptr;
    }
    driver_result r;
    const int fd = conn_->take_sole_use(r);
    if (fd < 0) {
        fail(r.dbcode, r.text);
        return nullptr;
    }
    succeed();
    // The descriptor now belongs to the sole_use object, which closes it.
    return std::make_unique<sole_use>(fd);
}

// The flag changes even when the commit it causes fails. Switching off sends nothing: the next
// statement that needs a unit opens it in begin_if_needed().
long transaction::set_autocommit(bool on) {
    autocommit = on;
    if (!conn_) return succeed();
    if (on && (in_unit_ || unit_lost_)) return end_unit(true);
    return succeed();
}

long transaction::commit() {
    if (!conn_) return fail(-1, not_connected_text);
    return end_unit(true);
}

long transaction::rollback() {
    if (!conn_) return fail(-1, not_connected_text);
    return end_unit(false);
}

long transaction::end_unit(bool commit) {
    // The engine has already discarded the work, so a commit must report -1, while a rollback
    // gives the script what it asked for. Either way the flags are cleared and statements can run
    // again.
    if (unit_lost_) {
        unit_lost_ = false;
        in_unit_ = false;
        conn_->rollback();
        return commit ? fail(-1, unit_lost_text) : succeed();
    }
    driver_result r = commit ? conn_->commit() : conn_->rollback();
    if (r.failed()) {
        // This may drop the connection, which is why conn_ is tested again before the engine is
        // asked whether its transaction is still open.
        failed(r);
        // A commit that fails leaves SQLite's transaction open; the unit goes on
        // until the script rolls it back.
        if (conn_) in_unit_ = conn_->in_transaction();
        return sqlcode;
    }
    in_unit_ = false;
    return succeed();
}

// Needs a connection on entry, but may leave none. Dropping it also destroys the driver statements
// of all registered prepared statements, so callers return at once and do not touch their
// statement again. The outcome fields keep the error, as drop_connection() does not write them.
long transaction::failed(const driver_result& r) {
    fail(r.dbcode, r.text);
    if (!conn_->alive()) {
        drop_connection();
    } else if (in_unit_ && !conn_->transaction_usable()) {
        unit_lost_ = true;
    }
    return sqlcode;
}

void transaction::drop_connection() {
    close_cursors();
    conn_.reset();
    in_unit_ = false;
    unit_lost_ = false;
}

// Covers prepared statements too. prepared_statement::detach() clears its owner_ and leaves the
// list alone, so the loop is not disturbed and a later destructor does not reach back into this
// transaction.
void transaction::close_cursors() {
    for (cursor* c : cursors_) c->detach();
    cursors_.clear();
    for (prepared_statement* p : prepared_) p->detach();
    prepared_.clear();
}

long transaction::begin_if_needed(const driver_statement& st) {
    // Scripts may set the public autocommit field directly, without set_autocommit(). A unit still
    // open is then committed here, and if that fails the new statement does not run.
    if (autocommit && (in_unit_ || unit_lost_)) {
        if (end_unit(true) != sql_ok) return sqlcode;
    }
    if (autocommit || in_unit_ || !st.writes()) return sql_ok;
    driver_result r = conn_->begin();
    if (r.failed()) return failed(r);
    in_unit_ = true;
    return sql_ok;
}

// commit(), rollback() and disconnect() do not ask this, so a lost unit can still be ended while
// new statements are refused.
bool transaction::ready() {
    if (!conn_) {
        fail(-1, not_connected_text);
        return false;
    }
    if (unit_lost_) {
        fail(-1, unit_lost_text);
        return false;
    }
    return true;
}

template <class Value>
bool transaction::launch(driver_statement& st, std::span<const Value> params, bool params_stay) {
    // A script may have sent BEGIN, COMMIT or ROLLBACK as a statement.
    in_unit_ = conn_->in_transaction();
    if (begin_if_needed(st) != sql_ok) return false;
    driver_result r = st.start(params, params_stay);
    if (r.failed()) {
        failed(r);
        return false;
    }
    // Catches a unit that this statement itself ended, such as a COMMIT sent as text. The flag is
    // only cleared here; a BEGIN sent as text is noticed when the next launch() asks the engine.
    if (!conn_->in_transaction()) in_unit_ = false;
    return true;
}

std::unique_ptr<driver_statement> transaction::prepare_statement(std::string_view sql) {
    if (!ready()) return nullptr;
    driver_result r;
    auto st = conn_->prepare(sql, r);
    if (!st) failed(r);
    return st;
}

std::unique_ptr<driver_statement> transaction::start(std::string_view sql, std::span<const value> params,
                                                     bool params_stay) {
    auto st = prepare_statement(sql);
    if (!st || !launch(*st, params, params_stay)) return nullptr;
    return st;
}

// The statement already stands on its first row, so each row is counted before moving on: three
// rows give three passes and rows = 3. A writing statement reports the driver's change count
// instead, even if it also returned rows.
long transaction::finish_execute(driver_statement& st) {
    long rows = 0;
    while (st.has_row()) {
        ++rows;
        if (auto r = st.next(); r.failed()) return failed(r);
    }
    return succeed(st.writes() ? st.changes() : rows);
}

long transaction::execute(std::string_view sql, std::span<const value> params) {
    auto st = start(sql, params, true);
    if (!st) return sqlcode;
    return finish_execute(*st);
}

std::unique_ptr<prepared_statement> transaction::prepare(std::string_view sql) {
    auto st = prepare_statement(sql);
    if (!st) return nullptr;
    // The constructor is private, open to this class as a friend but not to std::make_unique.
    std::unique_ptr<prepared_statement> p(new prepared_statement());
    p->owner_ = this;
    p->stmt_ = std::move(st);
    prepared_.push_back(p.get());
    succeed();
    return p;
}

prepared_statement::~prepared_statement() {
    // owner_ is null once the transaction has closed the statement, and the transaction itself may
    // be gone by then.
    if (owner_) std::erase(owner_->prepared_, this);
}

void prepared_statement::detach() {
    owner_ = nullptr;
    stmt_.reset();
}

template <class Value>
long prepared_statement::run_with(std::span<const Value> params) {
    // With no owner there is no transaction to record an error in, so only the return value tells
    // of the failure; run_batch() makes up for this.
    if (!owner_) return sql_error;
    transaction& t = *owner_;
    if (!stmt_) return t.fail(-1, "the prepared statement is closed");
    if (!t.ready() || !t.launch(*stmt_, params, true)) return t.sqlcode;
    return t.finish_execute(*stmt_);
}

long prepared_statement::run(std::span<const value> params) {
    return run_with(params);
}

long prepared_statement::run(std::span<const value_view> params) {
    return run_with(params);
}

std::size_t transaction::run_batch(std::span<const batch_run> runs) {
    // The runs in all, each as many times as it runs; a batch with a run
    // whose values do not divide among its times runs nothing: it stops
    // before its first.
    std::size_t all = 0;
    for (const batch_run& run : runs) {
        // The zero test must come first, as it guards the remainder. Six values for times = 3 give
        // two per run; seven are refused.
        if (run.times == 0 || run.params.size() % run.times != 0)
            return fail(-1, "the values of a run do not divide among its times"), 0;
        all += run.times;
    }
    // The engine takes them all at once only inside a usable unit of work:
    // standing alone, every statement must be done before the next goes.
    bool together = !runs.empty() && ready() && conn_->runs_together();
    // The engine's runs, made as each statement is checked.
    std::vector<driver_run> sent;
    if (together) sent.reserve(runs.size());
    // A statement run again (most often the one before) is checked once.
    const prepared_statement* checked = nullptr;
    driver_statement* engine_statement = nullptr;
    for (std::size_t i = 0; together && i < runs.size(); ++i) {
        const prepared_statement* p = runs[i].statement;
        if (p != checked) [[unlikely]] {
            // A closed statement sends the whole batch to the loop below, where the runs before it
            // still take effect and the stop is counted.
            together = p && p->owner_ == this && p->stmt_;
            if (!together) break;
            checked = p;
            engine_statement = p->stmt_.get();
        }
        sent.push_back({engine_statement, runs[i].params, runs[i].must_change, runs[i].times});
    }
    if (together) {
        in_unit_ = conn_->in_transaction();
        if (begin_if_needed(*runs.front().statement->stmt_) != sql_ok) return 0;
        // begin_if_needed() may succeed without opening a unit, for instance under autocommit; the
        // batch then goes one by one.
        together = in_unit_ && conn_->transaction_usable();
    }
    if (together) {
        driver_result r;
        long changed = 0;
        const std::size_t stop = conn_->run_together(sent, r, changed);
        if (r.failed()) {
            failed(r);
            return stop;
        }
        // A stop without an error means a must_change run changed nothing, which the caller
        // recognises by sqlnrows 0.
        succeed(stop < all ? 0 : changed);
        return stop;
    }
    long changed = 0;
    std::size_t at = 0;
    for (const batch_run& run : runs) {
        const std::size_t each = run.params.size() / run.times;
        // at counts runs across entries: with times 3 and then 2, a stop in the second entry's
        // second run returns 4. With two values per run, k = 2 takes values 4 and 5.
        for (std::size_t k = 0; k < run.times; ++k, ++at) {
            if (!run.statement) return fail(-1, "no prepared statement"), at;
            if (run.statement->run(run.params.subspan(k * each, each)) != sql_ok) {
                // A detached statement leaves this transaction's fields alone, so the 0 from the
                // run before would make this stop look like a run that changed no row.
                if (sqlcode == sql_ok) fail(-1, "the prepared statement is closed");
                return at;
            }
            if (run.must_change && sqlnrows == 0) return at;
            changed += sqlnrows;
        }
    }
    succeed(changed);
    return all;
}

bool transaction::copies_rows() const {
    return conn_ && !unit_lost_ && !autocommit && conn_->copies_rows();
}

transaction::copy_outcome transaction::copy_rows(std::string_view table, std::span<const std::string> columns,
                                                 std::span<const value_view> values) {
    // Eight values for four columns are two rows. The empty test guards the remainder, and leaving
    // here keeps the outcome fields as they were.
    if (!copies_rows() || columns.empty() || values.size() % columns.size() != 0)
        return copy_outcome::not_copied;
    in_unit_ = conn_->in_transaction();
    if (!in_unit_) {
        driver_result b = conn_->begin();
        if (b.failed()) return failed(b), copy_outcome::failed;
        in_unit_ = true;
    }
    if (!conn_->transaction_usable()) return copy_outcome::not_copied;
    bool copied = false;
    const driver_result r = conn_->copy_rows(table, columns, values, copied);
    if (r.failed()) return failed(r), copy_outcome::failed;
    // A unit opened above stays open, so the INSERTs the caller then sends run inside it.
    if (!copied) return copy_outcome::not_copied;
    succeed(long(values.size() / columns.size()));
    return copy_outcome::copied;
}

long transaction::select_into(std::string_view sql, std::span<const value> params, std::vector<value>& into) {
    auto st = start(sql, params, true);
    if (!st) return sqlcode;
    if (!st->has_row()) return not_found();
    std::vector<value> row;
    for (std::size_t i = 0; i < st->columns().size(); ++i) row.push_back(st->get(i));
    // Stepping past the first row is the only way to learn of a second. The values are copied out
    // beforehand, and into is assigned last, so it is untouched on an error too.
    if (auto r = st->next(); r.failed()) return failed(r);
    if (st->has_row()) return fail(-1, "the SELECT gave more than one row");
    into = std::move(row);
    return succeed(1);
}

std::unique_ptr<cursor> transaction::open_cursor(std::string_view sql, std::span<const value> params) {
    // A cursor reads its rows after the caller's values have gone.
    auto st = start(sql, params, false);
    if (!st) return nullptr;
    std::unique_ptr<cursor> c(new cursor());
    c->columns_ = st->columns();
    c->stmt_ = std::move(st);
    // start() has already moved to the first row, so the first fetch must hand out that row
    // instead of advancing past it.
    c->first_pending_ = true;
    c->attach(this);
    succeed();
    return c;
}

long transaction::describe(std::string_view sql, std::vector<column_info>& columns) {
    // Checks only for a connection, not ready(), and does not go through launch(), so describing a
    // SELECT opens no unit of work here.
    if (!conn_) return fail(-1, not_connected_text);
    driver_result r = conn_->describe(sql, columns);
    if (r.failed()) return failed(r);
    return succeed();
}

}  // namespace rt::db
