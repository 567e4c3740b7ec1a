// The PostgreSQL driver: the network mode.
//
// Values go to the server as text. Numbers, dates and times carry their type
// (int8, numeric, float8, date, time, timestamp), so a decimal reaches a
// numeric column digit for digit; a string goes untyped and takes the type its
// place in the statement asks for, as a literal would. Results come back as
// text the first time a statement runs; once it is prepared on the server, in
// binary when every column is of a type read here in that form (numbers,
// dates, times and texts), which saves the server printing and us parsing
// every value. Both forms give the same values.
//
// Inside a unit of work every statement runs under a savepoint: a statement
// that fails undoes only itself, and the unit stays open and usable, as on
// SQLite. Without it PostgreSQL would refuse every later statement of the unit.
//
// Rows are handed over one at a time as they arrive (libpq's single-row mode),
// so a reader of a large result holds only what it keeps of it. While one
// statement's rows are coming the connection can do nothing else: anything
// else run on it first reads the rest of those rows into memory, where the
// statement then walks them.
#include <libpq-fe.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <utility>
#include <unordered_map>
#include <unordered_set>

#include "runtime/db/driver.hpp"
#include "runtime/db/pg_sql.hpp"
#include "runtime/db/pg_values.hpp"

namespace rt::db {

namespace {

using namespace pg;

struct result_deleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using result_ptr = std::unique_ptr<PGresult, result_deleter>;

class pg_connection;

class pg_statement final : public driver_statement {
public:
    pg_statement(pg_connection& conn, std::weak_ptr<pg_connection*> link, pg_statement_text text)
        : conn_(conn), link_(std::move(link)), text_(std::move(text)) {}
    ~pg_statement() override;

    bool writes() const override { return true; }
    driver_result start(std::span<const value> params, bool params_stay) override;
    bool has_row() const override { return cur_ && row_ < PQntuples(cur_.get()); }
    driver_result next() override;
    void read(std::size_t i, field& f) const override {
        int col = static_cast<int>(i);
        if (!has_row() || i >= columns_.size() || PQgetisnull(cur_.get(), row_, col)) {
            f.type = value_type::null;
            return;
        }
        const char* v = PQgetvalue(cur_.get(), row_, col);
        const int n = PQgetlength(cur_.get(), row_, col);
        if (binary_)
            field_from_binary(v, n, oids_[i], f);
        else
            field_from_text(std::string_view(v, static_cast<std::size_t>(n)), oids_[i], columns_[i].type, f);
    }
    long changes() const override { return changes_; }

private:
    friend class pg_connection;

    // The columns and how their values travel, from the statement's first
    // result.
    void take_columns(const PGresult* res) {
        columns_.clear();
        oids_.clear();
        for (int i = 0; i < PQnfields(res); ++i) {
            oids_.push_back(PQftype(res, i));
            columns_.push_back(column_from_oid(PQfname(res, i), oids_.back(), PQfmod(res, i)));
        }
        binary_ = PQnfields(res) > 0 && PQfformat(res, 0) == 1;
    }
    void end_of_rows(const PGresult* res) {
        const char* n = PQcmdTuples(const_cast<PGresult*>(res));
        changes_ = *n ? std::atol(n) : 0;
    }
    // Reads the rows still coming into rest_, so that the connection can run
    // something else; an error among them is told when the reader gets there.
    void read_rest();

    pg_connection& conn_;
    // Expires with the connection: a statement may end after it (a
    // transaction drops a lost connection before its statements).
    std::weak_ptr<pg_connection*> link_;
    pg_statement_text text_;
    std::vector<Oid> oids_;
    bool binary_ = false;
    result_ptr cur_;  // holds the current row
    int row_ = 0;
    std::deque<result_ptr> rest_;  // rows read ahead by read_rest()
    driver_result after_rest_;     // how the statement ended, told after rest_
    bool streaming_ = false;       // rows still coming from the server
    bool guarded_ = false;         // under the connection's statement savepoint
    long changes_ = 0;
    // How its last run in a batch went to the server: as `kept`, while the
    // connection has dropped none of its prepared statements since
    // (kept_epoch_), for values of these types.
    std::vector<Oid> kept_types_;
    void* kept_ = nullptr;
    std::uint64_t kept_epoch_ = 0;
};

class pg_connection final : public driver_connection {
public:
    explicit pg_connection(PGconn* c) : c_(c) {}
    ~pg_connection() override { PQfinish(c_); }

