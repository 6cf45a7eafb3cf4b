// The scoped handles: a failure value is never held (closing one would close the current
// process's pseudo handle or fail), and what is held is closed once, when it is replaced or
// goes out of scope.
#include "platform/win32/win32_support.h"

#include <gtest/gtest.h>

namespace {

using platform::win32::Handle;
using platform::win32::RegistryHandle;

bool isOpen(HANDLE h) {
    DWORD flags = 0;
    return GetHandleInformation(h, &flags) != FALSE;
}

HANDLE newEvent() { return CreateEventW(nullptr, TRUE, FALSE, nullptr); }

TEST(Win32ScopedHandle, EitherFailureValueIsHeldAsNoHandle) {
    for (HANDLE failed : {HANDLE(nullptr), INVALID_HANDLE_VALUE}) {
        Handle h(failed);
        EXPECT_FALSE(h);
        EXPECT_EQ(h.get(), nullptr);
        h.reset(failed);
        EXPECT_FALSE(h);
    }
}

TEST(Win32ScopedHandle, ClosesWhatItHoldsWhenReplacedOrOutOfScope) {
    HANDLE first = newEvent(), second = newEvent();
    ASSERT_TRUE(isOpen(first));
    ASSERT_TRUE(isOpen(second));
    {
        Handle h(first);
        EXPECT_EQ(h.get(), first);
        h.reset(second);
        EXPECT_FALSE(isOpen(first));
        EXPECT_TRUE(isOpen(second));
        // An opening call that writes through out() finds no handle left to leak.
        auto opens = [&](HANDLE* slot) {
            EXPECT_FALSE(isOpen(second));
            EXPECT_EQ(*slot, nullptr);
            *slot = newEvent();
            return *slot;
        };
        first = opens(h.out());
        EXPECT_EQ(h.get(), first);
        EXPECT_TRUE(isOpen(first));
    }
    EXPECT_FALSE(isOpen(first));
}

// An opening call that fails may write either failure value through out(): neither is held.
TEST(Win32ScopedHandle, AFailureValueWrittenThroughOutIsHeldAsNoHandle) {
    for (HANDLE failed : {HANDLE(nullptr), INVALID_HANDLE_VALUE}) {
        Handle h(newEvent());
        auto fails = [&](HANDLE* slot) { *slot = failed; };
        fails(h.out());
        EXPECT_FALSE(h);
        EXPECT_EQ(h.get(), nullptr);
    }
}

TEST(Win32ScopedHandle, ARegistryKeyIsClosedOnceOutOfScope) {
    HKEY raw = nullptr;
    {
        RegistryHandle key;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, key.out()), ERROR_SUCCESS);
        raw = key.get();
        ASSERT_NE(raw, nullptr);
        EXPECT_EQ(RegQueryInfoKeyW(raw, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr),
                  ERROR_SUCCESS);
    }
    EXPECT_EQ(RegQueryInfoKeyW(raw, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr),
              ERROR_INVALID_HANDLE);
}

}  // namespace
