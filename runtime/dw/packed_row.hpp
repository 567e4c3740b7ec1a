// One row's values packed into a single allocation: a header, a 1-byte tag
// per column, then the items one after the other in as few bytes as each
// needs. A data store holds hundreds of thousands of these, so a row costs
// about its raw values and one heap block instead of a heap-allocated value
// object per item. The rows of a large retrieve share huge-page blocks
// instead (row_block.hpp).
//
// A tag holds the item's type (3 bits), its modified mark (1 bit) and its
// width (4 bits): a whole number, a decimal, a date or a time takes only the
// low bytes that its value needs (a decimal of whole hundredths is kept in
// hundredths), a double 8 bytes or none for zero, a text its bytes, behind a
// length of 1, 2 or 4 bytes when it is longer than 12. An item is found by
// adding up the widths before it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/core/value.hpp"
#include "runtime/dw/row_block.hpp"

namespace rt::dw {

class packed_row {
  public:
    packed_row() = default;
    explicit packed_row(std::span<const value> values) { assign(values); }
    packed_row(const packed_row& o);
    packed_row& operator=(const packed_row& o);
    packed_row(packed_row&&) noexcept = default;
    packed_row& operator=(packed_row&&) noexcept = default;

    // Replaces the whole row; the modified marks are cleared.
    void assign(std::span<const value> values);
    bool empty() const { return !buf_; }
    std::size_t size() const { return buf_ ? head()->columns : 0; }

    value get(std::size_t i) const;
    // Appends a view of item i to out: a text is seen where the row keeps
    // it, so the views hold while the row stays as it is.
    void append(std::size_t i, std::vector<value_view>& out) const;
    // Appends views of the items of `columns` to out, in one walk over the
    // row while they ascend (a column before the last starts the walk again).
    void append(std::span<const std::size_t> columns, std::vector<value_view>& out) const;
    // The same written to out[0], ..., out[columns.size() - 1]; false when
    // one of them is null.
    bool view_items(std::span<const std::size_t> columns, value_view* out) const;
    // Views of items of two rows in one call (an update's new values and the
    // original ones its WHERE compares with): a's items of_a, then b's of_b,
    // written to out one after the other. False when one of b's is null.
    static bool view_items(const packed_row& a, std::span<const std::size_t> of_a, const packed_row& b,
                           std::span<const std::size_t> of_b, value_view* out);
    // Every item, in one walk over the row (out is resized to size()).
    void get_all(std::vector<value>& out) const;
    void get_all(std::vector<value_view>& out) const;
    value_type type(std::size_t i) const { return value_type(tags()[i] & type_mask); }
    bool is_null(std::size_t i) const { return type(i) == value_type::null; }
    // The text of a string column without copying it (empty for others).
    std::string_view text(std::size_t i) const;
    // Replaces one value; keeps the modified marks.
    void set(std::size_t i, const value& v);
    // Replaces several values at once, in one new block. Keeps the
    // modified marks.
    void set_many(std::span<const std::pair<std::size_t, value>> items);
    // Replaces items by items of another row, in one new block: each pair
    // names an item of this row and the item of `from` that takes its
    // place, which moves as its bytes, never through a value (the caller
    // sees that the types agree). Keeps this row's modified marks.
    void take_items(const packed_row& from, std::span<const std::pair<std::size_t, std::size_t>> pairs);
    // The first k items of `from` (k at most either row's size) into a row
    // whose items are all null, marked modified, their bytes as one piece;
    // false, and nothing changed, when this row holds an item already.
    bool take_leading(const packed_row& from, std::size_t k);
    // Whether each of the first k items is null or of the type types[i] (a
    // value_type) names, the types padded with nulls to whole words of
    // eight: read a word of tags at a time. False for k past size().
    bool leading_fit(std::size_t k, const std::uint8_t* types) const;

    // The item-modified mark of column i lives in its tag.
    bool modified(std::size_t i) const { return tags()[i] & modified_bit; }
    void set_modified(std::size_t i, bool on) {
        if (on)
            tags()[i] |= modified_bit;
        else
            tags()[i] &= std::uint8_t(~modified_bit);
    }
    void clear_modified() {
        std::uint8_t* tg = tags();
        const std::size_t n = size();
        auto clear_word = [&](std::size_t at) {
            std::uint64_t w;
            std::memcpy(&w, tg + at, 8);
            w &= ~modified_marks;
            std::memcpy(tg + at, &w, 8);
        };
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) clear_word(i);
        if (i == n) return;
        // The last tags as the word ending with them (clearing twice does no harm).
        if (n >= 8) return clear_word(n - 8);
        for (; i < n; ++i) tg[i] &= std::uint8_t(~modified_bit);
    }
    bool any_modified() const;
    // Calls f(i) for each item marked modified, in column order, reading
    // the tags a word at a time.
    template <class F>
    void each_modified(F&& f) const {
        const std::uint8_t* tg = tags();
        const std::size_t n = size();
        std::size_t i = 0;
        auto marks_from = [&](std::size_t at, std::uint64_t keep) {
            std::uint64_t w;
            std::memcpy(&w, tg + at, 8);
            w &= modified_marks & keep;
            for (; w; w &= w - 1) f(at + std::size_t(std::countr_zero(w)) / 8);
        };
        for (; i + 8 <= n; i += 8) marks_from(i, ~0ull);
        if (i == n) return;
        // The last tags as the word ending with them, without those seen.
        if (n >= 8) return marks_from(n - 8, ~0ull << 8 * (i - (n - 8)));
        for (; i < n; ++i)
            if (tg[i] & modified_bit) f(i);
    }