    engine kind() const override { return engine::postgresql; }
    bool alive() const override { return PQstatus(c_) == CONNECTION_OK; }
    // While rows are coming the server says "active": the unit is as it was
    // when the statement started (reading rows does not change it).
    bool in_transaction() const override {
        auto s = status();
        return s == PQTRANS_INTRANS || s == PQTRANS_INERROR;
    }
    bool transaction_usable() const override { return status() == PQTRANS_INTRANS; }

    driver_result begin() override {
        auto r = simple("BEGIN");
        held_ = false;
        return r;
    }
    driver_result commit() override {
        if (!in_transaction()) return {};
        settle();
        // A failed transaction answers COMMIT with a rollback, not an error.
        bool failed = !transaction_usable();
        auto r = simple("COMMIT");
        note_unit_end();
        if (!r.failed() && failed)
            return driver_result::error(-1, "the unit of work had failed and was rolled back");
        return r;
    }
    driver_result rollback() override {
        if (!in_transaction()) return {};
        auto r = simple("ROLLBACK");
        note_unit_end();
        return r;
    }

    std::unique_ptr<driver_statement> prepare(std::string_view sql, driver_result& r) override {
        r = {};
        return std::make_unique<pg_statement>(*this, link_, to_postgresql(sql));
    }

    driver_result describe(std::string_view sql, std::vector<column_info>& columns) override {
        auto text = to_postgresql(sql);
        return guarded([&]() -> driver_result {
            result_ptr prep(PQprepare(c_, "", text.text.c_str(), 0, nullptr));
            if (PQresultStatus(prep.get()) != PGRES_COMMAND_OK) return error_of(prep.get());
            result_ptr desc(PQdescribePrepared(c_, ""));
            if (PQresultStatus(desc.get()) != PGRES_COMMAND_OK) return error_of(desc.get());
            columns.clear();
            for (int i = 0; i < PQnfields(desc.get()); ++i)
                columns.push_back(
                    column_from_oid(PQfname(desc.get(), i), PQftype(desc.get(), i), PQfmod(desc.get(), i)));
            return {};
        });
    }

    bool runs_together() const override { return true; }

    // The runs go out in windows of many, each in one pipeline under one
    // savepoint taken with it. A run that fails, or that must change a row
    // and changes none, undoes its window (the runs after it in the window
    // have run already, or were skipped by the server after a failure);
    // the runs of the window before it then go again, so that what stays
    // is what running one at a time would have left.
    std::size_t run_together(std::span<const driver_run> runs, driver_result& r, long& changed) override {
        r = {};
        changed = 0;
        settle();
        note_unit_end();
        std::size_t from = 0;
        std::size_t stop = runs.size();  // the first run known to stop the batch
        driver_result stopped;
        std::size_t retried = runs.size();  // a stale prepared statement sent again
        while (from < stop) {
            window w = send_window(runs, from, stop);
            if (!w.undo) {
                changed += w.changed;
                from = w.end;
                if (w.stop < stop) stop = w.stop, stopped = w.r;
                continue;
            }
            if (!alive()) {
                r = w.r;
                return w.stop;
            }
            if (auto u = simple("ROLLBACK TO SAVEPOINT rt_statement"); u.failed()) {
                r = u;
                return w.stop;
            }
            // The server no longer has a prepared statement as it was: it
            // goes as its text, and the window again.
            if (w.stale && w.stop != retried) {
                retried = w.stop;
                const driver_run& run = runs[w.stop];
                types_of(run.params, types_);
                forget(statement_key(as_pg(run).text_, types_));
                continue;
            }
            stop = w.stop;
            stopped = w.r;
        }
        r = stopped;
        return stop;
    }

    // Runs body under a savepoint when a unit of work is open, so that a
    // failure undoes only what body did.
    template <class F>
    driver_result guarded(F body) {
        settle();
        note_unit_end();
        bool guard = transaction_usable();
        if (guard)
            if (auto r = open_guard(); r.failed()) return r;
        return end_guard(guard, body());
    }

