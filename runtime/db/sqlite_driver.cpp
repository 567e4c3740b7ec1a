// The SQLite driver: the standalone data sources and the exchange files.
//
// Decimals: a whole decimal binds as an integer, any other as the text of its
// exact digits. A NUMERIC column stores that text as SQLite's REAL (a binary
// double), so a decimal column reads back through the shortest text of 15
// significant digits: every value of up to 15 significant digits (money of up
// to 13 whole digits with 2 places) comes back exactly; longer ones round at
// the 15th digit. A text column keeps the digits as they are.
//
// Dates and times bind as ISO text ("yyyy-mm-dd", "hh:mm:ss",
// "yyyy-mm-dd hh:mm:ss"), which is how DATE, TIME and DATETIME columns hold
// them.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <unordered_map>

#include "runtime/db/driver.hpp"
#include "runtime/db/sqlite_decimal.hpp"

namespace rt::db {

namespace {

std::string lower_ascii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

driver_result error_of(sqlite3* db) {
    return driver_result::error(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
}

driver_result exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return error_of(db);
    return {};
}

// The value type that a declared column type stands for; null when the
// declaration says nothing we know (the value's storage class decides then).
column_info column_from_decltype(const char* name, const char* decl) {
    column_info c;
    c.name = lower_ascii(name ? name : "");
    // The declaration in capitals, in a buffer of its own (declared types are
    // short; a longer one is cut, which names no type we know anyway).
    char d[64];
    std::size_t n = 0;
    for (const char* p = decl ? decl : ""; *p && n + 1 < sizeof d; ++p)
        d[n++] = char(std::toupper(static_cast<unsigned char>(*p)));
    d[n] = '\0';
    const std::string_view text(d, n);
    auto has = [&](std::string_view w) { return text.find(w) != std::string_view::npos; };
    if (text.empty())
        c.type = value_type::null;
    else if (has("CHAR") || has("TEXT") || has("CLOB"))
        c.type = value_type::string;
    else if (has("INT"))
        c.type = value_type::long_;
    else if (has("DEC") || has("NUMERIC") || has("MONEY"))
        c.type = value_type::decimal;
    else if (has("REAL") || has("DOUB") || has("FLOA"))
        c.type = value_type::double_;
    else if (has("TIMESTAMP") || has("DATETIME"))
        c.type = value_type::datetime;
    else if (has("DATE"))
        c.type = value_type::date;
    else if (has("TIME"))
        c.type = value_type::time;
    else
        c.type = value_type::null;
    // "(length" and ",places" as written, blanks allowed around them.
    if (auto open = text.find('('); open != std::string_view::npos) {
        auto number = [&](std::size_t& at, int& out) {
            while (at < n && d[at] == ' ') ++at;
            const auto [end, ec] = std::from_chars(d + at, d + n, out);
            if (ec != std::errc()) return false;
            at = std::size_t(end - d);
            while (at < n && d[at] == ' ') ++at;
            return true;
        };
        std::size_t at = open + 1;
        int a = 0, b = 0;
        if (number(at, a)) {
            c.length = a;
            if (at < n && d[at] == ',' && (++at, number(at, b)) && c.type == value_type::decimal) c.scale = b;
        }
    }
    return c;
}

value_type type_of_storage(int storage) {
    switch (storage) {
        case SQLITE_INTEGER:
            return value_type::long_;
        case SQLITE_FLOAT:
            return value_type::double_;
        default:
            return value_type::string;
    }
}

void decimal_from_real(double d, field& f) {
    if (auto p = decimal_of_real(d)) return f.set_decimal(*p);
    if (std::isfinite(d) && std::fabs(d) < 9e12) return f.set_decimal(decimal::from_double(d));
    f.set_double(d);
}

void decimal_from_integer(std::int64_t n, field& f) {
    if (n > std::numeric_limits<std::int64_t>::max() / decimal::scale ||
        n < std::numeric_limits<std::int64_t>::min() / decimal::scale)
        return f.set_long(n);
    f.set_decimal(decimal(n));
}

// A stored text read as the column's type; the text itself when it is not one
// (nothing stored is lost). SQLite ends every text it hands out with a NUL,
// which strtod relies on.
void typed_text(std::string_view s, value_type want, field& f) {
    switch (want) {
        case value_type::long_: {
            std::int64_t n = 0;
            auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
            if (ec == std::errc() && p == s.data() + s.size()) return f.set_long(n);
            break;
        }
        case value_type::decimal:
            if (auto d = decimal::parse(s)) return f.set_decimal(*d);
            break;
        case value_type::double_: {
            char* end = nullptr;
            double d = std::strtod(s.data(), &end);
            if (!s.empty() && end == s.data() + s.size()) return f.set_double(d);
            break;
        }
        case value_type::date:
            if (auto d = rt::date::parse(s)) return f.set_date(*d);
            break;
        case value_type::time:
            if (auto t = time_of_day::parse(s)) return f.set_time(*t);
            break;
        case value_type::datetime:
            if (auto t = rt::datetime::parse(s)) return f.set_datetime(*t);
            break;
        default:
            break;
    }
    f.set_text(s);
}

// The item is read through its sqlite3_value: the column interfaces check the
// statement and the column again at every call, three calls an item. (The
// connection has no mutex of its own, so the unprotected value is as safe as
// the column it stands for.)
inline void read_field(sqlite3_stmt* st, int i, value_type want, field& f) {
    sqlite3_value* v = sqlite3_column_value(st, i);
    int storage = sqlite3_value_type(v);
    if (storage == SQLITE_NULL) {
        f.type = value_type::null;
        return;
    }
    if (want == value_type::null) want = type_of_storage(storage);
    switch (want) {
        case value_type::long_:
            if (storage == SQLITE_INTEGER) return f.set_long(sqlite3_value_int64(v));
            if (storage == SQLITE_FLOAT) {
                double d = sqlite3_value_double(v);
                if (d == std::trunc(d) && std::fabs(d) < 9e18)
                    return f.set_long(static_cast<std::int64_t>(d));
                return f.set_double(d);
            }
            break;
        case value_type::decimal:
            if (storage == SQLITE_INTEGER) return decimal_from_integer(sqlite3_value_int64(v), f);
            if (storage == SQLITE_FLOAT) return decimal_from_real(sqlite3_value_double(v), f);
            break;
        case value_type::double_:
            if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
                return f.set_double(sqlite3_value_double(v));
            break;
        default:
            break;
    }
    // The text first, then its length: asking for the text may convert the value.
    auto p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    auto n = static_cast<std::size_t>(sqlite3_value_bytes(v));
    const std::string_view text = p ? std::string_view(p, n) : std::string_view("");
    if (want == value_type::string) return f.set_text(text);
    typed_text(text, want, f);
}

// Prepared statements of one connection kept for reuse, keyed by their text:
// preparing costs more than running a short statement, and the engine sends
// the same few texts over and over (an update sends one per changed row).
// SQLite prepares a kept statement again by itself when the schema has
// changed since. Statements handed out hold the cache weakly, so that one
// ending after its connection has closed is simply finalized.
class statement_cache {
  public:
    static constexpr std::size_t capacity = 100;

