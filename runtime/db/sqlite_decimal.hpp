// Decimals to and from SQLite, which has no decimal type: a decimal with a
// fraction goes in as the text of its digits, and a NUMERIC column keeps it as
// a REAL, which comes back through the text of its 15 significant digits, so
// that every value of up to 15 digits is exact.
#pragma once

#include <cstddef>
#include <optional>

#include "runtime/core/value.hpp"

namespace rt::db {

// The decimal that d's 15-significant-digit text (printf's "%.15g") reads as;
// nothing when that text is no plain number that fits a decimal (an exponent,
// an infinity, NaN, too many whole digits). A retrieve converts every REAL it
// reads, so the usual amounts take a path of exact integer arithmetic instead
// of formatting and parsing text; the result is the same.
std::optional<decimal> decimal_of_real(double d);

// Writes decimal::to_string()'s text of d into buf (decimal_text_size chars)
// without allocating; returns its length, at most 21. Dates and times in ISO
// form fit the same room.
inline constexpr std::size_t decimal_text_size = 32;
std::size_t decimal_text(decimal d, char* buf);

}  // namespace rt::db