    // Starts a statement with its values, under a savepoint inside a unit of
    // work, and reads up to its first row. A text that comes again with values
    // of the same types runs as a named prepared statement from its second
    // time on, so that the server parses and plans it once; statements that
    // run once cost no extra round trip. Inside a unit the savepoint (and the
    // release of the one before) travel with the statement in one pipeline:
    // one round trip in all. `stale` tells that a prepared one failed
    // because the server no longer has it as it was.
    driver_result launch(pg_statement& st, const pg_params& p, bool may_keep, bool& stale) {
        stale = false;
        settle();
        note_unit_end();
        if (st.text_.params != p.count()) return wrong_count(st, p.count());
        const PGTransactionStatusType before = PQtransactionStatus(c_);
        const bool guard = before == PQTRANS_INTRANS;
        bool prepare_now = false;
        std::string key = may_keep ? statement_key(st.text_, p.types) : std::string();
        const prepared* kept = may_keep ? find_prepared(key, prepare_now) : nullptr;
        // Preparing asks the server before the statement runs: that run goes
        // without the pipeline.
        const bool piped = guard && !prepare_now;
        driver_result r;
        if (guard && !piped)
            if (r = open_guard(); r.failed()) return r;
        if (prepare_now) {
            kept = prepare_statement(st.text_, std::move(key), p.types, r);
            if (r.failed()) return end_guard(guard, r);
        }
        // Results of the pipeline that come before the statement's.
        const int before_statement = piped ? enter_pipeline(true) : 0;
        int sent = send_run(kept, st.text_, p);
        if (sent && piped) sent = PQpipelineSync(c_);
        if (!sent) {
            r = error_of(nullptr);
            finish_results();
            return end_guard(guard, r);
        }
        const driver_result guard_failure = read_guards(before_statement);
        PQsetSingleRowMode(c_);
        result_ptr first(PQgetResult(c_));
        switch (PQresultStatus(first.get())) {
            case PGRES_SINGLE_TUPLE:
                st.take_columns(first.get());
                st.cur_ = std::move(first);
                st.streaming_ = true;
                st.guarded_ = guard;
                streaming_ = &st;
                status_while_streaming_ = before;
                return {};
            case PGRES_TUPLES_OK:
            case PGRES_COMMAND_OK:
                st.take_columns(first.get());
                st.end_of_rows(first.get());
                st.cur_ = std::move(first);
                return end_guard(guard, finish_results());
            case PGRES_EMPTY_QUERY:
                finish_results();
                return end_guard(guard, driver_result::error(-1, "empty statement"));
            default: {
                r = guard_failure.failed() ? guard_failure : error_of(first.get());
                // The server no longer knows the prepared statement (a script
                // sent DEALLOCATE or DISCARD), or it would now give other
                // columns (the table changed).
                if (const char* state = PQresultErrorField(first.get(), PG_DIAG_SQLSTATE); kept && state)
                    stale = std::string_view(state) == "26000" || std::string_view(state) == "0A000";
                first.reset();
                finish_results();
                return end_guard(guard, r);
            }
        }
    }

    // The next row of the statement whose rows are coming: into st.cur_, or
    // the end (cur_ empty, the savepoint ended, the connection free).
    driver_result next_row(pg_statement& st) {
        result_ptr res(PQgetResult(c_));
        switch (PQresultStatus(res.get())) {
            case PGRES_SINGLE_TUPLE:
                st.cur_ = std::move(res);
                return {};
            case PGRES_TUPLES_OK:
                st.end_of_rows(res.get());
                st.cur_.reset();
                return end_streaming(st, finish_results());
            default: {
                // No result at all: the connection broke off.
                driver_result r = error_of(res.get());
                res.reset();
                st.cur_.reset();
                finish_results();
                return end_streaming(st, r);
            }
        }
    }

    // A statement whose rows were still coming is done with: what has come
    // already is dropped, and one still running on the server is cancelled
    // rather than waited for (its savepoint undoes it).
    void abandon(pg_statement& st) {
        if (streaming_ != &st) return;
        driver_result r;
        if (!drop_arrived(r)) {
            if (PGcancel* cancel = PQgetCancel(c_)) {
                char why[256];
                PQcancel(cancel, why, sizeof why);
                PQfreeCancel(cancel);
            }
        }
        driver_result rest = finish_results();
        end_streaming(st, r.failed() ? r : rest);
    }

