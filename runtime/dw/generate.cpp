/*
 * Turns the description of a SELECT into a data-window definition that can also name where its
 * columns are written back. The transaction describes the statement, the table and item texts are
 * read out of the SQL itself, and items are paired with described columns by position. Table,
 * item, column and key names are lowered first, so the comparisons between them do not depend on
 * the case used by the query or the catalogue. A failed describe or an empty column list ends the
 * work with `error` set.
 */
#include "runtime/dw/generate.hpp"

#include <algorithm>
#include <cctype>

#include "runtime/db/dialect.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/dw/sql_text.hpp"

namespace rt::dw {

namespace {

std::string lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The primary-key columns of `table`, lower case, from the engine's catalogue.
std::vector<std::string> primary_key(db::transaction& t, const std::string& table) {
    std::vector<std::string> keys;
    const db::dialect* d = t.sql_dialect();
    // No dialect means no catalogue query, and the empty result leaves every column without a key
    // mark.
    if (!d) return keys;
    const db::catalog_query q = d->primary_key_columns(table);
    long code = t.sqlcode;
    std::string text = t.sqlerrtext;
    if (auto cur = t.open_cursor(q.sql, q.params)) {
        while (cur->fetch()) keys.push_back(lower(cur->get(0).string_or()));
    }
    // Looking up the key is not the statement the caller asked about.
    t.sqlcode = code;
    t.sqlerrtext = text;
    return keys;
}

}  // namespace

std::optional<dw_object> object_from_select(db::transaction& t, std::string_view sql, presentation style,
                                            std::string& error) {
    error.clear();
    std::vector<db::column_info> cols;
    if (t.describe(sql, cols) != db::sql_ok) {
        error = t.sqlerrtext.empty() ? "the SELECT cannot be described" : t.sqlerrtext;
        return std::nullopt;
    }
    if (cols.empty()) {
        error = "the SELECT gives no column";
        return std::nullopt;
    }
    dw_object def;
    def.style = style;
    def.select = std::string(sql);
    std::string table = lower(single_from_table(sql));
    std::vector<std::string> items = select_items(sql);
    std::vector<std::string> keys = table.empty() ? std::vector<std::string>() : primary_key(t, table);
    for (std::size_t i = 0; i < cols.size(); ++i) {
        column_def c;
        c.name = lower(cols[i].name);
        c.type = cols[i].type;
        c.length = cols[i].length;
        c.scale = cols[i].scale;
        // Only a plain column of the one table read is written back.
        std::string item = i < items.size() ? lower(items[i]) : std::string();
        if (!table.empty() && plain_identifier(item)) {
            std::size_t p = item.rfind('.');
            std::string bare = p == std::string::npos ? item : item.substr(p + 1);
            // The last dot splits the item: with table orders, orders.id gives the bare name id
            // and passes, while o.id has the prefix o, fails the test and stays read-only.
            if (p == std::string::npos || item.substr(0, p) == table) {
                c.db_name = table + "." + bare;
                c.key = std::find(keys.begin(), keys.end(), bare) != keys.end();
            }
        }
        c.updatable = !c.db_name.empty();
        def.columns.push_back(std::move(c));
    }
    // Without a primary key the caller names the key columns before an update.
    def.update.table = table;
    def.update.where = where_mode::key_only;
    def.complete_layout();
    return def;
}

}  // namespace rt::dw
