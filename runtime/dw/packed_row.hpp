// One row's values packed into a single allocation: an 8-byte slot and a
// 1-byte tag per column, then the bytes of the row's texts. A data store holds
// hundreds of thousands of these, so a row costs about its raw values and one
// heap block instead of a heap-allocated value object per item.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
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

    // The item-modified mark of column i lives in its tag byte.
    bool modified(std::size_t i) const;
    void set_modified(std::size_t i, bool on);
    void clear_modified();
    bool any_modified() const;

    // Heap bytes this row holds (its one block).
    std::size_t heap_bytes() const;

private:
    struct header {
        std::uint32_t bytes;  // whole block
        std::uint16_t columns;
        std::uint16_t unused;
    };
    header* head() const { return reinterpret_cast<header*>(buf_.get()); }
    std::uint64_t* slots() const { return reinterpret_cast<std::uint64_t*>(buf_.get() + sizeof(header)); }
    std::uint8_t* tags() const { return reinterpret_cast<std::uint8_t*>(slots() + head()->columns); }
    char* texts() const { return reinterpret_cast<char*>(tags() + head()->columns); }
    void append_text(std::size_t i, const std::string& s);

    std::unique_ptr<std::byte[]> buf_;
};

}  // namespace rt::dw
