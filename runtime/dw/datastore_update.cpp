// Update: the INSERT, UPDATE and DELETE statements that bring the database in
// line with the rows, keyed on the key columns, every value bound.
//
// Rows that write the same columns share one statement text, made once per
// update and prepared once: each row then runs it again with its own values.
// Consecutive INSERTs of the same columns go out as one statement of many
// rows.
//
// A value written into a decimal column of a declared table goes in rounded
// to the column's places (rt::db::rounded_to_places), on every engine, and the
// row takes the rounded value once the update has succeeded: the row then
// holds what the database holds, and a later update's WHERE finds it.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <type_traits>

#include "runtime/core/text.hpp"
#include "runtime/db/dialect.hpp"
#include "runtime/db/schema.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/dw/packed_items.hpp"
#include "runtime/dw/sql_text.hpp"

namespace rt::dw {

namespace {

// "t.col" and "col" both name the column col.
std::string bare_column(const std::string& db_name) {
    std::size_t p = db_name.rfind('.');
    return p == std::string::npos ? db_name : db_name.substr(p + 1);
}

// What a column is to the update.
enum : std::uint8_t { key_column = 1, writable_column = 2 };

// What a statement does with each column: the text of an UPDATE or DELETE
// depends on nothing else.
enum : char { in_set = 1, in_where = 2, where_null = 4 };

// One statement text and, once it has run, the statement prepared for it.
struct shape {
    std::string sql;
    std::unique_ptr<db::prepared_statement> prepared;
};

// The columns an INSERT names (its null items are left out) and the
// placeholders that go with them; rows with the same ones share one. The
// texts of the batch sizes sent are kept with their statements.
struct insert_shape {
    std::string columns;                   // "a, b, c"; "" for DEFAULT VALUES
    std::vector<std::string> names;        // a, b, c
    std::string marks;                     // "(?, ?, ?)"
    std::map<std::size_t, shape> batches;  // by rows
};

// One statement to send, run `times` times: for rows row, row + 1, ... of
// buffer b, with params[first, first + count) of the update's values, then
// the count after them, and so on.
struct statement {
    std::size_t first = 0;
    std::size_t count = 0;
    bool must_touch = false;  // an UPDATE or DELETE that finds no row failed
    buffer b = buffer::primary;
    long row = 0;
    insert_shape* insert = nullptr;  // an INSERT's columns
    shape* write = nullptr;          // an UPDATE's or DELETE's text
    std::size_t times = 1;           // an INSERT's 1
};

// Consecutive INSERTs of the same columns go out as one statement of many
// rows: on PostgreSQL each statement costs a round trip, and one statement of
// many rows costs SQLite less than as many of one row.
constexpr std::size_t batch_rows = 200;
constexpr std::size_t batch_params = 30000;  // under SQLite's and PostgreSQL's limits

// A value the update rounded to its column's places, for its row to take
// once the update has succeeded.
struct rounded_item {
    buffer b;
    long row;
    std::size_t column;
    value v;
};

// A list of trivially copyable items whose room is made once (reserve), so
// that adding some moves only the end; the room is not filled in before it is
// used. The update's values and the statements of its window: a window goes
// from the front once it has been sent.
template <class T>
class flat_list {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

  public:
    void reserve(std::size_t n) {
        if (n > capacity_) regrow(n);
    }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    T* data() { return data_.get(); }
    const T* data() const { return data_.get(); }
    T& operator[](std::size_t i) { return data_.get()[i]; }
    const T& operator[](std::size_t i) const { return data_.get()[i]; }
    T& back() { return data_.get()[size_ - 1]; }
    // Room for n more at the end, for the caller to fill.
    T* add(std::size_t n) {
        if (size_ + n > capacity_) [[unlikely]]
            regrow(std::max(2 * capacity_, size_ + n));
        T* p = data_.get() + size_;
        size_ += n;
        return p;
    }
    void push_back(const T& v) { ::new (static_cast<void*>(add(1))) T(v); }
    void clear() { size_ = 0; }
    // Drops those from n on.
    void cut(std::size_t n) { size_ = std::min(size_, n); }
    // Drops the first n.
    void drop_front(std::size_t n) {
        if (n < size_)
            std::memmove(static_cast<void*>(data_.get()), data_.get() + n, (size_ - n) * sizeof(T));
        size_ -= std::min(n, size_);
    }

