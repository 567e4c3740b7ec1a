#include "runtime/dw/packed_row.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "runtime/dw/row_block.hpp"

namespace rt::dw {

// The item encoding, with the constants of packed_row.
struct packed_encoding {
    static constexpr unsigned width_shift = packed_row::width_shift;
    static constexpr unsigned inline_text = packed_row::inline_text;
    static constexpr unsigned hundredths_width = packed_row::hundredths_width;
    static constexpr std::int64_t units_per_hundredth = packed_row::units_per_hundredth;
    static constexpr std::uint8_t tag_of(value_type t, unsigned width) {
        return packed_row::tag_of(t, width);
    }
    static unsigned width_of(std::int64_t n) { return packed_row::width_of(n); }
};

namespace {

using enc = packed_encoding;
constexpr unsigned width_shift = enc::width_shift;
constexpr unsigned inline_text = enc::inline_text;
constexpr unsigned hundredths_width = enc::hundredths_width;
constexpr std::int64_t units_per_hundredth = enc::units_per_hundredth;
constexpr std::uint8_t tag_of(value_type t, unsigned width) {
    return enc::tag_of(t, width);
}
unsigned width_of(std::int64_t n) {
    return enc::width_of(n);
}

static_assert(std::endian::native == std::endian::little, "items are kept in their low bytes, little-endian");

// Per tag: the bytes of the item, or for a longer text those of its length
// (whose value then adds the text's bytes).
struct size_table {
    std::array<std::uint8_t, 256> fixed{};
    std::array<std::uint8_t, 256> length_bytes{};
};

constexpr size_table make_sizes() {
    size_table s;
    for (unsigned tag = 0; tag < 256; ++tag) {
        const auto type = value_type(tag & 0x07);
        const unsigned w = tag >> width_shift;
        unsigned fixed = w, length = 0;
        if (type == value_type::string && w > inline_text) {
            length = w == 13 ? 1 : w == 14 ? 2 : 4;
            fixed = length;
        } else if (type == value_type::decimal && w > hundredths_width) {
            fixed = w - hundredths_width;
        } else if (type == value_type::null) {
            fixed = 0;
        }
        s.fixed[tag] = std::uint8_t(fixed);
        s.length_bytes[tag] = std::uint8_t(length);
    }
    return s;
}

constexpr size_table sizes = make_sizes();

std::uint64_t read_unsigned(const std::byte* p, unsigned bytes) {
    std::uint64_t u = 0;
    std::memcpy(&u, p, bytes);
    return u;
}

// A number's low `bytes` bytes at p, sign-extended. Given the end of the
// row's block, one that has a word's room before it is read as a word (the
// shift drops the bytes past the item).
[[gnu::always_inline]] inline std::int64_t read_signed(const std::byte* p, unsigned bytes,
                                                       const std::byte* end = nullptr) {
    if (bytes == 0) return 0;
    const unsigned shift = 64 - 8 * bytes;
    std::uint64_t u;
    if (end && end - p >= 8)
        std::memcpy(&u, p, 8);
    else
        u = read_unsigned(p, bytes);
    return std::int64_t(u << shift) >> shift;
}

// The bytes an item with this tag takes at p.
std::size_t size_at(std::uint8_t tag, const std::byte* p) {
    const unsigned fixed = sizes.fixed[tag];
    if (!sizes.length_bytes[tag]) [[likely]]
        return fixed;
    return fixed + read_unsigned(p, fixed);
}

// Where the items from, ..., to - 1 end, p being where item `from` starts,
// one tag at a time.
const std::byte* skip_tags(const std::uint8_t* tg, const std::byte* p, std::size_t from, std::size_t to) {
    for (std::size_t c = from; c < to; ++c) p += size_at(tg[c], p);
    return p;
}

// The same, eight tags read as one word: where each of their items takes the
// bytes its width says (a decimal kept in hundredths 8 fewer), their sizes
// add up in a few steps; a longer text, or a null tag with a width, goes
// one tag at a time.
[[gnu::always_inline]] inline const std::byte* skip_items(const std::uint8_t* tg, const std::byte* p,
                                                          std::size_t from, std::size_t to) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t high = ones * 0x80;
    std::size_t c = from;
    for (; c + 8 <= to; c += 8) {
        std::uint64_t t;
        std::memcpy(&t, tg + c, 8);
        const std::uint64_t w = (t >> width_shift) & (ones * 0x0f);
        const std::uint64_t type = t & (ones * 0x07);
        // The high bit of each byte whose type is k (the types are below 8,
        // so no byte carries into the next).
        auto of_type = [&](value_type k) { return ~((type ^ (ones * unsigned(k))) + ones * 0x7f) & high; };
        const std::uint64_t wide = ((w + ones * (16 - hundredths_width - 1)) << 3) & high;  // w > 8
        const std::uint64_t long_text = ((w + ones * (16 - inline_text - 1)) << 3) & high;  // w > 12
        const std::uint64_t sized = (w + ones * 0x7f) & high;                               // w > 0
        if ((of_type(value_type::string) & long_text) | (of_type(value_type::null) & sized)) {
            p = skip_tags(tg, p, c, c + 8);
            continue;
        }
        // Each byte's width, less 8 for each decimal in hundredths, added up.
        const std::uint64_t hundredths = (of_type(value_type::decimal) & wide) >> 7;
        p += ((w * ones) >> 56) - hundredths_width * ((hundredths * ones) >> 56);
    }
    return skip_tags(tg, p, c, to);
}

// Where item i (past the first eight) starts, p being where the first does.
[[gnu::noinline]] const std::byte* skip_far(const std::uint8_t* tg, const std::byte* p, std::size_t i) {
    return skip_items(tg, p, 0, i);
}

// Dates and times pack into one number: 14 bits of year leave room for all
// four digits, 20 bits of microseconds for six places.
std::int64_t pack_date(const date& d) {
    return std::int64_t((std::uint64_t(d.year & 0x3fff) << 9) | (std::uint64_t(d.month & 0xf) << 5) |
                        std::uint64_t(d.day & 0x1f));
}
date unpack_date(std::uint64_t s) {
    return date{int((s >> 9) & 0x3fff), int((s >> 5) & 0xf), int(s & 0x1f)};
}
std::int64_t pack_time(const time_of_day& t) {
    return std::int64_t((std::uint64_t(t.hour & 0x1f) << 32) | (std::uint64_t(t.minute & 0x3f) << 26) |
                        (std::uint64_t(t.second & 0x3f) << 20) | std::uint64_t(t.microsecond & 0xfffff));
}
time_of_day unpack_time(std::uint64_t s) {
    return time_of_day{int((s >> 32) & 0x1f), int((s >> 26) & 0x3f), int((s >> 20) & 0x3f), int(s & 0xfffff)};
}
std::int64_t pack_datetime(const datetime& t) {
    return std::int64_t((std::uint64_t(pack_date(t.date)) << 37) | std::uint64_t(pack_time(t.time)));
}

// One item as it is kept: its tag (without the modified mark), the number
// or the text's length, and the text.
struct encoded {
    std::uint8_t tag = 0;
    unsigned head_size = 0;
    std::byte head[8];
    std::string_view text;

