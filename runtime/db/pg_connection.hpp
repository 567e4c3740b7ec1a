// The PostgreSQL driver's connection and statement (pg_driver.cpp tells how
// they work together): pg_statement.cpp holds a statement's rows,
// pg_connection.cpp the running of one statement under its savepoint,
// pg_batch.cpp the runs sent together in pipelines, pg_prepared.cpp the
// statements kept prepared on the server.
#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "runtime/db/driver.hpp"
#include "runtime/db/pg_sql.hpp"
#include "runtime/db/pg_values.hpp"

namespace rt::db::pg {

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
    using driver_statement::start;
    driver_result start(std::span<const value_view> params, bool params_stay) override;
    bool has_row() const override { return cur_ && row_ < PQntuples(cur_.get()); }
    driver_result next() override;
    void read(std::size_t i, field& f) const override;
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
    const dialect& sql_dialect() const override { return postgresql_dialect(); }
    bool alive() const override { return PQstatus(c_) == CONNECTION_OK; }
    // While rows are coming the server says "active": the unit is as it was
    // when the statement started (reading rows does not change it).
    bool in_transaction() const override {
        auto s = status();
        return s == PQTRANS_INTRANS || s == PQTRANS_INERROR;
    }
    bool transaction_usable() const override { return status() == PQTRANS_INTRANS; }

    driver_result begin() override;
    driver_result commit() override;
    driver_result rollback() override;

    std::unique_ptr<driver_statement> prepare(std::string_view sql, driver_result& r) override {
        r = {};
        return std::make_unique<pg_statement>(*this, link_, to_postgresql(sql));
    }

    driver_result describe(std::string_view sql, std::vector<column_info>& columns) override;

    bool runs_together() const override { return true; }

    // A binary COPY of the rows (pg_copy.cpp), under the statement's
    // savepoint: the server takes each row without a statement to run for it.
    bool copies_rows() const override { return true; }
    driver_result copy_rows(std::string_view table, std::span<const std::string> columns,
                            std::span<const value_view> values, bool& copied) override;

    // The runs go out in windows of many, each in one pipeline under one
    // savepoint taken with it. A run that fails, or that must change a row
    // and changes none, undoes its window (the runs after it in the window
    // have run already, or were skipped by the server after a failure);
    // the runs of the window before it then go again, so that what stays
    // is what running one at a time would have left.
    std::size_t run_together(std::span<const driver_run> runs, driver_result& r, long& changed) override;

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
    driver_result launch(pg_statement& st, const pg_params& p, bool may_keep, bool& stale);

    // The next row of the statement whose rows are coming: into st.cur_, or
    // the end (cur_ empty, the savepoint ended, the connection free).
    driver_result next_row(pg_statement& st);

    // A statement whose rows were still coming is done with: what has come
    // already is dropped, and one still running on the server is cancelled
    // rather than waited for (its savepoint undoes it).
    void abandon(pg_statement& st);

    void forget(const pg_statement_text& text, std::span<const Oid> types) {
        forget(statement_key(text, types));
    }
    void forget(const std::string& key);

    driver_result simple(const char* sql);

    driver_result error_of(const PGresult* res) const;

  private:
    static constexpr std::size_t max_prepared = 100;
    // A window of run_together: runs, and values in all, sent before their
    // results are read.
    static constexpr std::size_t window_runs = 1000;
    static constexpr std::size_t window_values = 60000;

    static pg_statement& as_pg(const driver_run& run) { return static_cast<pg_statement&>(*run.statement); }

    static driver_result wrong_count(const pg_statement& st, int given);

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

