/*
 * Reads the command line of the database file tools, checks that a file is a whole SQLite
 * database, and replaces an output file in one step. The checks build on one another:
 * check_database_file reads the header and size from disk, check_database weighs them against each
 * other, and check_database_start tests the first bytes alone. Except for parse and confirmed,
 * which answer true or false, the checks and the writer return an empty string for success and a
 * reason otherwise. No state is kept between calls.
 */
#include "programs/tools/dbtool/db_tool.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

namespace dbtool {

// Switches and file names may be mixed. A malformed or out-of-range value, such as -l20 or -m with
// 20 digits, matches no switch and ends in the refusal of anything that begins with "-". The
// length limits keep the conversions from overflowing: -m takes at most 19 digits, -l two.
bool parse(int argc, char** argv, std::size_t min_files, std::size_t max_files, options& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-q" || a == "-Q")
            out.quiet = true;
        else if (a == "-y" || a == "-Y")
            out.yes = true;
        else if (a == "-w" || a == "-W")
            out.work = true;
        else if (a.size() > 2 && (a[1] == 'm' || a[1] == 'M') && a[0] == '-' &&
                 a.find_first_not_of("0123456789", 2) == std::string::npos && a.size() <= 21)
            out.most = std::stoull(a.substr(2));
        else if (a.size() > 2 && a.size() <= 4 && a[0] == '-' && (a[1] == 'l' || a[1] == 'L') &&
                 a.find_first_not_of("0123456789", 2) == std::string::npos && std::stoi(a.substr(2)) >= 1 &&
                 std::stoi(a.substr(2)) <= 19)
            out.level = std::stoi(a.substr(2));
        else if (!a.empty() && a[0] == '-')
            return false;
        else
            out.files.push_back(native(a));
    }
    return out.files.size() >= min_files && out.files.size() <= max_files;
}

std::string native(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

namespace {

// The caller makes sure that at + n lies within b. Bytes 0x10 0x00 give 4096.
unsigned long big_endian(const std::string& b, std::size_t at, std::size_t n) {
    unsigned long v = 0;
    for (std::size_t i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

}  // namespace

std::string check_database_start(const std::string& header) {
    static const char magic[] = "SQLite format 3";  // with its terminating zero: 16 bytes
    // Compares only the bytes that have arrived, so an empty or partial header passes as long as
    // it agrees so far.
    if (std::memcmp(header.data(), magic, std::min(header.size(), sizeof magic)) != 0)
        return "not a database file";
    if (header.size() < 18) return "";
    unsigned long page = big_endian(header, 16, 2);
    // 65536 does not fit the two-byte field, so the format stores it as 1.
    if (page == 1) page = 65536;
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, while 1000 & 999 is
    // not.
    if (page < 512 || page > 65536 || (page & (page - 1)) != 0) return "not a database file (page size)";
    return "";
}

std::string check_database(const std::string& header, unsigned long long size) {
    // The full 100 bytes are needed here, as the fields read below reach up to byte 95.
    if (header.size() < header_size) return "not a database file";
    if (std::string why = check_database_start(header); !why.empty()) return why;
    unsigned long page = big_endian(header, 16, 2);
    if (page == 1) page = 65536;
    if (size % page != 0) return "the file is cut short (not whole pages)";
    // The page count in the header holds only when the change counter and
    // the version it was written with agree.
    const unsigned long pages = big_endian(header, 28, 4);
    // With 4096-byte pages and a count of 10, the size must be 40960: 36864 is cut short, 45056
    // has bytes after the end.
    if (pages != 0 && big_endian(header, 24, 4) == big_endian(header, 92, 4)) {
        if (static_cast<unsigned long long>(pages) * page > size)
            return "the file is cut short (fewer pages than its header counts)";
        if (static_cast<unsigned long long>(pages) * page < size)
            return "there are bytes after the database (more pages than its header counts)";
    }
    return "";
}

std::string check_database_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot open the file: " + std::string(std::strerror(errno));
    std::string header(header_size, '\0');
    in.read(header.data(), static_cast<std::streamsize>(header.size()));
    // Keeps only what was really read, so that a short file is seen as short and not as padded
    // with zeros.
    header.resize(static_cast<std::size_t>(in.gcount()));
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
    // Comes before the header check, so that a folder is reported as such and not as a bad
    // database.
    if (!S_ISREG(st.st_mode)) return "not a file";
    if (std::string why = check_database(header, static_cast<unsigned long long>(st.st_size)); !why.empty())
        return why;
    for (const char* journal : {"-wal", "-journal"}) {
        struct stat js {};
        // A missing or empty journal holds nothing back and is let pass.
        if (::stat((path + journal).c_str(), &js) == 0 && js.st_size > 0)
            return "its journal " + path + journal + " still holds changes";
    }
    return "";
}

bool confirmed(const std::string& target) {
    std::cout << "Replace " << target << "? (y/n) " << std::flush;
    std::string answer;
    // End of input or any other answer counts as no.
    return std::getline(std::cin, answer) && (answer == "y" || answer == "Y");
}

std::string write_replacing(const std::string& target, const std::function<std::string(std::FILE*)>& fill,
                            bool durable) {
    const std::size_t slash = target.find_last_of('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // The same folder keeps both names on one file system, which rename needs. mkstemp writes the
    // real name over the X's, so temp is the name to rename or unlink afterwards.
    std::string temp = folder + "/." + name + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return "cannot write in " + folder + ": " + std::strerror(errno);
    ::fchmod(fd, 0644);
    std::FILE* out = ::fdopen(fd, "wb");
    if (!out) {
        // Taken before close and unlink, which may overwrite errno.
        const std::string why = std::strerror(errno);
        ::close(fd);
        ::unlink(temp.c_str());
        return why;
    }
    std::string why = fill(out);
    // fflush must come first: fsync reaches only what has left the stdio buffer.
    if (why.empty() && (std::fflush(out) != 0 || (durable && ::fsync(fd) != 0))) why = std::strerror(errno);
    // Closes the file, and fd with it, even after a failure; the first reason is the one kept.
    if (std::fclose(out) != 0 && why.empty()) why = std::strerror(errno);
    if (why.empty() && ::rename(temp.c_str(), target.c_str()) != 0)
        why = "cannot replace " + target + ": " + std::strerror(errno);
    if (!why.empty()) ::unlink(temp.c_str());
    return why;
}

}  // namespace dbtool
