/*
 * Hands out anonymous mappings aligned to a large page and advised for huge pages, frees them by
 * the size asked for, and keeps a relaxed atomic count of the blocks held.
 */
#include "runtime/large_pages.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>

namespace vb {

namespace {
std::atomic<size_t> g_held{0};

constexpr size_t kSmallPage = 4096;
// Rounds up to whole 4 KB pages: 5000 bytes map as 8192.
size_t mappedBytes(size_t bytes) { return (bytes + kSmallPage - 1) & ~(kSmallPage - 1); }
}  // namespace

void adviseLargePages(const void* data, size_t bytes) noexcept {
    if (bytes < kLargeBlock) return;
    // Begin rounds up and end down, so only the large pages lying wholly inside the buffer get the
    // advice.
    const uintptr_t begin = (uintptr_t(data) + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t end = (uintptr_t(data) + bytes) & ~(kLargePage - 1);
    if (end > begin) (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void* allocateLargeBlock(size_t bytes) noexcept {
    if (bytes == 0 || bytes > SIZE_MAX / 2) return nullptr;
    const size_t size = mappedBytes(bytes);
    // A mapping is aligned to 4 KB only: map a large page more and keep the aligned part.
    void* mapped = ::mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const uintptr_t base = uintptr_t(mapped);
    // The first large-page boundary in the mapping; the head before it and the tail past block +
    // size are unmapped, leaving exactly size bytes.
    const uintptr_t block = (base + kLargePage - 1) & ~(kLargePage - 1);
    if (block > base) ::munmap(mapped, block - base);
    const uintptr_t end = base + size + kLargePage;
    if (end > block + size) ::munmap(reinterpret_cast<void*>(block + size), end - block - size);
    (void)::madvise(reinterpret_cast<void*>(block), size, MADV_HUGEPAGE);
    g_held.fetch_add(1, std::memory_order_relaxed);
    return reinterpret_cast<void*>(block);
}

// bytes must match what was given to allocateLargeBlock, since the unmapped length is recomputed
// from it.
void freeLargeBlock(void* block, size_t bytes) noexcept {
    if (!block) return;
    ::munmap(block, mappedBytes(bytes));
    g_held.fetch_sub(1, std::memory_order_relaxed);
}

size_t largeBlocksHeld() noexcept { return g_held.load(std::memory_order_relaxed); }

}  // namespace vb
