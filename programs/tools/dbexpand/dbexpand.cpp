// dbexpand: expands a compressed exchange file back into its database, as
// the exchange runs expect of the engine's expand tool:
//
//   dbexpand [-q] [-y] [-m<bytes>] <file.cdb> [<target.db>]
//
// Without a target the database is written beside the file under the same
// name with its last "cdb" as "db". -y replaces an existing target without
// asking, -q says nothing; the two may come in either order. -m names the
// most the database may hold: the reader's bound for its kind of file.
//
// A received file is not trusted: it must be exactly one zstd frame with the
// frame checksum, whose content matches the checksum and is a whole database
// file. Anything else (a cut file, another kind of file, bytes after the
// frame) is refused, and the target is left as it was: the output is written
// under a temporary name and renamed into place only when it has passed, and
// removed when it has not.
// The expansion never grows without bound: it stops as soon as the output
// passes the least of the frame's declared size, the bound of -m (4 GiB when
// none is given), a thousand times the compressed file (a database packs a
// few times, a file of padding thousands of times), the free space of the
// target's disk and the end of the database its header describes; and as
// soon as the first bytes are not a database's header.
//
// Exit code 0 when it is written, 1 when the input is refused or the output
// cannot be written (or the user said no), 2 for a wrong command line.
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <zstd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "programs/tools/dbtool/db_tool.hpp"

namespace {

// <name>.db for <name>.cdb, whatever the case of "cdb".
bool target_of(const std::string& file, std::string& target) {
    const std::size_t slash = file.find_last_of('/');
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 3);
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (ext != "cdb") return false;
    target = file.substr(0, file.size() - 3) + "db";
    return true;
}

// The frame must promise a checksum, or a damaged file could not be told from
// a whole one. A zstd frame starts with its magic number (little-endian
// 0xFD2FB528) and the frame header descriptor, whose bit 2 is the checksum
// flag.
std::string check_frame_header(std::FILE* in) {
    unsigned char head[5] = {};
    const std::size_t n = std::fread(head, 1, sizeof head, in);
    std::rewind(in);
    if (n < sizeof head || head[0] != 0x28 || head[1] != 0xB5 || head[2] != 0x2F || head[3] != 0xFD)
        return "not a compressed exchange file";
    if ((head[4] & 0x04) == 0) return "the compressed file carries no checksum";
    return "";
}

// The most an exchange file may expand to when the reader names no bound:
// far above any store's or head office's database that travels as one, far
// below a disk.
constexpr unsigned long long max_expanded = 4ULL << 30;
// How far a file may expand beyond its compressed size: a database packs a
// few times, ten or twenty at the very most, while a file made of padding
// packs thousands of times. Below the floor a small file is never held to it.
constexpr unsigned long long most_ratio = 1000;
constexpr unsigned long long ratio_floor = 16ULL << 20;

// The most this file may expand to: the reader's bound (or the default),
// and a thousand times its own size above the floor.
unsigned long long most_allowed(unsigned long long bound, unsigned long long compressed) {
    const unsigned long long most = bound != 0 ? bound : max_expanded;
    const unsigned long long by_ratio =
        compressed > ratio_floor / most_ratio ? compressed * most_ratio : ratio_floor;
    return std::min(most, by_ratio);
}

// The content size the frame declares: ZSTD_CONTENTSIZE_UNKNOWN when it
// declares none, ZSTD_CONTENTSIZE_ERROR for a broken header.
unsigned long long declared_size(std::FILE* in) {
    unsigned char head[18] = {};  // the longest frame header
    const std::size_t n = std::fread(head, 1, sizeof head, in);
    std::rewind(in);
    return ZSTD_getFrameContentSize(head, n);
}

// "" when `size` bytes may be written beside `target`, else why not.
std::string room_for(unsigned long long size, unsigned long long most, const std::string& target) {
    if (size == ZSTD_CONTENTSIZE_ERROR) return "the file is damaged (frame header)";
    if (size == ZSTD_CONTENTSIZE_UNKNOWN) return "";
    if (size > most)
        return "it would expand to " + std::to_string(size) + " bytes, more than the " +
               std::to_string(most) + " a file of its kind and size may hold";
    const std::size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    struct statvfs fs {};
    if (::statvfs(folder.c_str(), &fs) == 0 &&
        size > static_cast<unsigned long long>(fs.f_bavail) * static_cast<unsigned long long>(fs.f_frsize))
        return "it would expand to " + std::to_string(size) + " bytes, more than the disk has free";
    return "";
}

// The size of the database that a header describes (its pages times their
// size, when the header's page count holds); 0 when it does not say.
unsigned long long database_size(const std::string& header) {
    if (header.size() < dbtool::header_size) return 0;
    auto number = [&](std::size_t at, std::size_t n) {
        unsigned long long v = 0;
        for (std::size_t i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(header[at + i]);
        return v;
    };
    unsigned long long page = number(16, 2);
    if (page == 1) page = 65536;
    if (number(24, 4) != number(92, 4)) return 0;
    return number(28, 4) * page;
}

using dctx_ptr = std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)>;

