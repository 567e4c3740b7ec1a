// The 58 tables a store upload carries and what the head-office import does
// with each: a merge of its own (looked up by name among the registered
// merges), nothing (the line tables, which their header's merge takes), the
// key upsert by its key column, or, for the one table without a key
// (msg_log), the adding of every row head office does not hold yet. A
// table outside the list is never written at head office. A row head office
// holds for one store is changed by that store's uploads only: by its store
// column, or for the tables carried whole by the column that names its owner
// (accounts, members; a message by its recipient, which its merge checks).
#pragma once

#include <string>

namespace hqlink {

enum class table_way { merge, lines, upsert, add_missing };

struct import_rule {
    const char* name;
    table_way way;
    const char* key;    // the upsert's key column ("" for the others)
    const char* store;  // the column the upload selects the store's rows by ("" for none)
    // For a table carried whole (no store column): the column in which head
    // office's row names the store that holds it ("" for none).
    const char* owner = "";
};

// The table of that name (lower case), or null.
const import_rule* find_import_rule(const std::string& name);

// The twelve tables taken first, in this order, before the others.
inline constexpr int first_tables = 12;
int import_priority(const std::string& name);  // 1..first_tables, 0 for the others

// Whether the table's rows, once head office holds them, are changed by a
// later upload bringing them again (the key upsert, and the merges that
// change a held row): then an older upload of the store, imported after a
// newer one, leaves the rows the newer one brought (merge_frame's
// keep_newest and overtaken).
bool keeps_newest(const import_rule& t);

// Whether the merge of `table` builds on what the merge of `earlier` posts
// from the same file, so that it waits while `earlier` is not in: stock
// rows that transfers in make (transfers out, sales lines and sizes, gift
// transfers out and gifts given), credit accounts that credit lines open
// (settlements, the accounts' own copy), members' points that sales add
// (the member merge grades by them). Every such `earlier` is taken first.
bool builds_on(const std::string& table, const std::string& earlier);
// Whether the merge of `table` builds on any other's.
bool builds_on_anything(const std::string& table);

// Whether the merge of `table` changes rows that the files of other stores
// change too (members and the cards they hold, accounts, credit accounts,
// messages): two computers importing at once merge such tables one after
// the other (store_claims).
bool changes_shared_rows(const std::string& table);

}  // namespace hqlink