    void forget(const pg_statement_text& text, std::span<const Oid> types) { forget(statement_key(text, types)); }
    void forget(const std::string& key) {
        auto it = prepared_.find(key);
        if (it == prepared_.end()) return;
        deallocate(it->second.name);
        prepared_.erase(it);
        ++epoch_;
    }

    driver_result simple(const char* sql) {
        settle();
        result_ptr res(PQexec(c_, sql));
        if (PQresultStatus(res.get()) != PGRES_COMMAND_OK) return error_of(res.get());
        return {};
    }

    driver_result error_of(const PGresult* res) const {
        const char* primary = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
        std::string text = primary ? tidy(primary) : tidy(PQerrorMessage(c_));
        if (text.empty()) text = "the database server did not answer";
        if (!alive()) text += " (connection lost)";
        return driver_result::error(code_of_sqlstate(state), text);
    }

private:
    static constexpr std::size_t max_prepared = 100;
    // A window of run_together: runs, and values in all, sent before their
    // results are read.
    static constexpr std::size_t window_runs = 1000;
    static constexpr std::size_t window_values = 60000;

    static pg_statement& as_pg(const driver_run& run) { return static_cast<pg_statement&>(*run.statement); }

    static driver_result wrong_count(const pg_statement& st, int given) {
        return driver_result::error(-1, "the statement takes " + std::to_string(st.text_.params) + " values, " +
                                            std::to_string(given) + " given");
    }

    // How one window went: its runs [from, end) were sent, unless a run
    // stopped it (stop < end, with r). With undo the stop came back from the
    // server: the window's savepoint must undo what the window did. Without,
    // the stop is the run at `end`, found before it was sent, and the runs
    // before it stand (changed: the rows they changed).
    struct window {
        std::size_t end = 0;
        std::size_t stop = 0;
        driver_result r;
        bool undo = false;
        bool stale = false;  // the stop is a prepared statement the server no longer has
        long changed = 0;
    };

