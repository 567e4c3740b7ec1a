// PostgreSQL's side of the engine differences: case-insensitive text as
// citext, every other text in the "C" collation, the catalogue through
// pg_class, pg_index and pg_namespace.
#include "runtime/db/dialect.hpp"
#include "runtime/db/schema.hpp"

namespace rt::db {

namespace {

// Table and index names that are looked up go in as values for the ? marks; names that are part of
// a statement go through quoted().
class postgresql_sql final : public dialect {
  public:
    std::string column_type(const column_def& c) const override {
        switch (c.type) {
            case column_type::text:
                if (c.nocase) {
                    // citext takes no length of its own, so the limit becomes a CHECK. With length
                    // 10 the type ends in "<= 10)", counted in characters, not bytes.
                    std::string t = "citext COLLATE \"C\"";
                    if (c.length > 0)
                        t += " CHECK (char_length(" + quoted(c.name) + ") <= " + std::to_string(c.length) +
                             ")";
                    return t;
                }
                return sized(c.length > 0 ? "varchar" : "text", c.length) + " COLLATE \"C\"";
            case column_type::long_:
                return "integer";
            case column_type::decimal:
                return decimal("numeric", c);
            case column_type::double_:
                return "double precision";
            case column_type::date:
                return "date";
            case column_type::time:
                return "time";
            case column_type::datetime:
                return "timestamp";
        }
        return "text";
    }
    // Must run before the first citext column is created; running it again does no harm.
    std::string nocase_setup() const override { return "CREATE EXTENSION IF NOT EXISTS citext"; }
    // Starts with a space so that it can be appended to a CREATE statement: 80 gives " WITH
    // (fillfactor = 80)".
    std::string fill_clause(int percent) const override {
        return " WITH (fillfactor = " + std::to_string(percent) + ")";
    }
    // reloptions holds entries such as 'fillfactor=80'. The prefix has 11 characters, so substr
    // from 12 leaves 80. Without such an entry the answer is 100, the server's default for tables;
    // a missing table gives no row.
    catalog_query table_fill(const std::string& table) const override {
        return {
            "SELECT COALESCE((SELECT CAST(substr(o, 12) AS integer) FROM unnest(c.reloptions) AS o "
            "WHERE o LIKE 'fillfactor=%'), 100) FROM pg_class c JOIN pg_namespace n ON n.oid = "
            "c.relnamespace WHERE c.relname = ? AND n.nspname = current_schema() AND c.relkind = 'r'",
            {value(table)}};
    }
    // Changes how pages are filled from now on; rows already stored stay where they are until the
    // table is rewritten.
    std::string set_table_fill(const std::string& table, int percent) const override {
        return "ALTER TABLE " + quoted(table) + " SET (fillfactor = " + std::to_string(percent) + ")";
    }
    // Counts ordinary ('r') and partitioned ('p') tables, so a view of the same name gives 0.
    catalog_query count_tables(const std::string& table) const override {
        return {
            "SELECT COUNT(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
            "WHERE c.relname = ? AND n.nspname = current_schema() AND c.relkind IN ('r', 'p')",
            {value(table)}};
    }
    // Index names are unique in a schema: the name alone finds it.
    catalog_query index_is_unique(const std::string&, const std::string& index) const override {
        // An index that does not exist gives no row rather than false.
        return {
            "SELECT i.indisunique FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
            "JOIN pg_namespace n ON n.oid = c.relnamespace "
            "WHERE c.relname = ? AND n.nspname = current_schema()",
            {value(index)}};
    }
    // indkey lists the key's columns in the key's order; the join alone
    // returns them in the table's.
    catalog_query primary_key_columns(const std::string& table) const override {
        // For a table (a, b) with the key (b, a), indkey is 2 1, so b comes before a. A name that
        // does not resolve makes the regclass cast fail, where a search by relname finds nothing.
        return {
            "SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
            "AND a.attnum = ANY(i.indkey) WHERE i.indrelid = CAST(? AS regclass) AND i.indisprimary "
            "ORDER BY array_position(CAST(i.indkey AS int2[]), a.attnum)",
            {value(table)}};
    }
    // Positive numbers leave out the system columns, and dropped columns are filtered because they
    // keep their catalogue row. Generated and identity columns count as having a default.
    catalog_query columns_with_default(const std::string& table) const override {
        return {
            "SELECT a.attname FROM pg_attribute a WHERE a.attrelid = CAST(? AS regclass) AND a.attnum > 0 "
            "AND NOT a.attisdropped AND (a.atthasdef OR a.attgenerated <> '' OR a.attidentity <> '')",
            {value(table)}};
    }
    // The server rounds a value to a numeric column's scale instead of refusing it: 1.236 at scale
    // 2 is stored as 1.24.
    bool rounds_to_scale() const override { return true; }
    // reltuples is the estimate left by maintenance such as ANALYZE, so reading it scans no table,
    // but it can lag behind the real count.
    catalog_query statistics_rows(const std::string& table) const override {
        return {
            "SELECT c.reltuples FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
            "WHERE c.relname = ? AND n.nspname = current_schema() AND c.relkind IN ('r', 'p')",
            {value(table)}};
    }
    // The statements must run in this order and in one transaction, since SET LOCAL lasts until
    // that transaction ends. Without columns, a plain ANALYZE of the whole table is enough.
    std::vector<std::string> refresh_statistics(const std::string& table,
                                                const std::vector<std::string>& columns) const override {
        std::string sql = "ANALYZE " + quoted(table);
        if (columns.empty()) return {sql};
        for (std::size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : " (") + quoted(columns[i]);
        // A tenth of the server's usual sample: the rows are counted all the
        // same, and the keys' spread is what a read by key is planned by. An
        // ANALYZE of some columns leaves the table due for the server's own.
        return {"SET LOCAL default_statistics_target = 10", sql + ")"};
    }
    // Answers at once, 1 when taken and 0 when another session holds it. The lock belongs to the
    // session, so it outlives a commit or rollback and has to be released on the same connection,
    // once for each time it was taken.
    std::string take_shared_lock() const override {
        return "SELECT CASE WHEN pg_try_advisory_lock(CAST(? AS bigint)) THEN 1 ELSE 0 END";
    }
    std::string release_shared_lock() const override {
        return "SELECT CASE WHEN pg_advisory_unlock(CAST(? AS bigint)) THEN 1 ELSE 0 END";
    }
    // Waits until the lock is free, and the server releases it when the transaction ends. The
    // function returns void, so COUNT(*) turns the call into one readable number.
    std::string lock_for_unit() const override {
        return "SELECT COUNT(*) FROM (SELECT pg_advisory_xact_lock(CAST(? AS bigint))) AS held";
    }
};

}  // namespace

// Built once, on the first call. It holds no state, so every connection can share the same object.
const dialect& postgresql_dialect() {
    static const postgresql_sql d;
    return d;
}

}  // namespace rt::db