  private:
    struct release {
        void operator()(T* p) const noexcept { ::operator delete(static_cast<void*>(p)); }
    };
    void regrow(std::size_t n) {
        std::unique_ptr<T, release> fresh(static_cast<T*>(::operator new(n * sizeof(T))));
        if (size_) std::memcpy(static_cast<void*>(fresh.get()), data_.get(), size_ * sizeof(T));
        data_ = std::move(fresh);
        capacity_ = n;
    }
    std::unique_ptr<T, release> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

using value_views = flat_list<value_view>;

// Statements (each of its runs), and values in all, sent at once.
constexpr std::size_t window_statements = 10000;
constexpr std::size_t window_values = 60000;

// Consecutive INSERTs of one shape that go by the engine's bulk load, at the
// fewest: a document's few lines stay statements.
constexpr std::size_t copy_rows_from = 100;

}  // namespace

// Builds the statements of one update; the data store is not touched.
class update_writer {
  public:
    explicit update_writer(const datastore& ds) : ds_(ds), def_(ds.definition()) {}

    // "" when the definition can be updated, else why not.
    std::string check() {
        if (def_.update.table.empty()) return "the data-window object has no update table";
        if (!plain_identifier(def_.update.table)) return "bad update table name " + def_.update.table;
        const std::size_t n = def_.columns.size();
        names_.assign(n, {});
        role_.assign(n, 0);
        places_.assign(n, -1);
        for (std::size_t i = 0; i < n; ++i) {
            const column_def& c = def_.columns[i];
            if (c.db_name.empty() || !(c.updatable || c.key)) continue;
            std::string name = bare_column(c.db_name);
            if (!plain_identifier(name)) return "bad column name " + c.db_name;
            names_[i] = name;
            if (c.key) keys_.push_back(i), role_[i] |= key_column;
            if (c.updatable) role_[i] |= writable_column;
            places_[i] = db::declared_places(def_.update.table, name);
            rounds_ = rounds_ || places_[i] >= 0;
        }
        if (keys_.empty()) return "the data-window object has no key columns";
        sets_.reserve(n);
        where_.reserve(n);
        where_null_.reserve(n);
        last_marks_.reserve((n + 7) / 8);
        return {};
    }

    // Many new rows: a null item of a column without a default goes in as
    // a null rather than being left out, which writes the same, where the
    // column is null in some of the rows and not in others, so that the rows
    // take one shape (one statement of many rows, or the engine's bulk load)
    // however their empty items lie. A column null in every new row stays
    // out; one whose default the catalogue names, or every column when it
    // cannot be read, is left out when null, so that its default applies.
    void write_nulls_without_default(db::transaction& t) {
        const std::size_t n = names_.size();
        std::vector<std::uint8_t> some_null(n, 0), some_set(n, 0);
        for (buffer b : {buffer::primary, buffer::filter})
            for (const dw_row& r : ds_.rows().of(b)) {
                if (r.status != row_status::new_modified) continue;
                if (r.cur.size() == n)
                    r.cur.mark_nulls(some_null.data(), some_set.data());
                else
                    for (std::size_t i = 0; i < n; ++i) (r.cur.is_null(i) ? some_null : some_set)[i] = 1;
            }
        bool varies = false;
        for (std::size_t i = 0; i < n; ++i) varies = varies || (role_[i] && some_null[i] && some_set[i]);
        if (!varies) return;
        const db::dialect* d = t.sql_dialect();
        if (!d) return;
        const db::catalog_query q = d->columns_with_default(table());
        std::vector<std::string> with_default;
        auto cur = t.open_cursor(q.sql, q.params);
        if (!cur) return;
        while (cur->fetch()) with_default.push_back(cur->get(0).string_or());
        if (t.sqlcode == db::sql_error) return;
        cur.reset();
        null_written_.assign(n, 0);
        for (std::size_t i = 0; i < n; ++i)
            null_written_[i] =
                role_[i] && some_null[i] && some_set[i] &&
                std::none_of(with_default.begin(), with_default.end(),
                             [&](const std::string& c) { return same_ignoring_case(c, names_[i]); });
    }

    // Why the update cannot be sent ("" while it can): a value that its
    // column cannot keep.
    const std::string& refused() const { return refused_; }
    std::pair<buffer, long> refused_at() const { return refused_at_; }
    // The values rounded, for their rows once the update has succeeded.
    std::vector<rounded_item>& rounded() { return rounded_; }