    ~statement_cache() { clear(); }

    // A kept statement of this text, or null.
    sqlite3_stmt* take(std::string_view sql) {
        auto it = idle_.find(sql);
        if (it == idle_.end()) return nullptr;
        sqlite3_stmt* st = it->second.st;
        idle_.erase(it);
        return st;
    }

    // Keeps a statement that ran without error; one of the same text is kept
    // already when two ran at once.
    void give_back(std::string sql, sqlite3_stmt* st) {
        // The values bound stay until the next run binds every one anew.
        sqlite3_reset(st);
        if (idle_.count(sql)) {
            sqlite3_finalize(st);
            return;
        }
        if (idle_.size() >= capacity) drop_oldest();
        idle_.emplace(std::move(sql), entry{st, ++clock_});
    }

    void clear() {
        for (auto& [sql, e] : idle_) sqlite3_finalize(e.st);
        idle_.clear();
    }

  private:
    struct entry {
        sqlite3_stmt* st;
        std::uint64_t used;  // when it was given back
    };
    struct text_hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };

    void drop_oldest() {
        auto oldest = idle_.begin();
        for (auto it = idle_.begin(); it != idle_.end(); ++it)
            if (it->second.used < oldest->second.used) oldest = it;
        sqlite3_finalize(oldest->second.st);
        idle_.erase(oldest);
    }

    std::unordered_map<std::string, entry, text_hash, std::equal_to<>> idle_;
    std::uint64_t clock_ = 0;
};

class sqlite_statement final : public driver_statement {
  public:
    sqlite_statement(sqlite3* db, sqlite3_stmt* st, std::weak_ptr<statement_cache> cache, std::string sql,
                     bool reused)
        : db_(db), st_(st), cache_(std::move(cache)), sql_(std::move(sql)), reused_(reused) {
        // A kept statement describes itself when it runs (start()).
        if (!reused_) describe_columns();
    }
    ~sqlite_statement() override {
        auto cache = cache_.lock();
        if (cache && !failed_)
            cache->give_back(std::move(sql_), st_);
        else
            sqlite3_finalize(st_);
    }

