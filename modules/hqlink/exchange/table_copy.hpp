// The catalog-driven table copy of the exchange writers: one table of a site
// database copied into the table of the same name in the work database, with
// the column list that the catalog (pbcatcol, in the grid `catalog`, sorted by
// table and column id) gives, a SELECT generated from it, a source grid on the
// site's connection and a target grid on the exchange connection, both made
// from that SELECT at run time. The head-office snapshot and the store upload
// both copy through it.
//
// Rows pass in batches: the source grid holds one batch at a time, the target
// grid inserts it and is emptied, so a table of any size is copied in the
// memory of one batch. The table is one unit of work on the exchange
// connection: committed once whole, rolled back at the first failure; a
// failure because the work database's disk is full says so
// (base::no_room_text).
//
// Table and column names come from users' data (sys_menu.tablename) and the
// catalog: each must be a plain identifier, and the table one that the
// catalog lists, before it goes into a statement; values go only as bound
// parameters.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/db/transaction.hpp"
#include "runtime/dw/datastore.hpp"

namespace hqlink {

struct copy_rules {
    // Appended to the generated SELECT (beginning with a blank, " WHERE ..."),
    // its ? placeholders taking `params`.
    std::string where;
    std::vector<rt::value> params;
    // Runs on each batch in the source grid before it is copied: columns reset,
    // rows deleted. The source grid is never updated. A text it returns stops
    // the copy as a failure, with that text for the user.
    std::function<std::string(rt::dw::datastore& source)> adjust;
    // Rows whose key the work database's table already holds are left out (a
    // table that a second item of one run sends again).
    bool skip_present = false;
    // A fixed column list (plain names, unqualified) in place of the columns
    // the catalog lists.
    std::vector<std::string> columns;
    // What ends the messages of a failed read or write.
    std::string failure_end = "，请重新下发!!!";
};

class table_copy {
  public:
    // Rows a batch holds.
    static constexpr long batch_rows = 1000;

    table_copy(rt::dw::datastore& catalog, rt::dw::datastore& source, rt::dw::datastore& target,
               rt::db::transaction& from, rt::db::transaction& to)
        : catalog_(catalog), source_(source), target_(target), from_(from), to_(to) {}

    // "SELECT t.c1,t.c2 FROM t" of a table that the catalog lists; "" for a
    // name that is no plain identifier or no table of the catalog. With
    // `columns`, "SELECT c1,c2 FROM t" of those columns.
    std::string select_of(std::string_view table, const std::vector<std::string>& columns = {});

    // Copies the table; "" when every row is in the work database and
    // committed, otherwise the message for the user (nothing of this table
    // is then left in the work database).
    std::string copy(const std::string& table, const copy_rules& rules = {});

    // Rows the last copy wrote.
    long rows_written() const { return written_; }

  private:
    std::string fail_update(const std::string& table, const copy_rules& rules);
    bool drop_present(const std::string& table);

    rt::dw::datastore& catalog_;
    rt::dw::datastore& source_;
    rt::dw::datastore& target_;
    rt::db::transaction& from_;
    rt::db::transaction& to_;
    long written_ = 0;
};

}  // namespace hqlink
