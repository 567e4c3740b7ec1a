// A data-window definition generated at run time from SELECT text on a
// transaction, for tables known only by name: the columns are described by
// the database, the update table is the one table read, and its key is the
// table's primary key as the database's catalogue gives it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/dw/dw_object.hpp"

namespace rt::db {
class transaction;
}

namespace rt::dw {

// The definition, or nothing with `error` saying why (a SELECT the database
// refuses, a column list that is not plain names).
std::optional<dw_object> object_from_select(db::transaction& t, std::string_view sql, presentation style,
                                            std::string& error);

}  // namespace rt::dw