    bool writes() const override { return !sqlite3_stmt_readonly(st_); }

    using driver_statement::start;
    driver_result start(std::span<const value_view> params, bool params_stay) override {
        if (driver_result r; !bind(params, params_stay, r)) return r;
        before_ = sqlite3_total_changes64(db_);
        changes_ = 0;
        auto r = step();
        // A kept statement that SQLite prepared again for a changed schema
        // may give other columns than when it was kept.
        if (reused_) describe_columns();
        if (row_) refine_types();
        return r;
    }

    bool has_row() const override { return row_; }
    driver_result next() override { return step(); }

    void read(std::size_t i, field& f) const override {
        if (!row_ || i >= want_.size()) {
            f.type = value_type::null;
            return;
        }
        read_field(st_, static_cast<int>(i), want_[i], f);
    }

    void read_row(std::span<field> out) const override {
        const std::size_t n = row_ ? std::min(out.size(), want_.size()) : 0;
        for (std::size_t i = 0; i < n; ++i) read_field(st_, static_cast<int>(i), want_[i], out[i]);
        for (std::size_t i = n; i < out.size(); ++i) out[i].type = value_type::null;
    }

    long changes() const override { return changes_; }

    // Before runs of `each` values apiece, params being theirs one run
    // after another (sqlite_connection::run_together): false, with r saying
    // why, when that is not the statement's count; else the room for their
    // texts is made.
    bool ready_for(std::span<const value_view> params, std::size_t each, driver_result& r) {
        if (!fits(each, r)) return false;
        if (each <= few_values) {
            make_room(each);
        } else {
            for (std::size_t at = 0; at < params.size(); at += each) make_room(params.subspan(at, each));
        }
        return true;
    }

