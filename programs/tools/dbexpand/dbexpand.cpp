// dbexpand: expands a compressed exchange file back into its database, as
// the exchange runs expect of the engine's expand tool:
//
//   dbexpand [-q] [-y] [-w] [-m<bytes>] <file.cdb> [<target.db>]
//
// Without a target the database is written beside the file under the same
// name with its last "cdb" as "db". -y replaces an existing target without
// asking, -q says nothing; the two may come in either order. -m names the
// most the database may hold: the reader's bound for its kind of file. -w
// says that the target is a work file, which is not waited for on the disk.
//
// A received file is not trusted: it must be exactly one zstd frame that
// declares its content size (every writer of the system's files does) and
// carries the frame checksum, whose content matches the checksum and is a
// whole database file. Anything else (a cut file, another kind of file,
// bytes after the frame) is refused, and the target is left as it was: the
// output is written under a temporary name and renamed into place only when
// it has passed, and removed when it has not.
// Nothing is written before the database's header agrees with the frame:
// the pages it counts, times their size, must be the size the frame
// declares. The expansion never grows without bound: the declared size
// must lie within the bound of -m (4 GiB when none is given) and a thousand
// times the compressed file (a database packs a few times, a file of
// padding thousands of times), and it must fit on the target's disk beside
// the disk's reserve (rt::disk_space), asked before and again as it is
// written, so that a program filling the disk meanwhile stops it too.
//
// Exit code 0 when it is written, 1 when the input is refused (damaged, not
// a database, forged) or the output cannot be written (or the user said
// no), 2 for a wrong command line, 3 when the file is larger than -m
// allows, 4 when the disk has no room for it beside its reserve.
#include <sys/stat.h>
#include <zstd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "programs/tools/dbtool/db_tool.hpp"
#include "runtime/core/files.hpp"