    std::size_t size() const { return head_size + text.size(); }
    void write(std::byte* p) const {
        if (head_size) std::memcpy(p, head, head_size);
        if (!text.empty()) std::memcpy(p + head_size, text.data(), text.size());
    }
};

encoded encode_number(value_type t, std::int64_t n) {
    encoded e;
    e.head_size = width_of(n);
    e.tag = tag_of(t, e.head_size);
    std::memcpy(e.head, &n, 8);
    return e;
}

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
    e.head_size = bits ? 8 : 0;
    e.tag = tag_of(value_type::double_, e.head_size);
    std::memcpy(e.head, &bits, 8);
    return e;
}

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

[[gnu::always_inline]] inline std::string_view text_at(std::uint8_t tag, const std::byte* p) {
    const unsigned length = sizes.length_bytes[tag];
    const auto n = length ? read_unsigned(p, length) : std::uint64_t(tag >> width_shift);
    return std::string_view(reinterpret_cast<const char*>(p + length), n);
}

// Item (tag, p) as what make(...) builds of it: make() for a null, else
// make(x) with the one thing a value is made of, so that a value can be made
// where it is kept (emplaced) instead of moved there.
// `end`, where given, is the end of the row's block (see read_signed).
template <class Make>
[[gnu::always_inline]] inline decltype(auto) decode_with(std::uint8_t tag, const std::byte* p, Make&& make,
                                                         const std::byte* end = nullptr) {
    const unsigned w = tag >> width_shift;
    switch (value_type(tag & 0x07)) {
        case value_type::null:
            break;
        case value_type::string:
            return make(text_at(tag, p));
        case value_type::long_:
            return make(static_cast<long long>(read_signed(p, w, end)));
        case value_type::decimal:
            if (w > hundredths_width)
                return make(
                    decimal::from_units(read_signed(p, w - hundredths_width, end) * units_per_hundredth));
            return make(decimal::from_units(read_signed(p, w, end)));
        case value_type::double_:
            return make(w ? std::bit_cast<double>(read_unsigned(p, 8)) : 0.0);
        case value_type::date:
            return make(unpack_date(std::uint64_t(read_signed(p, w, end))));
        case value_type::time:
            return make(unpack_time(std::uint64_t(read_signed(p, w, end))));
        case value_type::datetime: {
            const auto s = std::uint64_t(read_signed(p, w, end));
            return make(datetime{unpack_date(s >> 37), unpack_time(s)});
        }
    }
    return make();
}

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
    reinterpret_cast<header*>(s.get())->flags = 0;
    return s;
}

