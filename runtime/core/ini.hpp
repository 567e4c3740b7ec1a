// Settings files (tavrel.ini) read and written as the scripts' profile
// functions do on the system they come from.
//
// Reading: section and key names match without regard to ASCII case; the value
// loses blanks around it and one pair of enclosing quotes ("..." or '...'); the
// first occurrence of a key wins; a key present with an empty value gives "",
// while a missing file, section or key gives the default. Lines starting with
// ";" or "#" are comments. A broken line (neither section, key nor comment) is
// skipped and the lines after it are read; a section heading without its "]"
// opens no section that a name can reach, so keys under it are not read.
// Files are read in their own encoding: UTF-16 by its byte-order mark, else
// UTF-8 when the bytes are valid UTF-8, else GBK (as a Chinese Windows writes
// them); names and values come back as UTF-8.
//
// Writing changes or adds one key and leaves every other byte of the file as
// it was (lines, comments, order, line ends, encoding: the key's line is
// written in the file's own encoding). The new file replaces the old one
// atomically, so a crash never leaves half a file.
//
// Paths may use "\" as separator (see files.hpp).
#pragma once

#include <string>
#include <string_view>

namespace rt {

std::string profile_string(std::string_view path, std::string_view section, std::string_view key,
                           std::string_view default_value);

// The value's leading whole number ("12" and "12abc" give 12, "-3" gives -3,
// "abc" and "" give 0); the default only when the key is missing.
int profile_int(std::string_view path, std::string_view section, std::string_view key, int default_value);

// False when something is at the path that cannot be read as a settings file
// (a file without read permission, a folder): reading it would give every
// key's default. Nothing there at all is readable: the defaults are meant.
bool profile_readable(std::string_view path);

// Sets one key, creating the key, the section or the file as needed: 1 on
// success, -1 on failure (the file cannot be written, or a name or value that
// would break the file's structure: a line break anywhere, a section name with
// "]", an empty key or one with "=", blanks at its ends, or a leading "[", ";"
// or "#"; a value that the file's encoding cannot hold).
int set_profile_string(std::string_view path, std::string_view section, std::string_view key,
                       std::string_view value);

}  // namespace rt
