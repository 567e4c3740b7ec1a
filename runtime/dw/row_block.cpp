/*
 * Hands out blocks aligned to their own size, each starting with an atomic reference count. Thanks
 * to the alignment, a pointer to a byte inside a block leads back to the count by masking alone. A
 * carver moves through one block and takes a reference for each piece; whoever lets go of the last
 * reference, piece or carver, unmaps the block.
 */
#include "runtime/dw/row_block.hpp"

#include <atomic>
#include <cstdint>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#else
#include <cstdlib>
#endif

namespace rt::dw::row_block {

namespace {

struct head {
    std::atomic<std::size_t> refs;
};

head* head_of(const std::byte* p) {
    // Clears the low 21 bits: 0x40212345 gives 0x40200000.
    return reinterpret_cast<head*>(reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t(size - 1));
}

std::byte* map_block() {
#ifdef __linux__
    // Twice the size, so that an aligned block lies inside; the rest goes back.
    void* m = ::mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return nullptr;
    auto start = reinterpret_cast<std::uintptr_t>(m);
    // Rounds up: a start of 0x300000 gives 0x400000, and 1 MiB goes back on either side.
    auto aligned = (start + size - 1) & ~std::uintptr_t(size - 1);
    if (aligned > start) ::munmap(m, aligned - start);
    if (aligned + size < start + 2 * size)
        ::munmap(reinterpret_cast<void*>(aligned + size), start + 2 * size - (aligned + size));
    ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<std::byte*>(aligned);
#else
    return static_cast<std::byte*>(std::aligned_alloc(size, size));
#endif
}

void unmap_block(std::byte* b) {
#ifdef __linux__
    ::munmap(b, size);
#else
    std::free(b);
#endif
}

}  // namespace

std::byte* acquire() {
    std::byte* b = map_block();
    if (b) new (b) head{1};
    return b;
}

void add_ref(const std::byte* p) {
    head_of(p)->refs.fetch_add(1, std::memory_order_relaxed);
}

void release(const std::byte* p) {
    head* h = head_of(p);
    // acq_rel lets the thread that unmaps see what the other holders did before their release.
    if (h->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        h->~head();
        unmap_block(reinterpret_cast<std::byte*>(h));
    }
}

std::byte* carver::carve(std::size_t bytes) {
    // Rounds up to a multiple of 8: 13 becomes 16.
    bytes = (bytes + 7) & ~std::size_t(7);
    if (!block_ || used_ + bytes > size) {
        // Taken before the old block is dropped, so a failure leaves the carver as it was.
        std::byte* fresh = acquire();
        if (!fresh) return nullptr;
        drop();
        block_ = fresh;
        used_ = first;
    }
    std::byte* p = block_ + used_;
    used_ += bytes;
    add_ref(block_);
    return p;
}

void carver::drop() {
    if (block_) release(block_);
    block_ = nullptr;
    used_ = 0;
}

}  // namespace rt::dw::row_block