    // Sends the runs from `from` on, up to `until` or the window's size, in
    // one pipeline with their savepoint, and reads how they went.
    window send_window(std::span<const driver_run> runs, std::size_t from, std::size_t until) {
        window w;
        w.stop = until;
        // First how each run goes to the server: a statement run for the
        // second time is prepared now, which asks the server before the
        // pipeline and so under a savepoint taken before it.
        bool guard_open = false;
        kept_.clear();
        std::size_t end = from, values = 0;
        for (; end < until && end - from < window_runs && values < window_values; ++end) {
            const driver_run& run = runs[end];
            pg_statement& st = as_pg(run);
            if (st.text_.params != static_cast<int>(run.params.size())) {
                w.stop = end;
                w.r = wrong_count(st, static_cast<int>(run.params.size()));
                break;
            }
            values += run.params.size();
            types_of(run.params, types_);
            if (st.kept_ && st.kept_epoch_ == epoch_ && st.kept_types_ == types_) {
                auto* kept = static_cast<prepared*>(st.kept_);
                kept->used = ++clock_;
                kept_.push_back(kept);
                continue;
            }
            std::string key = statement_key(st.text_, types_);
            bool prepare_now = false;
            prepared* kept = find_prepared(key, prepare_now);
            if (prepare_now) {
                // Making room would drop a statement an earlier run of this
                // window is to use.
                if (prepared_.size() >= max_prepared && end > from) break;
                if (!guard_open) {
                    if (auto g = open_guard(); g.failed()) {
                        w.stop = end;
                        w.r = g;
                        break;
                    }
                    guard_open = true;
                }
                driver_result pr;
                kept = prepare_statement(st.text_, std::move(key), types_, pr);
                if (pr.failed()) {
                    end_guard(true, pr);
                    w.stop = end;
                    w.r = pr;
                    break;
                }
            }
            if (kept) {
                st.kept_ = kept;
                st.kept_epoch_ = epoch_;
                st.kept_types_ = types_;
            }
            kept_.push_back(kept);
        }
        w.end = end;
        if (end == from) return w;

        // Results of the pipeline that come before the runs'.
        const int guards = enter_pipeline(!guard_open);
        bool sent = true;
        for (std::size_t j = from; j < end && sent; ++j) {
            params_.fill(runs[j].params);
            sent = send_run(kept_[j - from], as_pg(runs[j]).text_, params_);
            if (sent && (j - from) % 100 == 99) sent = PQflush(c_) == 0;
        }
        if (sent) sent = PQpipelineSync(c_);
        if (!sent) {
            w.stop = from;
            w.undo = true;
            w.r = error_of(nullptr);
            if (alive()) PQpipelineSync(c_);
            drop_pipeline();
            return w;
        }

        const driver_result guard_failure = read_guards(guards);
        auto stop_at = [&](std::size_t j, driver_result r) {
            if (w.undo) return;
            w.undo = true;
            w.stop = j;
            w.r = std::move(r);
        };
        if (guard_failure.failed()) stop_at(from, guard_failure);
        for (std::size_t j = from; j < end; ++j) {
            result_ptr res(PQgetResult(c_));
            if (!res) {
                // Only a lost connection gives no result at all.
                stop_at(j, error_of(nullptr));
                break;
            }
            switch (PQresultStatus(res.get())) {
                case PGRES_COMMAND_OK:
                case PGRES_TUPLES_OK: {
                    const char* n = PQcmdTuples(res.get());
                    const long rows = *n ? std::atol(n) : 0;
                    if (runs[j].must_change && rows == 0) stop_at(j, {});
                    if (!w.undo) w.changed += rows;
                    break;
                }
                case PGRES_FATAL_ERROR:
                    if (!w.undo) {
                        const char* state = PQresultErrorField(res.get(), PG_DIAG_SQLSTATE);
                        w.stale = kept_[j - from] && state &&
                                  (std::string_view(state) == "26000" || std::string_view(state) == "0A000");
                    }
                    stop_at(j, error_of(res.get()));
                    break;
                default:  // skipped after a failure before it
                    stop_at(j, error_of(res.get()));
                    break;
            }
            res.reset();
            while (PGresult* more = PQgetResult(c_)) PQclear(more);
        }
        drop_pipeline();
        return w;
    }

    // Reads the pipeline's results up to its sync and leaves pipeline mode.
    // A null ends each statement's results; two in a row, nothing more is
    // coming.
    void drop_pipeline() {
        bool after_null = false;
        while (alive()) {
            PGresult* res = PQgetResult(c_);
            if (!res) {
                if (after_null) break;
                after_null = true;
                continue;
            }
            after_null = false;
            const bool sync = PQresultStatus(res) == PGRES_PIPELINE_SYNC;
            PQclear(res);
            if (sync) break;
        }
        leave_pipeline();
    }

    struct prepared {
        std::string name;
        std::uint64_t used;
        bool binary;  // its results come in binary
    };

    PGTransactionStatusType status() const {
        return streaming_ ? status_while_streaming_ : PQtransactionStatus(c_);
    }

    // Frees the connection of a statement whose rows are still coming: the
    // rest go into that statement's memory.
    void settle() {
        if (streaming_) streaming_->read_rest();
    }

    // The savepoint of the last statement ends with its unit.
    void note_unit_end() {
        if (PQtransactionStatus(c_) == PQTRANS_IDLE) held_ = false;
    }

    // A fresh savepoint for the next statement. The one of the statement
    // before is released only now, with it (see held_).
    driver_result open_guard() {
        auto r = simple(held_ ? "RELEASE SAVEPOINT rt_statement; SAVEPOINT rt_statement" : "SAVEPOINT rt_statement");
        if (!r.failed()) held_ = true;
        return r;
    }

    // A statement that failed under its savepoint is undone; the savepoint
    // stays (released with the next statement or ended with the unit).
    driver_result end_guard(bool guard, driver_result r) {
        if (!guard || !alive()) return r;
        if (r.failed()) {
            simple("ROLLBACK TO SAVEPOINT rt_statement");
            return r;
        }
        // A COMMIT or ROLLBACK sent as a statement has ended the savepoint too.
        note_unit_end();
        return r;
    }