        // The first stop the server gives is the one that counts.
        void stop_at(std::size_t j, driver_result result) {
            if (undo) return;
            undo = true;
            stop = j;
            r = std::move(result);
        }
    };

    // Sends the runs from `from` on, up to `until` or the window's size, in
    // one pipeline with their savepoint, and reads how they went.
    window send_window(std::span<const driver_run> runs, std::size_t from, std::size_t until);

    // Reads the pipeline's results up to its sync and leaves pipeline mode.
    // A null ends each statement's results; two in a row, nothing more is
    // coming.
    void drop_pipeline();

    struct prepared {
        std::string name;
        std::uint64_t used;
        bool binary;  // its results come in binary
    };

    // Decides how each run of the window goes (kept_), preparing what is run
    // for the second time under the window's savepoint (guard_open once
    // taken). Returns the window's end: its size, or the first run that
    // stops it before it is sent (w.stop, w.r when that is a failure).
    std::size_t plan_window(std::span<const driver_run> runs, std::size_t from, std::size_t until, window& w,
                            bool& guard_open);

    // One run of plan_window, at index `at`; false when the window ends
    // before it.
    bool plan_run(const driver_run& run, std::size_t at, bool after_first, window& w, bool& guard_open);

    // Prepares a statement for a run of the window (kept), unless making
    // room would drop one an earlier run of it uses; false when the window
    // ends before the run.
    bool prepare_in_window(const pg_statement& st, std::string key, std::size_t at, bool after_first,
                           window& w, bool& guard_open, prepared*& kept);

    // Sends the runs [from, end) into the pipeline and its sync; false when
    // the connection would not take them.
    bool send_runs(std::span<const driver_run> runs, std::size_t from, std::size_t end);

    // Reads the results of the savepoint commands and of the runs [from,
    // end) sent, up to the first that stops the window.
    void read_window(std::span<const driver_run> runs, std::size_t from, std::size_t end, int guards,
                     window& w);

    // How one run's result counts in its window.
    void read_run_result(PGresult* res, const driver_run& run, std::size_t at, bool kept, window& w) const;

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
    driver_result open_guard();

    // A statement that failed under its savepoint is undone; the savepoint
    // stays (released with the next statement or ended with the unit).
    driver_result end_guard(bool guard, driver_result r);

    void send_plain(const char* sql) { PQsendQueryParams(c_, sql, 0, nullptr, nullptr, nullptr, nullptr, 0); }

    // Enters pipeline mode, with the next statement's savepoint sent first
    // when `guard` (the one before it released with it, see held_). Returns
    // how many results of the pipeline come before the statements'.
    int enter_pipeline(bool guard);

    // Sends one run: as its prepared statement when kept, else as its text.
    int send_run(const prepared* kept, const pg_statement_text& text, const pg_params& p);

    // Reads the results of the savepoint commands enter_pipeline sent: the
    // first failure among them.
    driver_result read_guards(int count);

    driver_result end_streaming(pg_statement& st, driver_result r);

    // Reads one result of the running command; at its end, in a pipeline,
    // also the pipeline's sync, leaving pipeline mode. Null when the
    // connection is free.
    PGresult* next_result();

    void leave_pipeline() {
        PQexitPipelineMode(c_);
        piped_ = false;
    }

    // Drops the results that have arrived, without waiting for more: true
    // when the command's end was among them. r: the first error among them.
    bool drop_arrived(driver_result& r);

    // Reads what is left of the running command's results, up to the
    // connection's being free: its outcome is the first error among them.
    driver_result finish_results();

    // The text and the types of its values: the server fixes the types of a
    // prepared statement's values when it prepares it.
    static std::string statement_key(const pg_statement_text& text, std::span<const Oid> types);

    static void types_of(std::span<const value_view> params, std::vector<Oid>& types);

    // This statement as prepared on the server; null to run it unprepared,
    // with prepare_now on its second run, when it is to be prepared.
    prepared* find_prepared(const std::string& key, bool& prepare_now);

    // Prepares the statement on the server and asks for its columns, to know
    // whether they can come in binary. A failure to prepare is the
    // statement's own failure (r), and nothing is kept.
    prepared* prepare_statement(const pg_statement_text& text, std::string key, std::span<const Oid> types,
                                driver_result& r);

    void drop_oldest();

    // A prepared statement failed because the server no longer has it as it
    // was: it no longer knows it (a script sent DEALLOCATE or DISCARD), or it
    // would now give other columns (the table changed).
    static bool is_stale(const PGresult* res);

    // Prepared statements are not part of a transaction: this stays done when
    // a unit is rolled back. Under its own savepoint, a DEALLOCATE that fails
    // (a script has dropped the statement already) leaves the unit usable; in
    // a unit that failed before, the statement lives on unused until the
    // connection closes.
    void deallocate(const std::string& name);

    // The server's types of a table's columns, as a COPY writes them; empty
    // when they cannot be read. Asked once per table and column list.
    const std::vector<Oid>& copy_types(std::string_view table, std::span<const std::string> columns,
                                       const std::string& names);

    PGconn* c_;
    std::unordered_map<std::string, std::vector<Oid>> copy_types_;  // by "table(columns)"
    std::string copy_buffer_;
    std::shared_ptr<pg_connection*> link_ = std::make_shared<pg_connection*>(this);
    std::unordered_map<std::string, prepared> prepared_;
    std::unordered_set<std::string> seen_once_;
    std::uint64_t clock_ = 0;
    std::uint64_t names_ = 0;
    std::uint64_t epoch_ = 0;            // counts the prepared statements dropped
    std::vector<Oid> types_;             // scratch of run_together
    pg_params params_;                   // the values of run_together's runs as sent
    std::vector<const prepared*> kept_;  // how each run of a window goes: prepared, or null for its text
    pg_statement* streaming_ = nullptr;  // the statement whose rows are coming
    PGTransactionStatusType status_while_streaming_ = PQTRANS_IDLE;
    // The savepoint of the last statement run in the unit is still there: a
    // savepoint is released only when the next statement takes a new one
    // (in the same round trip), or when the unit ends.
    bool held_ = false;
    bool piped_ = false;  // the running statement was sent in a pipeline
};

}  // namespace rt::db::pg
