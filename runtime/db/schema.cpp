// Case-insensitive text: SQLite declares such a column COLLATE NOCASE;
// PostgreSQL makes it citext. A non-deterministic ICU collation would also
// compare without case, but PostgreSQL refuses LIKE on such columns, and the
// system searches them with LIKE. Every other text column on PostgreSQL takes
// the "C" collation, which compares and sorts by code point as SQLite's BINARY
// does, whatever the locale the database was created with.
#include "runtime/db/schema.hpp"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include "runtime/core/text.hpp"
#include "runtime/db/dialect.hpp"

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

// A definition without a name gets one from its table and columns: table orders with columns
// customer and day gives orders_customer_day_idx. create_statements and make_unique_indexes must
// both find an index under this name. If the pattern changes, an existing database gets a second
// index beside the old one.
std::string index_name(const table_def& t, const index_def& ix) {
    if (!ix.name.empty()) return ix.name;
    std::string n = t.name;
    for (const auto& c : ix.columns) n += "_" + c;
    return n + "_idx";
}

// Looks for the ASCII capitals A to Z only, so digits, underscores and the bytes of other letters
// pass. An empty name fails, which makes this the test for a missing name too.
bool lower_case_name(std::string_view n) {
    return !n.empty() && std::none_of(n.begin(), n.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Callers build `what` before the call, so its text is put together even when the check passes.
void check(bool ok, const table_def& t, const std::string& what) {
    if (!ok) throw std::logic_error("table " + t.name + ": " + what);
}

bool has_nocase(const table_def& t) {
    return std::any_of(t.columns.begin(), t.columns.end(), [](const column_def& c) { return c.nocase; });
}

}  // namespace

// Every check runs before the table is stored, so a definition that throws leaves the registry as
// it was.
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
        // Compares with the columns before this one only, so the first of two equal names passes
        // and the second is reported. For the first column the range is empty.
        check(std::none_of(t.columns.begin(), t.columns.begin() + static_cast<long>(i),
                           [&](const column_def& o) { return o.name == c.name; }),
              t, "column declared twice: " + c.name);
        check(!c.nocase || c.type == column_type::text, t, "only text can be nocase: " + c.name);
    }
    // 0 stands for the engine's own fill and skips the range. 10 and 99 pass, 9 and 100 throw.
    check(t.fill_percent == 0 || (t.fill_percent >= 10 && t.fill_percent < 100), t,
          "a page's fill is 10 to 99 percent: " + std::to_string(t.fill_percent));
    for (const auto& k : t.primary_key) check(declared(k), t, "key column not declared: " + k);
    for (const auto& ix : t.indexes) {
        check(!ix.columns.empty(), t, "an index without columns");
        for (const auto& c : ix.columns) check(declared(c), t, "index column not declared: " + c);
    }
    // Last, because the checks and the `declared` lambda still read t. Growing the vector can move
    // the tables it holds, so a pointer that find() gave before an add() must not be used after
    // it.
    tables_.push_back(std::move(t));
}

// Compares exactly, so a name with capitals finds nothing; declared_places is the lookup that
// ignores case.
const table_def* table_registry::find(std::string_view name) const {
    for (const auto& t : tables_)
        if (t.name == name) return &t;
    return nullptr;
}

// The table's statement comes first because the index statements name it, and create_all runs them
// in this order. With IF NOT EXISTS a table already there stays as it is: a column added to the
// definition later does not reach it through these statements.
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
    // The dialect may answer with an empty clause where the engine keeps no such setting, and the
    // statement then ends at the bracket.
    if (t.fill_percent != 0) sql += d.fill_clause(t.fill_percent);
    std::vector<std::string> out{sql};
    for (const auto& ix : t.indexes)
        out.push_back(std::string("CREATE ") + (ix.unique ? "UNIQUE " : "") + "INDEX IF NOT EXISTS " +
                      quoted(index_name(t, ix)) + " ON " + quoted(t.name) + " (" + column_list(ix.columns) +
                      ")");
    return out;
}