    void send_plain(const char* sql) {
        PQsendQueryParams(c_, sql, 0, nullptr, nullptr, nullptr, nullptr, 0);
    }

    // Enters pipeline mode, with the next statement's savepoint sent first
    // when `guard` (the one before it released with it, see held_). Returns
    // how many results of the pipeline come before the statements'.
    int enter_pipeline(bool guard) {
        PQenterPipelineMode(c_);
        piped_ = true;
        if (!guard) return 0;
        int sent = 0;
        if (held_) {
            send_plain("RELEASE SAVEPOINT rt_statement");
            ++sent;
        }
        send_plain("SAVEPOINT rt_statement");
        held_ = true;
        return sent + 1;
    }

    // Sends one run: as its prepared statement when kept, else as its text.
    int send_run(const prepared* kept, const pg_statement_text& text, const pg_params& p) {
        const int n = p.count();
        return kept ? PQsendQueryPrepared(c_, kept->name.c_str(), n, p.values.data(), nullptr, nullptr,
                                          kept->binary ? 1 : 0)
                    : PQsendQueryParams(c_, text.text.c_str(), n, p.types.data(), p.values.data(), nullptr,
                                        nullptr, 0);
    }

    // Reads the results of the savepoint commands enter_pipeline sent: the
    // first failure among them.
    driver_result read_guards(int count) {
        driver_result failure;
        for (int i = 0; i < count; ++i) {
            result_ptr res(PQgetResult(c_));
            if (PQresultStatus(res.get()) != PGRES_COMMAND_OK && !failure.failed()) failure = error_of(res.get());
            while (PGresult* more = PQgetResult(c_)) PQclear(more);
        }
        return failure;
    }

    driver_result end_streaming(pg_statement& st, driver_result r) {
        streaming_ = nullptr;
        st.streaming_ = false;
        return end_guard(std::exchange(st.guarded_, false), std::move(r));
    }

    // Reads one result of the running command; at its end, in a pipeline,
    // also the pipeline's sync, leaving pipeline mode. Null when the
    // connection is free.
    PGresult* next_result() {
        while (true) {
            PGresult* res = PQgetResult(c_);
            if (!piped_) return res;
            if (res && PQresultStatus(res) == PGRES_PIPELINE_SYNC) {
                PQclear(res);
                leave_pipeline();
                return nullptr;
            }
            if (res) return res;
            // Between one command's results and the next's (the sync).
            if (!alive()) {
                leave_pipeline();
                return nullptr;
            }
        }
    }

    void leave_pipeline() {
        PQexitPipelineMode(c_);
        piped_ = false;
    }

    // Drops the results that have arrived, without waiting for more: true
    // when the command's end was among them. r: the first error among them.
    bool drop_arrived(driver_result& r) {
        if (!PQconsumeInput(c_)) return false;
        while (!PQisBusy(c_)) {
            PGresult* res = PQgetResult(c_);
            if (!res) {
                if (!piped_) return true;
                continue;  // the pipeline's sync is next
            }
            const auto s = PQresultStatus(res);
            if (s == PGRES_FATAL_ERROR && !r.failed()) r = error_of(res);
            PQclear(res);
            if (s == PGRES_PIPELINE_SYNC) {
                leave_pipeline();
                return true;
            }
            if (s != PGRES_SINGLE_TUPLE && s != PGRES_TUPLES_OK && s != PGRES_COMMAND_OK && s != PGRES_FATAL_ERROR)
                return false;
        }
        return false;
    }

    // Reads what is left of the running command's results, up to the
    // connection's being free: its outcome is the first error among them.
    driver_result finish_results() {
        driver_result r;
        while (PGresult* res = next_result()) {
            const auto s = PQresultStatus(res);
            if (s == PGRES_FATAL_ERROR && !r.failed()) r = error_of(res);
            PQclear(res);
            // A COPY waits for data that no statement here sends or reads.
            if (s == PGRES_COPY_IN || s == PGRES_COPY_BOTH) {
                PQputCopyEnd(c_, "copying from the program is not supported");
            } else if (s == PGRES_COPY_OUT) {
                char* buf = nullptr;
                while (PQgetCopyData(c_, &buf, 0) > 0) PQfreemem(buf);
            }
            if (!alive()) break;
        }
        return r;
    }

