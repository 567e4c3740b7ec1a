// A PostgreSQL statement's rows: read as they come, or ahead into memory
// when its connection must run something else.
#include <utility>

#include "runtime/db/pg_connection.hpp"

namespace rt::db::pg {

void pg_statement::read(std::size_t i, field& f) const {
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

pg_statement::~pg_statement() {
    if (auto conn = link_.lock()) (*conn)->abandon(*this);
}

// libpq sends the values at once, so keeping them makes no difference here.
driver_result pg_statement::start(std::span<const value_view> params, bool) {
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

}  // namespace rt::db::pg