    // One run among several, after ready_for: bound, run to its end with its
    // rows left unread, `changes` the rows it changed. `total` is the
    // connection's count of changes before it, and after. False, with r
    // saying why, when it failed.
    bool run_through(std::span<const value_view> params, sqlite3_int64& total, long& changes,
                     driver_result& r) {
        row_ = false;
        changes = 0;
        if (bind_values(params, true) != SQLITE_OK) {
            failed_ = true;
            r = error_of(db_);
            return false;
        }
        int rc;
        while ((rc = sqlite3_step(st_)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) {
            r = driver_result::error(rc, sqlite3_errmsg(db_));
            sqlite3_reset(st_);
            failed_ = true;
            return false;
        }
        if (const sqlite3_int64 now = sqlite3_total_changes64(db_); now != total) {
            changes = static_cast<long>(sqlite3_changes64(db_));
            total = now;
        }
        sqlite3_reset(st_);
        return true;
    }

  private:
    // False, with r saying why, when the values do not fit the statement.
    [[gnu::always_inline]] bool bind(std::span<const value_view> params, bool params_stay, driver_result& r) {
        if (!fits(params.size(), r)) return false;
        make_room(params);
        if (bind_values(params, params_stay) != SQLITE_OK) {
            failed_ = true;
            r = error_of(db_);
            return false;
        }
        return true;
    }

    // False, with r saying why, unless the statement takes `count` values.
    bool fits(std::size_t count, driver_result& r) const {
        const int expected = placeholders_;
        if (expected == static_cast<int>(count)) return true;
        r = driver_result::error(SQLITE_RANGE, "the statement takes " + std::to_string(expected) +
                                                   " values, " + std::to_string(count) + " given");
        return false;
    }

    // Room for every text that binding these values writes, before anything
    // points into it: a few values get room for each without being looked
    // at (make_room(count)).
    void make_room(std::span<const value_view> params) {
        if (texts_.size() >= params.size() * decimal_text_size) return;
        std::size_t written = params.size();
        if (written > few_values) {
            written = 0;
            for (const value_view& v : params) {
                auto t = v.type();
                if (t == value_type::decimal || t == value_type::date || t == value_type::time ||
                    t == value_type::datetime)
                    ++written;
            }
        }
        if (texts_.size() < written * decimal_text_size) texts_.resize(written * decimal_text_size);
    }
    void make_room(std::size_t count) {
        if (texts_.size() < count * decimal_text_size) texts_.resize(count * decimal_text_size);
    }

    // Texts are bound without a copy when the caller keeps its values (and
    // texts the statement writes itself, which it keeps until it is done).
    // A kept statement holds on to those pointers unread until its next run
    // binds every value anew. The room for the texts written is made
    // (make_room).
    [[gnu::always_inline]] int bind_values(std::span<const value_view> params, bool params_stay) {
        char* next = texts_.data();
        auto own_text = [&](int i, std::string_view s) {
            std::memcpy(next, s.data(), s.size());
            int rc = sqlite3_bind_text(st_, i, next, static_cast<int>(s.size()), SQLITE_STATIC);
            next += decimal_text_size;
            return rc;
        };
        for (std::size_t k = 0; k < params.size(); ++k) {
            const value_view& v = params[k];
            int i = static_cast<int>(k + 1);
            int rc = SQLITE_MISUSE;
            switch (v.type()) {
                case value_type::null:
                    rc = sqlite3_bind_null(st_, i);
                    break;
                case value_type::string: {
                    const std::string_view s = *v.if_text();
                    rc = sqlite3_bind_text(st_, i, s.data(), static_cast<int>(s.size()),
                                           params_stay ? SQLITE_STATIC : SQLITE_TRANSIENT);
                    break;
                }
                case value_type::long_:
                    rc = sqlite3_bind_int64(st_, i, *v.if_long());
                    break;
                case value_type::decimal: {
                    auto d = *v.if_decimal();
                    if (d.units() % decimal::scale == 0) {
                        rc = sqlite3_bind_int64(st_, i, d.truncate());
                    } else {
                        std::size_t n = decimal_text(d, next);
                        rc = sqlite3_bind_text(st_, i, next, static_cast<int>(n), SQLITE_STATIC);
                        next += decimal_text_size;
                    }
                    break;
                }
                case value_type::double_:
                    rc = sqlite3_bind_double(st_, i, *v.if_double());
                    break;
                case value_type::date:
                    rc = own_text(i, v.if_date()->iso());
                    break;
                case value_type::time:
                    rc = own_text(i, v.if_time()->iso());
                    break;
                case value_type::datetime:
                    rc = own_text(i, v.if_datetime()->iso());
                    break;
            }
            if (rc != SQLITE_OK) return rc;
        }
        return SQLITE_OK;
    }

    driver_result step() {
        int rc = sqlite3_step(st_);
        row_ = rc == SQLITE_ROW;
        if (row_) return {};
        if (rc == SQLITE_DONE) {
            if (sqlite3_total_changes64(db_) != before_) changes_ = static_cast<long>(sqlite3_changes64(db_));
            sqlite3_reset(st_);
            return {};
        }
        auto r = driver_result::error(rc, sqlite3_errmsg(db_));
        sqlite3_reset(st_);
        failed_ = true;
        return r;
    }

    // An item of a column without a declared type is read by its storage class.
    void describe_columns() {
        columns_.clear();
        want_.clear();
        int n = sqlite3_column_count(st_);
        for (int i = 0; i < n; ++i) {
            columns_.push_back(
                column_from_decltype(sqlite3_column_name(st_, i), sqlite3_column_decltype(st_, i)));
            want_.push_back(columns_.back().type);
            if (want_.back() == value_type::null) columns_.back().type = value_type::string;
        }
    }

    // An expression has no declared type: its first row's storage class names
    // the column's type, as the engine itself would describe it.
    void refine_types() {
        for (std::size_t i = 0; i < columns_.size(); ++i)
            if (want_[i] == value_type::null)
                columns_[i].type = type_of_storage(sqlite3_column_type(st_, static_cast<int>(i)));
    }

    sqlite3* db_;
    sqlite3_stmt* st_;
    std::weak_ptr<statement_cache> cache_;
    std::string sql_;
    bool reused_;
    // A statement that failed is not kept: whatever went wrong stays with it.
    bool failed_ = false;
    std::vector<value_type> want_;  // per column: its type, or null to go by storage
    std::vector<char> texts_;       // decimals, dates and times as bound, decimal_text_size each
    static constexpr std::size_t few_values = 16;
    // Its ? placeholders; the same when SQLite prepares the text again.
    const int placeholders_ = sqlite3_bind_parameter_count(st_);
    bool row_ = false;
    sqlite3_int64 before_ = 0;
    long changes_ = 0;
};

class sqlite_connection final : public driver_connection {
  public:
    sqlite_connection(sqlite3* db, int use_fd)
        : db_(db), cache_(std::make_shared<statement_cache>()), use_fd_(use_fd) {}
    ~sqlite_connection() override {
        cache_->clear();
        cache_.reset();
        sqlite3_close_v2(db_);
        if (use_fd_ >= 0) ::close(use_fd_);
    }