namespace {

// Deletes a table's rows before inserting them, so a repeated run leaves no duplicates and a
// column gone from the definition loses its row. A failure midway leaves the rows half written;
// the rollback in as_one_unit undoes that.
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
    // The pointers gathered here point into the registry's own vector, so the registry must not
    // change while they are in use.
    if (names.empty()) {
        for (const auto& t : registry.tables()) out.push_back(&t);
    } else {
        for (const auto& n : names) {
            const table_def* t = registry.find(n);
            if (!t) {
                // No statement has run at this point, so the failure is written into tx by hand;
                // create_tables returns tx.sqlcode and its caller reads the text there.
                tx.sqlcode = sql_error;
                tx.sqlerrtext = "no table named " + n + " is declared";
                return sql_error;
            }
            // A name given twice is taken once.
            if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
        }
    }
    // The catalog tables join the list only when a chosen table is to be entered in them, and only
    // if they are not chosen already.
    bool catalogued = std::any_of(out.begin(), out.end(), [](const table_def* t) { return t->in_catalog; });
    for (const char* cat : {catalog_columns_table, catalog_tables_table}) {
        const table_def* t = registry.find(cat);
        if (t && catalogued && std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
    }
    // Tables with in_catalog false sort first, whatever their tid. Among the rest tid 10 comes
    // before tid 20, and equal tids go by name, so the order does not depend on how the caller
    // listed them.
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
    // Autocommit has to be off before `work` runs its first statement; otherwise each statement
    // would stand by itself and the rollback below could not take it back.
    const bool autocommit = tx.autocommit;
    tx.autocommit = false;
    long rc = work();
    if (rc == sql_ok) {
        rc = tx.commit();
    } else {
        // Copied before rollback(), whose own outcome could otherwise replace the reason of the
        // failure, and put back after it.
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

// Stops at the first failing statement and returns its code, leaving commit or rollback to
// as_one_unit. Catalog rows are written after all tables exist, since pbcattbl and pbcatcol may be
// among those just created.
long create_all(transaction& tx, const std::vector<const table_def*>& tables, bool with_catalog) {
    const dialect& d = *tx.sql_dialect();
    // The setup must come before the first CREATE TABLE that uses a type it provides. It is run
    // only when a chosen table has a nocase column, so other databases do without it.
    if (const std::string setup = d.nocase_setup();
        !setup.empty() &&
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
    // An unknown name ends the call before any statement has run, so work the caller had open on
    // tx is neither committed nor rolled back.
    if (pick_tables(tx, registry, names, tables) != sql_ok) return tx.sqlcode;
    // write_catalog_rows writes to both catalog tables, so one of them alone in the registry is
    // not enough.
    bool with_catalog = registry.find(catalog_tables_table) && registry.find(catalog_columns_table);
    return as_one_unit(tx, [&] { return create_all(tx, tables, with_catalog); });
}

namespace {

// `plain` is an index that is there but not unique; `unknown` means that one of the queries
// failed.
enum class index_state { no_table, absent, plain, unique, unknown };

// Asks for the table first, so that a missing table is told apart from a missing index. The count
// gives a row even for no table, whereas the second query gives none when the index is missing,
// which is why sql_not_found means `absent` only there.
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
            // Nothing to do for a table not created yet, nor for an index already unique.
            // `unknown` goes on like `plain`: the drop tolerates a missing index, and a lasting
            // fault shows up as a problem below.
            if (state == index_state::no_table || state == index_state::unique) continue;
            // Without IF NOT EXISTS, so an index still holding the name makes the statement fail
            // instead of being silently kept.
            const std::string create = "CREATE UNIQUE INDEX " + quoted(name) + " ON " + quoted(t.name) +
                                       " (" + column_list(ix.columns) + ")";
            // Drop, create and commit share one transaction: if rows with equal keys make the
            // create fail, the rollback brings the old index back. This is why tx must have
            // autocommit off.
            if ((state == index_state::absent ||
                 tx.execute("DROP INDEX IF EXISTS " + quoted(name)) == sql_ok) &&
                tx.execute(create) == sql_ok && tx.commit() == sql_ok)
                continue;
            // The reason is read from tx before the rollback, which may overwrite it.
            problems.push_back({t.name, name, ix.columns, tx.duplicate_key(), tx.sqlerrtext});
            tx.rollback();
        }
    }
    return problems;
}

long drop_scale_triggers(transaction& tx, const table_registry& registry) {
    if (!tx.connected()) return tx.commit();  // reports "not connected"
    if (tx.sql_dialect()->rounds_to_scale()) return sql_ok;
    std::vector<std::string> names;
    {
        // The inner block closes the cursor before the rollback or the DROP statements that
        // follow.
        auto cur = tx.open_cursor("SELECT name FROM sqlite_schema WHERE type = 'trigger'");
        if (!cur) return tx.sqlcode;
        while (cur->fetch()) names.push_back(cur->row()[0].string_or(""));
        // fetch() ends the loop both after the last row and on a failure; only sqlcode tells them
        // apart. Without this test a broken read would pass for a short list of triggers.
        if (tx.sqlcode == sql_error) return tx.sqlcode;
    }
    // Only names built from the registry's tables are collected, such as orders_scale_insert for
    // orders; other triggers in the database are left alone.
    std::vector<std::string> old;
    for (const table_def& t : registry.tables())
        for (const char* kind : {"_scale_insert", "_scale_update"})
            if (std::find(names.begin(), names.end(), t.name + kind) != names.end())
                old.push_back(t.name + kind);
    if (old.empty()) return tx.rollback();  // the catalogue read holds nothing
    return as_one_unit(tx, [&] {
        for (const std::string& name : old)
            if (tx.execute("DROP TRIGGER IF EXISTS " + quoted(name)) != sql_ok) return tx.sqlcode;
        return sql_ok;
    });
}

long keep_page_fill(transaction& tx, const table_registry& registry) {
    if (!tx.connected()) return tx.commit();  // reports "not connected"
    const dialect& d = *tx.sql_dialect();
    long first = sql_ok;
    for (const table_def& t : registry.tables()) {
        if (t.fill_percent == 0 || d.fill_clause(t.fill_percent).empty()) continue;
        const catalog_query fill = d.table_fill(t.name);
        std::vector<value> row;
        long rc = tx.select_into(fill.sql, fill.params, row);
        // The table is altered only when its stored fill differs, so a repeated run changes
        // nothing. A null reads as 0, which never equals the percentage here, so such a table is
        // given its setting.
        if (rc == sql_ok && row[0].long_or(0) != t.fill_percent)
            rc = tx.execute(d.set_table_fill(t.name, t.fill_percent)) == sql_ok ? tx.commit() : tx.sqlcode;
        else if (rc == sql_ok || rc == sql_not_found)
            rc = tx.rollback();  // the catalogue read holds nothing
        if (rc == sql_ok) continue;
        // PostgreSQL refuses further statements in a transaction after an error, so without this
        // rollback the next table could not be tried.
        tx.rollback();
        // Later failures do not replace the first one. Use the returned code, as tx.sqlcode
        // reflects whatever ran last.
        if (first == sql_ok) first = rc;
    }
    return first;
}

const column_def* table_def::column(std::string_view name) const {
    for (const column_def& c : columns)
        if (c.name == name) return &c;
    return nullptr;
}

namespace {

// constinit sets the null at compile time, before any constructor of a global runs, so a registry
// declared during program start is not overwritten afterwards. The pointer does not own the
// registry, which must outlive its use.
constinit const table_registry* program_tables = nullptr;

// The decimal of a number's text, rounded to `places` by its own digits: only
// the digit after the last place kept decides, so the text is cut there
// before it is read (decimal::parse would round it at six places first).
std::optional<decimal> text_rounded(std::string_view text, int places) {
    // With two places, "0.0049999" is cut to "0.004" and rounds to 0. Read at six places first it
    // would become 0.005 and then round to 0.01. The digits cut off cannot change the result, as
    // rounding half away from zero looks at the first dropped digit alone.
    const std::size_t point = text.find('.');
    if (point != std::string_view::npos && text.size() - point - 1 > std::size_t(places) + 1) {
        // What follows the deciding digit is checked before it is thrown away: "1.2345e3" would
        // otherwise lose its exponent and pass as 1.234.
        const std::string_view rest = text.substr(point + std::size_t(places) + 2);
        const std::size_t digits = rest.find_first_not_of("0123456789");
        // Only blanks may follow the digits; anything else is no number.
        if (digits != std::string_view::npos &&
            rest.find_first_not_of(" \t", digits) != std::string_view::npos)
            return std::nullopt;
        text = text.substr(0, point + std::size_t(places) + 2);
    }
    const std::optional<decimal> d = decimal::parse(text);
    if (!d) return std::nullopt;
    return d->round(places);
}

}  // namespace

void declare_tables(const table_registry* registry) {
    program_tables = registry;
}

const table_registry* declared_tables() {
    return program_tables;
}

// 0 is a real answer, a decimal column without places, so callers must test for a negative result.
// The first table of that name settles the matter, whether or not it has the column.
int declared_places(std::string_view table, std::string_view column) {
    if (!program_tables) return -1;
    for (const table_def& t : program_tables->tables()) {
        if (!same_ignoring_case(t.name, table)) continue;
        for (const column_def& c : t.columns)
            if (same_ignoring_case(c.name, column)) return c.type == column_type::decimal ? c.scale : -1;
        return -1;
    }
    return -1;
}

std::optional<value> rounded_to_places(const value& v, int places) {
    switch (v.type()) {
        case value_type::decimal:
            return value(v.if_decimal()->round(places));
        case value_type::double_: {
            char buf[40];
            // Fifteen digits hide the error of the binary form: the double nearest to 1.005 lies
            // slightly below it, yet prints as "1.005" and rounds to 1.01 at two places.
            std::snprintf(buf, sizeof buf, "%.15g", *v.if_double());
            if (auto d = text_rounded(buf, places)) return value(*d);
            return v;  // an infinity, NaN or an exponent: the engine decides
        }
        case value_type::string:
            // A text that is a number comes back as a decimal value, no longer as a text.
            if (auto d = text_rounded(*v.if_string(), places)) return value(*d);
            return std::nullopt;
        default:
            return v;
    }
}

}  // namespace rt::db
