// gf_max_bh: the first key of a column for one save. Keys are an
// eight-character prefix and a serial of `width` digits (6 throughout the
// system). The prefix names this site and computer (key_prefix), so keys
// drawn at different stores, or on different computers of one store, never
// meet when head office merges uploaded rows by key; the serial is one above
// the highest serial of that prefix in the column. The caller numbers further
// rows of the same save itself from the key it gets.
#pragma once

#include <string>
#include <string_view>

// The key, or "" when none can be drawn: the serials of this prefix are used
// up (after a message: a longer key would not fit the numbering), the names
// are not plain table and column names, or the database read failed.
std::string gf_max_bh(std::string_view column, std::string_view table, long width);

namespace base {

// The prefix of this site and computer, from the store code and the POS
// number: both filled on the left with "0" to six and two characters
// ("001" and "01" give "00000101"). Codes that do not fit so (longer, or not
// letters and digits) give "#" and seven characters of a digest of both,
// which no prefix of the first kind can equal.
std::string key_prefix(std::string_view ckdm, std::string_view pos);

}  // namespace base
