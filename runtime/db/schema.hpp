// Tables declared once, as C++ data, for both engines: the definitions, a
// registry of them, the DDL each engine gets, and the catalog tables pbcattbl
// and pbcatcol kept in step with what is created.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/db/transaction.hpp"

namespace rt::db {

enum class column_type { text, long_, decimal, double_, date, time, datetime };

struct column_def {
    std::string name;  // lower case
    column_type type = column_type::text;
    int length = 0;  // characters for text (0: no limit); digits for decimals (0: 18)
    int scale = 0;   // places for decimals
    bool nullable = true;
    // Text compared without regard to the case of ASCII letters (=, <, ORDER BY,
    // keys); LIKE ignores that case on every text column anyway.
    bool nocase = false;
    std::string label;  // pbc_labl of the catalog
};

struct index_def {
    std::string name;  // empty: <table>_<columns>_idx
    std::vector<std::string> columns;
    bool unique = false;
};

struct table_def {
    std::string name;     // lower case; at most 30 characters for a catalogued table
    std::string comment;  // pbt_cmnt of the catalog
    long tid = 0;         // pbt_tid: the catalog lists tables by it, then by name
    std::vector<column_def> columns;
    std::vector<std::string> primary_key;
    std::vector<index_def> indexes;
    bool in_catalog = true;  // false for the catalog tables themselves
    // The share of each page new rows fill, in percent, leaving the rest for
    // the rows' updated versions (0: the engine's own). A table whose rows
    // are rewritten again and again keeps each new version beside the old
    // one, and its indexes untouched, where the engine can (PostgreSQL).
    int fill_percent = 0;

    // The column of that name (lower case), or nothing.
    const column_def* column(std::string_view name) const;
};

// The tables a database may hold, by name.
class table_registry {
  public:
    // Adds a table. A definition that cannot be right (a name used twice, a key
    // or index column that is not declared, upper-case or too long names) is
    // a programming error: std::logic_error.
    void add(table_def t);
    const table_def* find(std::string_view name) const;
    const std::vector<table_def>& tables() const { return tables_; }

  private:
    std::vector<table_def> tables_;
};

inline constexpr const char* catalog_tables_table = "pbcattbl";
inline constexpr const char* catalog_columns_table = "pbcatcol";

class dialect;

// The statements that create the table (if it does not exist) and its indexes
// on the engine of the dialect.
std::vector<std::string> create_statements(const table_def& t, const dialect& d);

// Creates the named tables (every table of the registry when names is empty)
// where they do not exist yet, with their indexes, and rewrites their rows in
// pbcattbl and pbcatcol (table names in lower case, columns numbered from 1 in
// declared order). The catalog tables are created first when the registry
// holds them. Runs as one unit of work on tx, which it commits (together with
// whatever tx had open) or rolls back; tx's autocommit setting is kept.
// Returns the sqlcode; on failure tx.sqlerrtext says what failed.
long create_tables(transaction& tx, const table_registry& registry, std::span<const std::string> names = {});

// The triggers with which SQLite databases once rounded what was written
// into a decimal column (<table>_scale_insert, <table>_scale_update of the
// registry's tables) are dropped where a database still has them: the
// program rounds each value as it writes it (rounded_to_places). Nothing on
// an engine that never had them. One unit of work on tx, which it commits or
// rolls back; tx's autocommit setting is kept. Returns the sqlcode.
long drop_scale_triggers(transaction& tx, const table_registry& registry);

// The registry's tables that keep room on their pages (fill_percent) are
// given it where a database made before has them full: the pages the table
// takes from then on keep the room. Nothing where the engine keeps none.
// Each table a unit of work of its own on tx, which must have autocommit off
// and nothing open; returns the sqlcode of the first that failed (it is
// rolled back, and the rest still tried), sql_ok when none did.
long keep_page_fill(transaction& tx, const table_registry& registry);

// The tables of the program's databases, declared once by the program's
// schema (it declares its registry as it is loaded): what the program writes
// into one of their decimal columns goes in rounded to the column's places,
// so that every engine keeps the same amount (PostgreSQL's numeric would
// round it, SQLite would keep every place) and a row read back equals the
// row written. Nothing declared: nothing is rounded.
void declare_tables(const table_registry* registry);
const table_registry* declared_tables();

// The places of `column` (any case) of the declared table `table` when it is
// a decimal column; -1 otherwise.
int declared_places(std::string_view table, std::string_view column);

// v as a decimal column of `places` places keeps it, rounded half away from
// zero as PostgreSQL's numeric rounds: a decimal rounded; a double as the
// number its 15 significant digits read as, rounded; a text that is a number
// as the decimal of its own digits, rounded by them (so "0.0049999" is 0,
// never rounded twice); a whole number, a null or a date as it is. Nothing
// for a text that is no number, which a decimal column cannot keep.
std::optional<value> rounded_to_places(const value& v, int places);

// An index the registry declares unique that the database could not be
// given as such.
struct unique_index_problem {
    std::string table;
    std::string index;
    std::vector<std::string> columns;
    bool duplicates = false;  // rows that share the index's columns stand in the way
    std::string reason;       // the database's text
};

// Gives the database every unique index the registry declares on its tables
// that are there: an index of that name made before it was declared unique
// (so kept by CREATE ... IF NOT EXISTS) is made again as a unique one, a
// missing one is made. Each index is a unit of work of its own on tx, which
// must have autocommit off and nothing open; an index that cannot be made
// is rolled back, the old one kept, and returned.
std::vector<unique_index_problem> make_unique_indexes(transaction& tx, const table_registry& registry);

}  // namespace rt::db
