// Room for large buffers in 2 MB pages where the kernel allows it (transparent huge pages in
// their "madvise" mode). The first write to each 4 KB page of fresh memory costs a page fault,
// and under a hypervisor a fault costs more than converting the page's text: measured in this
// project's Linux VM, 1.1 s to fill 200 MB of fresh 4 KB pages and 30 ms in 2 MB pages, where
// converting 100 MB of GBK takes 70 ms. Buffers this large get a mapping of their own from the
// C library, so the advice reaches nothing else.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

namespace vb::posix {

constexpr size_t kLargeBuffer = size_t(32) << 20;

inline void adviseLargePages(const void* data, size_t bytes) {
    if (bytes < kLargeBuffer) return;
    constexpr uintptr_t kHuge = uintptr_t(2) << 20;
    const uintptr_t begin = (uintptr_t(data) + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t end = (uintptr_t(data) + bytes) & ~(kHuge - 1);
    // Advice only: without it (or where the kernel refuses it) the room is as good, but slower.
    if (end > begin) (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// Room for `count` elements in a string (or a text made in place), large room in 2 MB pages.
template <class S>
void reserveRoom(S& s, size_t count) {
    s.reserve(count);
    adviseLargePages(s.data(), s.capacity() * sizeof(*s.data()));
}

}  // namespace vb::posix