    // The text and the types of its values: the server fixes the types of a
    // prepared statement's values when it prepares it.
    static std::string statement_key(const pg_statement_text& text, std::span<const Oid> types) {
        std::string key = text.text;
        key += '\0';
        for (Oid t : types) key += std::to_string(t) + ',';
        return key;
    }

    static void types_of(std::span<const value> params, std::vector<Oid>& types) {
        types.clear();
        for (const value& v : params) types.push_back(type_sent(v));
    }

    // This statement as prepared on the server; null to run it unprepared,
    // with prepare_now on its second run, when it is to be prepared.
    prepared* find_prepared(const std::string& key, bool& prepare_now) {
        prepare_now = false;
        if (auto it = prepared_.find(key); it != prepared_.end()) {
            it->second.used = ++clock_;
            return &it->second;
        }
        if (seen_once_.insert(key).second) {
            if (seen_once_.size() > 4 * max_prepared) seen_once_.clear();
            return nullptr;
        }
        prepare_now = true;
        return nullptr;
    }

    // Prepares the statement on the server and asks for its columns, to know
    // whether they can come in binary. A failure to prepare is the
    // statement's own failure (r), and nothing is kept.
    prepared* prepare_statement(const pg_statement_text& text, std::string key, std::span<const Oid> types,
                                driver_result& r) {
        r = {};
        seen_once_.erase(key);
        if (prepared_.size() >= max_prepared) drop_oldest();
        std::string name = "tavrel_s" + std::to_string(++names_);
        int n = static_cast<int>(types.size());
        result_ptr res(PQprepare(c_, name.c_str(), text.text.c_str(), n, types.data()));
        if (PQresultStatus(res.get()) != PGRES_COMMAND_OK) {
            r = error_of(res.get());
            return nullptr;
        }
        result_ptr desc(PQdescribePrepared(c_, name.c_str()));
        if (PQresultStatus(desc.get()) != PGRES_COMMAND_OK) {
            r = error_of(desc.get());
            return nullptr;
        }
        bool binary = true;
        for (int i = 0; i < PQnfields(desc.get()); ++i) binary = binary && binary_readable(PQftype(desc.get(), i));
        auto it = prepared_.emplace(std::move(key), prepared{std::move(name), ++clock_, binary}).first;
        return &it->second;
    }

    void drop_oldest() {
        auto oldest = prepared_.begin();
        for (auto it = prepared_.begin(); it != prepared_.end(); ++it)
            if (it->second.used < oldest->second.used) oldest = it;
        deallocate(oldest->second.name);
        prepared_.erase(oldest);
        ++epoch_;
    }

    // Prepared statements are not part of a transaction: this stays done when
    // a unit is rolled back. Under its own savepoint, a DEALLOCATE that fails
    // (a script has dropped the statement already) leaves the unit usable; in
    // a unit that failed before, the statement lives on unused until the
    // connection closes.
    void deallocate(const std::string& name) {
        std::string sql = "DEALLOCATE " + name;
        guarded([&] { return simple(sql.c_str()); });
    }

