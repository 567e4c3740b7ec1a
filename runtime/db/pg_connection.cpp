// One statement at a time on a PostgreSQL connection: under its savepoint
// inside a unit of work, sent with it in one pipeline, its rows one at a time.
#include "runtime/db/pg_connection.hpp"

#include <cstdlib>
#include <utility>

namespace rt::db::pg {

// A new unit has no savepoint yet. Were held_ left true from an earlier unit, the next
// open_guard() would release a savepoint that does not exist, and that error would fail the unit.
driver_result pg_connection::begin() {
    auto r = simple("BEGIN");
    held_ = false;
    return r;
}

// Outside a unit this does nothing and succeeds. Rows still coming are settled before the unit's
// state is read, because until then status() answers with the state saved when their statement
// started.
driver_result pg_connection::commit() {
    if (!in_transaction()) return {};
    settle();
    // A failed transaction answers COMMIT with a rollback, not an error.
    bool failed = !transaction_usable();
    // The state had to be read before this: once COMMIT is answered the connection is idle, and a
    // rolled back unit looks like a committed one.
    auto r = simple("COMMIT");
    note_unit_end();
    if (!r.failed() && failed)
        return driver_result::error(-1, "the unit of work had failed and was rolled back");
    return r;
}

driver_result pg_connection::rollback() {
    if (!in_transaction()) return {};
    auto r = simple("ROLLBACK");
    note_unit_end();
    return r;
}

// The server parses the text as the unnamed statement, which the next unnamed one replaces, so
// nothing has to be deallocated. On failure `columns` keeps what it held, since it is cleared
// after both requests have succeeded.
driver_result pg_connection::describe(std::string_view sql, std::vector<column_info>& columns) {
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

driver_result pg_connection::launch(pg_statement& st, const pg_params& p, bool may_keep, bool& stale) {
    stale = false;
    settle();
    // A COMMIT or ROLLBACK run as plain text may have ended the unit, and its savepoint with it.
    note_unit_end();
    if (st.text_.params != p.count()) return wrong_count(st, p.count());
    const PGTransactionStatusType before = PQtransactionStatus(c_);
    // SAVEPOINT needs an open, working transaction: outside one, or in a failed one, the server
    // refuses it, so the statement goes without.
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
    // The sync ends the pipeline and flushes it. After an error the server skips everything up to
    // this point.
    if (sent && piped) sent = PQpipelineSync(c_);
    if (!sent) {
        // The message is taken before the leftovers are read, as further libpq calls may replace
        // it.
        r = error_of(nullptr);
        finish_results();
        return end_guard(guard, r);
    }
    // The savepoint results must be consumed first: single row mode applies to the command whose
    // results come next, and has to be set before its first result is fetched.
    const driver_result guard_failure = read_guards(before_statement);
    PQsetSingleRowMode(c_);
    result_ptr first(PQgetResult(c_));
    switch (PQresultStatus(first.get())) {
        case PGRES_SINGLE_TUPLE:
            st.take_columns(first.get());
            st.cur_ = std::move(first);
            st.streaming_ = true;
            // The savepoint stays open while rows come. end_streaming() later closes the statement
            // with this flag.
            st.guarded_ = guard;
            streaming_ = &st;
            status_while_streaming_ = before;
            return {};
        case PGRES_TUPLES_OK:
        case PGRES_COMMAND_OK:
            st.take_columns(first.get());
            st.end_of_rows(first.get());
            st.cur_ = std::move(first);
            // finish_results() has run by the time end_guard() starts, so pipeline mode is left
            // before a ROLLBACK TO goes through PQexec, which pipeline mode does not allow.
            return end_guard(guard, finish_results());
        case PGRES_EMPTY_QUERY:
            finish_results();
            return end_guard(guard, driver_result::error(-1, "empty statement"));
        default: {
            // When a savepoint command failed, the server skipped the statement, whose own result
            // then carries no reason; the earlier failure tells it.
            r = guard_failure.failed() ? guard_failure : error_of(first.get());
            stale = kept && is_stale(first.get());
            first.reset();
            finish_results();
            return end_guard(guard, r);
        }
    }
}

driver_result pg_connection::next_row(pg_statement& st) {
    result_ptr res(PQgetResult(c_));
    switch (PQresultStatus(res.get())) {
        case PGRES_SINGLE_TUPLE:
            st.cur_ = std::move(res);
            return {};
        // In single row mode a result without rows closes the set. It carries the command tag from
        // which end_of_rows() takes the count.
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

// Does nothing unless this statement is the one streaming. If its end has not arrived, a cancel is
// requested and the remaining results are still read, since the connection stays busy until then.
// The cancel normally shows up as an error, which makes end_guard() roll back to the savepoint.
void pg_connection::abandon(pg_statement& st) {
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

// Rows still coming are moved into their statement's memory first, because PQexec discards unread
// results.
driver_result pg_connection::simple(const char* sql) {
    settle();
    result_ptr res(PQexec(c_, sql));
    if (PQresultStatus(res.get()) != PGRES_COMMAND_OK) return error_of(res.get());
    return {};
}

// A null result, or one without a primary message, falls back on the connection's last error.
driver_result pg_connection::error_of(const PGresult* res) const {
    const char* primary = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    std::string text = primary ? tidy(primary) : tidy(PQerrorMessage(c_));
    if (text.empty()) text = "the database server did not answer";
    if (!alive()) text += " (connection lost)";
    return driver_result::error(code_of_sqlstate(state), text);
}

driver_result pg_connection::wrong_count(const pg_statement& st, int given) {
    return driver_result::error(-1, "the statement takes " + std::to_string(st.text_.params) + " values, " +
                                        std::to_string(given) + " given");
}

// Both commands go in one string, so in one round trip. Releasing the old savepoint first keeps
// them from nesting one deeper with each statement.
driver_result pg_connection::open_guard() {
    auto r =
        simple(held_ ? "RELEASE SAVEPOINT rt_statement; SAVEPOINT rt_statement" : "SAVEPOINT rt_statement");
    if (!r.failed()) held_ = true;
    return r;
}

driver_result pg_connection::end_guard(bool guard, driver_result r) {
    if (!guard || !alive()) return r;
    if (r.failed()) {
        // ROLLBACK TO undoes the work but keeps the savepoint itself, so held_ stays true and the
        // next statement releases it.
        simple("ROLLBACK TO SAVEPOINT rt_statement");
        return r;
    }
    // A COMMIT or ROLLBACK sent as a statement has ended the savepoint too.
    note_unit_end();
    return r;
}

// Returns 2 when an old savepoint is released first, 1 when there is none, 0 without a guard.
// read_guards() must consume exactly that many results before the statement's own.
int pg_connection::enter_pipeline(bool guard) {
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

// A prepared run sends no types, as they were fixed when it was prepared. Unprepared text asks for
// its results in text form.
int pg_connection::send_run(const prepared* kept, const pg_statement_text& text, const pg_params& p) {
    const int n = p.count();
    return kept ? PQsendQueryPrepared(c_, kept->name.c_str(), n, p.values.data(), nullptr, nullptr,
                                      kept->binary ? 1 : 0)
                : PQsendQueryParams(c_, text.text.c_str(), n, p.types.data(), p.values.data(), nullptr,
                                    nullptr, 0);
}

// Each command's results end with a null, which must be read too before the next command's can be.
// Later failures merely follow from the first, so that one is kept.
driver_result pg_connection::read_guards(int count) {
    driver_result failure;
    for (int i = 0; i < count; ++i) {
        result_ptr res(PQgetResult(c_));
        if (PQresultStatus(res.get()) != PGRES_COMMAND_OK && !failure.failed()) failure = error_of(res.get());
        while (PGresult* more = PQgetResult(c_)) PQclear(more);
    }
    return failure;
}

driver_result pg_connection::end_streaming(pg_statement& st, driver_result r) {
    // Cleared before end_guard(), whose ROLLBACK TO goes through simple() and settle(): with
    // streaming_ still set, settle() would try to read on from this finished statement.
    streaming_ = nullptr;
    st.streaming_ = false;
    return end_guard(std::exchange(st.guarded_, false), std::move(r));
}

// In a pipeline a null merely separates commands. After a statement come its results, a null, then
// the sync, and the caller sees one null for the last two.
PGresult* pg_connection::next_result() {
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

bool pg_connection::drop_arrived(driver_result& r) {
    if (!PQconsumeInput(c_)) return false;
    // PQgetResult would block while libpq is busy, so it is called just when a result, or the null
    // after it, is already there.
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
        // Other states, such as a COPY, are left to finish_results().
        if (s != PGRES_SINGLE_TUPLE && s != PGRES_TUPLES_OK && s != PGRES_COMMAND_OK &&
            s != PGRES_FATAL_ERROR)
            return false;
    }
    return false;
}

driver_result pg_connection::finish_results() {
    driver_result r;
    while (PGresult* res = next_result()) {
        const auto s = PQresultStatus(res);
        if (s == PGRES_FATAL_ERROR && !r.failed()) r = error_of(res);
        PQclear(res);
        // A COPY waits for data that no statement here sends or reads.
        if (s == PGRES_COPY_IN || s == PGRES_COPY_BOTH) {
            // Ending the COPY with a message makes the server fail it, and the loop then picks
            // that up as the statement's error.
            PQputCopyEnd(c_, "copying from the program is not supported");
        } else if (s == PGRES_COPY_OUT) {
            // The data is read and dropped, since the command's final result comes after it.
            char* buf = nullptr;
            while (PQgetCopyData(c_, &buf, 0) > 0) PQfreemem(buf);
        }
        if (!alive()) break;
    }
    return r;
}

}  // namespace rt::db::pg