packed_row packed_row::copier::copy(const packed_row& o) {
    packed_row r;
    if (!o.buf_) return r;
    const std::size_t bytes = o.head()->bytes;
    std::byte* p = nullptr;
    if (made_ >= blocks_after && bytes <= row_block::size / 64) p = blocks_.carve(bytes);
    made_ += bytes;
    r.buf_ = p ? storage(p) : heap_storage(bytes);
    std::memcpy(r.buf_.get(), o.buf_.get(), bytes);
    r.head()->flags = p ? in_block : 0;
    return r;
}

void packed_row::copier::let_go() {
    blocks_.drop();
    made_ = 0;
}

packed_row::packed_row(const packed_row& o) {
    if (!o.buf_) return;
    buf_ = heap_storage(o.head()->bytes);
    std::memcpy(buf_.get(), o.buf_.get(), o.head()->bytes);
    head()->flags = 0;
}

packed_row& packed_row::operator=(const packed_row& o) {
    if (this != &o) *this = packed_row(o);
    return *this;
}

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

const std::byte* packed_row::item(std::size_t i) const {
    const std::uint8_t* tg = tags();
    const std::byte* p = items();
    if (i >= 8) return skip_far(tg, p, i);
    for (std::size_t c = 0; c < i; ++c) p += size_at(tg[c], p);
    return p;
}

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
    out.resize(at + columns.size());
    (void)view_items(columns, out.data() + at);  // nulls are views too
}

[[gnu::always_inline]] inline bool packed_row::views_into(std::span<const std::size_t> columns,
                                                          value_view*& out) const {
    const std::uint8_t* tg = tags();
    const std::byte* p = items();
    const std::byte* end = buf_.get() + head()->bytes;
    std::size_t c = 0;
    std::uint8_t all = type_mask;
    for (std::size_t i : columns) {
        if (i < c) [[unlikely]]
            p = items(), c = 0;
        p = skip_items(tg, p, c, i);
        c = i;
        // Made where it goes (a view holds nothing to let go).
        decode_with(
            tg[i], p, [&](auto&&... x) { ::new (static_cast<void*>(out)) value_view(x...); }, end);
        ++out;
        all = std::uint8_t(all & ((tg[i] & type_mask) ? type_mask : 0));
    }
    return all != 0;
}

