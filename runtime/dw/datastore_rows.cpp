// Rows copied or moved between buffers and data stores, and shared data.
#include <algorithm>

#include "runtime/dw/datastore.hpp"

namespace rt::dw {

long datastore::insert_rows(std::vector<dw_row> rows, long before, buffer to) {
    auto& v = rows_->of(to);
    long n = long(v.size());
    // Row numbers count from 1; zero, a negative number or one past the end appends. With three
    // rows, 2 inserts ahead of the second, while 0 and 9 both give 4, the end.
    long at = (before <= 0 || before > n) ? n + 1 : before;
    long count = long(rows.size());
    v.insert(v.begin() + (at - 1), std::make_move_iterator(rows.begin()),
             std::make_move_iterator(rows.end()));
    // Just the primary buffer's changes are announced.
    if (to == buffer::primary) notify({change::rows_inserted, at, count});
    return 1;
}

long datastore::rows_copy(long start, long end, buffer from, datastore& target, long before, buffer to) {
    const auto& src = rows_->of(from);
    if (start < 1 || end < start || start > long(src.size()))
        return fail("rows " + std::to_string(start) + " to " + std::to_string(end) + " do not exist");
    // An end past the last row is cut back, so 4 to 9 of five rows copies 4 and 5; a start past it
    // has already failed.
    end = std::min(end, long(src.size()));
    if (target.def_.columns.empty()) return target.fail("no data-window object");
    // Columns match by position; a value takes the target column's type.
    std::size_t ncols = target.def_.columns.size();
    // The copies are complete before any is inserted, because source and target may be the same
    // buffer and inserting would move the rows being read.
    std::vector<dw_row> copies;
    std::vector<value> vals;
    for (long i = start; i <= end; ++i) {
        src[std::size_t(i - 1)].cur.get_all(vals);
        // Surplus source items are cut off, and columns the source lacks get default-made values.
        vals.resize(ncols);
        for (std::size_t c = 0; c < ncols; ++c) {
            value& v = vals[c];
            value_type t = target.def_.columns[c].type;
            if (!v.is_null() && v.type() != t) v = v.converted_to(t);
        }
        dw_row copy;
        copy.cur.assign(vals);
        for (std::size_t c = 0; c < ncols; ++c)
            if (!vals[c].is_null()) copy.cur.set_modified(c, true);
        // Whatever the source row's status, the copy is a new row to the target, which its
        // update() INSERTs.
        copy.status = row_status::new_modified;
        copies.push_back(std::move(copy));
    }
    return target.insert_rows(std::move(copies), before, to);
}

long datastore::rows_move(long start, long end, buffer from, datastore& target, long before, buffer to) {
    auto& src = rows_->of(from);
    if (start < 1 || end < start || start > long(src.size()))
        return fail("rows " + std::to_string(start) + " to " + std::to_string(end) + " do not exist");
    end = std::min(end, long(src.size()));
    // Compares the row stores, not the objects, so two data stores that share data count as one
    // here.
    if (target.rows_ != rows_) {
        // Copying comes first, so a failure leaves the source rows in place.
        if (rows_copy(start, end, from, target, before, to) != 1) return -1;
        // The rows vanish without passing through the delete buffer, so the source's update()
        // sends no DELETE for them.
        src.erase(src.begin() + (start - 1), src.begin() + end);
        if (from == buffer::primary) notify({change::rows_deleted, start, end - start + 1});
        return 1;
    }
    // Within one store the rows keep their status; new rows moved to the
    // delete buffer are dropped, as a delete drops them.
    std::vector<dw_row> moved(std::make_move_iterator(src.begin() + (start - 1)),
                              std::make_move_iterator(src.begin() + end));
    // The rows leave before they are inserted, so within one buffer `before` counts the rows that
    // remain: moving 1 and 2 of five with before 2 gives 3, 1, 2, 4, 5.
    src.erase(src.begin() + (start - 1), src.begin() + end);
    if (from == buffer::primary) notify({change::rows_deleted, start, end - start + 1});
    if (to == buffer::deleted)
        std::erase_if(moved, [](const dw_row& r) {
            // These were never in the database, so there is nothing there to delete.
            return r.status == row_status::new_ || r.status == row_status::new_modified;
        });
    for (auto& r : moved) r.selected = false;
    return insert_rows(std::move(moved), before, to);
}

long datastore::share_data(datastore& secondary) {
    if (&secondary == this) return fail("a data store cannot share with itself");
    if (secondary.column_count() != column_count())
        return fail("the data-window objects do not have the same columns");
    // Leaves any group it was in, this one included, so it cannot be listed twice. A store that
    // shares with nobody returns early there and stays listed, hence the removal below.
    secondary.share_data_off();
    auto& old = secondary.rows_->sharers;
    old.erase(std::remove(old.begin(), old.end(), &secondary), old.end());
    secondary.rows_ = rows_;
    rows_->sharers.push_back(&secondary);
    secondary.notify({change::reset});
    return 1;
}

long datastore::share_data_off() {
    // Alone, it keeps its rows; otherwise it leaves with an empty store while the rows stay with
    // the others.
    if (rows_->sharers.size() <= 1) return 1;
    auto& s = rows_->sharers;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    rows_ = std::make_shared<row_store>();
    rows_->sharers.push_back(this);
    notify({change::reset});
    return 1;
}

}  // namespace rt::dw