    // The values of the statements made so far, seen in the rows (a
    // rounded value held in its view): the rows stay as they are until the
    // update has been sent.
    value_views& params() { return params_; }

    // Room for the values of `rows` statements, at most a window's and one
    // statement's (a row's items in its SET and in its WHERE), so that they
    // are never moved as they come.
    void reserve(std::size_t rows) {
        const std::size_t per_row = 2 * names_.size();
        params_.reserve(std::min(rows * per_row, window_values + per_row));
    }

    // Hands each statement to `out` in the order they must run, its values
    // in params(): out.take(s), or out.take_again(first) for an UPDATE of
    // the row after the last one taken, with its text and its values from
    // params()[first] on, right after that one's. Stops at the first one
    // `out` refuses (returns false). False then.
    template <class Out>
    bool build(Out& out) {
        const row_store& rs = ds_.rows();
        long n = 0;
        for (const auto& r : rs.deleted) {
            ++n;
            if (r.status == row_status::not_modified || r.status == row_status::data_modified)
                if (!out.take(delete_of(r, buffer::deleted, n))) return false;
        }
        for (buffer b : {buffer::primary, buffer::filter}) {
            const std::vector<dw_row>& rows = rs.of(b);
            for (std::size_t k = 0; k < rows.size(); ++k) {
                if (like_last_ && rows[k].status == row_status::data_modified) {
                    // The rows that take the last UPDATE's statement as it is;
                    // the one after them (when there is one) is looked at anew.
                    const std::size_t from = k;
                    if (!run_like_last(rows, k, b, out)) return false;
                    if (k == rows.size()) break;
                    if (k != from) {
                        --k;
                        continue;
                    }
                }
                const dw_row& r = rows[k];
                n = long(k + 1);
                if (r.status == row_status::new_modified) {
                    if (!out_unless_refused(out, insert_of(r, b, n))) return false;
                } else if (r.status == row_status::data_modified) {
                    if (!def_.update.key_in_place && key_changed(r)) {
                        if (!out.take(delete_of(r, b, n)) || !out_unless_refused(out, insert_of(r, b, n)))
                            return false;
                    } else if (auto s = update_of(r, b, n); !refused_.empty()) {
                        return false;
                    } else if (s.write) {
                        if (!out.take(s)) return false;
                    }
                }
            }
        }
        return true;
    }

    const std::string& table() const { return def_.update.table; }

    // The text of `count` consecutive INSERTs of one shape as one statement,
    // with its prepared statement kept for the next batch of that size.
    shape& batch_of(insert_shape& s, std::size_t count) {
        auto [it, fresh] = s.batches.try_emplace(s.columns.empty() ? 1 : count);
        if (!fresh) return it->second;
        std::string& sql = it->second.sql;
        if (s.columns.empty()) {
            sql = "INSERT INTO " + table() + " DEFAULT VALUES";
            return it->second;
        }
        sql.reserve(table().size() + s.columns.size() + count * (s.marks.size() + 2) + 32);
        sql += "INSERT INTO ";
        sql += table();
        sql += " (";
        sql += s.columns;
        sql += ") VALUES ";
        for (std::size_t k = 0; k < count; ++k) {
            if (k) sql += ", ";
            sql += s.marks;
        }
        return it->second;
    }

  private:
    template <class Out>
    bool out_unless_refused(Out& out, const statement& s) {
        return refused_.empty() && out.take(s);
    }

    // The value written into column i, rounded to its places when it is a
    // decimal column of a declared table; a text that is no number there
    // refuses the update.
    void round_item(value_view& v, std::size_t i, buffer b, long row) {
        if (v.is_null()) return;
        const value given = v.to_value();
        std::optional<value> r = db::rounded_to_places(given, places_[i]);
        if (!r) {
            refused_ = "value " + given.debug_string() + " is no number for the decimal column " + names_[i];
            refused_at_ = {b, row};
            return;
        }
        if (r->type() == given.type() && *r == given) return;
        // What rounding gives is a number, which its view holds.
        v = value_view(*r);
        rounded_.push_back({b, row, i, std::move(*r)});
    }

    bool key_changed(const dw_row& r) const {
        for (std::size_t k : keys_)
            if (r.cur.modified(k) && !(r.cur.get(k) == r.original().get(k))) return true;
        return false;
    }

