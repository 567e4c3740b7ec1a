// Case-insensitive text: SQLite declares such a column COLLATE NOCASE;
// PostgreSQL makes it citext. A non-deterministic ICU collation would also
// compare without case, but PostgreSQL refuses LIKE on such columns, and the
// system searches them with LIKE. Every other text column on PostgreSQL takes
// the "C" collation, which compares and sorts by code point as SQLite's BINARY
// does, whatever the locale the database was created with.
#include "runtime/db/schema.hpp"

#include "runtime/db/dialect.hpp"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace rt::db {

namespace {

std::string quoted(std::string_view name) {
    return dialect::quoted(name);
}

std::string column_list(const std::vector<std::string>& cols) {
    std::string r;
    for (const auto& c : cols) r += (r.empty() ? "" : ", ") + quoted(c);
    return r;
}

std::string index_name(const table_def& t, const index_def& ix) {
    if (!ix.name.empty()) return ix.name;
    std::string n = t.name;
    for (const auto& c : ix.columns) n += "_" + c;
    return n + "_idx";
}

bool lower_case_name(std::string_view n) {
    return !n.empty() && std::none_of(n.begin(), n.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

void check(bool ok, const table_def& t, const std::string& what) {
    if (!ok) throw std::logic_error("table " + t.name + ": " + what);
}

bool has_nocase(const table_def& t) {
    return std::any_of(t.columns.begin(), t.columns.end(), [](const column_def& c) { return c.nocase; });
}

// SQLite keeps a NUMERIC(p,s) value with every place it is given, where
// PostgreSQL rounds it to its s places (half away from zero): 18.555 stays
// 18.555 in the one and is 18.56 in the other. Two triggers on each table with
// decimals round such a value as it is written, so that a column holds the
// same on both engines. round() rounds a REAL by its decimal digits as
// numeric does; text that is no number and whole numbers are left alone.
// They name the decimal columns the table has (an older database may lack
// one): the statements that make them, none for a table without decimals.
std::vector<std::string> sqlite_scale_triggers(const table_def& t, const std::vector<std::string>& present) {
    std::string when, set, of;
    for (const column_def& c : t.columns) {
        if (c.type != column_type::decimal ||
            std::find(present.begin(), present.end(), c.name) == present.end())
            continue;
        const std::string q = quoted(c.name), places = std::to_string(c.scale);
        when += std::string(when.empty() ? "" : " OR ") + "(typeof(NEW." + q + ") = 'real' AND NEW." + q +
                " <> round(NEW." + q + ", " + places + "))";
        set += std::string(set.empty() ? "" : ", ") + q + " = CASE WHEN typeof(" + q + ") = 'real' THEN round(" + q +
               ", " + places + ") ELSE " + q + " END";
        of += std::string(of.empty() ? "" : ", ") + q;
    }
    if (when.empty()) return {};
    const std::string body =
        " FOR EACH ROW WHEN " + when + " BEGIN UPDATE " + quoted(t.name) + " SET " + set + " WHERE rowid = NEW.rowid; END";
    return {"CREATE TRIGGER " + quoted(t.name + "_scale_insert") + " AFTER INSERT ON " + quoted(t.name) + body,
            "CREATE TRIGGER " + quoted(t.name + "_scale_update") + " AFTER UPDATE OF " + of + " ON " +
                quoted(t.name) + body};
}

// Gives a table on SQLite the triggers of sqlite_scale_triggers for the
// columns it has, leaving those that are already as they should be.
long keep_scale(transaction& tx, const table_def& t) {
    std::vector<std::string> present;
    {
        auto cur = tx.open_cursor("SELECT name FROM pragma_table_info(?)", std::vector<value>{value(t.name)});
        if (!cur) return tx.sqlcode;
        while (cur->fetch()) present.push_back(cur->row()[0].string_or(""));
        if (tx.sqlcode == sql_error) return tx.sqlcode;
    }
    const std::vector<std::string> wanted = sqlite_scale_triggers(t, present);
    for (const char* kind : {"_scale_insert", "_scale_update"}) {
        const std::string name = t.name + kind;
        std::string want;
        for (const std::string& sql : wanted)
            if (sql.starts_with("CREATE TRIGGER " + quoted(name) + " ")) want = sql;
        std::vector<value> row;
        const long rc = tx.select_into("SELECT sql FROM sqlite_schema WHERE type = 'trigger' AND name = ?",
                                       {value(name)}, row);
        if (rc == sql_error) return rc;
        const std::string have = rc == sql_ok ? row[0].string_or("") : "";
        if (have == want) continue;
        if (!have.empty() && tx.execute("DROP TRIGGER " + quoted(name)) != sql_ok) return tx.sqlcode;
        if (!want.empty() && tx.execute(want) != sql_ok) return tx.sqlcode;
    }
    return sql_ok;
}

}  // namespace

void table_registry::add(table_def t) {
    check(lower_case_name(t.name), t, "the name must be lower case");
    check(!t.in_catalog || t.name.size() <= 30, t, "a catalogued table's name has at most 30 characters");
    check(find(t.name) == nullptr, t, "declared twice");
    check(!t.columns.empty(), t, "no columns");
    auto declared = [&](const std::string& n) {
        return std::any_of(t.columns.begin(), t.columns.end(),
                           [&](const column_def& c) { return c.name == n; });
    };
    for (std::size_t i = 0; i < t.columns.size(); ++i) {
        const auto& c = t.columns[i];
        check(lower_case_name(c.name), t, "column names must be lower case: " + c.name);
        check(!t.in_catalog || c.name.size() <= 30, t, "column name longer than 30 characters: " + c.name);
        check(std::none_of(t.columns.begin(), t.columns.begin() + static_cast<long>(i),
                           [&](const column_def& o) { return o.name == c.name; }),
              t, "column declared twice: " + c.name);
        check(!c.nocase || c.type == column_type::text, t, "only text can be nocase: " + c.name);
    }
    for (const auto& k : t.primary_key) check(declared(k), t, "key column not declared: " + k);
    for (const auto& ix : t.indexes) {
        check(!ix.columns.empty(), t, "an index without columns");
        for (const auto& c : ix.columns) check(declared(c), t, "index column not declared: " + c);
    }
    tables_.push_back(std::move(t));
}

const table_def* table_registry::find(std::string_view name) const {
    for (const auto& t : tables_)
        if (t.name == name) return &t;
    return nullptr;
}

std::vector<std::string> create_statements(const table_def& t, const dialect& d) {
    std::string sql = "CREATE TABLE IF NOT EXISTS " + quoted(t.name) + " (";
    bool first = true;
    for (const auto& c : t.columns) {
        sql += (first ? "\n  " : ",\n  ") + quoted(c.name) + " " + d.column_type(c);
        if (!c.nullable) sql += " NOT NULL";
        first = false;
    }
    if (!t.primary_key.empty()) sql += ",\n  PRIMARY KEY (" + column_list(t.primary_key) + ")";
    sql += "\n)";
    std::vector<std::string> out{sql};
    for (const auto& ix : t.indexes)
        out.push_back(std::string("CREATE ") + (ix.unique ? "UNIQUE " : "") + "INDEX IF NOT EXISTS " +
                      quoted(index_name(t, ix)) + " ON " + quoted(t.name) + " (" + column_list(ix.columns) +
                      ")");
    return out;
}

namespace {

long write_catalog_rows(transaction& tx, const table_def& t) {
    if (tx.execute("DELETE FROM pbcattbl WHERE pbt_tnam = ?", {t.name}) != sql_ok) return tx.sqlcode;
    if (tx.execute("INSERT INTO pbcattbl (pbt_tnam, pbt_cmnt, pbt_tid) VALUES (?, ?, ?)",
                   {t.name, t.comment, t.tid}) != sql_ok)
        return tx.sqlcode;
    if (tx.execute("DELETE FROM pbcatcol WHERE pbc_tnam = ?", {t.name}) != sql_ok) return tx.sqlcode;
    long cid = 0;
    for (const auto& c : t.columns)
        if (tx.execute("INSERT INTO pbcatcol (pbc_tnam, pbc_cnam, pbc_labl, pbc_cid) VALUES (?, ?, ?, ?)",
                       {t.name, c.name, c.label, ++cid}) != sql_ok)
            return tx.sqlcode;
    return sql_ok;
}

// The tables to create, the catalog tables first, then by tid and name.
long pick_tables(transaction& tx, const table_registry& registry, std::span<const std::string> names,
                 std::vector<const table_def*>& out) {
    if (names.empty()) {
        for (const auto& t : registry.tables()) out.push_back(&t);
    } else {
        for (const auto& n : names) {
            const table_def* t = registry.find(n);
            if (!t) {
                tx.sqlcode = sql_error;
                tx.sqlerrtext = "no table named " + n + " is declared";
                return sql_error;
            }
            if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
        }
    }
    bool catalogued = std::any_of(out.begin(), out.end(), [](const table_def* t) { return t->in_catalog; });
    for (const char* cat : {catalog_columns_table, catalog_tables_table}) {
        const table_def* t = registry.find(cat);
        if (t && catalogued && std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
    }
    std::stable_sort(out.begin(), out.end(), [](const table_def* a, const table_def* b) {
        if (a->in_catalog != b->in_catalog) return !a->in_catalog;
        if (a->tid != b->tid) return a->tid < b->tid;
        return a->name < b->name;
    });
    return sql_ok;
}

// Runs `work` as one unit of work on tx, with autocommit off: committed when
// it succeeds, else rolled back with the failure's code and text kept. tx's
// autocommit setting is kept.
long as_one_unit(transaction& tx, const std::function<long()>& work) {
    const bool autocommit = tx.autocommit;
    tx.autocommit = false;
    long rc = work();
    if (rc == sql_ok) {
        rc = tx.commit();
    } else {
        const auto code = tx.sqldbcode;
        auto text = tx.sqlerrtext;
        tx.rollback();
        tx.sqlcode = sql_error;
        tx.sqldbcode = code;
        tx.sqlerrtext = std::move(text);
    }
    tx.autocommit = autocommit;
    return rc;
}

long create_all(transaction& tx, const std::vector<const table_def*>& tables, bool with_catalog) {
    const dialect& d = *tx.sql_dialect();
    if (const std::string setup = d.nocase_setup(); !setup.empty() &&
        std::any_of(tables.begin(), tables.end(), [](const table_def* t) { return has_nocase(*t); }))
        if (tx.execute(setup) != sql_ok) return tx.sqlcode;
    for (const table_def* t : tables)
        for (const auto& sql : create_statements(*t, d))
            if (tx.execute(sql) != sql_ok) return tx.sqlcode;
    if (with_catalog)
        for (const table_def* t : tables)
            if (t->in_catalog && write_catalog_rows(tx, *t) != sql_ok) return tx.sqlcode;
    return sql_ok;
}

}  // namespace

long create_tables(transaction& tx, const table_registry& registry, std::span<const std::string> names) {
    if (!tx.connected()) return tx.commit();  // reports "not connected"
    std::vector<const table_def*> tables;
    if (pick_tables(tx, registry, names, tables) != sql_ok) return tx.sqlcode;
    bool with_catalog = registry.find(catalog_tables_table) && registry.find(catalog_columns_table);
    return as_one_unit(tx, [&] { return create_all(tx, tables, with_catalog); });
}

namespace {

enum class index_state { no_table, absent, plain, unique, unknown };

index_state state_of(transaction& tx, const table_def& t, const std::string& index) {
    std::vector<value> row;
    const dialect& d = *tx.sql_dialect();
    const catalog_query tables = d.count_tables(t.name);
    long rc = tx.select_into(tables.sql, tables.params, row);
    if (rc != sql_ok) return index_state::unknown;
    if (row[0].long_or(0) == 0) return index_state::no_table;
    const catalog_query unique = d.index_is_unique(t.name, index);
    rc = tx.select_into(unique.sql, unique.params, row);
    if (rc == sql_not_found) return index_state::absent;
    if (rc != sql_ok) return index_state::unknown;
    // A boolean on PostgreSQL reads as 1 or 0.
    return row[0].long_or(0) != 0 ? index_state::unique : index_state::plain;
}

}  // namespace

std::vector<unique_index_problem> make_unique_indexes(transaction& tx, const table_registry& registry) {
    std::vector<unique_index_problem> problems;
    for (const table_def& t : registry.tables()) {
        for (const index_def& ix : t.indexes) {
            if (!ix.unique) continue;
            const std::string name = index_name(t, ix);
            const index_state state = state_of(tx, t, name);
            tx.rollback();  // the catalogue reads hold nothing
            if (state == index_state::no_table || state == index_state::unique) continue;
            const std::string create = "CREATE UNIQUE INDEX " + quoted(name) + " ON " + quoted(t.name) +
                                       " (" + column_list(ix.columns) + ")";
            if ((state == index_state::absent ||
                 tx.execute("DROP INDEX IF EXISTS " + quoted(name)) == sql_ok) &&
                tx.execute(create) == sql_ok && tx.commit() == sql_ok)
                continue;
            problems.push_back({t.name, name, ix.columns, tx.duplicate_key(), tx.sqlerrtext});
            tx.rollback();
        }
    }
    return problems;
}

long keep_decimal_scales(transaction& tx, const table_registry& registry) {
    if (!tx.connected()) return tx.commit();  // reports "not connected"
    if (tx.sql_dialect()->rounds_to_scale()) return sql_ok;
    return as_one_unit(tx, [&] {
        for (const table_def& t : registry.tables())
            if (keep_scale(tx, t) != sql_ok) return tx.sqlcode;
        return sql_ok;
    });
}

}  // namespace rt::db
