// Windows gives large pages only to a process holding the lock-pages privilege: ordinary
// pages here, aligned blocks from the C library.
#include "runtime/large_pages.h"

#include <malloc.h>

#include <atomic>

namespace vb {

namespace {
std::atomic<size_t> g_held{0};
}  // namespace

void adviseLargePages(const void*, size_t) noexcept {}

void* allocateLargeBlock(size_t bytes) noexcept {
    if (bytes == 0) return nullptr;
    void* block = _aligned_malloc(bytes, kLargePage);
    if (block) g_held.fetch_add(1, std::memory_order_relaxed);
    return block;
}

void freeLargeBlock(void* block, size_t) noexcept {
    if (!block) return;
    _aligned_free(block);
    g_held.fetch_sub(1, std::memory_order_relaxed);
}

size_t largeBlocksHeld() noexcept { return g_held.load(std::memory_order_relaxed); }

}  // namespace vb
