// A drop-down's list narrowed while its field is typed in.
#pragma once

#include <string>
#include <string_view>

#include "runtime/dw/datastore.hpp"

namespace rt::dw {

// How the narrowing treats a row without a value in the column.
enum class null_rows { hidden, shown_untyped };

// Narrows the rows in view of `list` to those whose `column` begins with
// `typed`, taken literally and case counting (a filter in force until
// replaced). A row without a value stays in view only with shown_untyped
// while nothing is typed.
void filter_begins_with(datastore& list, std::string_view column, std::string typed,
                        null_rows nulls = null_rows::hidden);

}  // namespace rt::dw
