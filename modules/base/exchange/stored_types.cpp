#include "modules/base/exchange/stored_types.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace base {

namespace {

std::uint32_t big_endian(const unsigned char* p, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

// The file format's variable-length integer at `p`, which must end before
// `end`: its length, 0 when it does not.
std::size_t varint(const unsigned char* p, const unsigned char* end, std::uint64_t& v) {
    v = 0;
    for (std::size_t i = 0; i < 9; ++i) {
        if (p + i >= end) return 0;
        if (i == 8) {
            v = (v << 8) | p[i];
            return 9;
        }
        v = (v << 7) | (p[i] & 0x7f);
        if ((p[i] & 0x80) == 0) return i + 1;
    }
    return 0;
}

// The bytes a field of serial type `t` takes in the record, for the types
// below 12; `reserved` for the two the format keeps for itself. From 12 on,
// a blob (even) or a text (odd) of (t - 12) / 2 bytes.
constexpr std::uint64_t reserved = ~std::uint64_t(0);
constexpr std::uint64_t fixed_size[12] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0, reserved, reserved};
// No payload comes near this (the engine's own bound is a thousand
// megabytes): the sizes of a record's fields add up without overflowing.
constexpr std::uint64_t most_payload = 1ULL << 40;

constexpr unsigned char interior_table = 0x05;
constexpr unsigned char leaf_table = 0x0d;
// The engine's own limit on a tree's depth.
constexpr int most_depth = 20;

}  // namespace

stored_types::stored_types(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    unsigned char header[100];
    struct stat st {};
    if (::pread(fd, header, sizeof header, 0) != ssize_t(sizeof header) || ::fstat(fd, &st) != 0) {
        ::close(fd);
        return;
    }
    std::uint32_t size = big_endian(header + 16, 2);
    if (size == 1) size = 65536;
    const std::uint32_t reserved = header[20];
    // A file in write-ahead mode (its versions 2) may keep its newest pages
    // in the log beside it: only one in the plain mode (1) is read here.
    if (header[18] != 1 || header[19] != 1 || size < 512 || size > 65536 || (size & (size - 1)) != 0 ||
        size - reserved < 480 || std::uint64_t(st.st_size) / size > 0xffffffffULL) {
        ::close(fd);
        return;
    }
    fd_ = fd;
    page_size_ = size;
    usable_ = size - reserved;
    pages_ = std::uint32_t(std::uint64_t(st.st_size) / size);
    page_.resize(size);
}

stored_types::~stored_types() {
    if (fd_ >= 0) ::close(fd_);
}

bool stored_types::read_page(std::uint32_t page) {
    // Page 1 holds the schema's own tree: never a table's.
    if (page < 2 || page > pages_) return false;
    const off_t at = off_t(page - 1) * off_t(page_size_);
    return ::pread(fd_, page_.data(), page_size_, at) == ssize_t(page_size_);
}

stored_types::found stored_types::text_or_blob(std::uint32_t root, const std::vector<std::size_t>& fields) {
    if (!usable() || fields.empty()) return found::unsure;
    std::size_t last = 0;
    for (std::size_t f : fields) last = std::max(last, f);
    std::vector<unsigned char> wanted(last + 1, 0);
    for (std::size_t f : fields) wanted[f] = 1;
    std::vector<std::pair<std::uint32_t, int>> to_read{{root, 0}};
    std::uint64_t read = 0;
    const unsigned char* const end = page_.data() + usable_;
    while (!to_read.empty()) {
        const auto [page, depth] = to_read.back();
        to_read.pop_back();
        if (depth > most_depth || ++read > pages_ || !read_page(page)) return found::unsure;
        const unsigned char* p = page_.data();
        if (p[0] == leaf_table) {
            if (const found f = leaf(wanted); f != found::none) return f;
            continue;
        }
        if (p[0] != interior_table) return found::unsure;
        const std::uint32_t cells = big_endian(p + 3, 2);
        if (12 + 2 * std::size_t(cells) > usable_) return found::unsure;
        to_read.emplace_back(big_endian(p + 8, 4), depth + 1);
        for (std::uint32_t i = 0; i < cells; ++i) {
            const std::uint32_t at = big_endian(p + 12 + 2 * i, 2);
            if (p + at + 4 > end) return found::unsure;
            to_read.emplace_back(big_endian(p + at, 4), depth + 1);
        }
        // A tree names each of its pages once.
        if (to_read.size() > pages_) return found::unsure;
    }
    return found::none;
}

// The rows of the leaf page just read; wanted[f] for the fields asked about.
stored_types::found stored_types::leaf(const std::vector<unsigned char>& wanted) const {
    const unsigned char* const p = page_.data();
    const unsigned char* const end = p + usable_;
    const std::uint32_t cells = big_endian(p + 3, 2);
    if (8 + 2 * std::size_t(cells) > usable_) return found::unsure;
    // What of a payload stays on its page when the rest goes on to overflow
    // pages, as the file format reckons it.
    const std::uint64_t most_local = usable_ - 35;
    const std::uint64_t least_local = (std::uint64_t(usable_ - 12) * 32 / 255) - 23;
    const std::size_t last = wanted.size() - 1;
    for (std::uint32_t i = 0; i < cells; ++i) {
        const unsigned char* q = p + big_endian(p + 8 + 2 * i, 2);
        std::uint64_t payload = 0, rowid = 0;
        std::size_t n = q < end ? varint(q, end, payload) : 0;
        if (n == 0) return found::unsure;
        q += n;
        if ((n = varint(q, end, rowid)) == 0) return found::unsure;
        q += n;
        if (payload > most_payload) return found::unsure;
        std::uint64_t local = payload;
        if (payload > most_local) {
            local = least_local + (payload - least_local) % (usable_ - 4);
            if (local > most_local) local = least_local;
        }
        if (local > std::uint64_t(end - q)) return found::unsure;
        // The record: its header's size, then a serial type per field; the
        // whole header on this page, and the fields' sizes adding up to the
        // payload, or the engine is asked.
        std::uint64_t header = 0;
        if ((n = varint(q, q + local, header)) == 0 || header > local || header < n) return found::unsure;
        const unsigned char* t = q + n;
        const unsigned char* const header_end = q + header;
        std::uint64_t total = header;
        std::size_t field = 0;
        bool text = false;
        while (t < header_end) {
            std::uint64_t type = *t;
            if (type < 0x80)
                ++t;
            else if ((n = varint(t, header_end, type)) != 0)
                t += n;
            else
                return found::unsure;
            if (type < 12) {
                if (fixed_size[type] == reserved) return found::unsure;
                total += fixed_size[type];
            } else {
                const std::uint64_t size = (type - 12) / 2;
                if (size > payload) return found::unsure;
                total += size;
                if (field <= last && wanted[field]) text = true;
            }
            ++field;
        }
        if (field <= last || total != payload) return found::unsure;
        if (text) return found::text_or_blob;
    }
    return found::none;
}

}  // namespace base
