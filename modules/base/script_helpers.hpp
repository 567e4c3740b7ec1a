// What the scripts of every library say alike: the title of the system's
// message boxes, a value's text without the blanks around it, and the
// database-error event of a data store whose script reads the failure itself.
#pragma once

#include <string>

#include "runtime/core/value.hpp"
#include "runtime/dw/datastore.hpp"

namespace base {

// The title of the system's message boxes: the brand word and "软件".
std::string box_title();

// The value's text without leading and trailing blanks; "" for null.
std::string trimmed(const rt::value& v);

// A data store's database-error event that shows no box: the script that ran
// the statement reads sqlca (or the store's return value) and says what
// failed in its own words.
long quiet_dberror(long code, const std::string& text, const std::string& sql, rt::dw::buffer b, long row);

}  // namespace base
