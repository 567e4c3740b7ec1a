// What a reader relies on in a received exchange file, and the check that the
// file holds it before anything of it is read. A received file comes from
// outside: it may be damaged, of another kind, or made to harm the reader
// (triggers, views, tables that are something else under the expected name).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace rt::db {
class transaction;
}

namespace base {

// A table the reader reads or writes, with the columns it uses.
struct exchange_table {
    std::string name;
    std::vector<std::string> columns;
};
using exchange_layout = std::vector<exchange_table>;

// The most a received file of each kind may expand to: far above what a
// real file of the kind holds, and the expansion stops there. A transfer
// file carries a few documents and the stock rows of their goods
// (megabytes); a store upload the store's rows of a day or a period and the
// chain's members; a head-office snapshot a chain's database.
namespace exchange_bound {
inline constexpr std::uint64_t transfer_file = 64ULL << 20;  // goods and gift transfer files
inline constexpr std::uint64_t store_upload = 2ULL << 30;
inline constexpr std::uint64_t snapshot = 4ULL << 30;
}  // namespace exchange_bound

// The named tables with every column the schema declares for them (site
// tables, and "state" for the imported marker); a name the schema does not
// know stands with no columns (the file must still hold the table).
exchange_layout exchange_layout_of(std::initializer_list<std::string> tables);

// How far the engine's own check goes: `whole` reads every page and row and
// checks every index against its table; `pages` reads every page and row
// but leaves out the index-against-table part (the larger part of the time),
// for a file whose bytes a checksum has just vouched for as the whole
// database its sender compressed: it cannot have been damaged on its way,
// and a forged file gains nothing by an index that disagrees with its table
// (what a read through such an index finds, a file could hold as its rows).
enum class exchange_integrity { whole, pages };

// Opens the database file with the defensive settings (nothing the file
// carries runs), turns a write-ahead log into the plain journal, so that the
// file stands whole on its own when it is copied back, runs the engine's
// integrity check and checks that every table of the layout is an ordinary
// table with at least its columns, that the file holds no trigger and no
// view (no exchange file has one: our schema defines none, so one would
// live on in the database the file becomes), and that every column the
// schema declares as a number holds numbers only, in every table of the
// file the schema knows. "" when it passes, otherwise what is wrong, for
// the user.
std::string check_exchange_database(const std::string& path, const exchange_layout& layout,
                                    exchange_integrity integrity = exchange_integrity::whole);
// The same check through `checked`, connected to the file here with its
// settings as the caller made them (the file's engine and untrusted set
// here, auto-commit on): a file that passes leaves it connected, for the
// reader to go on with (rt::db::transaction::take_connection), one that
// fails not connected.
std::string check_exchange_database(const std::string& path, const exchange_layout& layout,
                                    exchange_integrity integrity, rt::db::transaction& checked);

}  // namespace base
