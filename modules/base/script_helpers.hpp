// What the scripts of every library say alike: the title of the system's
// message boxes and a value's text without the blanks around it.
#pragma once

#include <string>

#include "runtime/core/value.hpp"

namespace base {

// The title of the system's message boxes: the brand word and "软件".
std::string box_title();

// The value's text without leading and trailing blanks; "" for null.
std::string trimmed(const rt::value& v);

}  // namespace base
