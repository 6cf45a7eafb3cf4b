// The appenders' reservations (100,000 and 3,000,001 slots) must be visible without costing
// memory until written. This test binary counts every byte handed out by operator new.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "lib/array/my_array.h"
#include "runtime/variant.h"

namespace {
std::atomic<size_t> bytesAllocated{0};
}

void* operator new(size_t n) {
    bytesAllocated.fetch_add(n, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
// The nothrow forms too (std::stable_sort's buffer uses them): their defaults would pair the
// library's allocation with the free above.
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    bytesAllocated.fetch_add(n, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](size_t n, const std::nothrow_t& tag) noexcept { return operator new(n, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace qm {
namespace {

using vb::Variant;

// Well below one Variant per reserved slot (24 bytes each: 2.4 MB and 72 MB).
constexpr size_t kSmall = 64 * 1024;

TEST(AppenderReservations, CostNoMemoryUntilWritten) {
    myArray().resetAppendersForTests();

    Variant pushed;
    size_t before = bytesAllocated.load();
    for (int k = 0; k < 3; ++k) myArray().Push(pushed, Variant(k));
    EXPECT_LT(bytesAllocated.load() - before, kSmall);
    EXPECT_EQ(pushed.array().ubound(), 99999);
    EXPECT_TRUE(pushed.array().get(99999).isEmpty());
    myArray().Push(pushed);

    Variant fast;
    before = bytesAllocated.load();
    for (int k = 0; k < 3; ++k) myArray().myPush_fast(fast, Variant(k));
    EXPECT_LT(bytesAllocated.load() - before, kSmall);
    EXPECT_EQ(fast.array().ubound(), 3000000);
    EXPECT_TRUE(fast.array().get(3000000).isEmpty());
    myArray().myPush_fast(fast, Variant(), 2);
    EXPECT_EQ(fast.array().ubound(), 2);
}

}  // namespace
}  // namespace qm
