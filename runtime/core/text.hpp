// Text functions as scripts use them: positions and lengths count characters
// (UTF-8 code points), not bytes, and positions start at 1. Receipt slips
// count in GBK bytes instead; the gbk_ functions do that.
//
// Malformed UTF-8 never crashes anything here: each byte that does not start
// a well-formed sequence counts as one character of its own and is kept as it
// is, so cutting and joining such text gives back the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// Number of characters.
std::int64_t len(std::string_view s);
// Bytes of the character that starts at byte i (i < s.size()): 1 to 4, and 1
// for a byte that does not start a well-formed sequence.
std::size_t char_bytes(std::string_view s, std::size_t i);

// The first n characters (all of s when n is larger; "" when n <= 0).
std::string left(std::string_view s, std::int64_t n);
// The last n characters (all of s when n is larger; "" when n <= 0).
std::string right(std::string_view s, std::int64_t n);
// From character `start` (1-based) to the end, or n characters from there.
// "" when start < 1, start lies beyond the end, or n <= 0.
std::string mid(std::string_view s, std::int64_t start);
std::string mid(std::string_view s, std::int64_t start, std::int64_t n);
// A day kept as "yyyymmdd" text written "yyyy-mm-dd". A day kept in another
// form a clerk may have typed before such fields took it in ("2026-12-30",
// "2026/1/5": rt::date::typed) reads as the day it names; any other text as
// characters 1-4, 5-6 and 7-8 as they stand, joined by "-".
std::string dashed_day(std::string_view yyyymmdd);
// Character position of the first `sub` at or after character `start`
// (a start below 1 counts as 1); 0 when absent or when sub is empty.
std::int64_t pos(std::string_view s, std::string_view sub, std::int64_t start = 1);

// s repeated and cut to exactly n characters ("" when s is empty or n <= 0).
std::string fill(std::string_view s, std::int64_t n);
// n blanks ("" when n <= 0).
std::string space(std::int64_t n);

// Blanks are spaces and tabs.
bool is_blank(char c);
// Without leading and/or trailing blanks.
std::string trim(std::string_view s);
// The same, as a view of `s`.
std::string_view trim_view(std::string_view s);
std::string ltrim(std::string_view s);
std::string rtrim(std::string_view s);

// Every blank a keyboard types, a Chinese one's too: the spaces and tabs
// above, the ideographic (full-width) space U+3000 of an input method, the
// no-break space U+00A0 and the other Unicode spaces (U+1680, U+2000 to
// U+200A, U+202F, U+205F), and the zero-width blanks U+200B and U+FEFF that
// copying out of other programs brings along. As one UTF-8 text, for SQL's
// TRIM(x, characters), which both engines read character by character.
std::string_view typed_blanks();
// Without those blanks at either end; blanks inside stay.
std::string trim_typed_blanks(std::string_view s);

// ASCII letters changed; every other character stays as it is.
std::string upper(std::string_view s);
std::string lower(std::string_view s);
// Equal but for the case of ASCII letters (names of columns, keys of a
// settings file).
inline bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = a[i], y = b[i];
        if (x == y) continue;
        if ((x | 0x20) != (y | 0x20) || (x | 0x20) < 'a' || (x | 0x20) > 'z') return false;
    }
    return true;
}

// The scripts' positional replace: n characters from character `start` give
// way to `with`. A start below 1 counts as 1, a start past the end appends,
// n beyond the end replaces up to the end, a negative n counts as 0.
std::string replace(std::string_view s, std::int64_t start, std::int64_t n, std::string_view with);
// Every occurrence of `from` replaced by `to`, left to right, without
// rescanning what was put in; s unchanged when `from` is empty.
std::string replace_all(std::string_view s, std::string_view from, std::string_view to);

// Width in bytes of code page 936 (GBK), the columns of a receipt slip: an
// ASCII character 1, a Chinese character 2. A character that GBK cannot hold
// and a malformed byte count 1 each, as the "?" that a printer would get.
std::int64_t gbk_len(std::string_view s);
// UTF-8 to GBK bytes; nothing when s is malformed or holds a character that
// GBK cannot hold.
std::optional<std::string> to_gbk(std::string_view s);
// GBK bytes to UTF-8; nothing when the bytes are not valid GBK.
std::optional<std::string> from_gbk(std::string_view bytes);
// The longest beginning of s that is at most `bytes` GBK bytes wide, never
// splitting a character.
std::string gbk_left(std::string_view s, std::int64_t bytes);

}  // namespace rt
