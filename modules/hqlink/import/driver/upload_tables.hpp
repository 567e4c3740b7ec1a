// The 58 tables a store upload carries and what the head-office import does
// with each: a merge of its own (looked up by name among the registered
// merges), nothing (the line tables, which their header's merge takes), the
// key upsert by its key column, or, for the one table without a key
// (msg_log), the adding of every row head office does not hold yet. A
// table outside the list is never written at head office.
#pragma once

#include <string>

namespace hqlink {

enum class table_way { merge, lines, upsert, add_missing };

struct import_rule {
    const char* name;
    table_way way;
    const char* key;    // the upsert's key column ("" for the others)
    const char* store;  // the column the upload selects the store's rows by ("" for none)
};

// The table of that name (lower case), or null.
const import_rule* find_import_rule(const std::string& name);

// The twelve tables taken first, in this order, before the others.
int import_priority(const std::string& name);  // 1..12, 0 for the others

}  // namespace hqlink
