/*
 * Keeps a row's values in one block: a header, one tag byte per column, then the items back to
 * back in column order. A tag holds the item's type, its width and a modified mark, and no offsets
 * are stored, so reaching an item means adding up the sizes of those before it. An item is
 * overwritten in place when its size stays the same; other changes build a new block and swap it
 * in last. The builder gathers items in a scratch block in column order and finish copies out the
 * exact bytes. Blocks come from the heap or are carved from a shared one, and the header's flags
 * record which.
 */
#include "runtime/dw/packed_row.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "runtime/dw/packed_items.hpp"
#include "runtime/dw/row_block.hpp"

namespace rt::dw {

namespace {

using namespace packed_items;
using enc = packed_encoding;
constexpr std::uint8_t tag_of(value_type t, unsigned width) {
    return enc::tag_of(t, width);
}
unsigned width_of(std::int64_t n) {
    return enc::width_of(n);
}

// Where item i (past the first eight) starts, p being where the first does.
[[gnu::noinline]] const std::byte* skip_far(const std::uint8_t* tg, const std::byte* p, std::size_t i) {
    return skip_items(tg, p, 0, i);
}

// Dates and times pack into one number: 14 bits of year leave room for all
// four digits, 20 bits of microseconds for six places.
std::int64_t pack_date(const date& d) {
    // 15 March 2024 becomes 2024 * 512 + 3 * 32 + 15 = 1036399. Each field is masked to its bits,
    // so a value out of range loses its high bits instead of spilling into its neighbour.
    return std::int64_t((std::uint64_t(d.year & 0x3fff) << 9) | (std::uint64_t(d.month & 0xf) << 5) |
                        std::uint64_t(d.day & 0x1f));
}
std::int64_t pack_time(const time_of_day& t) {
    // Hour, minute, second and microsecond take 5, 6, 6 and 20 bits, 37 in all; midnight packs to
    // 0.
    return std::int64_t((std::uint64_t(t.hour & 0x1f) << 32) | (std::uint64_t(t.minute & 0x3f) << 26) |
                        (std::uint64_t(t.second & 0x3f) << 20) | std::uint64_t(t.microsecond & 0xfffff));
}
std::int64_t pack_datetime(const datetime& t) {
    // The shift by 37 clears the time's bits exactly. With the date's 23 bits above them the
    // number uses 60 bits, so it is never negative and sign extension on reading does no harm.
    return std::int64_t((std::uint64_t(pack_date(t.date)) << 37) | std::uint64_t(pack_time(t.time)));
}

// One item as it is kept: its tag (without the modified mark), the number
// or the text's length, and the text.
struct encoded {
    std::uint8_t tag = 0;
    unsigned head_size = 0;
    std::byte head[8];
    // Points into the caller's string, which must outlive this object and stay unchanged until
    // write() has run.
    std::string_view text;