    // Items of a row for a statement: read one at a time when they are few,
    // else all in one walk over the row.
    struct reader {
        const packed_row& row;
        std::vector<value_view>& all;
        bool whole = false;
        reader(const packed_row& r, std::vector<value_view>& scratch, std::size_t wanted)
            : row(r), all(scratch) {
            if (wanted > 3) {
                row.get_all(all);
                whole = true;
            }
        }
        void append(std::size_t i, value_views& out) const {
            if (whole)
                out.push_back(all[i]);
            else
                row.view_items(std::span<const std::size_t>(&i, 1), out.add(1));
        }
    };

    std::size_t count_marked(const dw_row& r) const {
        std::size_t n = 0;
        r.cur.each_modified([&](std::size_t i) { n += i < role_.size() && role_[i]; });
        return n;
    }

    // WHERE on the original values: the key, and per the definition the
    // updatable or the modified columns, so that a row someone else changed
    // since the retrieve is not found. Marks the pattern and adds the values;
    // where_ and where_null_ list the columns compared and those asked to be
    // null.
    [[gnu::always_inline]] void where_of(const dw_row& r) {
        const packed_row& orig = r.original();
        const bool by_updatable = def_.update.where == where_mode::key_and_updatable;
        const bool by_modified = def_.update.where == where_mode::key_and_modified;
        const std::size_t wanted = keys_.size() + (by_updatable  ? names_.size()
                                                   : by_modified ? count_marked(r)
                                                                 : 0);
        const reader items(orig, scratch_, wanted);
        where_.clear();
        where_null_.clear();
        auto add = [&](std::size_t i) {
            if (orig.is_null(i)) {
                pattern_[i + 1] |= where_null;
                where_null_.push_back(i);
            } else {
                pattern_[i + 1] |= in_where;
                where_.push_back(i);
                items.append(i, params_);
            }
        };
        for (std::size_t k : keys_) add(k);
        if (!by_updatable && !by_modified) return;
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if ((role_[i] & (key_column | writable_column)) != writable_column) continue;
            if (by_updatable || r.cur.modified(i)) add(i);
        }
    }

    // A statement of this kind ('D', 'U', 'I') with no column in it yet; the
    // pattern keeps its size from row to row, so this only clears it.
    void start_pattern(char kind) {
        pattern_.resize(names_.size() + 1);
        std::fill(pattern_.begin(), pattern_.end(), '\0');
        pattern_[0] = kind;
    }

    statement delete_of(const dw_row& r, buffer b, long row) {
        statement s{params_.size(), 0, true, b, row};
        like_last_ = nullptr;  // where_ and where_null_ become the DELETE's
        start_pattern('D');
        where_of(r);
        s.count = params_.size() - s.first;
        s.write = &shape_of();
        return s;
    }

    statement update_of(const dw_row& r, buffer b, long row) {
        statement s{params_.size(), 0, true, b, row};
        start_pattern('U');
        // A key changed in place is set too; otherwise it was a DELETE and
        // an INSERT (see build).
        const bool keys_too = def_.update.key_in_place;
        bool key_marked = false;
        like_last_ = nullptr;
        sets_.clear();
        r.cur.each_modified([&](std::size_t i) {
            if (i >= role_.size() || !role_[i]) return;
            key_marked = key_marked || (role_[i] & key_column);
            if (keys_too || !(role_[i] & key_column)) pattern_[i + 1] = in_set, sets_.push_back(i);
        });
        if (sets_.empty()) return s;
        r.cur.view_items(sets_, params_.add(sets_.size()));
        round_sets(s.first, b, row);
        where_of(r);
        s.count = params_.size() - s.first;
        s.write = &shape_of();
        // The rows after it that have the same items marked take the same
        // statement (update_like_last), unless a key marked may have changed:
        // that row is a DELETE and an INSERT (see build).
        if (keys_too || !key_marked) {
            like_last_ = s.write;
            like_last_b_ = b;
            like_last_row_ = row;
            r.cur.modified_words(last_marks_);
        }
        return s;
    }

