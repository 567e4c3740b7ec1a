#include "modules/base/exchange/exchange_check.hpp"

#include <algorithm>
#include <map>

#include "modules/base/exchange/stored_types.hpp"
#include "runtime/core/text.hpp"
#include "runtime/db/transaction.hpp"
#include "schema/exchange.hpp"

namespace base {

exchange_layout exchange_layout_of(std::initializer_list<std::string> tables) {
    exchange_layout layout;
    for (const std::string& name : tables) {
        exchange_table e{name, {}};
        if (const rt::db::table_def* t = schema::exchange_table(name))
            for (const auto& c : t->columns) e.columns.push_back(c.name);
        layout.push_back(std::move(e));
    }
    return layout;
}

namespace {

std::string damaged() {
    return "文件已损坏，不能使用!";
}

std::string check_integrity(rt::db::transaction& tx, exchange_integrity integrity) {
    std::vector<rt::value> row;
    if (tx.select_into("PRAGMA journal_mode=DELETE", {}, row) != 0) return damaged();
    // The check gives the single row "ok", or one row per fault found.
    auto cur = tx.open_cursor(integrity == exchange_integrity::whole ? "PRAGMA integrity_check"
                                                                     : "PRAGMA quick_check");
    if (!cur || !cur->fetch() || cur->get(0).string_or("") != "ok" || cur->fetch()) return damaged();
    return "";
}

// The file's columns of each table, lower case, read once per table: the
// layout's check and the numbers' check both need them.
struct table_columns {
    std::vector<std::string> names;
    // No hidden or generated column: the columns stand in the rows' records
    // in their order.
    bool as_stored = true;
};
class file_columns {
  public:
    explicit file_columns(rt::db::transaction& tx) : tx_(tx) {}
    // Null when the engine cannot read them.
    const table_columns* of(const std::string& table) {
        const std::string key = rt::lower(table);
        if (auto it = read_.find(key); it != read_.end()) return &it->second;
        table_columns have;
        auto cur = tx_.open_cursor("SELECT lower(name), hidden FROM pragma_table_xinfo(?)",
                                   std::vector<rt::value>{table});
        if (!cur) return nullptr;
        while (cur->fetch()) {
            if (cur->get(1).long_or(1) == 0)
                have.names.push_back(cur->get(0).string_or(""));
            else
                have.as_stored = false;
        }
        if (tx_.sqlcode == -1) return nullptr;
        return &read_.emplace(key, std::move(have)).first->second;
    }

