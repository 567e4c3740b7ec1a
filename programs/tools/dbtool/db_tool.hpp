// What the exchange-file tools dbshrink and dbexpand share. Paths may come in
// the system's own form, with "\" as the separator.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace dbtool {

// "-q" (quiet) and "-y" (replace without asking), in either order and either
// case, "-m<bytes>" (the most an output may hold; 0 when not given),
// "-l<level>" (the compression level, 1 to 19; 0 when not given), "-w" (the
// output is a work file: renamed into place whole, but not waited for on
// the disk, as its caller makes it anew after a crash), then the file names.
struct options {
    bool quiet = false;
    bool yes = false;
    unsigned long long most = 0;
    int level = 0;
    bool work = false;
    std::vector<std::string> files;
};
// False for an unknown switch or a file count outside [min_files, max_files].
bool parse(int argc, char** argv, std::size_t min_files, std::size_t max_files, options& out);

// The path with "\" as "/".
std::string native(std::string path);

// The bytes of a database file's header that check_database reads.
inline constexpr std::size_t header_size = 100;

// "" when a file that starts with `header` (its first bytes, up to
// header_size) and is `size` bytes long is a whole database file of the
// engine: its header, a page size it allows, whole pages, and the pages its
// header counts (a cut file has fewer, a padded one more). Otherwise what is
// wrong.
std::string check_database(const std::string& header, unsigned long long size);
// The same for a file on disk; a journal beside it that still holds changes
// means the file alone is not the whole database.
std::string check_database_file(const std::string& path);

// "" when `header` (the first bytes of a file, fewer than header_size while
// they are still coming) can begin a database file of the engine: its
// magic text and a page size the engine allows.
std::string check_database_start(const std::string& header);

// Asks on the terminal whether to replace the existing target.
bool confirmed(const std::string& target);

// Writes target through `fill`, which writes the whole content into the open
// file and returns "" or what went wrong. The content goes to a new file
// beside the target and is renamed over it only when complete, so the target
// holds its old content or the new, never a part; a failure removes the new
// file. With `durable`, the content is on the disk before the rename (a
// crash keeps one or the other); a work file is not waited for. Returns ""
// or the reason.
std::string write_replacing(const std::string& target, const std::function<std::string(std::FILE*)>& fill,
                            bool durable = true);

}  // namespace dbtool
