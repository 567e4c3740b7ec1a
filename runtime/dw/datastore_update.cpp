// Update: the INSERT, UPDATE and DELETE statements that bring the database in
// line with the rows, keyed on the key columns, every value bound.
#include <algorithm>
#include <map>

#include "runtime/db/transaction.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/dw/sql_text.hpp"

namespace rt::dw {

namespace {

// "t.col" and "col" both name the column col.
std::string bare_column(const std::string& db_name) {
    std::size_t p = db_name.rfind('.');
    return p == std::string::npos ? db_name : db_name.substr(p + 1);
}

// The columns an INSERT names (its null items are left out) and the
// placeholders that go with them; rows with the same ones share one.
struct insert_shape {
    std::vector<bool> included;
    std::string columns;  // "a, b, c"; "" for DEFAULT VALUES
    std::string marks;    // "?, ?, ?"
};

struct statement {
    std::string sql;  // "" for an INSERT until it is sent (see take_batch)
    std::vector<value> params;
    bool must_touch = false;  // an UPDATE or DELETE that finds no row failed
    buffer b = buffer::primary;
    long row = 0;
    const insert_shape* shape = nullptr;  // an INSERT's columns, null for other statements
};

// Consecutive INSERTs of the same columns go out as one statement of many
// rows: on PostgreSQL each statement costs a round trip, and one statement of
// many rows costs SQLite less than as many of one row.
constexpr std::size_t batch_rows = 200;
constexpr std::size_t batch_params = 30000;  // under SQLite's and PostgreSQL's limits

statement take_batch(std::vector<statement>& all, std::size_t& k, const std::string& table) {
    statement s = std::move(all[k++]);
    if (!s.shape) return s;
    if (s.shape->columns.empty()) {
        s.sql = "INSERT INTO " + table + " DEFAULT VALUES";
        return s;
    }
    std::size_t end = k, params = s.params.size();
    while (end < all.size() && end - k + 1 < batch_rows && all[end].shape == s.shape &&
           params + all[end].params.size() <= batch_params)
        params += all[end++].params.size();
    const std::string& marks = s.shape->marks;
    s.sql.reserve(table.size() + s.shape->columns.size() + (end - k + 1) * (marks.size() + 4) + 32);
    s.sql += "INSERT INTO ";
    s.sql += table;
    s.sql += " (";
    s.sql += s.shape->columns;
    s.sql += ") VALUES (";
    s.sql += marks;
    s.sql += ')';
    s.params.reserve(params);
    for (; k < end; ++k) {
        s.sql += ", (";
        s.sql += marks;
        s.sql += ')';
        auto& more = all[k].params;
        s.params.insert(s.params.end(), std::make_move_iterator(more.begin()),
                        std::make_move_iterator(more.end()));
    }
    return s;
}

}  // namespace

// Builds the statements of one update; the data store is not touched.
class update_writer {
public:
    explicit update_writer(const datastore& ds) : ds_(ds), def_(ds.definition()) {}

    // "" when the definition can be updated, else why not.
    std::string check() {
        if (def_.update.table.empty()) return "the data-window object has no update table";
        if (!plain_identifier(def_.update.table)) return "bad update table name " + def_.update.table;
        for (std::size_t i = 0; i < def_.columns.size(); ++i) {
            const column_def& c = def_.columns[i];
            if (c.db_name.empty() || !(c.updatable || c.key)) continue;
            std::string name = bare_column(c.db_name);
            if (!plain_identifier(name)) return "bad column name " + c.db_name;
            names_.resize(def_.columns.size());
            names_[i] = name;
            if (c.key) keys_.push_back(i);
        }
        names_.resize(def_.columns.size());
        if (keys_.empty()) return "the data-window object has no key columns";
        return {};
    }

    // Hands each statement to `out` in the order they must run; stops at
    // the first one `out` refuses (returns false). False then.
    template <class Out>
    bool build(Out&& out) {
        const row_store& rs = ds_.rows();
        long n = 0;
        for (const auto& r : rs.deleted) {
            ++n;
            if (r.status == row_status::not_modified || r.status == row_status::data_modified)
                if (!out(delete_of(r, buffer::deleted, n))) return false;
        }
        for (buffer b : {buffer::primary, buffer::filter}) {
            n = 0;
            for (const auto& r : rs.of(b)) {
                ++n;
                if (r.status == row_status::new_modified) {
                    if (!out(insert_of(r, b, n))) return false;
                } else if (r.status == row_status::data_modified) {
                    if (!def_.update.key_in_place && key_changed(r)) {
                        if (!out(delete_of(r, b, n)) || !out(insert_of(r, b, n))) return false;
                    } else if (auto s = update_of(r, b, n); !s.sql.empty()) {
                        if (!out(std::move(s))) return false;
                    }
                }
            }
        }
        return true;
    }

private:
    bool writable(std::size_t i) const { return !names_[i].empty() && def_.columns[i].updatable; }

    bool key_changed(const dw_row& r) const {
        for (std::size_t k : keys_)
            if (r.cur.modified(k) && !(r.cur.get(k) == r.original().get(k))) return true;
        return false;
    }