  private:
    rt::db::transaction& tx_;
    std::map<std::string, table_columns> read_;
};

std::string check_table(rt::db::transaction& tx, file_columns& columns, const exchange_table& t) {
    std::vector<rt::value> row;
    // Only an ordinary table will do: a view, or a virtual table whose module
    // does something else, could stand under the same name.
    const long rc = tx.select_into("SELECT sql FROM sqlite_schema WHERE type = 'table' AND lower(name) = ?",
                                   {rt::value(t.name)}, row);
    if (rc == -1) return damaged();
    if (rc == 100) return "文件格式不对，缺少数据表" + t.name + "!";
    const std::string sql = rt::upper(rt::trim(row[0].string_or("")));
    if (sql.rfind("CREATE TABLE", 0) != 0) return "文件格式不对，" + t.name + "不是数据表!";
    const table_columns* read = columns.of(t.name);
    if (!read) return damaged();
    const std::vector<std::string>& have = read->names;
    for (const std::string& c : t.columns)
        if (std::find(have.begin(), have.end(), rt::lower(c)) == have.end())
            return "文件格式不对，数据表" + t.name + "缺少列" + c + "!";
    return "";
}

// Triggers and views run, or are read, in whatever database the file
// becomes: none may come in.
std::string check_no_code(rt::db::transaction& tx) {
    std::vector<rt::value> row;
    const long rc = tx.select_into(
        "SELECT type, name FROM sqlite_schema WHERE type IN ('trigger', 'view') ORDER BY type, name LIMIT 1",
        {}, row);
    if (rc == -1) return damaged();
    if (rc == 100) return "";
    const std::string what = row[0].string_or("") == "view" ? "视图" : "触发器";
    return "文件格式不对，文件中有" + what + row[1].string_or("") + "!";
}

bool number_column(const rt::db::column_def& c) {
    using rt::db::column_type;
    return c.type == column_type::long_ || c.type == column_type::decimal || c.type == column_type::double_;
}

// The columns the schema declares as numbers, as far as the file has them,
// hold numbers (or nothing): a text there would be read as no value at all.
// The rows' stored types tell it from the file's pages (`types`, for the
// table whose tree starts at `root`); when they cannot say for sure, or say
// that a text or a blob is there, the engine looks and names the column.
std::string check_numbers(rt::db::transaction& tx, file_columns& file, const std::string& name,
                          std::uint32_t root, stored_types& types) {
    const rt::db::table_def* t = schema::exchange_table(name);
    if (!t) return "";
    const table_columns* read = file.of(name);
    if (!read) return damaged();
    const std::vector<std::string>& have = read->names;
    std::vector<std::string> columns;
    std::vector<std::size_t> fields;
    for (const auto& c : t->columns) {
        if (!number_column(c)) continue;
        const auto at = std::find(have.begin(), have.end(), rt::lower(c.name));
        if (at == have.end()) continue;
        columns.push_back(c.name);
        fields.push_back(std::size_t(at - have.begin()));
    }
    if (columns.empty()) return "";
    if (read->as_stored && types.text_or_blob(root, fields) == stored_types::found::none) return "";
    // One pass over the table; the column is named only when one is wrong.
    // A text or a blob sorts at or above the empty text, a number below it,
    // and a null compares to nothing: the rows whose typeof() is 'text' or
    // 'blob', without a function called per item.
    auto wrong = [&](const std::vector<std::string>& cs) {
        std::string where;
        for (const std::string& c : cs)
            where += (where.empty() ? "" : " OR ") + ("\"" + c + "\" >= '' COLLATE BINARY");
        std::vector<rt::value> row;
        return tx.select_into("SELECT 1 FROM \"" + t->name + "\" WHERE " + where + " LIMIT 1", {}, row);
    };
    const long rc = wrong(columns);
    if (rc == 100) return "";
    if (rc == -1) return damaged();
    for (const std::string& c : columns)
        if (wrong({c}) == 0) return "文件格式不对，数据表" + t->name + "的列" + c + "中有不是数字的数据!";
    return damaged();
}

std::string check_all_numbers(rt::db::transaction& tx, file_columns& file, const std::string& path) {
    std::vector<std::pair<std::string, std::uint32_t>> tables;
    auto cur =
        tx.open_cursor("SELECT lower(name), rootpage FROM sqlite_schema WHERE type = 'table' ORDER BY 1");
    if (!cur) return damaged();
    while (cur->fetch()) {
        const std::int64_t root = cur->get(1).long_or(0);
        tables.emplace_back(cur->get(0).string_or(""),
                            root > 0 && root <= 0xffffffffLL ? std::uint32_t(root) : 0);
    }
    if (tx.sqlcode == -1) return damaged();
    stored_types types(path);
    for (const auto& [name, root] : tables)
        if (std::string why = check_numbers(tx, file, name, root, types); !why.empty()) return why;
    return "";
}

}  // namespace

std::string check_exchange_database(const std::string& path, const exchange_layout& layout,
                                    exchange_integrity integrity, rt::db::transaction& tx) {
    if (tx.connected()) tx.disconnect();
    tx.dbms = "SQLITE";
    tx.database = path;
    tx.untrusted = true;
    tx.autocommit = true;
    if (tx.connect() != 0) return damaged();
    std::string why = check_integrity(tx, integrity);
    file_columns columns(tx);
    for (const exchange_table& t : layout)
        if (why.empty()) why = check_table(tx, columns, t);
    if (why.empty()) why = check_no_code(tx);
    if (why.empty()) why = check_all_numbers(tx, columns, path);
    if (!why.empty()) tx.disconnect();
    return why;
}

std::string check_exchange_database(const std::string& path, const exchange_layout& layout,
                                    exchange_integrity integrity) {
    rt::db::transaction tx;
    std::string why = check_exchange_database(path, layout, integrity, tx);
    if (tx.connected()) tx.disconnect();
    return why;
}

}  // namespace base