    PGconn* c_;
    std::shared_ptr<pg_connection*> link_ = std::make_shared<pg_connection*>(this);
    std::unordered_map<std::string, prepared> prepared_;
    std::unordered_set<std::string> seen_once_;
    std::uint64_t clock_ = 0;
    std::uint64_t names_ = 0;
    std::uint64_t epoch_ = 0;  // counts the prepared statements dropped
    std::vector<Oid> types_;   // scratch of run_together
    pg_params params_;         // the values of run_together's runs as sent
    std::vector<const prepared*> kept_;  // how each run of a window goes: prepared, or null for its text
    pg_statement* streaming_ = nullptr;  // the statement whose rows are coming
    PGTransactionStatusType status_while_streaming_ = PQTRANS_IDLE;
    // The savepoint of the last statement run in the unit is still there: a
    // savepoint is released only when the next statement takes a new one
    // (in the same round trip), or when the unit ends.
    bool held_ = false;
    bool piped_ = false;  // the running statement was sent in a pipeline
};

pg_statement::~pg_statement() {
    if (auto conn = link_.lock()) (*conn)->abandon(*this);
}

// libpq sends the values at once, so keeping them makes no difference here.
driver_result pg_statement::start(std::span<const value> params, bool) {
    conn_.abandon(*this);
    cur_.reset();
    rest_.clear();
    after_rest_ = {};
    row_ = 0;
    changes_ = 0;
    columns_.clear();
    oids_.clear();
    pg_params p(params);
    bool stale = false;
    driver_result r = conn_.launch(*this, p, true, stale);
    // A stale prepared statement is forgotten and the statement runs once
    // more unprepared: the failed attempt did nothing (its savepoint undid it).
    if (r.failed() && stale && conn_.alive() && (conn_.transaction_usable() || !conn_.in_transaction())) {
        conn_.forget(text_, p.types);
        r = conn_.launch(*this, p, false, stale);
    }
    return r;
}

driver_result pg_statement::next() {
    if (!has_row()) return {};
    if (++row_ < PQntuples(cur_.get())) return {};
    row_ = 0;
    cur_.reset();
    if (streaming_) return conn_.next_row(*this);
    if (!rest_.empty()) {
        cur_ = std::move(rest_.front());
        rest_.pop_front();
        return {};
    }
    return std::exchange(after_rest_, {});
}

void pg_statement::read_rest() {
    // next_row() hands each row over through cur_, which holds the reader's
    // current row meanwhile.
    result_ptr current = std::move(cur_);
    while (streaming_) {
        driver_result r = conn_.next_row(*this);
        if (cur_) rest_.push_back(std::move(cur_));
        if (r.failed()) after_rest_ = r;
    }
    cur_ = std::move(current);
}

void ignore_notice(void*, const char*) {}

}  // namespace

std::unique_ptr<driver_connection> open_postgresql(const connect_target& t, driver_result& r) {
    // The program is written for read committed: a unit of work sees what
    // other computers committed before each of its statements, and a
    // conflict shows as a changed row, never as a serialization failure. A
    // server configured with another default isolation level is overridden
    // for the program's sessions.
    std::string options =
        "-c datestyle=ISO -c intervalstyle=postgres -c default_transaction_isolation=read\\ committed";
    if (t.read_only) options += " -c default_transaction_read_only=on";
    std::vector<const char*> keys, vals;
    auto add = [&](const char* k, const std::string& v) {
        if (v.empty()) return;
        keys.push_back(k);
        vals.push_back(v.c_str());
    };
    add("host", t.host);
    add("port", t.port);
    add("dbname", t.dbname);
    add("user", t.user);
    add("password", t.password);
    static const std::string encoding = "UTF8", app = "tavrel", timeout = "10";
    add("client_encoding", encoding);
    add("application_name", app);
    add("connect_timeout", timeout);
    add("options", options);
    keys.push_back(nullptr);
    vals.push_back(nullptr);
    // expand_dbname 0: the database name is a name, never read as settings.
    PGconn* c = PQconnectdbParams(keys.data(), vals.data(), 0);
    if (!c || PQstatus(c) != CONNECTION_OK) {
        std::string why = c ? tidy(PQerrorMessage(c)) : "out of memory";
        r = driver_result::error(-1, "cannot connect to database '" + t.dbname + "': " + why);
        PQfinish(c);
        return nullptr;
    }
    // Lengths, SUBSTR and LENGTH count characters only in a UTF8 database;
    // in SQL_ASCII or a single-byte encoding Chinese text would be cut or
    // refused by its bytes.
    const char* server_encoding = PQparameterStatus(c, "server_encoding");
    if (!server_encoding || std::string_view(server_encoding) != "UTF8") {
        const std::string found = server_encoding ? server_encoding : "unknown";
        r = driver_result::error(-1, "database '" + t.dbname + "' is in encoding " + found +
                                         "; the program needs a database in encoding UTF8: create it anew with "
                                         "ENCODING 'UTF8' (createdb -E UTF8 -T template0) and load the data into it");
        PQfinish(c);
        return nullptr;
    }
    PQsetNoticeProcessor(c, ignore_notice, nullptr);
    r = {};
    return std::make_unique<pg_connection>(c);
}

}  // namespace rt::db
