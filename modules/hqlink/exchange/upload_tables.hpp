// What the store upload carries: its 58 tables, each with its column list and
// its filter by this store and by the sales day or period. The file's name is
// store code + "_SALE" + the day of writing + ".cdb"; its marker is the one
// row of sys_upload. Head office's import reads the file by these names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "modules/hqlink/exchange/table_copy.hpp"

namespace hqlink {

struct upload_table {
    const char* name;
    const char* store;  // the store column; "" when every store's rows travel
    const char* date;   // the date column; "" when every date travels
    // The columns, unqualified, when the table travels with a fixed list;
    // empty: every column the site's catalog lists.
    std::vector<std::string> columns;
};

// The 58 tables in the order the upload names them.
const std::vector<upload_table>& upload_tables();
// The table of that name (already trimmed and in lower case); null for a
// table that does not travel.
const upload_table* find_upload_table(std::string_view name);

// The copy rules of one table: the fixed column list, the WHERE with the
// store S and the dates bound. An empty end date is the one day `start`;
// otherwise the period from `start` to `end`, both included.
copy_rules upload_rules(const upload_table& t, const std::string& store, const std::string& start,
                        const std::string& end);

// "001_SALE20110319": the key of the file and of its upload marker, by the
// day of writing.
std::string upload_key(const std::string& store, const std::string& day);

}  // namespace hqlink
