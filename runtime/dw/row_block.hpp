// Blocks of one huge page (2 MiB, aligned to its size) that the rows of a
// large retrieve are carved from. Touching fresh memory costs a page fault per
// 4 KiB page, and in a virtual machine that is most of the time a retrieve of
// a hundred thousand rows takes; the kernel maps a block advised as a huge
// page with a single fault. A block counts the rows that live in it and is
// given back when the last one goes, so rows keep their own lifetimes.
#pragma once

#include <cstddef>

namespace rt::dw::row_block {

inline constexpr std::size_t size = std::size_t(2) << 20;
// Where the first row may start; the reference count comes before.
inline constexpr std::size_t first = 64;

// A new block holding one reference (the caller's); null when the system
// has no memory to map.
std::byte* acquire();
// p: any byte inside a block.
void add_ref(const std::byte* p);
void release(const std::byte* p);

// Carves pieces out of blocks one after the other: each piece holds a
// reference to its block, and the carver one to the block it is filling.
class carver {
  public:
    carver() = default;
    ~carver() { drop(); }
    carver(const carver&) = delete;
    carver& operator=(const carver&) = delete;
    // Room for `bytes` on an 8-byte boundary, in a new block when the one
    // being filled is full; null when no block can be had.
    std::byte* carve(std::size_t bytes);
    // Lets go of the block being filled: the pieces in it keep it.
    void drop();

  private:
    std::byte* block_ = nullptr;
    std::size_t used_ = 0;
};

}  // namespace rt::dw::row_block