    // The rows from k on whose items marked are those of the last UPDATE
    // made by update_of, each handed to `out` with that statement
    // (update_like_last), up to a new row, one marked otherwise or one whose
    // WHERE would meet a null in another place: k is then at it. A row
    // right after the one taken before it runs that statement again. False
    // when the update stops.
    template <class Out>
    [[gnu::always_inline]] bool run_like_last(const std::vector<dw_row>& rows, std::size_t& k, buffer b,
                                              Out& out) {
        const std::span<const std::uint64_t> marks(last_marks_);
        const like_last last{sets_, where_, where_null_, sets_.size() + where_.size()};
        // Whether the row before k was the last one taken (rows count from 1).
        bool follows = b == like_last_b_ && like_last_row_ == long(k);
        for (const std::size_t end = rows.size(); k < end; ++k) {
            const dw_row& r = rows[k];
            if (r.status != row_status::data_modified) {
                if (r.status == row_status::new_modified) return true;
                follows = false;
                continue;
            }
            if (!r.cur.same_modified(marks)) return true;
            const std::size_t first = params_.size();
            if (!update_like_last(r, last)) [[unlikely]]
                return true;
            const long row = long(k + 1);
            // Only rounding refuses a value.
            if (rounds_ && (round_sets(first, b, row), !refused_.empty())) return false;
            if (!(follows ? out.take_again(first)
                          : out.take(statement{first, last.count, true, b, row, nullptr, like_last_})))
                return false;
            follows = true;
        }
        return true;
    }

    // What update_like_last takes from the last UPDATE, read once for a run
    // of rows.
    struct like_last {
        std::span<const std::size_t> sets, where, where_null;
        std::size_t count;  // values
    };
    // A row whose items marked are those of the last UPDATE made by update_of:
    // its statement is that one, with the values of the same items added,
    // unless its WHERE would have a null where the last one's has a value or
    // the other way round. Then nothing is added (false) and the row takes
    // update_of's way.
    [[gnu::always_inline]] bool update_like_last(const dw_row& r, const like_last& last) {
        const std::size_t first = params_.size();
        const packed_row& orig = r.original();
        bool same = packed_encoding::view_items(r.cur, last.sets, orig, last.where, params_.add(last.count));
        for (std::size_t i : last.where_null) same = same && orig.is_null(i);
        if (!same) [[unlikely]]
            params_.cut(first);
        return same;
    }

    // The SET values of the statement whose values start at params_[first]
    // (sets_'s columns) rounded to their columns' places.
    void round_sets(std::size_t first, buffer b, long row) {
        if (!rounds_) return;
        for (std::size_t k = 0; k < sets_.size(); ++k)
            if (places_[sets_[k]] >= 0) round_item(params_[first + k], sets_[k], b, row);
    }

    // Null items are left out, so that the database's defaults apply.
    // The items written are found by their tags, then read in one walk over
    // the row that passes over the rest.
    statement insert_of(const dw_row& r, buffer b, long row) {
        statement s{params_.size(), 0, false, b, row};
        const packed_row& items = r.cur;
        start_pattern('I');
        inserted_.clear();
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if (!role_[i] || (items.is_null(i) && (null_written_.empty() || !null_written_[i]))) continue;
            pattern_[i + 1] = in_set;
            inserted_.push_back(i);
        }
        if (!inserted_.empty()) {
            value_view* out = params_.add(inserted_.size());
            (void)packed_encoding::views_into(items, inserted_, out);  // a null written is a view too
        }
        if (rounds_)
            for (std::size_t k = 0; k < inserted_.size(); ++k)
                if (places_[inserted_[k]] >= 0) round_item(params_[s.first + k], inserted_[k], b, row);
        s.count = params_.size() - s.first;
        s.insert = &insert_shape_of();
        return s;
    }

    // The shape of pattern_, made the first time it comes.
    template <class Shape, class Make>
    Shape& find_shape(std::map<std::string, Shape>& shapes, Shape*& last, std::string& last_pattern,
                      Make make) {
        if (last && last_pattern == pattern_) [[likely]]
            return *last;
        return new_shape(shapes, last, last_pattern, make);
    }

    // The shape of pattern_ when it is not the last statement's.
    template <class Shape, class Make>
    [[gnu::noinline]] Shape& new_shape(std::map<std::string, Shape>& shapes, Shape*& last,
                                       std::string& last_pattern, Make make) {
        auto [it, fresh] = shapes.try_emplace(pattern_);
        last = &it->second;
        last_pattern = pattern_;
        if (fresh) make(it->second);
        return it->second;
    }

