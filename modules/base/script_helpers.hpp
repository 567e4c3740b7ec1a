// What the scripts of every library say alike: the title of the system's
// message boxes and the two plain boxes under it, a value's text without the
// blanks around it and the database-error handler of a data window that
// tells its failures itself.
#pragma once

#include <string>

#include "runtime/core/value.hpp"
#include "runtime/dw/row_store.hpp"

namespace base {

// The title of the system's message boxes: the brand word and "软件".
std::string box_title();
// `text` in a box under that title: plain (tell) or with the exclamation
// icon (warn), an OK button alone.
void tell(const std::string& text);
void warn(const std::string& text);

// The value's text without leading and trailing blanks; "" for null.
std::string trimmed(const rt::value& v);

// A dberror handler that takes every error, so that the standard
// database-error box stays away: the caller tells the failure once itself.
long silent_dberror(long code, const std::string& text, const std::string& sql, rt::dw::buffer b, long row);

}  // namespace base
