// A drive added by test support must leave the test program's handles alone. Under Wine the
// drive is a link that a Unix program makes, and Wine's CreateProcessW hands back, for a Unix
// program, handles it never filled: closed as ours, they took the handles that had those
// numbers from whoever held them.
#include "platform/testing/added_drive.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/paths.h"
#include "platform/win32/win32_support.h"

namespace {

namespace fs = std::filesystem;

// The kernel handles of this program, each with a second handle to its object: a number that
// someone closed and that was given out again would otherwise look as open as before.
struct Held {
    HANDLE value;
    std::unique_ptr<platform::win32::Handle> copy;
};
// Whether two handles name one object (CompareObjectHandles, looked up: the headers offer it
// only to programs for the newest systems).
bool sameObject(HANDLE a, HANDLE b) {
    using Compare = BOOL(WINAPI*)(HANDLE, HANDLE);
    static const auto compare = reinterpret_cast<Compare>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernelbase.dll"), "CompareObjectHandles")));
    return compare && compare(a, b);
}

std::vector<Held> heldNow() {
    std::vector<HANDLE> values;
    for (uintptr_t v = 4; v < 0x10000; v += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(v), &flags)) values.push_back(reinterpret_cast<HANDLE>(v));
    }
    std::vector<Held> held;
    for (const HANDLE value : values) {
        HANDLE copy = nullptr;
        if (DuplicateHandle(GetCurrentProcess(), value, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
            held.push_back({value, std::make_unique<platform::win32::Handle>(copy)});
    }
    return held;
}

TEST(Win32AddedDrive, LeavesEveryHandleOfTheProgramOpen) {
    char16_t letter = 0;
    for (char16_t c = u'Q'; c <= u'Y' && !letter; ++c)
        if (!platform::driveExists(c)) letter = c;
    ASSERT_NE(letter, 0) << "no free letter";
    const vb::String target = platform::envOrEmpty(u"TEMP") + u"\\QmAddedDriveTest";
    fs::create_directories(platform::toNative(target));
    // Handles of ours on the lowest free numbers, where the values such a call leaves behind
    // tend to point.
    std::vector<std::unique_ptr<platform::win32::Handle>> ours;
    for (int i = 0; i < 32; ++i)
        ours.push_back(std::make_unique<platform::win32::Handle>(CreateEventW(nullptr, TRUE, FALSE, nullptr)));

    const std::vector<Held> before = heldNow();
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(sameObject(before[0].value, before[0].copy->get())) << "objects cannot be compared here";
    {
        platform::AddedDrive drive(letter, target);
        ASSERT_TRUE(platform::driveExists(letter));
        drive.remove();
        ASSERT_FALSE(platform::driveExists(letter));
    }
    std::string closed;
    for (const Held& h : before) {
        if (sameObject(h.value, h.copy->get())) continue;
        char text[24];
        std::snprintf(text, sizeof text, " 0x%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(h.value)));
        closed += text;
    }
    EXPECT_TRUE(closed.empty()) << "handles closed while the drive came and went:" << closed;
    std::error_code ec;
    fs::remove_all(platform::toNative(target), ec);
}

}  // namespace
