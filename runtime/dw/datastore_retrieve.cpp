// Retrieve: read the rows of the SELECT into the primary buffer.
#include <cstdint>

#include "runtime/db/transaction.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/dw/sql_text.hpp"

namespace rt::dw {

namespace {

// Picks the member of the field that its type says is filled. The setter follows the field's type,
// so the caller must have checked that it is the column's type too.
void put_field(packed_row::builder& b, std::size_t i, const db::field& f) {
    switch (f.type) {
        case value_type::null:
            break;
        case value_type::string:
            b.set_text(i, f.text);
            break;
        case value_type::long_:
            b.set_long(i, f.whole);
            break;
        case value_type::decimal:
            // Decimals travel in the same whole-number member as longs, as units, so they must not
            // go in through set_long.
            b.set_decimal(i, decimal::from_units(f.whole));
            break;
        case value_type::double_:
            b.set_double(i, f.real);
            break;
        case value_type::date:
            b.set_date(i, f.when.date);
            break;
        case value_type::time:
            b.set_time(i, f.when.time);
            break;
        case value_type::datetime:
            b.set_datetime(i, f.when);
            break;
    }
}

// Reads a cursor's rows into packed rows. Columns match the select list by
// position. Items go straight from the cursor into the packed rows; only an
// item of another type than its column's passes through a value to be
// converted.
class row_reader {
  public:
    // The builder has room for all columns, but the shorter of the two lists decides how many are
    // read. With five columns and three selected items, the last two columns are never set;
    // surplus selected items have no field.
    row_reader(const dw_object& def, const db::cursor& cur)
        : builder_(def.columns.size()), fields_(std::min(def.columns.size(), cur.columns().size())) {
        types_.reserve(fields_.size());
        for (std::size_t i = 0; i < fields_.size(); ++i) types_.push_back(def.columns[i].type);
    }

    // Adds rows to `fresh` until it holds `limit` rows; false once the
    // cursor has come to its end (or failed).
    bool read(db::cursor& cur, std::vector<dw_row>& fresh, std::size_t limit) {
        // The limit is on the size of fresh, including rows already in it. Reaching it returns
        // true even if the cursor has no more rows; the next call finds that out.
        while (fresh.size() < limit) {
            if (!cur.fetch()) return false;
            cur.read_row(fields_);
            // Null items are skipped below, so without this they could keep the previous row's
            // values.
            builder_.clear();
            for (std::size_t i = 0; i < fields_.size(); ++i) {
                const db::field& f = fields_[i];
                if (f.type == value_type::null) continue;
                if (f.type == types_[i])
                    put_field(builder_, i, f);
                else
                    builder_.set(i, f.to_value().converted_to(types_[i]));
            }
            dw_row& r = fresh.emplace_back();
            r.cur = builder_.finish();
            // Marks the row as it stands in the database, so that update() sends nothing for it
            // until it is changed.
            r.status = row_status::not_modified;
        }
        return true;
    }

  private:
    std::vector<value_type> types_;
    packed_row::builder builder_;
    std::vector<db::field> fields_;
};

}  // namespace

long datastore::retrieve(std::span<const value> args) {
    if (!trans_) return fail("no transaction: call set_transaction first");
    if (def_.columns.empty()) return fail("no data-window object");
    // A start result of 1 cancels with 0 rows, 2 appends to the rows present, and anything else
    // replaces them.
    long start = retrievestart ? retrievestart() : 0;
    if (start == 1) return 0;
    bool append = start == 2;

    bound_sql sql = bind_arguments(select_, def_.arguments, args, select_params_);
    if (!sql.error.empty()) return fail(sql.error);
    auto cur = trans_->open_cursor(sql.text, sql.params);
    if (!cur) return report_db_error(trans_->sqldbcode, trans_->sqlerrtext, sql.text, buffer::primary, 0);

    // Rows gather here first, so a failed fetch leaves the buffers as they were.
    std::vector<dw_row> fresh;
    row_reader(def_, *cur).read(*cur, fresh, SIZE_MAX);  // to the end; the outcome fields tell how it ended
    if (trans_->sqlcode == db::sql_error)
        return report_db_error(trans_->sqldbcode, trans_->sqlerrtext, sql.text, buffer::primary, 0);
    // The cursor is let go before the drop-down lists below open theirs on the same transaction.
    cur.reset();
    trans_->sqlnrows = long(fresh.size());

    if (append) {
        for (auto& r : fresh) rows_->primary.push_back(std::move(r));
    } else {
        rows_->primary = std::move(fresh);
        // Old deleted rows must go as well, or a later update would send DELETEs for them.
        rows_->filter.clear();
        rows_->deleted.clear();
    }
    apply_filter_and_sort_after_retrieve();
    // Drop-down lists that nobody loaded follow the parent's transaction.
    for (auto& [name, child] : children_) {
        // A list with its own transaction or with rows is left alone, and one with arguments is
        // skipped because there are no values to pass here.
        if (child->transaction() || child->row_count() > 0 || !child->definition().arguments.empty())
            continue;
        child->set_transaction(*trans_);
        // The result is not looked at: a list that fails to load does not fail the parent's
        // retrieve.
        child->retrieve();
    }
    notify({change::reset});
    // Counted after the filter has run, and with earlier rows when appending, so it can differ
    // from the number fetched.
    long n = row_count();
    if (retrieveend) retrieveend(n);
    return n;
}

// Each batch replaces the one before, and the store ends up empty. With 250 rows and a batch of
// 100, each() sees 100, 100 and 50 rows and the result is 250. Filter, sort, drop-down lists and
// the start and end events play no part.
long datastore::retrieve_batches(long batch, const std::function<bool()>& each, std::span<const value> args) {
    if (!trans_) return fail("no transaction: call set_transaction first");
    if (def_.columns.empty()) return fail("no data-window object");
    if (batch < 1) return fail("a batch holds at least one row");
    bound_sql sql = bind_arguments(select_, def_.arguments, args, select_params_);
    if (!sql.error.empty()) return fail(sql.error);
    auto cur = trans_->open_cursor(sql.text, sql.params);
    if (!cur) return report_db_error(trans_->sqldbcode, trans_->sqlerrtext, sql.text, buffer::primary, 0);

    row_reader reader(def_, *cur);
    long total = 0;
    bool more = true;
    while (more) {
        std::vector<dw_row> fresh;
        // The cap keeps a huge batch size from claiming memory up front; the vector still grows
        // past it when the rows come.
        fresh.reserve(std::size_t(std::min(batch, 65536L)));
        more = reader.read(*cur, fresh, std::size_t(batch));
        // Checked before the batch is handed on, so each() never gets the part of a batch read
        // before a failure.
        if (!more && trans_->sqlcode == db::sql_error)
            return report_db_error(trans_->sqldbcode, trans_->sqlerrtext, sql.text, buffer::primary, 0);
        // With 200 rows and a batch of 100 the third read brings nothing, and each() is not called
        // for it.
        if (fresh.empty()) break;
        total += long(fresh.size());
        rows_->primary = std::move(fresh);
        rows_->filter.clear();
        rows_->deleted.clear();
        notify({change::reset});
        // The batch at which each() stops is already in the total.
        if (!each()) break;
    }
    cur.reset();
    rows_->primary.clear();
    rows_->filter.clear();
    rows_->deleted.clear();
    notify({change::reset});
    trans_->sqlnrows = total;
    return total;
}

void datastore::apply_filter_and_sort_after_retrieve() {
    // The filter runs before the sort; where neither is set, the rows keep the order of the
    // SELECT.
    if (filter_) filter();
    if (!sort_.empty()) sort();
}

}  // namespace rt::dw
