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
    // The disk had no room for it (full, the quota used up, or the reserve
    // that a bounded copy leaves).
    bool no_room = false;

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
// The copy of a file that may be large or come from outside (a received
// exchange file, a database being replaced): as file_copy, but no more than
// `most` bytes ("File too large" when src holds more) and never into the
// reserve of dst's disk (disk_space; "No space left on device"), checked
// before the copy and as it goes, so that a program filling the disk
// meanwhile stops it too. Nothing of a stopped copy stays.
file_result file_copy_bounded(std::string_view src, std::string_view dst, std::uint64_t most = UINT64_MAX);

// The space of the disk that holds a folder. A write of a large file leaves
// the disk its reserve, so that what else works on it (a till's database
// committing, the logs, the next exchange run) never meets a full disk: 1%
// of the disk, but at least 64 MiB and at most 1 GiB.
struct disk_space {
    std::uint64_t free = 0;     // what a program may still write
    std::uint64_t reserve = 0;  // what a large write leaves of it
    // What a large write may take.
    std::uint64_t room() const { return free > reserve ? free - reserve : 0; }
};
// Nothing when the folder's disk cannot be asked.
std::optional<disk_space> disk_space_of(std::string_view folder);
// The same for an open file's disk.
std::optional<disk_space> disk_space_of(int fd);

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