    std::size_t size() const { return head_size + text.size(); }
    void write(std::byte* p) const {
        if (head_size) std::memcpy(p, head, head_size);
        if (!text.empty()) std::memcpy(p + head_size, text.data(), text.size());
    }
};

// All eight bytes of n are put in head, but only the first head_size of them count. In
// little-endian order those are the low bytes, and the reader extends their sign, so a single byte
// 0xff reads back as -1.
encoded encode_number(value_type t, std::int64_t n) {
    encoded e;
    e.head_size = width_of(n);
    e.tag = tag_of(t, e.head_size);
    std::memcpy(e.head, &n, 8);
    return e;
}

// A whole number of hundredths is kept as that smaller number when this saves bytes, and the tag's
// width says so by adding 8: width 10 means two bytes of hundredths. Zero is left out because a
// width of 8 + 0 would read as a plain eight-byte number. As the hundredths must be narrower than
// the units, the sum stays within the tag's four width bits.
encoded encode_decimal(decimal d) {
    const std::int64_t units = d.units();
    if (units % units_per_hundredth == 0) {
        const std::int64_t h = units / units_per_hundredth;
        const unsigned w = width_of(h);
        if (w > 0 && w < width_of(units)) {
            encoded e = encode_number(value_type::decimal, h);
            e.tag = tag_of(value_type::decimal, hundredths_width + w);
            return e;
        }
    }
    return encode_number(value_type::decimal, units);
}

encoded encode_double(double d) {
    encoded e;
    const auto bits = std::bit_cast<std::uint64_t>(d);
    // The test is on the bits, not the value: 0.0 takes no bytes, while -0.0 has its sign bit set
    // and is kept in full.
    e.head_size = bits ? 8 : 0;
    e.tag = tag_of(value_type::double_, e.head_size);
    std::memcpy(e.head, &bits, 8);
    return e;
}

// Up to 12 bytes the tag's width is the length itself; beyond that, widths 13, 14 and 15 announce
// a length of 1, 2 or 4 bytes before the text. A text of 300 bytes gets width 14 and takes 302
// bytes.
encoded encode_text(std::string_view s) {
    if (s.size() > 0xffffffffu) throw std::length_error("packed_row: text too long");
    encoded e;
    e.text = s;
    const auto n = std::uint32_t(s.size());
    if (n <= inline_text) {
        e.tag = tag_of(value_type::string, n);
        return e;
    }
    e.head_size = n <= 0xff ? 1 : n <= 0xffff ? 2 : 4;
    e.tag = tag_of(value_type::string, e.head_size == 1 ? 13 : e.head_size == 2 ? 14 : 15);
    std::memcpy(e.head, &n, e.head_size);
    return e;
}

// A null is the default encoded, tag 0 with no bytes. For a string the result refers to v's own
// characters, so v has to stay alive until the item is written.
encoded encode(const value& v) {
    switch (v.type()) {
        case value_type::null:
            return {};
        case value_type::string:
            return encode_text(*v.if_string());
        case value_type::long_:
            return encode_number(value_type::long_, *v.if_long());
        case value_type::decimal:
            return encode_decimal(*v.if_decimal());
        case value_type::double_:
            return encode_double(*v.if_double());
        case value_type::date:
            return encode_number(value_type::date, pack_date(*v.if_date()));
        case value_type::time:
            return encode_number(value_type::time, pack_time(*v.if_time()));
        case value_type::datetime:
            return encode_number(value_type::datetime, pack_datetime(*v.if_datetime()));
    }
    return {};
}

// No block end is passed on, so a number is read by its exact bytes and never as a whole word.
value decode(std::uint8_t tag, const std::byte* p) {
    return decode_with(tag, p, [](auto&&... x) { return value(std::forward<decltype(x)>(x)...); });
}

// Appends a view of item (tag, p) to out.
[[gnu::always_inline]] inline void append_decoded(std::uint8_t tag, const std::byte* p,
                                                  std::vector<value_view>& out) {
    decode_with(tag, p, [&](auto&&... x) { out.emplace_back(std::forward<decltype(x)>(x)...); });
}

value_view view_of(std::uint8_t tag, const std::byte* p) {
    return decode_with(tag, p, [](auto&&... x) { return value_view(std::forward<decltype(x)>(x)...); });
}

}  // namespace

packed_row::storage packed_row::heap_storage(std::size_t bytes) {
    storage s(new std::byte[bytes]);
    // The flags are cleared at once, so the block counts as heap memory before the rest of its
    // header is filled.
    reinterpret_cast<header*>(s.get())->flags = 0;
    return s;
}

packed_row packed_row::copier::copy(const packed_row& o) {
    packed_row r;
    if (!o.buf_) return r;
    const std::size_t bytes = o.head()->bytes;
    std::byte* p = nullptr;
    // Blocks are used only once enough bytes have been copied, and only for rows of at most 1/64
    // of a block. When carve gives nothing, the row falls back to the heap.
    if (made_ >= blocks_after && bytes <= row_block::size / 64) p = blocks_.carve(bytes);
    made_ += bytes;
    r.buf_ = p ? storage(p) : heap_storage(bytes);
    std::memcpy(r.buf_.get(), o.buf_.get(), bytes);
    // The bytes copied include the source's flags, which tell where the source lives, so they are
    // set anew for this block.
    r.head()->flags = p ? in_block : 0;
    return r;
}

void packed_row::copier::let_go() {
    blocks_.drop();
    // Counting from zero sends the next copies to the heap again until made_ reaches blocks_after.
    made_ = 0;
}

packed_row::packed_row(const packed_row& o) {
    if (!o.buf_) return;
    buf_ = heap_storage(o.head()->bytes);
    std::memcpy(buf_.get(), o.buf_.get(), o.head()->bytes);
    // The source may lie in a shared block while this copy is on the heap, so its copied flags
    // must not stand.
    head()->flags = 0;
}

packed_row& packed_row::operator=(const packed_row& o) {
    // The copy is complete before it is moved in, so a failed allocation leaves this row as it
    // was.
    if (this != &o) *this = packed_row(o);
    return *this;
}

// Encodes every value first to learn the block's exact size, then writes tags and items in a
// second pass. A row of a null and the text abc takes the header, 2 tag bytes and 3 bytes of text.
// The new tags carry no modified marks, and a row too large throws before the old block is let go.
void packed_row::assign(std::span<const value> values) {
    const std::size_t n = values.size();
    if (n > 0xffff) throw std::length_error("packed_row: row too large");
    std::vector<encoded> items(n);
    std::size_t bytes = sizeof(header) + n;
    for (std::size_t i = 0; i < n; ++i) {
        items[i] = encode(values[i]);
        bytes += items[i].size();
    }
    if (bytes > 0xffffffffu) throw std::length_error("packed_row: row too large");
    buf_ = heap_storage(bytes);
    *head() = header{std::uint32_t(bytes), std::uint16_t(n), 0};
    std::uint8_t* tg = tags();
    std::byte* p = buf_.get() + sizeof(header) + n;
    for (std::size_t i = 0; i < n; ++i) {
        tg[i] = items[i].tag;
        items[i].write(p);
        p += items[i].size();
    }
}

// The cost grows with i, which must be a column of the row. Below 8 there is no full word of tags
// to add up at once, so the sizes are taken one by one.
const std::byte* packed_row::item(std::size_t i) const {
    const std::uint8_t* tg = tags();
    const std::byte* p = items();
    if (i >= 8) return skip_far(tg, p, i);
    for (std::size_t c = 0; c < i; ++c) p += size_at(tg[c], p);
    return p;
}

// The view points into the row's block and ends when that block is replaced or the item
// overwritten. An item of another type, null included, gives an empty view.
std::string_view packed_row::text(std::size_t i) const {
    if (type(i) != value_type::string) return {};
    return text_at(tags()[i], item(i));
}

value packed_row::get(std::size_t i) const {
    return decode(tags()[i], item(i));
}

void packed_row::append(std::size_t i, std::vector<value_view>& out) const {
    append_decoded(tags()[i], item(i), out);
}

void packed_row::append(std::span<const std::size_t> columns, std::vector<value_view>& out) const {
    const std::size_t at = out.size();
    // Resizing may move the vector's storage, so data() is taken only afterwards; the views are
    // then constructed in the new places.
    out.resize(at + columns.size());
    (void)view_items(columns, out.data() + at);  // nulls are views too
}

// Columns in ascending order cost one walk, since each step goes on from the last item; a smaller
// index starts again at the first. Every view is written, and the result is false if one of them
// is null.
bool packed_row::view_items(std::span<const std::size_t> columns, value_view* out) const {
    return packed_encoding::views_into(*this, columns, out);
}

// The views of b follow those of a directly, so out needs room for both. The result speaks only
// for b's columns: nulls among a's are not reported.
bool packed_row::view_items(const packed_row& a, std::span<const std::size_t> of_a, const packed_row& b,
                            std::span<const std::size_t> of_b, value_view* out) {
    return packed_encoding::view_items(a, of_a, b, of_b, out);
}

template <class Item, class Decode>
void packed_row::get_all(std::vector<Item>& out, Decode decode) const {
    const std::size_t n = size();
    out.resize(n);
    const std::uint8_t* tg = tags();
    const std::byte* p = n ? items() : nullptr;
    for (std::size_t c = 0; c < n; ++c) {
        out[c] = decode(tg[c], p);
        p += size_at(tg[c], p);
    }
}

void packed_row::get_all(std::vector<value>& out) const {
    get_all(out, decode);
}

void packed_row::get_all(std::vector<value_view>& out) const {
    get_all(out, view_of);
}

// Builds a new block from the bytes before item i, the fresh bytes and the bytes after it. With
// 100 bytes in all, the item at 40 and 4 bytes long, 6 fresh bytes give 40 + 6 + 56 = 102. p
// points into the old block, so that block is kept until everything is copied.
void packed_row::replace(std::size_t i, const std::byte* p, std::size_t old, std::uint8_t tag,
                         std::span<const std::byte> fresh) {
    const std::size_t before = std::size_t(p - buf_.get());
    const std::size_t after = head()->bytes - before - old;
    const std::size_t bytes = before + fresh.size() + after;
    if (bytes > 0xffffffffu) throw std::length_error("packed_row: row too large");
    storage out = heap_storage(bytes);
    std::memcpy(out.get(), buf_.get(), before);
    if (!fresh.empty()) std::memcpy(out.get() + before, fresh.data(), fresh.size());
    std::memcpy(out.get() + before + fresh.size(), p + old, after);
    buf_ = std::move(out);
    // The header and tags came over with the old bytes, so the size, the flags and this item's tag
    // are corrected afterwards.
    head()->bytes = std::uint32_t(bytes);
    head()->flags = 0;
    tags()[i] = tag;
}

// Leaves the item's modified mark as it was; marking a change is up to the caller.
void packed_row::set(std::size_t i, const value& v) {
    auto* p = const_cast<std::byte*>(item(i));
    const std::size_t old = size_at(tags()[i], p);
    const encoded e = encode(v);
    const auto tag = std::uint8_t(e.tag | (tags()[i] & modified_bit));
    // The type may still change here: a null and an empty text both take no bytes, and only the
    // tag tells them apart.
    if (e.size() == old) {
        e.write(p);
        tags()[i] = tag;
        return;
    }
    std::vector<std::byte> fresh(e.size());
    e.write(fresh.data());
    replace(i, p, old, tag, fresh);
}

// Sets several items with one new block instead of one per item. Each index must be below size(),
// as none is checked, and if one occurs twice the last value wins. Modified marks are kept.
void packed_row::set_many(std::span<const std::pair<std::size_t, value>> items) {
    const std::size_t n = size();
    std::vector<const value*> fresh(n, nullptr);
    for (const auto& [i, v] : items) fresh[i] = &v;
    std::vector<encoded> enc(n);
    std::vector<const std::byte*> at(n);
    std::size_t bytes = sizeof(header) + n;
    const std::uint8_t* tg = tags();
    const std::byte* p = this->items();
    for (std::size_t c = 0; c < n; ++c) {
        at[c] = p;
        const std::size_t old = size_at(tg[c], p);
        p += old;
        if (fresh[c]) {
            enc[c] = encode(*fresh[c]);
            bytes += enc[c].size();
        } else {
            bytes += old;
        }
    }
    if (bytes > 0xffffffffu) throw std::length_error("packed_row: row too large");
    // The new block straight from the old one and the new values: the items
    // that stay are copied as bytes, never through a value.
    storage out = heap_storage(bytes);
    *reinterpret_cast<header*>(out.get()) = header{std::uint32_t(bytes), std::uint16_t(n), 0};
    auto* out_tags = reinterpret_cast<std::uint8_t*>(out.get() + sizeof(header));
    std::byte* q = out.get() + sizeof(header) + n;
    for (std::size_t c = 0; c < n; ++c) {
        if (fresh[c]) {
            out_tags[c] = std::uint8_t(enc[c].tag | (tg[c] & modified_bit));
            enc[c].write(q);
            q += enc[c].size();
        } else {
            out_tags[c] = tg[c];
            const std::size_t old = size_at(tg[c], at[c]);
            std::memcpy(q, at[c], old);
            q += old;
        }
    }
    buf_ = std::move(out);
}

// Only the type bits count, so a modified mark on a null does not matter, and a row without a
// block passes.
bool packed_row::all_null() const {
    if (!buf_) return true;
    const std::uint8_t* tg = tags();
    const std::size_t n = size();
    // A null's type bits are 0: eight tags a word.
    constexpr std::uint64_t types = 0x0101010101010101ull * type_mask;
    std::size_t c = 0;
    for (; c + 8 <= n; c += 8)
        if (tag_word(c) & types) return false;
    for (; c < n; ++c)
        if (tg[c] & type_mask) return false;
    return true;
}

// Only for a row whose items are all null: its tags from k on are copied, but no item bytes for
// them, which is right only because a null takes none. The first k items of `from` go over as a
// single run of bytes.
void packed_row::put_leading(const packed_row& from, std::size_t k, bool mark) {
    const std::size_t n = size();
    const std::uint8_t* from_tags = from.tags();
    const std::byte* first = k ? from.items() : nullptr;
    const std::size_t moved = k ? std::size_t(skip_items(from_tags, first, 0, k) - first) : 0;
    const std::size_t bytes = sizeof(header) + n + moved;
    if (bytes > 0xffffffffu) throw std::length_error("packed_row: row too large");
    storage out = heap_storage(bytes);
    *reinterpret_cast<header*>(out.get()) = header{std::uint32_t(bytes), std::uint16_t(n), 0};
    auto* out_tags = reinterpret_cast<std::uint8_t*>(out.get() + sizeof(header));
    const std::uint8_t* tg = tags();
    // Their tags with this row's marks (or every mark set), eight a word.
    const std::uint64_t marked = mark ? modified_marks : 0;
    std::size_t c = 0;
    // Type and width come from `from` and the mark from this row. With k = 10 one word covers
    // eight tags and the loop below does the last two.
    for (; c + 8 <= k; c += 8) {
        std::uint64_t theirs, mine;
        std::memcpy(&theirs, from_tags + c, 8);
        std::memcpy(&mine, tg + c, 8);
        const std::uint64_t w = (theirs & ~modified_marks) | (mine & modified_marks) | marked;
        std::memcpy(out_tags + c, &w, 8);
    }
    for (; c < k; ++c)
        out_tags[c] = std::uint8_t((from_tags[c] & ~modified_bit) | (tg[c] & modified_bit) | marked);
    if (n > k) std::memcpy(out_tags + k, tg + k, n - k);
    if (moved) std::memcpy(out.get() + sizeof(header) + n, first, moved);
    buf_ = std::move(out);
}

// Tells whether each of the first k items is null or of the type listed for it. `types` holds k
// bytes, each a bare type number without width or mark.
bool packed_row::leading_fit(std::size_t k, const std::uint8_t* types) const {
    if (k == 0) return true;
    if (k > size()) return false;
    const std::uint8_t* tg = tags();
    constexpr std::uint64_t ones = 0x0101010101010101ull, high = ones * 0x80;
    static_assert(unsigned(value_type::null) == 0);
    std::size_t c = 0;
    for (; c + 8 <= k; c += 8) {
        std::uint64_t want;
        std::memcpy(&want, types + c, 8);
        const std::uint64_t t = tag_word(c) & (ones * type_mask);
        // The high bit of each byte that is not null, and of each that is
        // not the type wanted (the types are below 8: no byte carries).
        const std::uint64_t set = (t + ones * 0x7f) & high;
        // A type of 3 gives 3 + 0x7f = 0x82 in `set`, high bit on. If 3 is wanted, the xor is 0
        // and 0x7f leaves the bit off, so it fits; if 2 is wanted, 1 + 0x7f = 0x80 turns it on and
        // the row is refused. A null never sets the bit in `set`, whatever is wanted.
        const std::uint64_t other = ((t ^ want) + ones * 0x7f) & high;
        if (set & other) return false;
    }
    for (; c < k; ++c) {
        const std::uint8_t t = tg[c] & type_mask;
        if (t != 0 && t != types[c]) return false;
    }
    return true;
}

// Changes nothing unless both rows have k items and this one is all null, the condition
// put_leading relies on. The k items taken are all marked modified.
bool packed_row::take_leading(const packed_row& from, std::size_t k) {
    if (k > size() || k > from.size() || !all_null()) return false;
    put_leading(from, k, true);
    return true;
}

// Each pair names an item of this row and the item of `from` it takes; neither index is checked.
// Both ways below write only to a new block and swap it in last, so `from` may be this very row.
void packed_row::take_items(const packed_row& from,
                            std::span<const std::pair<std::size_t, std::size_t>> pairs) {
    const std::size_t n = size(), m = from.size();
    // The merges' column copy: the first k items of a row whose items are
    // all null, from the first k of `from`, in order. Their bytes go over
    // as one piece.
    const std::size_t k = pairs.size();
    if (k <= n && k <= m && [&] {
            for (std::size_t c = 0; c < k; ++c)
                if (pairs[c].first != c || pairs[c].second != c) return false;
            // Asked last, as it may read every tag of the row, while a pair out of line ends the
            // test early.
            return all_null();
        }())
        return put_leading(from, k, false);
    // Where each item of either row starts, in one walk over each; the
    // scratch lists are kept from call to call (a merge copies row after row).
    thread_local std::vector<const std::byte*> source, mine;
    thread_local std::vector<std::size_t> taken;
    source.resize(m);
    const std::uint8_t* from_tags = from.tags();
    const std::byte* q = m ? from.items() : nullptr;
    for (std::size_t c = 0; c < m; ++c) {
        source[c] = q;
        q += size_at(from_tags[c], q);
    }
    // No column can have this index, since a row has at most 65535 items.
    constexpr std::size_t own = ~std::size_t(0);
    taken.assign(n, own);  // per item of this row, the item of `from` it takes
    // If an item is named twice, the later pair wins.
    for (const auto& [into, at] : pairs) taken[into] = at;
    const std::uint8_t* tg = tags();
    mine.resize(n);
    std::size_t bytes = sizeof(header) + n;
    const std::byte* p = n ? items() : nullptr;
    for (std::size_t c = 0; c < n; ++c) {
        mine[c] = p;
        const std::size_t old = size_at(tg[c], p);
        p += old;
        bytes += taken[c] == own ? old : size_at(from_tags[taken[c]], source[taken[c]]);
    }
    if (bytes > 0xffffffffu) throw std::length_error("packed_row: row too large");
    storage out = heap_storage(bytes);
    *reinterpret_cast<header*>(out.get()) = header{std::uint32_t(bytes), std::uint16_t(n), 0};
    auto* out_tags = reinterpret_cast<std::uint8_t*>(out.get() + sizeof(header));
    std::byte* w = out.get() + sizeof(header) + n;
    for (std::size_t c = 0; c < n; ++c) {
        const bool theirs = taken[c] != own;
        const std::uint8_t tag = theirs ? from_tags[taken[c]] : tg[c];
        const std::byte* item = theirs ? source[taken[c]] : mine[c];
        const std::size_t size = size_at(tag, item);
        // The value may come from the other row, but the modified mark is always this row's own.
        out_tags[c] = std::uint8_t((tag & ~modified_bit) | (tg[c] & modified_bit));
        if (size) std::memcpy(w, item, size);
        w += size;
    }
    buf_ = std::move(out);
}

bool packed_row::any_modified() const {
    const std::uint8_t* tg = tags();
    for (std::size_t i = 0, n = size(); i < n; ++i)
        if (tg[i] & modified_bit) return true;
    return false;
}

// --- builder -------------------------------------------------------------------

// The scratch block keeps 8 bytes to spare past the items, so that a number
// is written as a whole word and only its width counted.
packed_row::builder::builder(std::size_t columns)
    : columns_(columns), fixed_(sizeof(header) + columns), used_(fixed_), capacity_(fixed_ + 256) {
    if (columns > 0xffff) throw std::length_error("packed_row: row too large");
    buf_ = std::make_unique_for_overwrite<std::byte[]>(capacity_ + 8);
    clear();
}

// Starts a new row in the same scratch block, keeping its grown capacity. Columns never set stay
// null with no bytes. The header's place is left unfilled here, as finish writes the header in the
// finished row.
void packed_row::builder::clear() {
    used_ = fixed_;
    next_ = 0;
    std::memset(buf_.get() + sizeof(header), 0, columns_);  // every item null
}

void packed_row::builder::out_of_order() {
    // Items are found by adding up the sizes in tag order, so one written after a later column's
    // item would be read from the wrong place.
    throw std::logic_error("packed_row::builder: items out of column order");
}

std::byte* packed_row::builder::grow(std::size_t bytes) {
    if (used_ + bytes > 0xffffffffu) throw std::length_error("packed_row: row too large");
    // Doubling keeps the number of moves small, and the second term covers an item larger than
    // that: with used_ 20 and capacity_ 276, a text of 1000 bytes needs 1020, not 552.
    const std::size_t cap = std::max(capacity_ * 2, used_ + bytes);
    auto bigger = std::make_unique_for_overwrite<std::byte[]>(cap + 8);
    std::memcpy(bigger.get(), buf_.get(), used_);
    buf_ = std::move(bigger);
    capacity_ = cap;
    return buf_.get() + used_;
}

void packed_row::builder::set_double(std::size_t i, double d) {
    const encoded e = encode_double(d);
    // Writes the whole word even for 0.0, which counts no bytes; the spare bytes past the capacity
    // take the excess, and the next item overwrites it.
    std::memcpy(room(e.head_size), e.head, 8);
    used_ += e.head_size;
    tag_slot(i) = e.tag;
}

void packed_row::builder::set_date(std::size_t i, const date& d) {
    put_number(i, value_type::date, pack_date(d));
}
void packed_row::builder::set_time(std::size_t i, const time_of_day& t) {
    put_number(i, value_type::time, pack_time(t));
}
void packed_row::builder::set_datetime(std::size_t i, const datetime& t) {
    put_number(i, value_type::datetime, pack_datetime(t));
}

void packed_row::builder::set_long_text(std::size_t i, std::string_view s) {
    const encoded e = encode_text(s);
    // The bytes are copied here, so s need not outlive the call.
    e.write(room(e.size()));
    used_ += e.size();
    tag_slot(i) = e.tag;
}

void packed_row::builder::set(std::size_t i, const value& v) {
    const encoded e = encode(v);
    e.write(room(e.size()));
    used_ += e.size();
    tag_slot(i) = e.tag;
}

packed_row::builder::~builder() = default;

// Copies the scratch block at its exact size, choosing between heap and shared block as the copier
// does. The scratch block is not cleared, so clear() has to come before the next row is filled.
packed_row packed_row::builder::finish() {
    packed_row r;
    std::byte* p = nullptr;
    if (made_ >= block_after && used_ <= row_block::size / 64) p = blocks_.carve(used_);
    made_ += used_;
    r.buf_ = p ? storage(p) : heap_storage(used_);
    // This also brings over the scratch block's unfilled header, so the real one is written after
    // it.
    std::memcpy(r.buf_.get(), buf_.get(), used_);
    *r.head() = header{std::uint32_t(used_), std::uint16_t(columns_), std::uint16_t(p ? in_block : 0)};
    return r;
}

}  // namespace rt::dw