bool packed_row::view_items(std::span<const std::size_t> columns, value_view* out) const {
    return views_into(columns, out);
}

bool packed_row::view_items(const packed_row& a, std::span<const std::size_t> of_a, const packed_row& b,
                            std::span<const std::size_t> of_b, value_view* out) {
    (void)a.views_into(of_a, out);
    return b.views_into(of_b, out);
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
    head()->bytes = std::uint32_t(bytes);
    head()->flags = 0;
    tags()[i] = tag;
}

void packed_row::set(std::size_t i, const value& v) {
    auto* p = const_cast<std::byte*>(item(i));
    const std::size_t old = size_at(tags()[i], p);
    const encoded e = encode(v);
    const auto tag = std::uint8_t(e.tag | (tags()[i] & modified_bit));
    if (e.size() == old) {
        e.write(p);
        tags()[i] = tag;
        return;
    }
    std::vector<std::byte> fresh(e.size());
    e.write(fresh.data());
    replace(i, p, old, tag, fresh);
}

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
            const std::uint8_t* tg = tags();
            for (std::size_t c = 0; c < n; ++c)
                if ((tg[c] & type_mask) != std::uint8_t(value_type::null)) return false;
            return true;
        }()) {
        const std::uint8_t* from_tags = from.tags();
        const std::byte* first = k ? from.items() : nullptr;
        const std::byte* q = first;
        for (std::size_t c = 0; c < k; ++c) q += size_at(from_tags[c], q);
        const std::size_t moved = std::size_t(q - first);
        const std::size_t bytes = sizeof(header) + n + moved;
        if (bytes > 0xffffffffu) throw std::length_error("packed_row: row too large");
        storage out = heap_storage(bytes);
        *reinterpret_cast<header*>(out.get()) = header{std::uint32_t(bytes), std::uint16_t(n), 0};
        auto* out_tags = reinterpret_cast<std::uint8_t*>(out.get() + sizeof(header));
        const std::uint8_t* tg = tags();
        for (std::size_t c = 0; c < k; ++c)
            out_tags[c] = std::uint8_t((from_tags[c] & ~modified_bit) | (tg[c] & modified_bit));
        for (std::size_t c = k; c < n; ++c) out_tags[c] = tg[c];
        if (moved) std::memcpy(out.get() + sizeof(header) + n, first, moved);
        buf_ = std::move(out);
        return;
    }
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
    constexpr std::size_t own = ~std::size_t(0);
    taken.assign(n, own);  // per item of this row, the item of `from` it takes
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

void packed_row::builder::clear() {
    used_ = fixed_;
    next_ = 0;
    std::memset(buf_.get() + sizeof(header), 0, columns_);  // every item null
}

void packed_row::builder::out_of_order() {
    throw std::logic_error("packed_row::builder: items out of column order");
}

std::byte* packed_row::builder::grow(std::size_t bytes) {
    if (used_ + bytes > 0xffffffffu) throw std::length_error("packed_row: row too large");
    const std::size_t cap = std::max(capacity_ * 2, used_ + bytes);
    auto bigger = std::make_unique_for_overwrite<std::byte[]>(cap + 8);
    std::memcpy(bigger.get(), buf_.get(), used_);
    buf_ = std::move(bigger);
    capacity_ = cap;
    return buf_.get() + used_;
}

void packed_row::builder::set_double(std::size_t i, double d) {
    const encoded e = encode_double(d);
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

packed_row packed_row::builder::finish() {
    packed_row r;
    std::byte* p = nullptr;
    if (made_ >= block_after && used_ <= row_block::size / 64) p = blocks_.carve(used_);
    made_ += used_;
    r.buf_ = p ? storage(p) : heap_storage(used_);
    std::memcpy(r.buf_.get(), buf_.get(), used_);
    *r.head() = header{std::uint32_t(used_), std::uint16_t(columns_), std::uint16_t(p ? in_block : 0)};
    return r;
}

}  // namespace rt::dw
