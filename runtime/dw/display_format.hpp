// Display formats of columns and computed fields: how an item's value is
// turned into the text a view shows.
//   ""            the value as text (dates yyyy-mm-dd, decimals without trailing zeros)
//   "yyyy-mm-dd"  dates; also 8-character "yyyymmdd" text
//   "0", "0.00"   numbers with that many places
//   "#,##0.00"    numbers with thousands separators
//   "hh:mm:ss"    times
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/core/value.hpp"

namespace rt::dw {

std::string format_value(const value& v, std::string_view format);

// A value with `places` places and optional thousands separators.
std::string format_number(const value& v, int places, bool thousands);

// How a number format ("0.00", "#,##0", "#########.00") shows a number;
// nothing for a format that is not one of those (a date, "", "[General]").
struct number_style {
    int places = 0;
    bool thousands = false;
};
std::optional<number_style> number_style_of(std::string_view format);

}  // namespace rt::dw
