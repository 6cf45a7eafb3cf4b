// Room for large blocks in 2 MB pages where the system allows it (Linux's transparent huge
// pages in their "madvise" mode; elsewhere nothing changes). The first write to each 4 KB page
// of fresh memory costs a page fault, and under a hypervisor a fault costs more than most work
// done on the page: measured in this project's Linux VM, 1.1 s to fill 200 MB of fresh 4 KB
// pages and 30 ms in 2 MB pages, where converting 100 MB of GBK takes 70 ms. The C library
// hands large blocks back to the system when they are freed, so a routine that makes a large
// result pays these faults again at every call; and it serves a block below the largest one
// it has freed from its heap, where advice often comes too late (part of a 2 MB range is
// mapped in small pages already). Blocks that routines make by the megabyte therefore get a
// mapping of their own.
#pragma once

#include <cstddef>
#include <new>

namespace vb {

// The size of one large page, and the least block worth a mapping or advice of its own.
constexpr size_t kLargePage = size_t(2) << 20;
constexpr size_t kLargeBlock = size_t(4) << 20;

// Advice only, for a block of kLargeBlock bytes or more that is not written yet: the whole
// large pages inside it are asked for. Without the advice (or where the system refuses it)
// the room is as good, but slower to fill.
void adviseLargePages(const void* data, size_t bytes) noexcept;

// Room for `count` elements in a string, a vector or a TextBuilder (what it holds stays);
// large room in large pages.
template <class S>
void reserveRoom(S& s, size_t count) {
    s.reserve(count);
    adviseLargePages(s.data(), s.capacity() * sizeof(*s.data()));
}

// A block of `bytes` in a mapping of its own, aligned to kLargePage and in large pages where
// the system allows; null when the system has no room. Freed by freeLargeBlock with the same
// size.
void* allocateLargeBlock(size_t bytes) noexcept;
void freeLargeBlock(void* block, size_t bytes) noexcept;
// The blocks given out and not yet freed.
size_t largeBlocksHeld() noexcept;

// For vectors that routines fill by the megabyte: from kLargeBlock bytes up, a mapping of
// their own; smaller ones as usual.
template <class T>
struct LargePageAllocator {
    using value_type = T;
    LargePageAllocator() noexcept = default;
    template <class U>
    LargePageAllocator(const LargePageAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        const size_t bytes = n * sizeof(T);
        if (bytes < kLargeBlock) return static_cast<T*>(::operator new(bytes));
        if (void* block = allocateLargeBlock(bytes)) return static_cast<T*>(block);
        throw std::bad_alloc();
    }
    void deallocate(T* p, size_t n) noexcept {
        const size_t bytes = n * sizeof(T);
        if (bytes < kLargeBlock)
            ::operator delete(p);
        else
            freeLargeBlock(p, bytes);
    }
    template <class U>
    bool operator==(const LargePageAllocator<U>&) const noexcept { return true; }
};

}  // namespace vb