namespace {

// The exit codes beyond 0 (written) and 2 (command line).
enum exit_code : int { refused = 1, too_large = 3, no_room = 4 };

// Why the file was not expanded, and the exit code that says it.
struct refusal {
    int code = 0;
    std::string why;
    bool none() const { return why.empty(); }
};
refusal refuse(std::string why, int code = refused) {
    return {code, std::move(why)};
}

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
// The most of the compressed file, and of what it expands to, held in
// memory at once.
constexpr unsigned long long most_piece = 16ULL << 20;

// The content size the frame declares: ZSTD_CONTENTSIZE_UNKNOWN when it
// declares none, ZSTD_CONTENTSIZE_ERROR for a broken header.
unsigned long long declared_size(std::FILE* in) {
    unsigned char head[18] = {};  // the longest frame header
    const std::size_t n = std::fread(head, 1, sizeof head, in);
    std::rewind(in);
    return ZSTD_getFrameContentSize(head, n);
}

std::string folder_of(const std::string& target) {
    const std::size_t slash = target.find_last_of('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
}

std::string no_room_text(unsigned long long size, const rt::disk_space& d) {
    return "it would expand to " + std::to_string(size) + " bytes, and the disk has " +
           std::to_string(d.free) + " free, of which " + std::to_string(d.reserve) +
           " stay for the programs working there";
}

// Whether `size` bytes, as the frame declares them, may be written beside
// `target`: within the reader's bound (or the default), a thousand times the
// compressed file, and the room of the disk.
refusal room_for(unsigned long long size, unsigned long long bound, unsigned long long compressed,
                 const std::string& target) {
    if (size == ZSTD_CONTENTSIZE_ERROR) return refuse("the file is damaged (frame header)");
    if (size == ZSTD_CONTENTSIZE_UNKNOWN) return refuse("the compressed file declares no content size");
    const unsigned long long most = bound != 0 ? bound : max_expanded;
    if (size > most)
        return refuse("it would expand to " + std::to_string(size) + " bytes, more than the " +
                          std::to_string(most) + " a file of its kind may hold",
                      too_large);
    const unsigned long long by_ratio =
        compressed > ratio_floor / most_ratio ? compressed * most_ratio : ratio_floor;
    if (size > by_ratio)
        return refuse("it would expand to " + std::to_string(size) + " bytes, more than the " +
                      std::to_string(by_ratio) + " a file of its size may hold");
    const std::optional<rt::disk_space> d = rt::disk_space_of(folder_of(target));
    if (d && size > d->room()) return refuse(no_room_text(size, *d), no_room);
    return {};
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

// The expansion of a frame that declares `declared` bytes. The first bytes
// are held back until the database's header is whole and agrees with the
// frame; every later write must leave the disk's reserve for the rest.
class expansion {
  public:
    expansion(std::FILE* out, unsigned long long declared) : out_(out), declared_(declared) {}

    // `compressed`: the size of the input file.
    refusal run(std::FILE* in, unsigned long long compressed) {
        dctx_ptr dctx(ZSTD_createDCtx(), &ZSTD_freeDCtx);
        if (!dctx) return refuse("out of memory");
        // A file of the usual size is read in one piece into a buffer that
        // holds all it declares: zstd then expands it in one pass, straight
        // into that buffer, without a window of its own. A larger one goes
        // in pieces. Neither buffer is cleared first: each is written before
        // it is read.
        const std::size_t in_size = static_cast<std::size_t>(
            std::max<unsigned long long>(std::min(compressed + 1, most_piece), ZSTD_DStreamInSize()));
        const std::size_t out_size = static_cast<std::size_t>(
            std::max<unsigned long long>(declared_ <= most_piece ? declared_ : 0, ZSTD_DStreamOutSize()));
        const auto in_buf = std::make_unique_for_overwrite<char[]>(in_size);
        const auto out_buf = std::make_unique_for_overwrite<char[]>(out_size);
        bool frame_done = false;
        for (;;) {
            const std::size_t n = std::fread(in_buf.get(), 1, in_size, in);
            if (std::ferror(in)) return refuse(std::string("cannot read: ") + std::strerror(errno));
            if (n == 0) break;
            if (frame_done) return refuse("there are bytes after the compressed database");
            ZSTD_inBuffer input{in_buf.get(), n, 0};
            while (input.pos < input.size) {
                if (frame_done) return refuse("there are bytes after the compressed database");
                ZSTD_outBuffer output{out_buf.get(), out_size, 0};
                const std::size_t rc = ZSTD_decompressStream(dctx.get(), &output, &input);
                // A checksum that does not match is an error here.
                if (ZSTD_isError(rc))
                    return refuse(std::string("the file is damaged: ") + ZSTD_getErrorName(rc));
                if (refusal r = take(out_buf.get(), output.pos); !r.none()) return r;
                if (rc == 0) frame_done = true;
            }
        }
        // Output the decoder still holds back at the end of the input.
        while (!frame_done) {
            ZSTD_inBuffer input{nullptr, 0, 0};
            ZSTD_outBuffer output{out_buf.get(), out_size, 0};
            const std::size_t rc = ZSTD_decompressStream(dctx.get(), &output, &input);
            if (ZSTD_isError(rc)) return refuse(std::string("the file is damaged: ") + ZSTD_getErrorName(rc));
            if (output.pos == 0) return refuse("the file is cut short");
            if (refusal r = take(out_buf.get(), output.pos); !r.none()) return r;
            if (rc == 0) frame_done = true;
        }
        if (total_ != declared_) return refuse("the file expands to less than it declares");
        if (std::fflush(out_) != 0) {
            const int err = errno;
            return refuse(std::string("cannot write: ") + std::strerror(err),
                          err == ENOSPC ? no_room : refused);
        }
        if (std::string why = dbtool::check_database(header_, total_); !why.empty())
            return refuse("the compressed content is " + why);
        return {};
    }

  private:
    // `n` more bytes of the content.
    refusal take(const char* bytes, std::size_t n) {
        if (n == 0) return {};
        total_ += n;
        if (total_ > declared_) return refuse("the file expands to more than it declares");
        if (header_.size() < dbtool::header_size) {
            const std::size_t more = std::min(n, dbtool::header_size - header_.size());
            header_.append(bytes, more);
            if (std::string why = dbtool::check_database_start(header_); !why.empty())
                return refuse("the compressed content is " + why);
            if (header_.size() < dbtool::header_size) return {};  // held back with the header
            const unsigned long long counted = database_size(header_);
            if (counted != 0 && counted != declared_)
                return refuse("the database's header counts " + std::to_string(counted) +
                              " bytes of pages, the compressed file declares " + std::to_string(declared_));
            // The header is whole and agrees: what was held back goes first.
            if (refusal r = write(header_.data(), header_.size()); !r.none()) return r;
            bytes += more;
            n -= more;
        }
        return write(bytes, n);
    }

    refusal write(const char* bytes, std::size_t n) {
        if (n == 0) return {};
        // Asked again every few megabytes: another program may be filling
        // the disk meanwhile.
        if (written_ >= next_ask_) {
            next_ask_ = written_ + (4ULL << 20);
            const std::optional<rt::disk_space> d = rt::disk_space_of(::fileno(out_));
            if (d && declared_ - written_ > d->room()) return refuse(no_room_text(declared_, *d), no_room);
        }
        if (std::fwrite(bytes, 1, n, out_) != n) {
            const int err = errno;
            return refuse(std::string("cannot write: ") + std::strerror(err),
                          err == ENOSPC ? no_room : refused);
        }
        written_ += n;
        return {};
    }

    std::FILE* out_;
    unsigned long long declared_;
    unsigned long long total_ = 0;    // bytes of content expanded
    unsigned long long written_ = 0;  // of which written
    unsigned long long next_ask_ = 0;
    std::string header_;
};

}  // namespace

int main(int argc, char** argv) {
    dbtool::options o;
    std::string target;
    const bool parsed = dbtool::parse(argc, argv, 1, 2, o);
    if (parsed && o.files.size() == 2) target = o.files[1];
    if (!parsed || (target.empty() && !target_of(o.files[0], target))) {
        std::cerr << "usage: dbexpand [-q] [-y] [-w] [-m<bytes>] <file>.cdb [<target database>]\n";
        return 2;
    }
    const std::string& file = o.files[0];
    auto fail = [&](const refusal& r) {
        if (!o.quiet) std::cerr << "dbexpand: " << file << ": " << r.why << "\n";
        return r.code;
    };
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return fail(refuse(std::strerror(errno)));
    refusal r = refuse(check_frame_header(in));
    const unsigned long long declared = r.none() ? declared_size(in) : 0;
    struct stat in_stat {};
    const unsigned long long compressed =
        ::fstat(::fileno(in), &in_stat) == 0 ? static_cast<unsigned long long>(in_stat.st_size) : 0;
    if (r.none()) r = room_for(declared, o.most, compressed, target);
    struct stat st {};
    if (r.none() && ::stat(target.c_str(), &st) == 0 && !o.yes && !dbtool::confirmed(target)) {
        std::fclose(in);
        return refused;
    }
    if (r.none()) {
        refusal during;
        const std::string why = dbtool::write_replacing(
            target,
            [&](std::FILE* out) {
                during = expansion(out, declared).run(in, compressed);
                return during.why;
            },
            !o.work);
        // Else a failure of the write itself (the temporary file, its rename).
        r = !during.none() ? during : refuse(why);
    }
    std::fclose(in);
    if (!r.none()) return fail(r);
    if (!o.quiet) std::cout << "Database " << file << " expanded into " << target << "\n";
    return 0;
}
