// dbshrink: compresses a database file into the exchange form, as the
// exchange runs expect of the engine's shrink tool:
//
//   dbshrink [-q] [-y] [-w] [-l<level>] <file.db>
//
// writes <file.cdb> beside it (the name with its last "db" as "cdb"); F
// itself stays. -y replaces an existing .cdb without asking, -q says nothing;
// the two may come in either order. -l sets the compression level, 1 (the
// fastest) to 19 (the smallest); 9 when not given. -w says that the .cdb is
// a work file (copied on by its caller), not waited for on the disk. The
// output is one zstd frame carrying the content size and the frame
// checksum, so that the receiver can tell a whole file from a cut or
// damaged one. Only a whole database file is compressed: a copy of half a
// database would travel as if it were a document.
// A database that changes while it is compressed (its size or the time it
// was last written) is refused: the frame would hold neither its old nor its
// new bytes.
//
// The .cdb is written under a temporary name and renamed into place when
// complete. Exit code 0 when it is written, 1 when the input is refused or
// the output cannot be written (or the user said no), 2 for a wrong command
// line.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zstd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "programs/tools/dbtool/db_tool.hpp"

namespace {

// <name>.cdb for <name>.db, whatever the case of "db".
bool target_of(const std::string& file, std::string& target) {
    const std::size_t slash = file.find_last_of('/');
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    if (name.size() < 4) return false;
    const std::string ext = name.substr(name.size() - 3);
    if (ext != ".db" && ext != ".DB" && ext != ".Db" && ext != ".dB") return false;
    target = file.substr(0, file.size() - 2) + "cdb";
    return true;
}

using cctx_ptr = std::unique_ptr<ZSTD_CCtx, decltype(&ZSTD_freeCCtx)>;

// The level when the command line names none: files that travel are made small.
constexpr int default_level = 9;

// The most of the database compressed in one go.
constexpr unsigned long long most_piece = 64ULL << 20;

// The database is read into memory of our own, not mapped: a file cut
// short while it is compressed then reads short and is refused, where a
// mapping would end the program on its first page past the new end.
std::string compress(int in, unsigned long long size, int level, std::FILE* out) {
    cctx_ptr cctx(ZSTD_createCCtx(), &ZSTD_freeCCtx);
    if (!cctx) return "out of memory";
    ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_compressionLevel, level);
    ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_checksumFlag, 1);
    ZSTD_CCtx_setPledgedSrcSize(cctx.get(), size);
    // A database of the usual size is compressed in one go: zstd then
    // neither copies it into a window of its own nor searches across the
    // edges of pieces. A larger one goes in pieces of that size.
    const std::size_t piece = static_cast<std::size_t>(std::min(size, most_piece));
    // With room for the whole compressed piece, zstd writes it straight
    // out. Neither buffer is cleared first: each is written before it is
    // read.
    const auto in_buf = std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(piece, 1));
    const std::size_t out_size = std::max(ZSTD_compressBound(piece), ZSTD_CStreamOutSize());
    const auto out_buf = std::make_unique_for_overwrite<char[]>(out_size);
    for (unsigned long long at = 0; at < size;) {
        const std::size_t n = static_cast<std::size_t>(std::min<unsigned long long>(piece, size - at));
        for (std::size_t got = 0; got < n;) {
            const ssize_t r = ::pread(in, in_buf.get() + got, n - got, static_cast<off_t>(at + got));
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) return std::string("cannot read the database: ") + std::strerror(errno);
            // Cut short meanwhile: the frame would not match its size.
            if (r == 0) return "the database changed while it was compressed";
            got += static_cast<std::size_t>(r);
        }
        const bool last = at + n == size;
        ZSTD_inBuffer input{in_buf.get(), n, 0};
        for (;;) {
            ZSTD_outBuffer output{out_buf.get(), out_size, 0};
            const std::size_t left =
                ZSTD_compressStream2(cctx.get(), &output, &input, last ? ZSTD_e_end : ZSTD_e_continue);
            if (ZSTD_isError(left)) return std::string("compression failed: ") + ZSTD_getErrorName(left);
            if (std::fwrite(out_buf.get(), 1, output.pos, out) != output.pos)
                return std::string("cannot write: ") + std::strerror(errno);
            if (last ? left == 0 : input.pos == input.size) break;
        }
        at += n;
    }
    return "";
}

// The file's size and the time it was last written, as they were when its
// compression began.
bool unchanged(int fd, const struct stat& before) {
    struct stat now {};
    return ::fstat(fd, &now) == 0 && now.st_size == before.st_size &&
           now.st_mtim.tv_sec == before.st_mtim.tv_sec && now.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
    dbtool::options o;
    std::string target;
    if (!dbtool::parse(argc, argv, 1, 1, o) || !target_of(o.files[0], target)) {
        std::cerr << "usage: dbshrink [-q] [-y] [-w] [-l<level>] <database file>.db\n";
        return 2;
    }
    const std::string& file = o.files[0];
    auto fail = [&](const std::string& why) {
        if (!o.quiet) std::cerr << "dbshrink: " << file << ": " << why << "\n";
        return 1;
    };
    if (std::string why = dbtool::check_database_file(file); !why.empty()) return fail(why);
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && !o.yes && !dbtool::confirmed(target)) return 1;
    const int in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0 || ::fstat(in, &st) != 0) {
        const std::string why = std::strerror(errno);
        if (in >= 0) ::close(in);
        return fail(why);
    }
    const std::string why = dbtool::write_replacing(
        target,
        [&](std::FILE* out) {
            std::string error = compress(in, static_cast<unsigned long long>(st.st_size),
                                         o.level ? o.level : default_level, out);
            // The file changed while it was read: the frame would not be the database.
            if (error.empty() && !unchanged(in, st)) error = "the database changed while it was compressed";
            return error;
        },
        !o.work);
    ::close(in);
    if (!why.empty()) return fail(why);
    if (!o.quiet) std::cout << "Database " << file << " compressed into " << target << "\n";
    return 0;
}
