#include "modules/base/functions/batched_read.hpp"

#include <algorithm>

#include "runtime/db/schema.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/dw/sql_text.hpp"

namespace base {

namespace {

// The table whose `column` the values name, when the read may first ask it
// whether it holds any row in their range: a declared table whose column is
// text compared by its bytes (as a string compares; not so a column that
// ignores case), the values all texts. "" otherwise.
std::string range_table(const rt::dw::datastore& ds, const std::string& column,
                        const std::vector<rt::value>& values) {
    // The table that the object reads alone and writes.
    const std::string& table = ds.definition().update.table;
    const rt::db::table_registry* declared = rt::db::declared_tables();
    if (!declared || !ds.transaction() || table.empty() || !rt::dw::plain_identifier(column) ||
        rt::dw::single_from_table(ds.definition().select) != table)
        return {};
    const rt::db::table_def* t = declared->find(table);
    const rt::db::column_def* c = t ? t->column(column) : nullptr;
    if (!c || c->type != rt::db::column_type::text || c->nocase) return {};
    for (const rt::value& v : values)
        if (!v.if_string()) return {};
    return table;
}

}  // namespace

bool retrieve_in_batches(rt::dw::datastore& ds, const std::string& column,
                         const std::vector<rt::value>& values, const std::function<bool()>& more) {
    ds.reset();
    // Keys that head office cannot hold yet (a day's new rows) are not looked
    // up one by one: a range of them that the table holds no row of is
    // passed over after one look at its index.
    const std::string table = range_table(ds, column, values);
    const auto none_between = [&](std::size_t from, std::size_t to) {
        if (table.empty() || from >= to) return false;
        const auto [lo, hi] = std::minmax_element(values.begin() + std::ptrdiff_t(from), values.begin() + std::ptrdiff_t(to),
                                                  [](const rt::value& a, const rt::value& b) {
                                                      return *a.if_string() < *b.if_string();
                                                  });
        std::vector<rt::value> row;
        return ds.transaction()->select_into("SELECT 1 FROM " + table + " WHERE " + column + " >= ? AND " + column +
                                                 " <= ? LIMIT 1",
                                             {*lo, *hi}, row) == 100;
    };
    if (none_between(0, values.size())) return true;
    bool first = true;
    // After the first batch a retrieve adds to the rows instead of replacing them.
    ds.retrievestart = [&first] { return first ? 0L : 2L; };
    bool ok = true;
    for (std::size_t at = 0; at < values.size() && ok; at += values_per_read) {
        const std::size_t to = std::min(values.size(), at + values_per_read);
        if (none_between(at, to)) continue;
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

}  // namespace base
