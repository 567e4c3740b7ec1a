// SQLite's side of the engine differences: declared types as SQLite keeps
// them, case-insensitive text by COLLATE NOCASE, the catalogue through
// sqlite_schema and the pragma tables.
#include "runtime/db/dialect.hpp"
#include "runtime/db/schema.hpp"

namespace rt::db {

namespace {

// Answers the engine-neutral questions of the dialect interface with SQLite's SQL text. Catalogue
// questions come back as a query plus the values for its placeholders, so table and index names
// are never spliced into the text. An empty string, query or list stands where SQLite has nothing
// to run. The class holds no state.
class sqlite_sql final : public dialect {
  public:
    // The driver's column_from_decltype finds the value type again from fragments of these names
    // (CHAR, INT, NUMERIC, DOUB), so a name changed here must still match there.
    std::string column_type(const column_def& c) const override {
        switch (c.type) {
            case column_type::text:
                return sized(c.length > 0 ? "VARCHAR" : "TEXT", c.length) +
                       (c.nocase ? " COLLATE NOCASE" : "");
            case column_type::long_:
                return "INTEGER";
            case column_type::decimal:
                return decimal("NUMERIC", c);
            case column_type::double_:
                return "DOUBLE";
            case column_type::date:
                return "DATE";
            case column_type::time:
                return "TIME";
            case column_type::datetime:
                return "DATETIME";
        }
        return "TEXT";
    }
    std::string nocase_setup() const override { return {}; }
    std::string fill_clause(int) const override { return {}; }
    catalog_query table_fill(const std::string&) const override { return {}; }
    std::string set_table_fill(const std::string&, int) const override { return {}; }
    catalog_query count_tables(const std::string& table) const override {
        return {"SELECT COUNT(*) FROM sqlite_schema WHERE type = 'table' AND name = ?", {value(table)}};
    }
    catalog_query index_is_unique(const std::string& table, const std::string& index) const override {
        // "unique" is an SQL keyword, hence the quotes. An unknown table or index gives no row
        // rather than 0.
        return {"SELECT \"unique\" FROM pragma_index_list(?) WHERE name = ?", {value(table), value(index)}};
    }
    catalog_query primary_key_columns(const std::string& table) const override {
        // pk is the column's place in the key counted from 1, and 0 outside it: PRIMARY KEY (b, a)
        // yields b, then a, whatever the table's column order.
        return {"SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk", {value(table)}};
    }
    // (A generated column is hidden from table_info and cannot be written.)
    catalog_query columns_with_default(const std::string& table) const override {
        return {"SELECT name FROM pragma_table_info(?) WHERE dflt_value IS NOT NULL", {value(table)}};
    }
    // A NUMERIC(p,s) column keeps every place it is given.
    bool rounds_to_scale() const override { return false; }
    catalog_query statistics_rows(const std::string&) const override { return {}; }
    std::vector<std::string> refresh_statistics(const std::string&,
                                                const std::vector<std::string>&) const override {
        return {};
    }
    std::string take_shared_lock() const override { return {}; }
    std::string release_shared_lock() const override { return {}; }
    // The driver's begin() issues BEGIN IMMEDIATE, which already holds the database's write lock.
    std::string lock_for_unit() const override { return {}; }
};

}  // namespace

const dialect& sqlite_dialect() {
    // Built once, on first call; every connection's sql_dialect() refers to this one object.
    static const sqlite_sql d;
    return d;
}

}  // namespace rt::db
