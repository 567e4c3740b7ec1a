// gf_max_bh: the first key of a column for one save. Keys are an
// eight-character prefix and a serial of `width` digits (key_serial_width
// throughout the system). The prefix names this site and computer (key_prefix), so keys
// drawn at different stores, or on different computers of one store, never
// meet when head office merges uploaded rows by key; the serial is one above
// the highest serial of that prefix in the column. The caller numbers further
// rows of the same save itself from the key it gets (base::next_bh).
#pragma once

#include <string>
#include <string_view>

#include "runtime/db/transaction.hpp"

// The key, or "" when none can be drawn: the serials of this prefix are used
// up (after a message: a longer key would not fit the numbering), the names
// are not plain table and column names, or the database read failed.
std::string gf_max_bh(std::string_view column, std::string_view table, long width);

namespace base {

// The digits of a key's serial, after its prefix: every table's keys are
// drawn with it, so that one key's successor is found by the next draw.
constexpr long key_serial_width = 6;

// The prefix of this site and computer, from the store code and the POS
// number: both filled on the left with "0" to six and two characters
// ("001" and "01" give "00000101") when the store code is one of three
// characters or a longer one that does not begin with "0", so that no two
// stores' codes fill alike ("01" and "001" would). Other codes (shorter, ones
// that begin with "0" beyond three characters, longer than six, or not
// letters and digits) give "#" and seven characters of a digest of both,
// which no prefix of the first kind can equal.
std::string key_prefix(std::string_view ckdm, std::string_view pos);

// gf_max_bh on a given transaction, for a save that runs on a connection of
// its own; gf_max_bh is this on sqlca.
std::string max_bh(rt::db::transaction& t, std::string_view column, std::string_view table, long width);

// The key after `key` in one save: the same prefix, the serial one higher
// and as wide as before. "" when the serial would need another digit (a key
// one character longer would not be found by gf_max_bh and could meet keys
// drawn later), or when `key` is not a prefix and a serial of digits.
std::string next_bh(std::string_view key);

// The message of a used-up numbering of a table, titled as every message.
void report_keys_used_up(std::string_view table);

// Attendance rows (yg_kqgl.bh) are numbered per till and day: key_prefix of
// the store and the till, the date "yymmdd" and a serial of four digits, so
// that rows of different stores never meet at head office. Rows numbered
// before carry no store: the till (two characters), the date and the serial.
std::string attendance_number(std::string_view ckdm, std::string_view pos, std::string_view yymmdd,
                              long serial);
// The serial of `bh` when it numbers a row of this store, till and day, in
// either form; 0 when it does not.
long attendance_serial(std::string_view bh, std::string_view ckdm, std::string_view pos,
                       std::string_view yymmdd);
// A number of the earlier form (the till, six digits of date and four of
// serial) as the store `ckdm` numbers the same row now; "" for any other.
std::string attendance_number_of_store(std::string_view bh, std::string_view ckdm);

}  // namespace base
