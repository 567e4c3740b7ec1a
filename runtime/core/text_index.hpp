// Whole numbers (rows, mostly) by a text key, found in constant time: the
// keys' bytes kept one after another in one buffer and a table of their
// hashes probed in line, so that a look-up reads a cache line or two however
// many keys there are, and adding a key allocates nothing of its own. A map
// of nodes costs a cache miss per node it walks and an allocation per key,
// which is most of a merge's time where it matches a day's 100,000 lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rt {

class text_index {
  public:
    // Room for n keys without growing.
    void reserve(std::size_t n);
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear();

    // The value of key; null when it is not there.
    long* find(std::string_view key) { return find_hashed(key, hash_of(key)); }
    const long* find(std::string_view key) const {
        return const_cast<text_index*>(this)->find_hashed(key, hash_of(key));
    }
    // Adds key with v unless it is there already: the value kept (valid
    // until the next key is added), and whether it was added.
    std::pair<long*, bool> emplace(std::string_view key, long v);

  private:
    struct entry {
        std::uint64_t hash;
        std::size_t at;  // its bytes in text_
        std::size_t length;
        long value;
    };
    static std::uint64_t hash_of(std::string_view key);
    long* find_hashed(std::string_view key, std::uint64_t hash);
    void grow(std::size_t slots);
    void place(std::size_t i);  // entry i into its slot

    // A slot names its entry and holds the top of its hash, so that most
    // probes of a key not there end without reading an entry.
    struct slot {
        std::uint32_t entry = 0;  // entry + 1; 0 for an empty slot
        std::uint32_t tag = 0;    // the hash's upper half
    };

    std::string text_;            // every key's bytes
    std::vector<entry> entries_;  // in the order added
    std::vector<slot> slots_;     // a power of two of them
};

}  // namespace rt
