// Runs of a batch sent together: windows of many in one pipeline each, under
// one savepoint, undone and sent again up to the run that stopped them.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "runtime/db/pg_connection.hpp"

namespace rt::db::pg {

std::size_t pg_connection::run_together(std::span<const driver_run> runs, driver_result& r, long& changed) {
    // A run of several times goes as as many runs: each is planned, sent
    // and read on its own.
    if (std::any_of(runs.begin(), runs.end(), [](const driver_run& run) { return run.times != 1; })) {
        std::vector<driver_run> each_once;
        for (const driver_run& run : runs) {
            const std::size_t each = run.params.size() / run.times;
            for (std::size_t k = 0; k < run.times; ++k)
                each_once.push_back({run.statement, run.params.subspan(k * each, each), run.must_change, 1});
        }
        return run_together(each_once, r, changed);
    }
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
    bool guard_open = false;
    const std::size_t end = plan_window(runs, from, until, w, guard_open);
    w.end = end;
    if (end == from) return w;

    // Results of the pipeline that come before the runs'.
    const int guards = enter_pipeline(!guard_open);
    if (!send_runs(runs, from, end)) {
        w.stop = from;
        w.undo = true;
        w.r = error_of(nullptr);
        if (alive()) PQpipelineSync(c_);
        drop_pipeline();
        return w;
    }
    read_window(runs, from, end, guards, w);
    drop_pipeline();
    return w;
}

std::size_t pg_connection::plan_window(std::span<const driver_run> runs, std::size_t from, std::size_t until,
                                       window& w, bool& guard_open) {
    // First how each run goes to the server: a statement run for the
    // second time is prepared now, which asks the server before the
    // pipeline and so under a savepoint taken before it.
    kept_.clear();
    std::size_t end = from, values = 0;
    for (; end < until && end - from < window_runs && values < window_values; ++end) {
        if (!plan_run(runs[end], end, end > from, w, guard_open)) break;
        values += runs[end].params.size();
    }
    return end;
}

bool pg_connection::plan_run(const driver_run& run, std::size_t at, bool after_first, window& w,
                             bool& guard_open) {
    pg_statement& st = as_pg(run);
    if (st.text_.params != static_cast<int>(run.params.size())) {
        w.stop = at;
        w.r = wrong_count(st, static_cast<int>(run.params.size()));
        return false;
    }
    types_of(run.params, types_);
    if (st.kept_ && st.kept_epoch_ == epoch_ && st.kept_types_ == types_) {
        auto* kept = static_cast<prepared*>(st.kept_);
        kept->used = ++clock_;
        kept_.push_back(kept);
        return true;
    }
    std::string key = statement_key(st.text_, types_);
    bool prepare_now = false;
    prepared* kept = find_prepared(key, prepare_now);
    if (prepare_now && !prepare_in_window(st, std::move(key), at, after_first, w, guard_open, kept))
        return false;
    if (kept) {
        st.kept_ = kept;
        st.kept_epoch_ = epoch_;
        st.kept_types_ = types_;
    }
    kept_.push_back(kept);
    return true;
}

bool pg_connection::prepare_in_window(const pg_statement& st, std::string key, std::size_t at,
                                      bool after_first, window& w, bool& guard_open, prepared*& kept) {
    // Making room would drop a statement an earlier run of this window is
    // to use.
    if (prepared_.size() >= max_prepared && after_first) return false;
    if (!guard_open) {
        if (auto g = open_guard(); g.failed()) {
            w.stop = at;
            w.r = g;
            return false;
        }
        guard_open = true;
    }
    driver_result pr;
    kept = prepare_statement(st.text_, std::move(key), types_, pr);
    if (pr.failed()) {
        end_guard(true, pr);
        w.stop = at;
        w.r = pr;
        return false;
    }
    return true;
}

bool pg_connection::send_runs(std::span<const driver_run> runs, std::size_t from, std::size_t end) {
    bool sent = true;
    for (std::size_t j = from; j < end && sent; ++j) {
        params_.fill(runs[j].params);
        sent = send_run(kept_[j - from], as_pg(runs[j]).text_, params_);
        if (sent && (j - from) % 100 == 99) sent = PQflush(c_) == 0;
    }
    return sent && PQpipelineSync(c_);
}

void pg_connection::read_window(std::span<const driver_run> runs, std::size_t from, std::size_t end,
                                int guards, window& w) {
    if (const driver_result guard_failure = read_guards(guards); guard_failure.failed())
        w.stop_at(from, guard_failure);
    for (std::size_t j = from; j < end; ++j) {
        result_ptr res(PQgetResult(c_));
        if (!res) {
            // Only a lost connection gives no result at all.
            w.stop_at(j, error_of(nullptr));
            break;
        }
        read_run_result(res.get(), runs[j], j, kept_[j - from] != nullptr, w);
        res.reset();
        while (PGresult* more = PQgetResult(c_)) PQclear(more);
    }
}

void pg_connection::read_run_result(PGresult* res, const driver_run& run, std::size_t at, bool kept,
                                    window& w) const {
    switch (PQresultStatus(res)) {
        case PGRES_COMMAND_OK:
        case PGRES_TUPLES_OK: {
            const char* n = PQcmdTuples(res);
            const long rows = *n ? std::atol(n) : 0;
            if (run.must_change && rows == 0) w.stop_at(at, {});
            if (!w.undo) w.changed += rows;
            break;
        }
        case PGRES_FATAL_ERROR:
            if (!w.undo) w.stale = kept && is_stale(res);
            w.stop_at(at, error_of(res));
            break;
        default:  // skipped after a failure before it
            w.stop_at(at, error_of(res));
            break;
    }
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
