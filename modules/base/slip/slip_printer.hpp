// The receipt printer of the 40-column slips (transfers, pickup and arrival
// notes, gifts): the site names it in sys_option "直接打印" (xm01 the switch:
// null or "0" is off; xm02 the port, a device or a file), and a slip goes
// there as plain GBK text, each line ended by CRLF. Widths count GBK bytes:
// a Chinese character takes two columns. Each slip keeps its own layout and
// its own rule for null values; this is only how its lines reach the port.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/value.hpp"

namespace rt::db {
class transaction;
}

namespace base {

// The port of direct printing; nothing when it is off or the setting cannot
// be read.
std::optional<std::string> direct_print_port(rt::db::transaction& t);

// Appends the lines to the port (CRLF after each), holding it under an
// exclusive lock against other writers; the port is opened directly, never
// through a shell. While another writer holds the port it waits up to
// `wait` for it; a port still held then takes nothing and the user is told
// that the slip was not printed. A port that is empty or cannot be opened
// takes nothing, and nothing is said. True when the whole slip was written.
bool write_port(const std::string& port, const std::vector<std::string>& lines,
                std::chrono::milliseconds wait = std::chrono::seconds(5));

// UTF-8 to GBK, a character GBK cannot hold as "?".
std::string gbk_bytes(const std::string& s);

// The width of a text in slip columns.
std::int64_t slip_width(const std::string& s);

// A value's text; nothing when it is null, for a slip that leaves out the
// line built from it.
std::optional<std::string> slip_text(const rt::value& v);

// The slips' pieces of layout: `n` blanks (none for n below 1); a value
// followed by blanks up to `columns` (never cut); a rule and a blank line
// across the slip.
std::string slip_blanks(std::int64_t n);
std::string slip_field(const std::string& s, std::int64_t columns);
inline const std::string slip_rule = std::string(40, '=');
inline const std::string slip_blank_line = std::string(40, ' ');

// A remark as slip lines appended to `out`: a piece per carriage return (a
// line feed after it stays at the head of the next piece), a piece wider than
// the slip cut into lines of 20 characters until what is left fits.
void append_remark_lines(std::string rest, std::vector<std::string>& out);

}  // namespace base
