/*
 * Keeps text keys with a number each in an open-addressed hash table. emplace looks a key up,
 * grows the slots if needed, then appends the entry and its bytes and lets place put it into the
 * first empty slot from its hash onward; find_hashed walks the same path. Keys are not removed
 * singly, so an empty slot on that path proves a key absent.
 */
#include "runtime/core/text_index.hpp"

#include <functional>
#include <stdexcept>

namespace rt {

// Slots stay at most half used, so that a key not there ends its probe soon.
void text_index::reserve(std::size_t n) {
    std::size_t want = 16;
    while (want < 2 * n) want *= 2;
    if (want > slots_.size()) grow(want);
    entries_.reserve(n);
}

void text_index::clear() {
    text_.clear();
    entries_.clear();
    slots_.assign(slots_.size(), slot{});
}

std::uint64_t text_index::hash_of(std::string_view key) {
    return std::hash<std::string_view>()(key);
}

long* text_index::find_hashed(std::string_view key, std::uint64_t hash) {
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    const auto tag = std::uint32_t(hash >> 32);
    for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
        const slot sl = slots_[s];
        if (sl.entry == 0) return nullptr;
        if (sl.tag != tag) continue;
        entry& en = entries_[sl.entry - 1];
        if (en.hash == hash && std::string_view(text_).substr(en.at, en.length) == key) return &en.value;
    }
}

std::pair<long*, bool> text_index::emplace(std::string_view key, long v) {
    const std::uint64_t hash = hash_of(key);
    if (long* there = find_hashed(key, hash)) return {there, false};
    // Growth comes before the new entry is added, since grow places the entries already held: the
    // 9th key turns 16 slots into 32.
    if (2 * (entries_.size() + 1) > slots_.size()) grow(slots_.empty() ? 16 : 2 * slots_.size());
    // A slot holds the entry's number plus 1 in 32 bits, with 0 kept for empty.
    if (entries_.size() >= 0xffffffffu) throw std::length_error("text_index: too many keys");
    entries_.push_back({hash, text_.size(), key.size(), v});
    text_.append(key);
    place(entries_.size() - 1);
    return {&entries_.back().value, true};
}

// The slots anew for `slots` (a power of two), from the hashes kept.
void text_index::grow(std::size_t slots) {
    slots_.assign(slots, slot{});
    for (std::size_t i = 0; i < entries_.size(); ++i) place(i);
}

void text_index::place(std::size_t i) {
    const std::uint64_t hash = entries_[i].hash;
    const std::size_t mask = slots_.size() - 1;
    std::size_t s = hash & mask;
    while (slots_[s].entry != 0) s = (s + 1) & mask;
    slots_[s] = {std::uint32_t(i + 1), std::uint32_t(hash >> 32)};
}

}  // namespace rt