    engine kind() const override { return engine::sqlite; }
    const dialect& sql_dialect() const override { return sqlite_dialect(); }
    bool alive() const override { return true; }
    bool in_transaction() const override { return !sqlite3_get_autocommit(db_); }
    bool transaction_usable() const override { return in_transaction(); }
    // IMMEDIATE takes the write lock at once, so a busy database is waited for
    // here (busy timeout) rather than failing later without a wait when a read
    // lock would have to be upgraded.
    driver_result begin() override { return exec(db_, "BEGIN IMMEDIATE"); }
    driver_result commit() override { return in_transaction() ? exec(db_, "COMMIT") : driver_result{}; }
    driver_result rollback() override { return in_transaction() ? exec(db_, "ROLLBACK") : driver_result{}; }

    // The runs go one after another without the unit of work looked at
    // again between them: inside a transaction, a statement that fails
    // undoes only itself.
    bool runs_together() const override { return true; }
    std::size_t run_together(std::span<const driver_run> runs, driver_result& r, long& changed) override {
        r = {};
        changed = 0;
        sqlite3_int64 total = sqlite3_total_changes64(db_);
        std::size_t at = 0;
        for (const driver_run& run : runs) {
            auto& st = static_cast<sqlite_statement&>(*run.statement);
            const std::size_t each = run.params.size() / run.times;
            if (!st.ready_for(run.params, each, r)) return at;
            const value_view* values = run.params.data();
            for (std::size_t k = 0; k < run.times; ++k, ++at, values += each) {
                long n = 0;
                if (!st.run_through(std::span<const value_view>(values, each), total, n, r) ||
                    (run.must_change && n == 0))
                    return at;
                changed += n;
            }
        }
        return at;
    }

    std::unique_ptr<driver_statement> prepare(std::string_view sql, driver_result& r) override {
        r = {};
        if (sqlite3_stmt* kept = cache_->take(sql))
            return std::make_unique<sqlite_statement>(db_, kept, cache_, std::string(sql), true);
        return prepare_new(sql, r);
    }

    // A kept statement describes its columns as they were when it was
    // prepared, until it runs again: describing prepares afresh.
    driver_result describe(std::string_view sql, std::vector<column_info>& columns) override {
        driver_result r;
        auto st = prepare_new(sql, r);
        if (st) columns = st->columns();
        return r;
    }

    int take_sole_use(driver_result& r) override {
        r = {};
        if (use_fd_ < 0) {
            r = driver_result::error(SQLITE_CANTOPEN,
                                     "the database file has no use lock (its folder cannot be written)");
            return -1;
        }
        if (flock(use_fd_, LOCK_EX | LOCK_NB) != 0) {
            // A failed change of the lock may have dropped the shared one.
            flock(use_fd_, LOCK_SH | LOCK_NB);
            r = driver_result::error(SQLITE_BUSY, "another connection has the database file open");
            return -1;
        }
        // The hold shares the lock with the connection: it stays while
        // either is open, and the hold turns it back into a shared one when
        // it ends before the connection does.
        const int fd = fcntl(use_fd_, F_DUPFD_CLOEXEC, 0);
        if (fd < 0) {
            flock(use_fd_, LOCK_SH);
            r = driver_result::error(SQLITE_CANTOPEN, "the use lock cannot be held");
        }
        return fd;
    }

  private:
    std::unique_ptr<driver_statement> prepare_new(std::string_view sql, driver_result& r) {
        r = {};
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &st,
                               &tail) != SQLITE_OK) {
            r = error_of(db_);
            return nullptr;
        }
        if (!st) {
            r = driver_result::error(SQLITE_MISUSE, "empty statement");
            return nullptr;
        }
        // One statement at a time, as PostgreSQL's bound statements allow.
        const char* end = sql.data() + sql.size();
        if (tail && tail < end) {
            sqlite3_stmt* more = nullptr;
            sqlite3_prepare_v3(db_, tail, static_cast<int>(end - tail), 0, &more, nullptr);
            if (more) {
                sqlite3_finalize(more);
                sqlite3_finalize(st);
                r = driver_result::error(SQLITE_MISUSE, "more than one statement in one call");
                return nullptr;
            }
        }
        return std::make_unique<sqlite_statement>(db_, st, cache_, std::string(sql), false);
    }