    shape& shape_of() {
        return find_shape(shapes_, last_, last_pattern_, [&](shape& sh) {
            std::string& sql = sh.sql;
            if (pattern_[0] == 'U') {
                sql = "UPDATE " + table() + " SET ";
                bool first = true;
                for (std::size_t i = 0; i < names_.size(); ++i) {
                    if (!(pattern_[i + 1] & in_set)) continue;
                    if (!first) sql += ", ";
                    first = false;
                    sql += names_[i] + " = ?";
                }
            } else {
                sql = "DELETE FROM " + table();
            }
            sql += " WHERE ";
            bool first = true;
            auto term = [&](std::size_t i) {
                const char p = pattern_[i + 1];
                if (!(p & (in_where | where_null))) return;
                if (!first) sql += " AND ";
                first = false;
                sql += names_[i] + (p & where_null ? " IS NULL" : " = ?");
            };
            for (std::size_t k : keys_) term(k);
            for (std::size_t i = 0; i < names_.size(); ++i)
                if (!(role_[i] & key_column)) term(i);
        });
    }

    insert_shape& insert_shape_of() {
        return find_shape(insert_shapes_, last_insert_, last_insert_pattern_, [&](insert_shape& sh) {
            for (std::size_t i = 0; i < names_.size(); ++i) {
                if (!(pattern_[i + 1] & in_set)) continue;
                if (!sh.columns.empty()) sh.columns += ", ", sh.marks += ", ";
                sh.columns += names_[i];
                sh.names.push_back(names_[i]);
                sh.marks += "?";
            }
            sh.marks = "(" + sh.marks + ")";
        });
    }

    const datastore& ds_;
    const dw_object& def_;
    std::vector<std::string> names_;          // database column per column, "" when not written
    std::vector<std::uint8_t> role_;          // key_column, writable_column
    std::vector<int> places_;                 // a decimal column's places, else -1
    bool rounds_ = false;                     // some column has places
    std::vector<std::uint8_t> null_written_;  // a null goes in as such (see write_nulls_without_default)
    std::string refused_;
    std::pair<buffer, long> refused_at_{buffer::primary, 0};
    std::vector<rounded_item> rounded_;
    std::vector<std::size_t> keys_;
    value_views params_;
    std::vector<value_view> scratch_;
    std::vector<std::size_t> inserted_;    // insert_of's columns
    std::vector<std::size_t> sets_;        // the columns an UPDATE sets
    std::vector<std::size_t> where_;       // the columns its WHERE compares with a value
    std::vector<std::size_t> where_null_;  // those it asks to be null
    // The statement of the last UPDATE made by update_of, while the rows
    // after it with the same items marked (last_marks_) can take it.
    shape* like_last_ = nullptr;
    buffer like_last_b_ = buffer::primary;  // and its row
    long like_last_row_ = 0;
    std::vector<std::uint64_t> last_marks_;
    std::string pattern_;  // the statement being made: its kind, then per column in_set, in_where, where_null
    // Statements point into these.
    std::map<std::string, shape> shapes_;
    std::map<std::string, insert_shape> insert_shapes_;
    shape* last_ = nullptr;
    std::string last_pattern_;
    insert_shape* last_insert_ = nullptr;
    std::string last_insert_pattern_;
};

// One run of datastore::update: its statements sent as they are made, a
// window of them at a time, so that a large update never holds a second copy
// of its rows (on PostgreSQL a window goes in one round trip); then the rows
// take what was written.
class update_run {
  public:
    update_run(datastore& ds, update_writer& w)
        : ds_(ds), t_(*ds.trans_), w_(w), copying_(t_.copies_rows()) {}

    // The rows of the primary and filter buffers to write: changed and new
    // (`fresh`, of them the new ones), in one look at each.
    struct to_write {
        std::size_t rows = 0;
        std::size_t fresh = 0;
    };
    static to_write rows_to_write(const datastore& ds) {
        to_write n;
        for (buffer b : {buffer::primary, buffer::filter})
            for (const dw_row& r : ds.rows().of(b)) {
                n.rows += r.status == row_status::data_modified || r.status == row_status::new_modified;
                n.fresh += r.status == row_status::new_modified;
            }
        return n;
    }

    // Whether the data store has nothing to send: no row new, changed or
    // deleted.
    static bool nothing_to_send(const datastore& ds, const to_write& n) {
        const row_store& rs = ds.rows();
        const bool any_delete = std::any_of(rs.deleted.begin(), rs.deleted.end(), [](const dw_row& r) {
            return r.status == row_status::not_modified || r.status == row_status::data_modified;
        });
        return !any_delete && n.rows == 0;
    }

    // Room for the statements of `rows` rows (one each, mostly), at most a
    // window's, so that the window's lists do not grow as they fill.
    void reserve(std::size_t rows) {
        const std::size_t n = std::min(rows, window_statements);
        pending_.reserve(n);
        runs_.reserve(n);
        sent_.reserve(n);
    }

