// Runs of a batch sent together: windows of many in one pipeline each, under
// one savepoint, undone and sent again up to the run that stopped them.
#include <cstdlib>

#include "runtime/db/pg_connection.hpp"

namespace rt::db::pg {

std::size_t pg_connection::run_together(std::span<const driver_run> runs, driver_result& r, long& changed) {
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

pg_connection::window pg_connection::send_window(std::span<const driver_run> runs, std::size_t from,
                                                 std::size_t until) {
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
                if (!w.undo) w.stale = kept_[j - from] && is_stale(res.get());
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

void pg_connection::drop_pipeline() {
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

}  // namespace rt::db::pg
