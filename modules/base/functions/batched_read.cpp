#include "modules/base/functions/batched_read.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "runtime/db/schema.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/dw/sql_text.hpp"

namespace base {

namespace {

// The table whose text `column` keys name, when the read may first ask it
// whether it holds any row in their range: a declared table whose column is
// text compared by its bytes (as a string compares; not so a column that
// ignores case). "" otherwise.
std::string range_table(const rt::dw::datastore& ds, const std::string& column) {
    // The table that the object reads alone and writes.
    const std::string& table = ds.definition().update.table;
    const rt::db::table_registry* declared = rt::db::declared_tables();
    if (!declared || !ds.transaction() || table.empty() || !rt::dw::plain_identifier(column) ||
        rt::dw::single_from_table(ds.definition().select) != table)
        return {};
    const rt::db::table_def* t = declared->find(table);
    const rt::db::column_def* c = t ? t->column(column) : nullptr;
    if (!c || c->type != rt::db::column_type::text || c->nocase) return {};
    return table;
}

// Whether the table holds no row whose column lies between lo and hi.
bool none_between(const rt::dw::datastore& ds, const std::string& table, const std::string& column,
                  const std::string& lo, const std::string& hi) {
    std::vector<rt::value> row;
    return ds.transaction()->select_into(
               "SELECT 1 FROM " + table + " WHERE " + column + " >= ? AND " + column + " <= ? LIMIT 1",
               {rt::value(lo), rt::value(hi)}, row) == 100;
}

}  // namespace

bool retrieve_in_batches(rt::dw::datastore& ds, const std::string& column,
                         const std::vector<rt::value>& values, const std::function<bool()>& more) {
    ds.reset();
    // Keys that head office cannot hold yet (a day's new rows) are not looked
    // up one by one: a range of them that the table holds no row of is
    // passed over after one look at its index.
    std::string table = range_table(ds, column);
    for (const rt::value& v : values)
        if (!v.if_string()) table.clear();
    const auto none_in = [&](std::size_t from, std::size_t to) {
        if (table.empty() || from >= to) return false;
        const auto [lo, hi] = std::minmax_element(
            values.begin() + std::ptrdiff_t(from), values.begin() + std::ptrdiff_t(to),
            [](const rt::value& a, const rt::value& b) { return *a.if_string() < *b.if_string(); });
        return none_between(ds, table, column, *lo->if_string(), *hi->if_string());
    };
    if (none_in(0, values.size())) return true;
    bool first = true;
    // After the first batch a retrieve adds to the rows instead of replacing them.
    ds.retrievestart = [&first] { return first ? 0L : 2L; };
    bool ok = true;
    for (std::size_t at = 0; at < values.size() && ok; at += values_per_read) {
        const std::size_t to = std::min(values.size(), at + values_per_read);
        if (none_in(at, to)) continue;
        const auto end = values.begin() + std::ptrdiff_t(to);
        ds.restore_sql_select();
        ok = (!more || more()) &&
             ds.add_in_condition(column, std::vector<rt::value>(values.begin() + std::ptrdiff_t(at), end)) ==
                 1 &&
             ds.retrieve() >= 0;
        first = false;
    }
    ds.retrievestart = nullptr;
    ds.restore_sql_select();
    return ok;
}

bool retrieve_keys(rt::dw::datastore& ds, const std::string& column, const std::vector<std::string>& keys,
                   const std::function<bool()>& more) {
    // A day's new rows: one look at the table's index, no key gathered.
    std::string_view lo, hi;
    for (const std::string& k : keys)
        if (!k.empty()) {
            if (lo.empty() || k < lo) lo = k;
            if (hi.empty() || k > hi) hi = k;
        }
    if (lo.empty() || (!range_table(ds, column).empty() &&
                       none_between(ds, range_table(ds, column), column, std::string(lo), std::string(hi)))) {
        ds.reset();
        return true;
    }
    std::vector<rt::value> wanted;
    wanted.reserve(keys.size());
    std::unordered_set<std::string_view> seen;
    seen.reserve(keys.size());
    for (const std::string& k : keys)
        if (!k.empty() && seen.insert(k).second) wanted.emplace_back(k);
    return retrieve_in_batches(ds, column, wanted, more);
}

}  // namespace base