    // Takes a statement made; the window waiting goes out first when it is
    // full. False once the update has stopped.
    [[gnu::always_inline]] bool take(const statement& s) {
        if (pending_.size() >= window_statements || s.first >= window_values) [[unlikely]]
            return take_after_sending(s);
        pending_.push_back(s);
        last_taken_ = &pending_.back();
        return true;
    }

    // Takes the statement taken last once more, for the row after its
    // last, with the values from params()[first] on (right after its own),
    // as one more run of it while the window's values have room.
    [[gnu::always_inline]] bool take_again(std::size_t first) {
        statement& last = *last_taken_;
        if (first >= window_values) [[unlikely]] {
            statement s = last;
            s.first = first;
            s.row = last.row + long(last.times);
            s.times = 1;
            return take_after_sending(s);
        }
        ++last.times;
        return true;
    }

    // Sends the statements still waiting; false when one stopped the update.
    bool finish() { return send(w_.params().size()); }

    // 1, or what the statement that stopped the update reported.
    long result() const { return result_; }

    // The update refused before anything was sent: a value its column
    // cannot keep.
    long report_refused() {
        t_.sqlcode = db::sql_error;
        t_.sqldbcode = -1;
        t_.sqlerrtext = w_.refused();
        t_.sqlnrows = 0;
        return ds_.report_db_error(-1, w_.refused(), "", w_.refused_at().first, w_.refused_at().second);
    }

    // The rows hold what was written: the values rounded to their columns'
    // places.
    void take_rounded() {
        for (const rounded_item& item : w_.rounded()) {
            dw_row& r = ds_.rows_->of(item.b)[std::size_t(item.row - 1)];
            const value_type type = ds_.def_.columns[item.column].type;
            r.cur.set(item.column, item.v.type() == type ? item.v : item.v.converted_to(type));
            if (item.b == buffer::primary) ds_.notify({change::item_changed, item.row, 1, int(item.column)});
        }
    }

  private:
    // Sends the window waiting, then takes s as the first of the next.
    [[gnu::noinline]] bool take_after_sending(const statement& s) {
        // The values before this statement's are those of the ones waiting.
        if (!send(s.first)) return false;
        pending_.push_back(s);
        pending_.back().first = 0;
        last_taken_ = &pending_.back();
        return true;
    }

    // Sends the statements waiting and drops their values, the first `used`.
    bool send(std::size_t used) {
        runs_.clear();
        sent_.clear();
        unprepared_ = nullptr;
        for (std::size_t k = 0; k < pending_.size() && result_ == 1;) {
            if (copied(k)) continue;
            if (result_ != 1) break;
            if (!gather(k)) break;
        }
        if (result_ == 1 && run_gathered() && unprepared_) report_unprepared();
        pending_.clear();
        w_.params().drop_front(used);
        return result_ == 1;
    }

    // Many new rows of one shape go in by the engine's bulk load where it has
    // one (PostgreSQL's COPY): nothing needs them one by one, and the server
    // takes them for less than as many INSERTs. True, with k past them, when
    // they went (or failed: result_ says).
    bool copied(std::size_t& k) {
        const statement& s = pending_[k];
        if (!copying_ || !s.insert || s.insert->columns.empty()) return false;
        std::size_t to = k + 1, values = s.count;
        while (to < pending_.size() && pending_[to].insert == s.insert) values += pending_[to++].count;
        if (to - k < copy_rows_from || !run_gathered()) return false;
        const value_views& params = w_.params();
        const auto outcome = t_.copy_rows(w_.table(), s.insert->names,
                                          std::span<const value_view>(params.data() + s.first, values));
        if (outcome == db::transaction::copy_outcome::failed)
            result_ = ds_.report_db_error(t_.sqldbcode, t_.sqlerrtext,
                                          "COPY " + w_.table() + " (" + s.insert->columns + ") FROM STDIN",
                                          s.b, s.row);
        if (outcome == db::transaction::copy_outcome::not_copied) return false;
        k = to;
        return true;
    }

