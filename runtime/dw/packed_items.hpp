// The reading of packed rows' items (packed_row.hpp), in line where a caller
// reads many: the tags' sizes, the walk to an item and its decoding.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <string_view>

#include "runtime/core/value.hpp"
#include "runtime/dw/packed_row.hpp"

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

    // packed_row::view_items, out moved past the views written.
    [[gnu::always_inline]] static inline bool views_into(const packed_row& row,
                                                         std::span<const std::size_t> columns,
                                                         value_view*& out);
    // packed_row::view_items of two rows, in line.
    [[gnu::always_inline]] static bool view_items(const packed_row& a, std::span<const std::size_t> of_a,
                                                  const packed_row& b, std::span<const std::size_t> of_b,
                                                  value_view* out) {
        (void)views_into(a, of_a, out);
        return views_into(b, of_b, out);
    }
};

namespace packed_items {

constexpr unsigned width_shift = packed_encoding::width_shift;
constexpr unsigned inline_text = packed_encoding::inline_text;
constexpr unsigned hundredths_width = packed_encoding::hundredths_width;
constexpr std::int64_t units_per_hundredth = packed_encoding::units_per_hundredth;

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

inline constexpr size_table sizes = make_sizes();

inline std::uint64_t read_unsigned(const std::byte* p, unsigned bytes) {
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
inline std::size_t size_at(std::uint8_t tag, const std::byte* p) {
    const unsigned fixed = sizes.fixed[tag];
    if (!sizes.length_bytes[tag]) [[likely]]
        return fixed;
    return fixed + read_unsigned(p, fixed);
}

// Where the items from, ..., to - 1 end, p being where item `from` starts,
// one tag at a time.
inline const std::byte* skip_tags(const std::uint8_t* tg, const std::byte* p, std::size_t from,
                                  std::size_t to) {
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

inline date unpack_date(std::uint64_t s) {
    return date{int((s >> 9) & 0x3fff), int((s >> 5) & 0xf), int(s & 0x1f)};
}
inline time_of_day unpack_time(std::uint64_t s) {
    return time_of_day{int((s >> 32) & 0x1f), int((s >> 26) & 0x3f), int((s >> 20) & 0x3f), int(s & 0xfffff)};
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

}  // namespace packed_items

inline bool packed_encoding::views_into(const packed_row& row, std::span<const std::size_t> columns,
                                        value_view*& out) {
    using namespace packed_items;
    const std::uint8_t* tg = row.tags();
    const std::byte* p = row.items();
    const std::byte* end = row.buf_.get() + row.head()->bytes;
    std::size_t c = 0;
    bool null = false;
    for (std::size_t i : columns) {
        if (i < c) [[unlikely]]
            p = row.items(), c = 0;
        p = skip_items(tg, p, c, i);
        c = i;
        // Made where it goes (a view holds nothing to let go).
        decode_with(
            tg[i], p, [&](auto&&... x) { ::new (static_cast<void*>(out)) value_view(x...); }, end);
        ++out;
        null |= !(tg[i] & packed_row::type_mask);
    }
    return !null;
}

}  // namespace rt::dw