// The expansion, stopped as soon as it passes what may come out: the
// declared size (or the limit), and the database's own end once its header
// is there.
std::string expand(std::FILE* in, std::FILE* out, unsigned long long declared, unsigned long long allowed) {
    dctx_ptr dctx(ZSTD_createDCtx(), &ZSTD_freeDCtx);
    if (!dctx) return "out of memory";
    std::string in_buf(ZSTD_DStreamInSize(), '\0');
    std::string out_buf(ZSTD_DStreamOutSize(), '\0');
    std::string header;
    unsigned long long total = 0;
    bool frame_done = false;
    auto too_much = [declared, allowed](unsigned long long so_far, const std::string& head) -> std::string {
        if (declared != ZSTD_CONTENTSIZE_UNKNOWN && so_far > declared)
            return "the file expands to more than it declares";
        if (so_far > allowed)
            return "the file expands to more than the " + std::to_string(allowed) +
                   " bytes a file of its kind and size may hold";
        if (std::string why = dbtool::check_database_start(head); !why.empty())
            return "the compressed content is " + why;
        const unsigned long long end = database_size(head);
        if (end != 0 && so_far > end) return "there are bytes after the compressed database";
        return "";
    };
    for (;;) {
        const std::size_t n = std::fread(in_buf.data(), 1, in_buf.size(), in);
        if (std::ferror(in)) return std::string("cannot read: ") + std::strerror(errno);
        if (n == 0) break;
        if (frame_done) return "there are bytes after the compressed database";
        ZSTD_inBuffer input{in_buf.data(), n, 0};
        while (input.pos < input.size) {
            if (frame_done) return "there are bytes after the compressed database";
            ZSTD_outBuffer output{out_buf.data(), out_buf.size(), 0};
            const std::size_t rc = ZSTD_decompressStream(dctx.get(), &output, &input);
            // A checksum that does not match is an error here.
            if (ZSTD_isError(rc)) return std::string("the file is damaged: ") + ZSTD_getErrorName(rc);
            if (header.size() < dbtool::header_size)
                header.append(out_buf.data(), std::min(output.pos, dbtool::header_size - header.size()));
            total += output.pos;
            if (std::string why = too_much(total, header); !why.empty()) return why;
            if (std::fwrite(out_buf.data(), 1, output.pos, out) != output.pos)
                return std::string("cannot write: ") + std::strerror(errno);
            if (rc == 0) frame_done = true;
        }
    }
    // Output the decoder still holds back at the end of the input.
    while (!frame_done) {
        ZSTD_inBuffer input{nullptr, 0, 0};
        ZSTD_outBuffer output{out_buf.data(), out_buf.size(), 0};
        const std::size_t rc = ZSTD_decompressStream(dctx.get(), &output, &input);
        if (ZSTD_isError(rc)) return std::string("the file is damaged: ") + ZSTD_getErrorName(rc);
        if (output.pos == 0) return "the file is cut short";
        if (header.size() < dbtool::header_size)
            header.append(out_buf.data(), std::min(output.pos, dbtool::header_size - header.size()));
        total += output.pos;
        if (std::string why = too_much(total, header); !why.empty()) return why;
        if (std::fwrite(out_buf.data(), 1, output.pos, out) != output.pos)
            return std::string("cannot write: ") + std::strerror(errno);
        if (rc == 0) frame_done = true;
    }
    if (std::string why = dbtool::check_database(header, total); !why.empty())
        return "the compressed content is " + why;
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    dbtool::options o;
    std::string target;
    const bool parsed = dbtool::parse(argc, argv, 1, 2, o);
    if (parsed && o.files.size() == 2) target = o.files[1];
    if (!parsed || (target.empty() && !target_of(o.files[0], target))) {
        std::cerr << "usage: dbexpand [-q] [-y] [-m<bytes>] <file>.cdb [<target database>]\n";
        return 2;
    }
    const std::string& file = o.files[0];
    auto fail = [&](const std::string& why) {
        if (!o.quiet) std::cerr << "dbexpand: " << file << ": " << why << "\n";
        return 1;
    };
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return fail(std::strerror(errno));
    std::string why = check_frame_header(in);
    const unsigned long long declared = why.empty() ? declared_size(in) : 0;
    struct stat in_stat {};
    const unsigned long long allowed = most_allowed(
        o.most, ::fstat(::fileno(in), &in_stat) == 0 ? static_cast<unsigned long long>(in_stat.st_size) : 0);
    if (why.empty()) why = room_for(declared, allowed, target);
    struct stat st {};
    if (why.empty() && ::stat(target.c_str(), &st) == 0 && !o.yes && !dbtool::confirmed(target)) {
        std::fclose(in);
        return 1;
    }
    if (why.empty())
        why = dbtool::write_replacing(target,
                                      [&](std::FILE* out) { return expand(in, out, declared, allowed); });
    std::fclose(in);
    if (!why.empty()) return fail(why);
    if (!o.quiet) std::cout << "Database " << file << " expanded into " << target << "\n";
    return 0;
}