    sqlite3* db_;
    std::shared_ptr<statement_cache> cache_;
    int use_fd_;  // the shared use lock of a site's database file, or -1
};

// The use lock of a site's database file (connect_target::site_file), held
// shared by every connection to it: -1 when the lock file cannot be made (a
// folder that cannot be written: the connection goes on without it), -2 with
// r set when someone holds the file in sole use.
int take_use_lock(const std::string& path, driver_result& r) {
    const std::string lock = path + "-lock";
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    if (flock(fd, LOCK_SH | LOCK_NB) != 0) {
        ::close(fd);
        r = driver_result::error(
            SQLITE_BUSY, "database file '" + path + "' is being replaced; connect again when that is done");
        return -2;
    }
    return fd;
}

driver_result configure(sqlite3* db, const connect_target& t) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, t.busy_timeout_ms);
    // Double-quoted words are names, never texts, as on PostgreSQL.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    if (t.untrusted) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
        if (auto r = exec(db, "PRAGMA cell_size_check=ON; PRAGMA mmap_size=0"); r.failed()) return r;
    }
    // The system declares no foreign keys; make sure none from a file acts.
    if (auto r = exec(db, "PRAGMA foreign_keys=OFF"); r.failed()) return r;
    if (t.scratch)
        if (auto r = exec(db, "PRAGMA synchronous=OFF"); r.failed()) return r;
    // Opening is lazy: reading the schema shows whether the file is a database.
    return exec(db, "SELECT count(*) FROM sqlite_schema");
}

}  // namespace

// Settings of the library itself, made before its first connection. A
// statement that writes many rows at once (a data store's insert of 200 rows
// goes as one) keeps the pages it changes in its statement journal, so that
// a failing row undoes that statement alone; past 64 KiB SQLite writes that
// journal to a temporary file, page by page, for every such statement. Kept
// in memory up to 16 MiB, it reaches a file only for a statement far larger.
// (Where the library was started before, the setting is refused and the
// default stays.)
namespace {
void configure_library() {
    static const int configured = sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, 16 << 20);
    // Nothing reads the library's count of the memory it holds, which it
    // keeps under a lock of the whole process at every allocation.
    static const int uncounted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)configured, (void)uncounted;
}
}  // namespace

std::unique_ptr<driver_connection> open_sqlite(const connect_target& t, driver_result& r) {
    configure_library();
    std::error_code ec;
    auto status = std::filesystem::status(t.path, ec);
    if (!std::filesystem::exists(status)) {
        r = driver_result::error(SQLITE_CANTOPEN, "database file '" + t.path + "' does not exist");
        return nullptr;
    }
    if (!std::filesystem::is_regular_file(status)) {
        r = driver_result::error(SQLITE_CANTOPEN, "'" + t.path + "' is not a database file");
        return nullptr;
    }
    // A transaction is never used by two threads at once (nothing in it is
    // locked), so SQLite's own lock around every call on the connection, a
    // good part of reading each item, buys nothing: the connection goes
    // without it. Other connections in the process keep SQLite's default.
    int flags = (t.read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_EXRESCODE |
                SQLITE_OPEN_NOMUTEX;
    // The use lock before the file: whoever holds it alone may be about to
    // put another file in this one's place.
    const int use_fd = t.site_file ? take_use_lock(t.path, r) : -1;
    if (use_fd == -2) return nullptr;
    auto drop_use = [use_fd] {
        if (use_fd >= 0) ::close(use_fd);
    };
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(t.path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        r = driver_result::error(
            rc, "cannot open '" + t.path + "': " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        sqlite3_close_v2(db);
        drop_use();
        return nullptr;
    }
    if (auto c = configure(db, t); c.failed()) {
        r = driver_result::error(c.dbcode, "cannot open '" + t.path + "': " + c.text);
        sqlite3_close_v2(db);
        drop_use();
        return nullptr;
    }
    r = {};
    return std::make_unique<sqlite_connection>(db, use_fd);
}

bool create_sqlite_file(const std::string& path, std::string& error) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        error = "'" + path + "' exists already";
        return false;
    }
    configure_library();
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Writing the header makes the file a database that other tools recognise.
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA user_version=0", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        error = "cannot create '" + path + "': " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    return rc == SQLITE_OK;
}

}  // namespace rt::db
