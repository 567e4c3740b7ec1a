/*
 * Holds the row handling of a data store: loading a definition, inserting and deleting rows,
 * reading and writing items, change status, filter, sort, search, and the text of the SELECT. The
 * rows live in a row_store held by shared pointer, so several stores can work on the same three
 * buffers. A definition comes first: set_definition prepares the initial row and the column types
 * that insert_row and copy_items rely on. Item writes check and convert their input, then call
 * mark_changing, and only then touch the row, so a refused value leaves it as it was. Inserts,
 * deletes, item writes, filtering and sorting end in notify, which reaches the observers of all
 * stores sharing the rows.
 */
#include "runtime/dw/datastore.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>

#include "runtime/dw/registry.hpp"
#include "runtime/dw/sql_text.hpp"

namespace rt::dw {

namespace {

// Counts up before returning, so the first serial is 1. The counter is atomic because stores may
// be created on several threads and no two may get the same number.
std::uint64_t next_definition_serial() {
    static std::atomic<std::uint64_t> serial{0};
    return ++serial;
}

// The static inside the function is built on first use, so a reporter can be installed during
// start-up whatever the order in which other static objects are set up.
std::function<void(const std::string&)>& reporter() {
    static std::function<void(const std::string&)> r;
    return r;
}

}  // namespace

void set_db_error_reporter(std::function<void(const std::string& text)> r) {
    reporter() = std::move(r);
}

const char* to_string(row_status s) {
    switch (s) {
        case row_status::not_modified:
            return "not-modified";
        case row_status::data_modified:
            return "data-modified";
        case row_status::new_:
            return "new";
        case row_status::new_modified:
            return "new-modified";
    }
    // Reached only by a value outside the enumeration, such as one cast from a number.
    return "?";
}

datastore::datastore() : definition_serial_(next_definition_serial()), rows_(std::make_shared<row_store>()) {
    // A store with rows of its own is in the list too: notify walks the sharers, so without this
    // entry the store's own observers would hear nothing.
    rows_->sharers.push_back(this);
}

datastore::datastore(std::string_view dataobject) : datastore() {
    set_dataobject(dataobject);
}

// The row store may live on in other stores that share it. A pointer left in its list would be
// followed by their next notify after this store is gone.
datastore::~datastore() {
    auto& s = rows_->sharers;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
}

// Keeps the text before calling dberror, so the handler can already read it through last_error().
// A result of 1 from the handler suppresses the reporter; with no handler the result counts as 0.
// The return is -1 in either case, for the caller to pass on.
long datastore::report_db_error(long code, const std::string& text, const std::string& sql, buffer b,
                                long row) {
    error_ = text;
    long r = dberror ? dberror(code, text, sql, b, row) : 0;
    // A row another user changed since the retrieve (-3) is told in the
    // windows' own words; the engine's text of any other failure as it came.
    if (r != 1 && reporter()) reporter()(code == -3 ? "数据已被其它用户改变，请刷新后再执行!!!" : text);
    return -1;
}

// Const, with error_ mutable, so that lookups such as get_item and find can record why they
// failed. The fixed -1 lets callers fail in a single return statement.
long datastore::fail(std::string text) const {
    error_ = std::move(text);
    return -1;
}

// --- definition ------------------------------------------------------------

long datastore::set_dataobject(std::string_view name) {
    // The lookup comes before any change, so an unknown name leaves the present definition and
    // rows in place.
    auto def = find_object(name);
    if (!def) return fail("no data-window object named " + std::string(name));
    return set_definition(*def);
}

long datastore::set_definition(dw_object def) {
    // Leaves the shared rows first. Otherwise the clearing further down would empty the buffers of
    // the other stores that share them.
    share_data_off();
    def_ = std::move(def);
    def_.complete_layout();
    // A new serial tells code that keeps column places found by name that they must be looked up
    // again.
    definition_serial_ = next_definition_serial();
    make_initial_row();
    select_ = def_.select;
    select_params_.clear();
    filter_ = nullptr;
    sort_.clear();
    // A sort text that set_sort refuses does not fail the definition: the store starts unsorted
    // and the result is still 1.
    if (!def_.sort.empty() && set_sort(def_.sort) != 1) sort_.clear();
    make_children();
    rows_->primary.clear();
    rows_->filter.clear();
    rows_->deleted.clear();
    // The layout goes out before the reset, so observers know the new columns by the time they are
    // told that the rows are gone.
    notify({change::layout_changed});
    notify({change::reset});
    return 1;
}

// Builds one store for each drop-down column that names a data-window object. Each child goes
// through set_dataobject and so makes its own children the same way. A column whose object is not
// found gets no entry, and get_child then returns null for it.
void datastore::make_children() {
    children_.clear();
    for (const auto& c : def_.columns) {
        if (c.edit.kind != edit_kind::dddw || c.edit.dddw_name.empty()) continue;
        auto child = std::make_unique<datastore>();
        if (child->set_dataobject(c.edit.dddw_name) == 1) children_[c.name] = std::move(child);
    }
}

void datastore::set_transaction(db::transaction& t) {
    // Only the address is kept: the transaction belongs to the caller and must outlive its use by
    // this store.
    trans_ = &t;
}

datastore* datastore::get_child(std::string_view column) {
    int i = column_index(column);
    if (i < 0) return nullptr;
    // Looks up by the name as the definition spells it, which is the key make_children stored, not
    // by the caller's spelling.
    auto it = children_.find(def_.columns[std::size_t(i)].name);
    return it == children_.end() ? nullptr : it->second.get();
}

// --- rows -------------------------------------------------------------------

long datastore::row_count() const {
    return long(rows_->primary.size());
}
long datastore::filtered_count() const {
    return long(rows_->filter.size());
}
long datastore::deleted_count() const {
    return long(rows_->deleted.size());
}

// Rows in the delete buffer are not counted, so 0 does not mean that an update has nothing to
// send; deleted_count() tells the rest.
long datastore::modified_count() const {
    long n = 0;
    for (buffer b : {buffer::primary, buffer::filter})
        for (const auto& r : rows_->of(b))
            if (r.status == row_status::data_modified || r.status == row_status::new_modified) ++n;
    return n;
}

// Turns the row number into a vector place: row 1 is element 0. The pointer holds only until rows
// are inserted into, removed from or replaced in that buffer. No error text is set here; callers
// that need one call fail themselves.
const dw_row* datastore::row_at(long row, buffer b) const {
    const auto& v = rows_->of(b);
    if (row < 1 || row > long(v.size())) return nullptr;
    return &v[std::size_t(row - 1)];
}

dw_row* datastore::row_mut(long row, buffer b) {
    auto& v = rows_->of(b);
    if (row < 1 || row > long(v.size())) return nullptr;
    return &v[std::size_t(row - 1)];
}

// A new row's initial values, packed once per definition: each insert
// copies them.
void datastore::make_initial_row() {
    std::vector<value> vals;
    vals.reserve(def_.columns.size());
    for (const auto& c : def_.columns) {
        value v = c.initial;
        // Initial values are brought to the column's type here, so that new_row can copy the
        // packed items without checking them.
        if (!v.is_null() && v.type() != c.type) v = v.converted_to(c.type);
        vals.push_back(std::move(v));
    }
    initial_row_.assign(vals);
    // Padded to whole words of eight (packed_row::leading_fit).
    column_types_.assign((def_.columns.size() + 7) / 8 * 8, 0);
    // With 9 columns the list has 16 entries: 9 type codes followed by 7 zeros.
    for (std::size_t i = 0; i < def_.columns.size(); ++i)
        column_types_[i] = std::uint8_t(def_.columns[i].type);
}

// The original items stay empty: a new row has no database state to compare with.
dw_row datastore::new_row() const {
    dw_row r;
    r.cur = initial_row_;
    r.status = row_status::new_;
    return r;
}

long datastore::insert_row(long before) {
    long n = row_count();
    if (before < 0 || before > n + 1) return fail("row " + std::to_string(before) + " does not exist");
    if (def_.columns.empty()) return fail("no data-window object");
    // With 3 rows, `before` 0 and 4 both give row 4, the end; `before` 2 puts the new row at 2 and
    // the old row 2 becomes 3.
    long at = before == 0 ? n + 1 : before;
    rows_->primary.insert(rows_->primary.begin() + (at - 1), new_row());
    notify({change::rows_inserted, at, 1});
    return at;
}

long datastore::delete_row(long row) {
    if (!row_at(row, buffer::primary)) return fail("row " + std::to_string(row) + " does not exist");
    auto& p = rows_->primary;
    auto it = p.begin() + (row - 1);
    // Only rows with a counterpart in the database need a DELETE later. Rows with a new status are
    // dropped by the erase below.
    if (it->status == row_status::not_modified || it->status == row_status::data_modified) {
        it->selected = false;
        rows_->deleted.push_back(std::move(*it));
    }
    // Runs in both cases: after a move it takes out the emptied element that was left behind.
    p.erase(it);
    notify({change::rows_deleted, row, 1});
    return 1;
}

// The definition, filter, sort and SELECT stay in force; only the rows go.
long datastore::reset() {
    rows_->primary.clear();
    rows_->filter.clear();
    rows_->deleted.clear();
    notify({change::reset});
    return 1;
}

// --- items --------------------------------------------------------------------

long datastore::resolve_column(std::string_view name) const {
    return def_.column_index(name);
}

// A column is tried before a computed field, so it wins if both have the name. A summary field
// belongs to no row, so its row number is not checked. `original` matters for columns only: a
// computed field is worked out from a row_view of the row.
value datastore::get_item(long row, std::string_view column, buffer b, bool original) const {
    int i = def_.column_index(column);
    if (i >= 0) return get_item(row, i, b, original);
    if (const computed_def* c = def_.computed_field(column)) {
        if (c->summary) return c->summary_expr ? c->summary_expr(*this) : value();
        const dw_row* r = row_at(row, b);
        if (!r) return fail("row " + std::to_string(row) + " does not exist"), value();
        return c->row_expr ? c->row_expr(row_view(*this, *r, row)) : value();
    }
    fail("no column named " + std::string(column));
    return value();
}

value datastore::get_item(long row, int column, buffer b, bool original) const {
    const dw_row* r = row_at(row, b);
    if (!r) return fail("row " + std::to_string(row) + " does not exist"), value();
    // Columns count from 0 here but from 1 in messages, so index 4 is reported as column 5.
    if (column < 0 || column >= column_count())
        return fail("column " + std::to_string(column + 1) + " does not exist"), value();
    return (original ? r->original() : r->cur).get(std::size_t(column));
}

long datastore::set_item(long row, std::string_view column, const value& v, buffer b) {
    int i = def_.column_index(column);
    if (i < 0) return fail("no column named " + std::string(column));
    return set_item(row, i, v, b);
}

// A missing row gives an empty list and leaves last_error() alone. The same vector can be passed
// for row after row.
void datastore::get_items(long row, std::vector<value>& out, buffer b) const {
    const dw_row* r = row_at(row, b);
    if (!r) {
        out.clear();
        return;
    }
    r->cur.get_all(out);
}

std::string_view datastore::text_of(long row, int column, buffer b) const {
    const dw_row* r = row_at(row, b);
    if (!r || column < 0 || std::size_t(column) >= r->cur.size()) return {};
    return r->cur.text(std::size_t(column));
}

bool datastore::is_null(long row, int column, buffer b) const {
    const dw_row* r = row_at(row, b);
    return !r || column < 0 || std::size_t(column) >= r->cur.size() || r->cur.is_null(std::size_t(column));
}

// Must run before the item is written, because the originals are copied from the current items.
// Only the first change copies them: an item going from 5 to 7 and then to 9 keeps 5 as its
// original. Rows already data-modified or new-modified pass through untouched.
void datastore::mark_changing(dw_row& r) {
    if (r.status == row_status::not_modified) {
        if (r.orig.empty()) r.orig = rows_->originals.copy(r.cur);
        r.status = row_status::data_modified;
    } else if (r.status == row_status::new_) {
        r.status = row_status::new_modified;
    }
}

long datastore::set_item(long row, int column, const value& v, buffer b) {
    dw_row* r = row_mut(row, b);
    if (!r) return fail("row " + std::to_string(row) + " does not exist");
    if (column < 0 || column >= column_count())
        return fail("column " + std::to_string(column + 1) + " does not exist");
    const column_def& c = def_.columns[std::size_t(column)];
    value conv = v;
    if (!v.is_null() && v.type() != c.type) {
        conv = v.converted_to(c.type);
        // The value was not null before the conversion, so a null now means that it did not
        // convert. A null given by the caller never gets here and is accepted for any column.
        if (conv.is_null())
            return fail("value " + v.debug_string() + " does not fit column " + c.name + " (" +
                        def_.column_type_text(std::size_t(column)) + ")");
    }
    mark_changing(*r);
    r->cur.set(std::size_t(column), conv);
    // The mark is set even when the new value equals the old one.
    r->cur.set_modified(std::size_t(column), true);
    // Observers hear only of rows in view; writes to the other buffers are silent.
    if (b == buffer::primary) notify({change::item_changed, row, 1, column});
    return 1;
}

long datastore::set_items(long row, std::span<const std::pair<int, value>> items, buffer b) {
    dw_row* r = row_mut(row, b);
    if (!r) return fail("row " + std::to_string(row) + " does not exist");
    // All values are converted into this list before the row is touched, which is what makes the
    // call all or none.
    std::vector<std::pair<std::size_t, value>> conv;
    conv.reserve(items.size());
    for (const auto& [column, v] : items) {
        if (column < 0 || column >= column_count())
            return fail("column " + std::to_string(column + 1) + " does not exist");
        const column_def& c = def_.columns[std::size_t(column)];
        if (v.is_null() || v.type() == c.type) {
            conv.emplace_back(std::size_t(column), v);
            continue;
        }
        value x = v.converted_to(c.type);
        if (x.is_null())
            return fail("value " + v.debug_string() + " does not fit column " + c.name + " (" +
                        def_.column_type_text(std::size_t(column)) + ")");
        conv.emplace_back(std::size_t(column), std::move(x));
    }
    // With no items the row keeps its status, so it is not written to the database for nothing.
    if (conv.empty()) return 1;
    mark_changing(*r);
    r->cur.set_many(conv);
    for (const auto& item : conv) r->cur.set_modified(item.first, true);
    if (b == buffer::primary)
        for (const auto& item : conv) notify({change::item_changed, row, 1, int(item.first)});
    return 1;
}

namespace {

// Whether the pairs name the first places each twice, in order: (0, 0),
// (1, 1), ..., compared as one piece with a list of such pairs kept.
bool by_place(std::span<const std::pair<int, int>> columns) {
    // Grows to the longest list asked for on this thread and is then reused, so later calls only
    // compare memory.
    thread_local std::vector<std::pair<int, int>> places;
    while (places.size() < columns.size()) places.emplace_back(int(places.size()), int(places.size()));
    // Comparing bytes is right only if a pair has no padding between or after its two ints.
    static_assert(sizeof(std::pair<int, int>) == 2 * sizeof(int));
    return std::memcmp(columns.data(), places.data(), columns.size() * sizeof(std::pair<int, int>)) == 0;
}

}  // namespace

long datastore::copy_items(long row, const datastore& from, long from_row,
                           std::span<const std::pair<int, int>> columns, buffer b) {
    const dw_row* source = from.row_at(from_row, buffer::primary);
    if (!source) return fail("row " + std::to_string(from_row) + " of the source does not exist");
    dw_row* r = row_mut(row, b);
    if (!r) return fail("row " + std::to_string(row) + " does not exist");
    // The merges' column copy into a new row: the first items, in order,
    // each of its column's type or null, go over as one piece.
    const std::size_t k = columns.size();
    // The order of these tests matters: k is checked against the column counts of both stores
    // before leading_fit looks at k types. If any test fails, or take_leading declines, the
    // item-by-item way below does the work.
    if (r->status == row_status::new_ && k != 0 && k <= std::size_t(column_count()) &&
        k <= std::size_t(from.column_count()) && by_place(columns) &&
        source->cur.leading_fit(k, column_types_.data()) && r->cur.take_leading(source->cur, k)) {
        // Set directly rather than through mark_changing: the row is known to be new, so there are
        // no originals to keep.
        r->status = row_status::new_modified;
        if (b == buffer::primary) notify({change::item_changed, row, 1, -1});
        return 1;
    }
    // Kept from call to call: a merge copies row after row.
    thread_local std::vector<std::pair<std::size_t, std::size_t>> moved;
    thread_local std::vector<std::pair<std::size_t, value>> conv;
    // Cleared at the start, not the end, because a call that returned -1 halfway leaves its
    // entries behind.
    moved.clear();
    conv.clear();
    for (const auto& [column, at] : columns) {
        if (column < 0 || column >= column_count())
            return fail("column " + std::to_string(column + 1) + " does not exist");
        if (at < 0 || at >= from.column_count())
            return fail("column " + std::to_string(at + 1) + " of the source does not exist");
        const column_def& c = def_.columns[std::size_t(column)];
        // Judged by the type of the stored item, not by the source column's definition. Items that
        // match or are null are moved as they are kept; the others go through a value and a
        // conversion. The row is not changed until all pairs have passed.
        const value_type t = source->cur.type(std::size_t(at));
        if (t == value_type::null || t == c.type) {
            moved.emplace_back(std::size_t(column), std::size_t(at));
            continue;
        }
        const value v = source->cur.get(std::size_t(at));
        value x = v.converted_to(c.type);
        if (x.is_null())
            return fail("value " + v.debug_string() + " does not fit column " + c.name + " (" +
                        def_.column_type_text(std::size_t(column)) + ")");
        conv.emplace_back(std::size_t(column), std::move(x));
    }
    if (moved.empty() && conv.empty()) return 1;
    mark_changing(*r);
    if (!moved.empty()) r->cur.take_items(source->cur, moved);
    if (!conv.empty()) r->cur.set_many(conv);
    for (const auto& item : moved) r->cur.set_modified(item.first, true);
    for (const auto& item : conv) r->cur.set_modified(item.first, true);
    // One change for the row's items: a merge copies hundreds of thousands.
    if (b == buffer::primary) notify({change::item_changed, row, 1, -1});
    return 1;
}

// A missing row reads as not-modified and sets no error, so check the row number first if the
// difference matters.
row_status datastore::get_row_status(long row, buffer b) const {
    const dw_row* r = row_at(row, b);
    return r ? r->status : row_status::not_modified;
}

row_status datastore::get_item_status(long row, std::string_view column, buffer b) const {
    const dw_row* r = row_at(row, b);
    int i = def_.column_index(column);
    if (!r || i < 0) return row_status::not_modified;
    return r->cur.modified(std::size_t(i)) ? row_status::data_modified : row_status::not_modified;
}

long datastore::set_row_status(long row, row_status s, buffer b) {
    dw_row* r = row_mut(row, b);
    if (!r) return fail("row " + std::to_string(row) + " does not exist");
    switch (s) {
        case row_status::not_modified:
            r->cur.clear_modified();
            r->orig = packed_row();
            break;
        // A new row cannot become data-modified, as there is no database row to update, so it
        // becomes new-modified. For a row from the database the present items are taken as the
        // originals if none are kept yet. No item marks are set here.
        case row_status::data_modified:
            if (r->status == row_status::new_ || r->status == row_status::new_modified) {
                s = row_status::new_modified;
            } else if (r->orig.empty()) {
                r->orig = rows_->originals.copy(r->cur);
            }
            break;
        case row_status::new_:
        case row_status::new_modified:
            r->orig = packed_row();
            break;
    }
    r->status = s;
    return 1;
}

long datastore::set_item_status(long row, std::string_view column, row_status s, buffer b) {
    dw_row* r = row_mut(row, b);
    int i = def_.column_index(column);
    if (!r || i < 0) return fail("row or column does not exist");
    bool on = s == row_status::data_modified || s == row_status::new_modified;
    // Marking an item also moves the row's status on. Clearing a mark leaves the row's status as
    // it is, even when it was the last one.
    if (on) mark_changing(*r);
    r->cur.set_modified(std::size_t(i), on);
    return 1;
}

long datastore::reset_update() {
    rows_->deleted.clear();
    for (buffer b : {buffer::primary, buffer::filter})
        for (auto& r : rows_->of(b)) {
            r.status = row_status::not_modified;
            r.cur.clear_modified();
            r.orig = packed_row();
        }
    // Comes last, after the deleted rows are gone and the remaining rows have given up their
    // original items.
    rows_->originals.let_go();
    return 1;
}

// --- filter, sort, find, selection ---------------------------------------------

long datastore::filter() {
    auto& p = rows_->primary;
    auto& f = rows_->filter;
    std::vector<dw_row> shown, hidden;
    shown.reserve(p.size() + f.size());
    // An empty filter keeps every row. The row number a filter sees is the row's place in the
    // buffer it is in before this call, counted separately for each buffer.
    auto keep = [&](dw_row& r, long n) { return !filter_ || filter_(row_view(*this, r, n)); };
    long n = 0;
    for (auto& r : p) (keep(r, ++n) ? shown : hidden).push_back(std::move(r));
    n = 0;
    // With A, B, C in view and D filtered, a filter that refuses only B gives A, C, D in view and
    // B filtered. The sort is not applied again, so D stays last until sort() runs.
    for (auto& r : f) (keep(r, ++n) ? shown : hidden).push_back(std::move(r));
    p = std::move(shown);
    f = std::move(hidden);
    notify({change::reset});
    return 1;
}

// Collects the keys aside and puts them in force only when the whole text has been read, so a bad
// part leaves the former sort in place. Empty parts between commas are skipped, and an empty text
// removes the sort.
long datastore::set_sort(std::string_view criteria) {
    std::vector<sort_key> keys;
    std::size_t pos = 0;
    while (pos < criteria.size()) {
        std::size_t comma = criteria.find(',', pos);
        std::string_view item =
            criteria.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
        pos = comma == std::string_view::npos ? criteria.size() : comma + 1;
        while (!item.empty() && std::isspace(static_cast<unsigned char>(item.front()))) item.remove_prefix(1);
        while (!item.empty() && std::isspace(static_cast<unsigned char>(item.back()))) item.remove_suffix(1);
        if (item.empty()) continue;
        bool asc = true;
        // The last blank separates the direction from the name; a name without one sorts
        // ascending.
        std::size_t sp = item.find_last_of(" \t");
        if (sp != std::string_view::npos) {
            std::string_view dir = item.substr(sp + 1);
            if (dir == "D" || dir == "d")
                asc = false;
            else if (dir != "A" && dir != "a")
                return fail("bad sort direction " + std::string(dir));
            item = item.substr(0, sp);
            while (!item.empty() && std::isspace(static_cast<unsigned char>(item.back())))
                item.remove_suffix(1);
        }
        int i = def_.column_index(item);
        if (i < 0) {
            const computed_def* c = def_.computed_field(item);
            // A summary field has one value for all rows, so it cannot order them.
            if (!c || c->summary) return fail("no column named " + std::string(item));
            // Computed fields are stored as negative numbers to tell them from columns: the first
            // becomes -1 and the second -2, while 0 is the first column. sort() turns them back
            // with -k - 1.
            i = -int(c - def_.computed.data()) - 1;
        }
        keys.push_back({i, asc});
    }
    sort_ = std::move(keys);
    return 1;
}

long datastore::sort() {
    if (sort_.empty()) return 1;
    auto& p = rows_->primary;
    auto key_value = [&](const dw_row& r, int k) {
        if (k >= 0) return r.cur.get(std::size_t(k));
        const computed_def& c = def_.computed[std::size_t(-k - 1)];
        // The row number is passed as 0, so a computed field used as a sort key cannot go by the
        // row's position.
        return c.row_expr ? c.row_expr(row_view(*this, r, 0)) : value();
    };
    // Each row's keys read once; rows that come in their order already (a
    // SELECT read through the index of its order) are left as they are.
    const std::size_t n = p.size(), k = sort_.size();
    // One flat list, row after row: with 2 sort keys, the second key of the fourth row (r = 3) is
    // at 3 * 2 + 1 = 7.
    std::vector<value> keys(n * k);
    for (std::size_t r = 0; r < n; ++r)
        for (std::size_t j = 0; j < k; ++j) keys[r * k + j] = key_value(p[r], sort_[j].column);
    auto before = [&](std::size_t a, std::size_t b) {
        // The first key that differs decides; rows equal in all keys count as neither before the
        // other, which the sort needs.
        for (std::size_t j = 0; j < k; ++j) {
            const auto c = compare(keys[a * k + j], keys[b * k + j]);
            if (c != 0) return sort_[j].ascending ? c < 0 : c > 0;
        }
        return false;
    };
    bool in_order = true;
    for (std::size_t r = 1; r < n && in_order; ++r) in_order = !before(r, r - 1);
    if (!in_order) {
        std::vector<std::size_t> order(n);
        for (std::size_t r = 0; r < n; ++r) order[r] = r;
        // Sorts row places, not rows, so the keys can stay where they are: keys 30, 10, 20 give
        // the order 1, 2, 0. Being stable, it leaves rows with equal keys in their former order.
        std::stable_sort(order.begin(), order.end(), before);
        std::vector<dw_row> sorted;
        sorted.reserve(n);
        for (std::size_t r : order) sorted.push_back(std::move(p[r]));
        p = std::move(sorted);
    }
    notify({change::rows_reordered});
    return 1;
}

long datastore::find(const row_predicate& p, long start, long end) const {
    long n = row_count();
    if (n == 0) return 0;
    // One past the last row is an ordinary end, not an error, so a loop that goes on from the last
    // hit plus 1 can finish with 0.
    if (start < 1 || start > n)
        return start == n + 1 ? 0 : fail("row " + std::to_string(start) + " does not exist");
    // The end is pulled into the rows before the direction is chosen. With 5 rows, start 4 and end
    // 9 looks at 4 and 5; start 4 and end 0 looks at 4, 3, 2, 1.
    end = std::clamp(end, 1L, n);
    const auto& rows = rows_->primary;
    long step = start <= end ? 1 : -1;
    for (long i = start;; i += step) {
        if (p(row_view(*this, rows[std::size_t(i - 1)], i))) return i;
        // Tested after the predicate, so the end row itself is looked at too.
        if (i == end) break;
    }
    return 0;
}

long datastore::select_row(long row, bool on) {
    if (row == 0) {
        for (auto& r : rows_->primary) r.selected = on;
    } else {
        dw_row* r = row_mut(row, buffer::primary);
        if (!r) return fail("row " + std::to_string(row) + " does not exist");
        r->selected = on;
    }
    // For row 0 the change names row 0 and a count of all rows in view, so observers must take it
    // as the whole range.
    notify({change::item_changed, row, row == 0 ? row_count() : 1, -1});
    return 1;
}

bool datastore::is_selected(long row) const {
    const dw_row* r = row_at(row, buffer::primary);
    return r && r->selected;
}

long datastore::get_selected_row(long after) const {
    // Passing each result back in as `after` walks through the selected rows; a negative start
    // counts as 0.
    for (long i = std::max(after, 0L) + 1; i <= row_count(); ++i)
        if (rows_->primary[std::size_t(i - 1)].selected) return i;
    return 0;
}

// --- SELECT -------------------------------------------------------------------------

long datastore::set_sql_select(std::string_view sql, std::vector<value> params) {
    // A trial binding without argument values: its text is not used, only its error, so that a
    // mismatch is found before the present SELECT is replaced.
    auto probe = bind_arguments(sql, def_.arguments, {}, params);
    if (!probe.error.empty()) return fail(probe.error);
    select_ = std::string(sql);
    select_params_ = std::move(params);
    return 1;
}

long datastore::add_condition(std::string_view condition, std::vector<value> params) {
    // The dw:: is needed, since inside the class the plain name means this method. It builds on
    // the present SELECT, so repeated calls add up until restore_sql_select().
    std::string sql = dw::add_condition(select_, condition);
    std::vector<value> all = select_params_;
    // Values are matched to placeholders by order, so the new ones go after the earlier ones. This
    // relies on the condition's placeholders coming last in the SELECT.
    all.insert(all.end(), params.begin(), params.end());
    return set_sql_select(sql, std::move(all));
}

long datastore::add_in_condition(std::string_view column, std::vector<value> values) {
    std::string cond = in_list_condition(column, values.size());
    if (cond.empty()) return fail("not a column name: " + std::string(column));
    return add_condition(cond, std::move(values));
}

void datastore::restore_sql_select() {
    select_ = def_.select;
    select_params_.clear();
}

// --- observers -------------------------------------------------------------------------

int datastore::add_observer(std::function<void(const change&)> f) {
    // Stored under the same number that is returned, which is counted up only afterwards. Numbers
    // start at 1 and are not used again after a removal.
    observers_.emplace_back(next_observer_, std::move(f));
    return next_observer_++;
}

void datastore::remove_observer(int id) {
    std::erase_if(observers_, [id](const auto& o) { return o.first == id; });
}

// Calls the observers directly while walking the lists, so an observer must not add or remove
// observers, or create or end sharing of these rows, during the call.
void datastore::notify(const change& c) const {
    // Every store sharing these rows shows the change.
    for (datastore* s : rows_->sharers)
        for (const auto& o : s->observers_) o.second(c);
}

// Counts the rows present in the three buffers, not spare room the vectors hold for more.
std::size_t datastore::row_bytes() const {
    std::size_t n = 0;
    for (buffer b : {buffer::primary, buffer::filter, buffer::deleted})
        for (const auto& r : rows_->of(b)) n += sizeof(dw_row) + r.cur.heap_bytes() + r.orig.heap_bytes();
    return n;
}

}  // namespace rt::dw
