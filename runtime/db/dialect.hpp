// The SQL in which the engines differ beyond the statements the system writes
// in their shared dialect: what a declared column becomes in CREATE TABLE,
// what a database needs before such tables, and the catalogue lookups. Each
// driver answers with its engine's (driver_connection::sql_dialect()).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/value.hpp"

namespace rt::db {

struct column_def;

// A lookup in the engine's catalogue: the statement and its values.
struct catalog_query {
    std::string sql;
    std::vector<value> params;
};

class dialect {
  public:
    virtual ~dialect() = default;
    // The column's type as CREATE TABLE declares it (NOT NULL apart).
    virtual std::string column_type(const column_def& c) const = 0;
    // What must run, once, before tables with a case-insensitive text column
    // are created; empty when nothing.
    virtual std::string nocase_setup() const = 0;
    // What a CREATE TABLE ends with for a table whose pages new rows fill to
    // `percent` (10 to 99); empty where the engine keeps no such room.
    virtual std::string fill_clause(int percent) const = 0;
    // One row, the percent to which the table's new pages are filled (100
    // when it was given none); no row when there is no such table. Unused
    // where fill_clause is empty.
    virtual catalog_query table_fill(const std::string& table) const = 0;
    // The statement that gives an existing table's new pages that fill.
    virtual std::string set_table_fill(const std::string& table, int percent) const = 0;
    // One row: how many tables of the connection's schema bear the name.
    virtual catalog_query count_tables(const std::string& table) const = 0;
    // One row, whether the index (1) is unique or (0) not; no row when the
    // table has no index of that name.
    virtual catalog_query index_is_unique(const std::string& table, const std::string& index) const = 0;
    // The table's primary-key columns, a row each, in the key's order.
    virtual catalog_query primary_key_columns(const std::string& table) const = 0;
    // The table's columns that have a default value, a row each (an INSERT
    // that leaves any other out writes a null there, as one naming it null).
    virtual catalog_query columns_with_default(const std::string& table) const = 0;
    // A decimal column rounds what is written to its places by itself (on
    // the other engine, databases of before had triggers that did).
    virtual bool rounds_to_scale() const = 0;

    // The planner's statistics of a table grown by many rows: one row, the
    // rows they last counted (below 0 when never), and the statement that
    // counts them anew. Empty where the engine plans by its indexes alone,
    // whatever it was told of the rows (SQLite without ANALYZE). Given
    // `columns`, the statements count the table's rows and, from a small
    // sample, those columns' values only (the columns its keys and indexes
    // are made of, which a read by key is planned by), and leave the full
    // count to the server's own analysis, which stays due; none counts every
    // column as the server would. They run in order in one unit of work.
    virtual catalog_query statistics_rows(const std::string& table) const = 0;
    virtual std::vector<std::string> refresh_statistics(
        const std::string& table, const std::vector<std::string>& columns = {}) const = 0;

    // Locks that every connection to the database server sees, each named by
    // a number (PostgreSQL's advisory locks). The statement, with the number
    // bound, that takes one for the connection without waiting (one row: 1
    // taken, 0 held by another connection), held until it lets it go or
    // ends; the one that lets it go; and the one that waits for one and
    // holds it for the unit of work, to its commit or rollback. Empty where
    // one program folder alone works on the database (SQLite), whose
    // exchange lock gives it one run at a time already.
    virtual std::string take_shared_lock() const = 0;
    virtual std::string release_shared_lock() const = 0;
    virtual std::string lock_for_unit() const = 0;

    // A name in double quotes, any quote in it doubled.
    static std::string quoted(std::string_view name);

  protected:
    // "type(length)", or the type alone for length 0.
    static std::string sized(const char* type, int length);
    // "type(digits,places)" of a decimal column (18 digits when undeclared).
    static std::string decimal(const char* type, const column_def& c);
};

const dialect& sqlite_dialect();
const dialect& postgresql_dialect();

}  // namespace rt::db
