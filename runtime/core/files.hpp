// Files and folders.
//
// Paths: module code builds paths as the system always has, in Windows style
// (gs_path + "\indata.db"). Every function here therefore accepts "\" as a
// path separator and maps it to "/" (native_path), so such paths work as they
// stand; a file name can consequently not contain a backslash.
//
// Nothing here throws: failures are false, -1 or nothing, and the functions
// that change files say why in their result's error text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// The outcome of a change to the file system: ok, or the system's reason.
struct file_result {
    bool ok = false;
    std::string error;

    explicit operator bool() const { return ok; }
};

// The path with every "\" turned into "/".
std::string native_path(std::string_view path);

// A file (anything but a folder) exists at the path.
bool file_exists(std::string_view path);
bool directory_exists(std::string_view path);

// Deletes a file; fails on a missing file and on a folder.
file_result file_delete(std::string_view path);
// Copies src over dst, replacing it. dst appears whole or not at all: the copy
// is written beside it and renamed into place.
file_result file_copy(std::string_view src, std::string_view dst);
// Moves (renames) src to dst, replacing dst; across file systems it copies
// and then deletes src.
file_result file_move(std::string_view src, std::string_view dst);
// Creates a folder with every missing parent; an existing folder is fine.
file_result create_directory(std::string_view path);

// Names (without folder) of the files in `folder` that match `pattern`, in
// byte order of the names. "*" stands for any run of characters, "?" for one
// character, letters match regardless of ASCII case, as on the system the
// scripts come from; "*.*" and the empty pattern match every name. A missing
// folder gives no names.
std::vector<std::string> list_files(std::string_view folder, std::string_view pattern);

// The whole file as bytes; nothing when it cannot be read.
std::optional<std::string> read_file(std::string_view path);
// Writes the whole file. A regular file is replaced atomically (written beside
// and renamed into place, keeping its permissions), so a crash never leaves
// half a file; a device such as a printer port is written in place.
file_result write_file(std::string_view path, std::string_view bytes);
// Size in bytes; -1 for a missing file or a folder.
std::int64_t file_length(std::string_view path);

// The folder of the running program, without a trailing separator.
std::string program_folder();

}  // namespace rt
