// Number and date conversion and display formats, as scripts use them. None of
// these throws: text that is not a number or a date gives the documented
// fallback.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/core/value.hpp"

namespace rt {

// Text that reads as a number: blanks around, an optional sign, digits with at
// most one decimal point, at least one digit. No exponent, no separators.
bool is_number(std::string_view text);

// The whole number in a text. A number with a fraction loses it toward zero
// ("12.7" gives 12, "-2.7" gives -2); text that is not a number, the empty
// text and a number outside the range of 64 bits give 0.
std::int64_t to_long_or_zero(std::string_view text);
// The decimal in a text; text that is not a number (or out of range) gives 0.
decimal to_decimal_or_zero(std::string_view text);

// Truncation toward zero: 2.7 gives 2, -2.7 gives -2. Null, and a value that is
// not a number, give nothing.
std::int64_t truncate(decimal d);
std::optional<std::int64_t> truncate(const value& v);

// A number in a display format such as "#########.00", "#########", "0.00" or
// "#,##0.00". Before the point, "0" and "#" are digit places and a "," anywhere
// there groups the digits by three; after it, each "0" is a place always shown
// and each "#" a place shown unless it is a trailing zero. The number is rounded
// half away from zero to the places of the format. All digits of the whole part
// are shown however few places the format has, and a whole part of 0 shows
// as "0" ("0.50", not ".50"), so that a total of nothing reads 0.
std::string format_number(decimal d, std::string_view format);
std::string format_number(std::int64_t n, std::string_view format);

// Text filled on the left with `fill` up to `width` characters; a longer text
// is kept whole: fill_left("7", 2, '0') is "07", fill_left("100", 2, '0') "100".
std::string fill_left(std::string_view text, std::int64_t width, char fill);

// The stored text forms of dates and times.
std::string yyyymmdd(const date& d);
std::string hhmmss(const time_of_day& t);

// A date or time in a display format. Date fields: "yyyy", "yy", "mm", "dd";
// time fields: "hh", "mm", "ss"; any other character is copied. In a datetime
// format "mm" is minutes right after "hh" or right before "ss" (after the
// separator between them), and the month elsewhere:
// format_datetime(x, "yyyy-mm-dd hh:mm:ss").
std::string format_date(const date& d, std::string_view format);
std::string format_time(const time_of_day& t, std::string_view format);
std::string format_datetime(const datetime& dt, std::string_view format);

// Parsing of typed or stored text: the forms date::parse, time_of_day::parse
// and datetime::parse accept; nothing for anything else.
std::optional<date> parse_date(std::string_view text);
std::optional<time_of_day> parse_time(std::string_view text);
std::optional<datetime> parse_datetime(std::string_view text);
bool is_date(std::string_view text);
bool is_time(std::string_view text);

// The date n days after d (before it when n is negative).
date relative_date(const date& d, std::int64_t n);
// Days from `from` to `to` (negative when `to` is earlier).
std::int64_t days_after(const date& from, const date& to);

}  // namespace rt
