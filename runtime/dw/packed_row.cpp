#include "runtime/dw/packed_row.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "runtime/dw/row_block.hpp"

namespace rt::dw {

namespace {

constexpr std::uint8_t type_mask = 0x0f;
constexpr std::uint8_t modified_bit = 0x80;

// Dates and times pack into one slot: 14 bits of year leave room for all four
// digits, 20 bits of microseconds for six places.
std::uint64_t pack_date(const date& d) {
    return (std::uint64_t(d.year & 0x3fff) << 9) | (std::uint64_t(d.month & 0xf) << 5) | std::uint64_t(d.day & 0x1f);
}
date unpack_date(std::uint64_t s) {
    return date{int((s >> 9) & 0x3fff), int((s >> 5) & 0xf), int(s & 0x1f)};
}
std::uint64_t pack_time(const time_of_day& t) {
    return (std::uint64_t(t.hour & 0x1f) << 32) | (std::uint64_t(t.minute & 0x3f) << 26) |
           (std::uint64_t(t.second & 0x3f) << 20) | std::uint64_t(t.microsecond & 0xfffff);
}
time_of_day unpack_time(std::uint64_t s) {
    return time_of_day{int((s >> 32) & 0x1f), int((s >> 26) & 0x3f), int((s >> 20) & 0x3f), int(s & 0xfffff)};
}

std::uint64_t slot_of(const value& v) {
    switch (v.type()) {
    case value_type::null:
    case value_type::string: return 0;
    case value_type::long_: return std::uint64_t(*v.if_long());
    case value_type::decimal: return std::uint64_t(v.if_decimal()->units());
    case value_type::double_: return std::bit_cast<std::uint64_t>(*v.if_double());
    case value_type::date: return pack_date(*v.if_date());
    case value_type::time: return pack_time(*v.if_time());
    case value_type::datetime: {
        auto dt = *v.if_datetime();
        return (pack_date(dt.date) << 37) | pack_time(dt.time);
    }
    }
    return 0;
}

}  // namespace

void packed_row::release::operator()(std::byte* p) const noexcept {
    if (reinterpret_cast<const header*>(p)->flags & in_block)
        row_block::release(p);
    else
        delete[] p;
}

packed_row::storage packed_row::heap_storage(std::size_t bytes) {
    storage s(new std::byte[bytes]);
    reinterpret_cast<header*>(s.get())->flags = 0;
    return s;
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
    std::size_t text_bytes = 0;
    for (const auto& v : values)
        if (auto s = v.if_string()) text_bytes += s->size();
    std::size_t n = values.size();
    std::size_t bytes = sizeof(header) + n * 9 + text_bytes;
    if (n > 0xffff || bytes > 0xffffffffu) throw std::length_error("packed_row: row too large");
    buf_ = heap_storage(bytes);
    *head() = header{std::uint32_t(bytes), std::uint16_t(n), 0};
    std::uint64_t* sl = slots();
    std::uint8_t* tg = tags();
    char* tx = texts();
    std::uint32_t offset = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const value& v = values[i];
        tg[i] = std::uint8_t(v.type());
        if (auto s = v.if_string()) {
            std::memcpy(tx + offset, s->data(), s->size());
            sl[i] = (std::uint64_t(offset) << 32) | std::uint32_t(s->size());
            offset += std::uint32_t(s->size());
        } else {
            sl[i] = slot_of(v);
        }
    }
}

std::size_t packed_row::size() const { return buf_ ? head()->columns : 0; }

value_type packed_row::type(std::size_t i) const { return value_type(tags()[i] & type_mask); }

std::string_view packed_row::text(std::size_t i) const {
    if (type(i) != value_type::string) return {};
    std::uint64_t s = slots()[i];
    return std::string_view(texts() + (s >> 32), std::uint32_t(s));
}

value packed_row::get(std::size_t i) const {
    std::uint64_t s = slots()[i];
    switch (type(i)) {
    case value_type::null: return value();
    case value_type::string: return value(text(i));
    case value_type::long_: return value(static_cast<long long>(std::int64_t(s)));
    case value_type::decimal: return value(decimal::from_units(std::int64_t(s)));
    case value_type::double_: return value(std::bit_cast<double>(s));
    case value_type::date: return value(unpack_date(s));
    case value_type::time: return value(unpack_time(s));
    case value_type::datetime: return value(datetime{unpack_date(s >> 37), unpack_time(s)});
    }
    return value();
}