    // WHERE on the original values: the key, and per the definition the
    // updatable or the modified columns, so that a row someone else changed
    // since the retrieve is not found.
    void where_of(const dw_row& r, statement& s) const {
        std::vector<std::size_t> cols = keys_;
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if (!writable(i) || std::find(keys_.begin(), keys_.end(), i) != keys_.end()) continue;
            if (def_.update.where == where_mode::key_and_updatable ||
                (def_.update.where == where_mode::key_and_modified && r.cur.modified(i)))
                cols.push_back(i);
        }
        s.sql += " WHERE ";
        bool first = true;
        for (std::size_t i : cols) {
            if (!first) s.sql += " AND ";
            first = false;
            value v = r.original().get(i);
            if (v.is_null()) {
                s.sql += names_[i] + " IS NULL";
            } else {
                s.sql += names_[i] + " = ?";
                s.params.push_back(std::move(v));
            }
        }
    }

    statement delete_of(const dw_row& r, buffer b, long row) const {
        statement s{"DELETE FROM " + def_.update.table, {}, true, b, row};
        where_of(r, s);
        return s;
    }

    statement update_of(const dw_row& r, buffer b, long row) const {
        statement s{"UPDATE " + def_.update.table + " SET ", {}, true, b, row};
        bool any = false;
        for (std::size_t i = 0; i < names_.size(); ++i) {
            bool key = std::find(keys_.begin(), keys_.end(), i) != keys_.end();
            if (!(writable(i) || key) || !r.cur.modified(i)) continue;
            if (key && !def_.update.key_in_place) continue;
            if (any) s.sql += ", ";
            any = true;
            s.sql += names_[i] + " = ?";
            s.params.push_back(r.cur.get(i));
        }
        if (!any) return {};
        where_of(r, s);
        return s;
    }

    // Null items are left out, so that the database's defaults apply.
    statement insert_of(const dw_row& r, buffer b, long row) {
        statement s{{}, {}, false, b, row};
        s.params.reserve(names_.size());
        included_.assign(names_.size(), false);
        for (std::size_t i = 0; i < names_.size(); ++i) {
            bool key = std::find(keys_.begin(), keys_.end(), i) != keys_.end();
            if (!(writable(i) || key) || r.cur.is_null(i)) continue;
            included_[i] = true;
            s.params.push_back(r.cur.get(i));
        }
        s.shape = &shape_of(included_);
        return s;
    }

    const insert_shape& shape_of(const std::vector<bool>& included) {
        if (last_ && last_->included == included) return *last_;
        auto [it, fresh] = shapes_.try_emplace(included);
        insert_shape& sh = it->second;
        last_ = &sh;
        if (!fresh) return sh;
        sh.included = included;
        for (std::size_t i = 0; i < included.size(); ++i) {
            if (!included[i]) continue;
            if (!sh.columns.empty()) sh.columns += ", ", sh.marks += ", ";
            sh.columns += names_[i];
            sh.marks += "?";
        }
        return sh;
    }

    const datastore& ds_;
    const dw_object& def_;
    std::vector<std::string> names_;  // database column per column, "" when not written
    std::vector<std::size_t> keys_;
    std::map<std::vector<bool>, insert_shape> shapes_;  // statements point into it
    const insert_shape* last_ = nullptr;
    std::vector<bool> included_;
};

long datastore::update(bool accept, bool reset_flags) {
    if (accept && accept_pending() != 1) return fail("the edit text was not accepted");
    if (!trans_) return fail("no transaction: call set_transaction first");
    // Nothing to send is a success, also for an object that cannot be updated.
    bool any_delete = std::any_of(rows_->deleted.begin(), rows_->deleted.end(), [](const dw_row& r) {
        return r.status == row_status::not_modified || r.status == row_status::data_modified;
    });
    if (!any_delete && modified_count() == 0) {
        if (reset_flags) reset_update();
        return 1;
    }
    update_writer w(*this);
    if (std::string why = w.check(); !why.empty()) return fail(why);
    // Statements are sent as they are made, consecutive INSERTs of one
    // shape gathered into one statement, so that a large update never holds
    // a second copy of its rows.
    std::vector<statement> pending;
    long result = 1;
    const auto send = [&] {
        for (std::size_t k = 0; k < pending.size() && result == 1;) {
            statement s = take_batch(pending, k, def_.update.table);
            trans_->execute(s.sql, s.params);
            if (trans_->sqlcode == db::sql_error)
                result = report_db_error(trans_->sqldbcode, trans_->sqlerrtext, s.sql, s.b, s.row);
            else if (s.must_touch && trans_->sqlnrows == 0)
                result = report_db_error(-3, "Row changed between retrieve and update.", s.sql, s.b, s.row);
        }
        pending.clear();
        return result == 1;
    };
    const bool sent = w.build([&](statement&& s) {
        if (!pending.empty() && (!s.shape || pending.back().shape != s.shape || pending.size() >= batch_rows) &&
            !send())
            return false;
        pending.push_back(std::move(s));
        return true;
    });
    if (!sent || !send()) return result;
    if (reset_flags) reset_update();
    return 1;
}

}  // namespace rt::dw