    // The modified marks as words of eight tags (a mark bit in each byte),
    // so that two rows' marks compare a word at a time: tags 0 to 7, 8 to
    // 15, ..., and where the count is no multiple of eight, the last eight
    // tags (the marks of a row of fewer in one word).
    void modified_words(std::vector<std::uint64_t>& out) const {
        out.clear();
        const std::size_t n = size();
        for (std::size_t at = 0; at + 8 <= n; at += 8) out.push_back(tag_word(at) & modified_marks);
        if (n % 8) out.push_back(last_tags() & modified_marks);
    }
    // Whether the items marked modified are those that `words` (modified_words
    // of a row of as many columns) tells.
    bool same_modified(std::span<const std::uint64_t> words) const {
        const std::size_t n = size();
        const std::uint8_t* tg = tags();
        const std::uint64_t* w = words.data();
        for (const std::uint8_t* end = tg + (n & ~std::size_t(7)); tg != end; tg += 8, ++w) {
            std::uint64_t t;
            std::memcpy(&t, tg, 8);
            if ((t & modified_marks) != *w) return false;
        }
        return n % 8 == 0 || (last_tags() & modified_marks) == *w;
    }

    // Adds this row's items to two lists of flags per column (each of
    // size() bytes): `null` set where the item is null, `set` where it is
    // not. Read eight tags a word, for a scan over many rows.
    void mark_nulls(std::uint8_t* null, std::uint8_t* set) const {
        constexpr std::uint64_t ones = 0x0101010101010101ull;
        const std::size_t n = size();
        auto mark = [&](std::size_t at, std::uint64_t t) {
            // 1 in each byte whose item is not null (the types are below 8).
            const std::uint64_t given = (((t & ones * type_mask) + ones * 0x7f) >> 7) & ones;
            std::uint64_t s, z;
            std::memcpy(&s, set + at, 8);
            std::memcpy(&z, null + at, 8);
            s |= given;
            z |= given ^ ones;
            std::memcpy(set + at, &s, 8);
            std::memcpy(null + at, &z, 8);
        };
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) mark(i, tag_word(i));
        if (i == n) return;
        // The last tags as the word ending with them (marking twice does no harm).
        if (n >= 8) return mark(n - 8, tag_word(n - 8));
        for (; i < n; ++i) (tags()[i] & type_mask ? set : null)[i] = 1;
    }

    // Heap bytes this row holds (its one block).
    std::size_t heap_bytes() const { return buf_ ? head()->bytes : 0; }

    // Makes rows one item at a time, as a retrieve reads them, in a scratch
    // block reused from row to row: each finished row then takes one
    // allocation of its exact size, and no value object is built per item.
    // Items are set in column order (columns left out are null), each once.
    class builder {
      public:
        explicit builder(std::size_t columns);
        ~builder();
        builder(const builder&) = delete;
        builder& operator=(const builder&) = delete;
        // Starts a row with every item null.
        void clear();
        void set(std::size_t i, const value& v);
        void set_long(std::size_t i, std::int64_t n) { put_number(i, value_type::long_, n); }
        void set_decimal(std::size_t i, decimal d) {
            // Whole hundredths (money) are kept in hundredths when that is shorter.
            const std::int64_t units = d.units();
            if (units % units_per_hundredth == 0) {
                const std::int64_t h = units / units_per_hundredth;
                const unsigned w = width_of(h);
                if (w > 0 && w < width_of(units))
                    return put(i, tag_of(value_type::decimal, hundredths_width + w), h, w);
            }
            put_number(i, value_type::decimal, units);
        }
        void set_double(std::size_t i, double d);
        void set_date(std::size_t i, const date& d);
        void set_time(std::size_t i, const time_of_day& t);
        void set_datetime(std::size_t i, const datetime& t);
        void set_text(std::size_t i, std::string_view s) {
            if (s.size() > inline_text) return set_long_text(i, s);
            std::byte* p = room(s.size());
            if (!s.empty()) std::memcpy(p, s.data(), s.size());
            used_ += s.size();
            tag_slot(i) = tag_of(value_type::string, unsigned(s.size()));
        }
        // The row made so far. Once the rows made reach block_after bytes, a
        // retrieve is large and the following rows go to huge-page blocks;
        // small stores (most of them) never take a block.
        packed_row finish();
        static constexpr std::size_t block_after = std::size_t(1) << 20;

      private:
        void put_number(std::size_t i, value_type t, std::int64_t n) {
            const unsigned w = width_of(n);
            put(i, tag_of(t, w), n, w);
        }
        // A number's low `width` bytes: written as a whole word, counted as
        // its width (the scratch block keeps 8 bytes to spare).
        void put(std::size_t i, std::uint8_t tag, std::int64_t n, unsigned width) {
            std::memcpy(room(width), &n, 8);
            used_ += width;
            tag_slot(i) = tag;
        }
        void set_long_text(std::size_t i, std::string_view s);
        std::byte* room(std::size_t bytes) {
            return used_ + bytes <= capacity_ ? buf_.get() + used_ : grow(bytes);
        }
        std::byte* grow(std::size_t bytes);
        // Item i's tag; items come in column order.
        std::uint8_t& tag_slot(std::size_t i) {
            if (i < next_ || i >= columns_) out_of_order();
            next_ = i + 1;
            return reinterpret_cast<std::uint8_t*>(buf_.get() + sizeof(header))[i];
        }
        [[noreturn]] static void out_of_order();
        std::size_t columns_;
        std::size_t fixed_;     // header and tags
        std::size_t used_;      // fixed_ plus the items so far
        std::size_t next_ = 0;  // the first column that may still be set
        std::unique_ptr<std::byte[]> buf_;
        std::size_t capacity_;
        std::size_t made_ = 0;  // bytes of the rows finished so far
        row_block::carver blocks_;
    };

    // Copies of rows, carved out of shared blocks once they add up to
    // blocks_after bytes: the original values of a data store's changed
    // rows, which go together once the changes are saved, each then without
    // a free() of its own. Small stores (most of them) never take a block.
    class copier {
      public:
        packed_row copy(const packed_row& o);
        // The copies so far are let go (they keep their blocks while they
        // last); the next ones start small again.
        void let_go();
        static constexpr std::size_t blocks_after = std::size_t(64) << 10;

      private:
        std::size_t made_ = 0;
        row_block::carver blocks_;
    };

  private:
    static constexpr std::uint8_t type_mask = 0x07;
    static constexpr std::uint8_t modified_bit = 0x08;
    // The modified mark of each tag of a word of eight.
    static constexpr std::uint64_t modified_marks = 0x0101010101010101ull * modified_bit;
    static constexpr unsigned width_shift = 4;
    // Texts of up to this many bytes carry their length in the tag; longer
    // ones have 1, 2 or 4 bytes of length before their bytes (widths 13, 14,
    // 15).
    static constexpr unsigned inline_text = 12;
    // A decimal of width 9 to 15 is kept in hundredths, in 1 to 7 bytes.
    static constexpr unsigned hundredths_width = 8;
    static constexpr std::int64_t units_per_hundredth = decimal::scale / 100;
    static constexpr std::uint8_t tag_of(value_type t, unsigned width) {
        return std::uint8_t(unsigned(t) | width << width_shift);
    }
    // The fewest low bytes that give n back, sign-extended.
    static unsigned width_of(std::int64_t n) {
        const auto m = std::uint64_t(n ^ (n >> 63));  // leading copies of the sign become zeros
        if (m == 0) return n == 0 ? 0 : 1;
        const unsigned bits = unsigned(64 - std::countl_zero(m)) + 1;  // and one sign bit
        return (bits + 7) / 8;
    }
    struct header {
        std::uint32_t bytes;  // whole block
        std::uint16_t columns;
        std::uint16_t flags;
    };
    static constexpr std::uint16_t in_block = 1;  // flags: the bytes live in a row_block
    struct release {
        void operator()(std::byte* p) const noexcept {
            if (reinterpret_cast<const header*>(p)->flags & in_block)
                row_block::release(p);
            else
                delete[] p;
        }
    };
    using storage = std::unique_ptr<std::byte[], release>;
    static storage heap_storage(std::size_t bytes);
    header* head() const { return reinterpret_cast<header*>(buf_.get()); }
    // Tags at, ..., at + 7 as one word.
    std::uint64_t tag_word(std::size_t at) const {
        std::uint64_t w;
        std::memcpy(&w, tags() + at, 8);
        return w;
    }
    // The last eight tags as one word; all of them, and zeros past them, in
    // a row of fewer.
    std::uint64_t last_tags() const {
        const std::size_t n = size();
        if (n >= 8) return tag_word(n - 8);
        std::uint64_t w = 0;
        std::memcpy(&w, tags(), n);
        return w;
    }
    std::uint8_t* tags() const { return reinterpret_cast<std::uint8_t*>(buf_.get() + sizeof(header)); }
    const std::byte* items() const { return buf_.get() + sizeof(header) + head()->columns; }
    // Where item i starts.
    const std::byte* item(std::size_t i) const;
    template <class Item, class Decode>
    void get_all(std::vector<Item>& out, Decode decode) const;
    bool all_null() const;
    // The first k items of `from` in place of this row's (all null), with
    // their modified marks set where `mark`.
    void put_leading(const packed_row& from, std::size_t k, bool mark);
    friend struct packed_encoding;
    // Replaces item i (at p, of `old` bytes) by `fresh`, encoded with `tag`.
    void replace(std::size_t i, const std::byte* p, std::size_t old, std::uint8_t tag,
                 std::span<const std::byte> fresh);

    storage buf_;
};

}  // namespace rt::dw
