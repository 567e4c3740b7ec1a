// One row's values packed into a single allocation: an 8-byte slot and a
// 1-byte tag per column, then the bytes of the row's texts. A data store holds
// hundreds of thousands of these, so a row costs about its raw values and one
// heap block instead of a heap-allocated value object per item. The rows of a
// large retrieve share huge-page blocks instead (row_block.hpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <utility>
#include <string>
#include <string_view>

#include "runtime/core/value.hpp"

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
    std::size_t size() const;

    value get(std::size_t i) const;
    value_type type(std::size_t i) const;
    bool is_null(std::size_t i) const { return type(i) == value_type::null; }
    // The text of a string column without copying it (empty for others).
    std::string_view text(std::size_t i) const;
    // Replaces one value; keeps the modified marks.
    void set(std::size_t i, const value& v);
    // Replaces several values at once, in one new block: cheaper than one
    // set() per text when a row is filled. Keeps the modified marks.
    void set_many(std::span<const std::pair<std::size_t, value>> items);

    // The item-modified mark of column i lives in its tag byte.
    bool modified(std::size_t i) const;
    void set_modified(std::size_t i, bool on);
    void clear_modified();
    bool any_modified() const;

    // Heap bytes this row holds (its one block).
    std::size_t heap_bytes() const;

    // Makes rows one item at a time, as a retrieve reads them, in a scratch
    // block reused from row to row: each finished row then takes one
    // allocation of its exact size, and no value object is built per item.
    class builder {
    public:
        explicit builder(std::size_t columns);
        ~builder();
        builder(const builder&) = delete;
        builder& operator=(const builder&) = delete;
        // Starts a row with every item null.
        void clear();
        void set(std::size_t i, const value& v);
        void set_long(std::size_t i, std::int64_t n) { put(i, value_type::long_, std::uint64_t(n)); }
        void set_decimal(std::size_t i, decimal d) { put(i, value_type::decimal, std::uint64_t(d.units())); }
        void set_double(std::size_t i, double d);
        void set_date(std::size_t i, const date& d);
        void set_time(std::size_t i, const time_of_day& t);
        void set_datetime(std::size_t i, const datetime& t);
        // Each text item once per row: a second text for the same item
        // would leave the first one's bytes behind.
        void set_text(std::size_t i, std::string_view s);
        // The row made so far. Once the rows made reach block_after bytes, a
        // retrieve is large and the following rows go to huge-page blocks;
        // small stores (most of them) never take a block.
        packed_row finish();
        static constexpr std::size_t block_after = std::size_t(1) << 20;

    private:
        void put(std::size_t i, value_type t, std::uint64_t slot) {
            std::byte* slots = buf_.get() + sizeof(header);
            std::memcpy(slots + i * 8, &slot, 8);
            slots[columns_ * 8 + i] = std::byte(t);
        }
        std::byte* carve(std::size_t bytes);
        std::size_t columns_;
        std::size_t fixed_;  // header, slots and tags
        std::size_t used_;   // fixed_ plus the texts so far
        std::unique_ptr<std::byte[]> buf_;
        std::size_t capacity_;
        std::size_t made_ = 0;       // bytes of the rows finished so far
        std::byte* block_ = nullptr;  // the block being filled (one reference held)
        std::size_t block_used_ = 0;
    };

private:
    struct header {
        std::uint32_t bytes;  // whole block
        std::uint16_t columns;
        std::uint16_t flags;
    };
    static constexpr std::uint16_t in_block = 1;  // flags: the bytes live in a row_block
    struct release {
        void operator()(std::byte* p) const noexcept;
    };
    using storage = std::unique_ptr<std::byte[], release>;
    static storage heap_storage(std::size_t bytes);
    header* head() const { return reinterpret_cast<header*>(buf_.get()); }
    std::uint64_t* slots() const { return reinterpret_cast<std::uint64_t*>(buf_.get() + sizeof(header)); }
    std::uint8_t* tags() const { return reinterpret_cast<std::uint8_t*>(slots() + head()->columns); }
    char* texts() const { return reinterpret_cast<char*>(tags() + head()->columns); }
    void append_text(std::size_t i, const std::string& s);

    storage buf_;
};

}  // namespace rt::dw