    // Adds the run of the statement at k (with the INSERTs of the same
    // columns after it, as one; with the UPDATEs or DELETEs of the same text
    // after it, as one run of as many times) to those gathered, k past it.
    // False when its text cannot be prepared: the update stops there, after
    // the statements before it have run.
    [[gnu::always_inline]] bool gather(std::size_t& k) {
        const statement& s = pending_[k];
        std::size_t end = k + 1;
        shape* sh = s.write;
        std::size_t count = s.count * s.times;
        std::size_t times = s.times;
        if (!s.insert) {
            // Their values follow one another as the statements do.
            while (end < pending_.size() && pending_[end].write == sh && pending_[end].count == s.count &&
                   pending_[end].must_touch == s.must_touch && pending_[end].first == s.first + count) {
                count += s.count * pending_[end].times;
                times += pending_[end++].times;
            }
        } else {
            // Consecutive INSERTs of the same columns go as one.
            while (end < pending_.size() && end - k < batch_rows && pending_[end].insert == s.insert &&
                   count + pending_[end].count <= batch_params && !s.insert->columns.empty())
                count += pending_[end++].count;
            sh = &w_.batch_of(*s.insert, end - k);
        }
        if (!sh->prepared) sh->prepared = t_.prepare(sh->sql);
        if (!sh->prepared) {
            unprepared_ = &s;
            unprepared_shape_ = sh;
            prepare_code_ = t_.sqldbcode;
            prepare_text_ = t_.sqlerrtext;
            return false;
        }
        const value_views& params = w_.params();
        runs_.push_back({sh->prepared.get(), std::span<const value_view>(params.data() + s.first, count),
                         s.must_touch, times});
        sent_.emplace_back(sh, &s);
        k = end;
        return true;
    }

    // Sends the runs gathered so far; false when one stopped the update.
    bool run_gathered() {
        std::size_t stop = t_.run_batch(runs_);
        std::size_t run = 0;
        // The run it stopped in, the statement of it and the time of that.
        while (run < runs_.size() && stop >= runs_[run].times) stop -= runs_[run++].times;
        if (run < runs_.size()) {
            const auto [sh, first] = sent_[run];
            const statement* s = first;
            while (stop >= s->times) stop -= s++->times;
            const long row = s->row + long(stop);
            result_ =
                t_.sqlcode == db::sql_error
                    ? ds_.report_db_error(t_.sqldbcode, t_.sqlerrtext, sh->sql, s->b, row)
                    : ds_.report_db_error(-3, "Row changed between retrieve and update.", sh->sql, s->b, row);
        }
        runs_.clear();
        sent_.clear();
        return result_ == 1;
    }

    // The statement whose text could not be prepared, as the engine told.
    void report_unprepared() {
        t_.sqlcode = db::sql_error;
        t_.sqldbcode = prepare_code_;
        t_.sqlerrtext = prepare_text_;
        t_.sqlnrows = 0;
        result_ = ds_.report_db_error(prepare_code_, prepare_text_, unprepared_shape_->sql, unprepared_->b,
                                      unprepared_->row);
    }

    datastore& ds_;
    db::transaction& t_;
    update_writer& w_;
    const bool copying_;
    long result_ = 1;
    flat_list<statement> pending_;
    statement* last_taken_ = nullptr;  // the last of pending_
    std::vector<db::batch_run> runs_;
    // Each run's text and its first statement (a run of several times, its
    // statements one after another).
    std::vector<std::pair<shape*, const statement*>> sent_;
    const statement* unprepared_ = nullptr;
    shape* unprepared_shape_ = nullptr;
    long prepare_code_ = 0;
    std::string prepare_text_;
};

long datastore::update(bool accept, bool reset_flags) {
    if (accept && accept_pending() != 1) return fail("the edit text was not accepted");
    if (!trans_) return fail("no transaction: call set_transaction first");
    // Nothing to send is a success, also for an object that cannot be updated.
    const update_run::to_write to_write = update_run::rows_to_write(*this);
    if (update_run::nothing_to_send(*this, to_write)) {
        if (reset_flags) reset_update();
        return 1;
    }
    update_writer w(*this);
    if (std::string why = w.check(); !why.empty()) return fail(why);
    if (to_write.fresh >= copy_rows_from) w.write_nulls_without_default(*trans_);
    const std::size_t rows = to_write.rows + rows_->deleted.size();
    w.reserve(rows);
    update_run run(*this, w);
    run.reserve(rows);
    const bool ok = w.build(run);
    if (!ok && !w.refused().empty()) return run.report_refused();
    if (!ok || !run.finish()) return run.result();
    run.take_rounded();
    if (reset_flags) reset_update();
    return 1;
}

}  // namespace rt::dw