void packed_row::set(std::size_t i, const value& v) {
    std::uint8_t mark = tags()[i] & modified_bit;
    if (auto s = v.if_string()) {
        // A text that fits where the old one was is written in place.
        if (type(i) == value_type::string && s->size() <= std::uint32_t(slots()[i])) {
            std::uint64_t off = slots()[i] >> 32;
            std::memcpy(texts() + off, s->data(), s->size());
            slots()[i] = (off << 32) | std::uint32_t(s->size());
            return;
        }
        append_text(i, *s);
        return;
    }
    slots()[i] = slot_of(v);
    tags()[i] = std::uint8_t(v.type()) | mark;
}

void packed_row::set_many(std::span<const std::pair<std::size_t, value>> items) {
    const std::size_t n = size();
    std::vector<const value*> fresh(n, nullptr);
    for (const auto& [i, v] : items) fresh[i] = &v;
    std::size_t text_bytes = 0;
    for (std::size_t c = 0; c < n; ++c) {
        if (fresh[c]) {
            if (auto s = fresh[c]->if_string()) text_bytes += s->size();
        } else if (type(c) == value_type::string) {
            text_bytes += std::uint32_t(slots()[c]);
        }
    }
    const std::size_t bytes = sizeof(header) + n * 9 + text_bytes;
    if (bytes > 0xffffffffu) throw std::length_error("packed_row: row too large");
    // The new block straight from the old one and the new values: the items
    // that stay are copied as bytes, never through a value.
    storage out = heap_storage(bytes);
    *reinterpret_cast<header*>(out.get()) = header{std::uint32_t(bytes), std::uint16_t(n), 0};
    auto* sl = reinterpret_cast<std::uint64_t*>(out.get() + sizeof(header));
    auto* tg = reinterpret_cast<std::uint8_t*>(sl + n);
    char* tx = reinterpret_cast<char*>(tg + n);
    std::uint32_t offset = 0;
    for (std::size_t c = 0; c < n; ++c) {
        std::string_view s;
        bool is_text = false;
        if (const value* v = fresh[c]) {
            tg[c] = std::uint8_t(std::uint8_t(v->type()) | (tags()[c] & modified_bit));
            if (auto t = v->if_string())
                s = *t, is_text = true;
            else
                sl[c] = slot_of(*v);
        } else {
            tg[c] = tags()[c];
            if (type(c) == value_type::string)
                s = text(c), is_text = true;
            else
                sl[c] = slots()[c];
        }
        if (!is_text) continue;
        std::memcpy(tx + offset, s.data(), s.size());
        sl[c] = (std::uint64_t(offset) << 32) | std::uint32_t(s.size());
        offset += std::uint32_t(s.size());
    }
    buf_ = std::move(out);
}

// A longer text goes to the end of a copy of the block; the old bytes stay
// behind until the dead space outgrows the live texts, then the row is packed
// afresh.
void packed_row::append_text(std::size_t i, const std::string& s) {
    std::size_t n = size();
    std::size_t live = s.size();
    for (std::size_t c = 0; c < n; ++c)
        if (c != i && type(c) == value_type::string) live += std::uint32_t(slots()[c]);
    std::size_t fixed = sizeof(header) + n * 9;
    std::size_t used = head()->bytes - fixed;
    if (used > 2 * live + 64) {
        std::vector<value> all;
        std::vector<bool> marks;
        for (std::size_t c = 0; c < n; ++c) {
            all.push_back(c == i ? value(s) : get(c));
            marks.push_back(modified(c));
        }
        assign(all);
        for (std::size_t c = 0; c < n; ++c)
            if (marks[c]) set_modified(c, true);
        return;
    }
    std::size_t bytes = head()->bytes + s.size();
    if (bytes > 0xffffffffu) throw std::length_error("packed_row: row too large");
    storage fresh = heap_storage(bytes);
    std::memcpy(fresh.get(), buf_.get(), head()->bytes);
    std::memcpy(fresh.get() + head()->bytes, s.data(), s.size());
    std::uint64_t off = used;
    buf_ = std::move(fresh);
    head()->bytes = std::uint32_t(bytes);
    head()->flags = 0;
    slots()[i] = (off << 32) | std::uint32_t(s.size());
    tags()[i] = std::uint8_t(value_type::string) | (tags()[i] & modified_bit);
}

