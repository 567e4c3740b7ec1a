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

}  // namespace rt::dw::row_block