bool packed_row::modified(std::size_t i) const { return tags()[i] & modified_bit; }

void packed_row::set_modified(std::size_t i, bool on) {
    if (on)
        tags()[i] |= modified_bit;
    else
        tags()[i] &= std::uint8_t(~modified_bit);
}

void packed_row::clear_modified() {
    for (std::size_t i = 0, n = size(); i < n; ++i) set_modified(i, false);
}

bool packed_row::any_modified() const {
    for (std::size_t i = 0, n = size(); i < n; ++i)
        if (modified(i)) return true;
    return false;
}

std::size_t packed_row::heap_bytes() const { return buf_ ? head()->bytes : 0; }

// --- builder -------------------------------------------------------------------

packed_row::builder::builder(std::size_t columns)
    : columns_(columns), fixed_(sizeof(header) + columns * 9), used_(fixed_), capacity_(fixed_ + 256) {
    if (columns > 0xffff) throw std::length_error("packed_row: row too large");
    buf_ = std::make_unique_for_overwrite<std::byte[]>(capacity_);
    clear();
}

void packed_row::builder::clear() {
    used_ = fixed_;
    auto* tags = reinterpret_cast<std::uint8_t*>(buf_.get() + sizeof(header) + columns_ * 8);
    std::memset(tags, int(value_type::null), columns_);
    std::memset(buf_.get() + sizeof(header), 0, columns_ * 8);
}

void packed_row::builder::set_double(std::size_t i, double d) {
    put(i, value_type::double_, std::bit_cast<std::uint64_t>(d));
}
void packed_row::builder::set_date(std::size_t i, const date& d) {
    put(i, value_type::date, pack_date(d));
}
void packed_row::builder::set_time(std::size_t i, const time_of_day& t) {
    put(i, value_type::time, pack_time(t));
}
void packed_row::builder::set_datetime(std::size_t i, const datetime& t) {
    put(i, value_type::datetime, (pack_date(t.date) << 37) | pack_time(t.time));
}

void packed_row::builder::set_text(std::size_t i, std::string_view s) {
    if (used_ + s.size() > 0xffffffffu) throw std::length_error("packed_row: row too large");
    if (used_ + s.size() > capacity_) {
        std::size_t cap = std::max(capacity_ * 2, used_ + s.size());
        auto bigger = std::make_unique_for_overwrite<std::byte[]>(cap);
        std::memcpy(bigger.get(), buf_.get(), used_);
        buf_ = std::move(bigger);
        capacity_ = cap;
    }
    std::memcpy(buf_.get() + used_, s.data(), s.size());
    put(i, value_type::string, (std::uint64_t(used_ - fixed_) << 32) | std::uint32_t(s.size()));
    used_ += s.size();
}

void packed_row::builder::set(std::size_t i, const value& v) {
    if (auto s = v.if_string())
        set_text(i, *s);
    else
        put(i, v.type(), slot_of(v));
}

packed_row::builder::~builder() {
    if (block_) row_block::release(block_);
}

// Room for one row in the current block (a new one when it is full); null
// when no block can be had. Rows start on 8-byte boundaries for their slots.
std::byte* packed_row::builder::carve(std::size_t bytes) {
    bytes = (bytes + 7) & ~std::size_t(7);
    if (!block_ || block_used_ + bytes > row_block::size) {
        std::byte* fresh = row_block::acquire();
        if (!fresh) return nullptr;
        if (block_) row_block::release(block_);
        block_ = fresh;
        block_used_ = row_block::first;
    }
    std::byte* p = block_ + block_used_;
    block_used_ += bytes;
    row_block::add_ref(block_);
    return p;
}

packed_row packed_row::builder::finish() {
    packed_row r;
    std::byte* p = nullptr;
    if (made_ >= block_after && used_ <= row_block::size / 64) p = carve(used_);
    made_ += used_;
    r.buf_ = p ? storage(p) : heap_storage(used_);
    std::memcpy(r.buf_.get(), buf_.get(), used_);
    *r.head() = header{std::uint32_t(used_), std::uint16_t(columns_), std::uint16_t(p ? in_block : 0)};
    return r;
}

}  // namespace rt::dw
