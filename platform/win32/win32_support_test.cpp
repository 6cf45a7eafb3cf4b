// The scoped handles: a failure value is never held (closing one would close the current
// process's pseudo handle or fail), and what is held is closed once, when it is replaced or
// goes out of scope. The handle watch beneath them names the code that closes a handle it
// does not own: a second close of ours, a foreign close of ours (seen when the system gives
// the number out again), a close of ours that fails; with protection, the system refuses a
// foreign close.
#include "platform/win32/win32_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <source_location>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/launcher.h"
#include "platform/output_capture.h"
#include "platform/paths.h"
#include "platform/testing/win32/handle_watch_report.h"
#include "platform/win32/handle_watch.h"

namespace {

namespace watch = platform::win32::handlewatch;
using platform::testing::HandleWatchRecorder;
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

std::string placeOf(const std::source_location& where) {
    const std::string file = where.file_name();
    return file.substr(file.find_last_of("/\\") + 1) + ":" + std::to_string(where.line());
}

bool mentions(const std::string& finding, const std::string& text) { return finding.find(text) != std::string::npos; }

TEST(HandleWatch, OurSecondCloseIsNamedWithTheFirstAndNotCarriedOut) {
    HandleWatchRecorder recorder;
    const HANDLE first = newEvent();
    watch::opened(watch::Space::kernel, first);
    const auto firstClose = std::source_location::current();
    ASSERT_TRUE(watch::closeKernel(first, firstClose));
    // The system hands the freed number to the next object opened, here one that is not
    // ours (as a thread's own event in the system's code would be).
    const HANDLE next = newEvent();
    const auto secondClose = std::source_location::current();
    EXPECT_FALSE(watch::closeKernel(first, secondClose));
    EXPECT_TRUE(isOpen(next));
    CloseHandle(next);

    const auto findings = recorder.findings();
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_TRUE(mentions(findings[0], placeOf(secondClose) + " (")) << findings[0];
    EXPECT_TRUE(mentions(findings[0], "we do not hold it")) << findings[0];
    EXPECT_TRUE(mentions(findings[0], "we closed it before at")) << findings[0];
    EXPECT_TRUE(mentions(findings[0], placeOf(firstClose) + " (")) << findings[0];
}

TEST(HandleWatch, AForeignCloseOfOursIsNamedWhenItsNumberIsGivenOutAgain) {
    HandleWatchRecorder recorder;
    std::vector<std::unique_ptr<Handle>> later;
    const auto openedAt = std::source_location::current();
    auto ours = std::make_unique<Handle>(newEvent(), openedAt);
    const HANDLE value = ours->get();
    ASSERT_TRUE(CloseHandle(value));  // someone else's close, past the watch
    const auto reopenedAt = std::source_location::current();
    for (int i = 0; i < 64 && (later.empty() || later.back()->get() != value); ++i)
        later.push_back(std::make_unique<Handle>(newEvent(), reopenedAt));
    ASSERT_EQ(later.back()->get(), value) << "the system did not give the number out again";

    const auto findings = recorder.findings();
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_TRUE(mentions(findings[0], placeOf(openedAt) + " (")) << findings[0];
    EXPECT_TRUE(mentions(findings[0], "was given out again by an open at")) << findings[0];
    EXPECT_TRUE(mentions(findings[0], placeOf(reopenedAt) + " (")) << findings[0];
    // The number is the later handle's now: its owner closes it, and ours no longer can.
    later.pop_back();
    ours.reset();
    EXPECT_EQ(recorder.findings().size(), 2u);
}

TEST(HandleWatch, AFailedCloseOfOursIsReported) {
    HandleWatchRecorder recorder;
    const HANDLE h = newEvent();
    watch::opened(watch::Space::kernel, h);
    ASSERT_TRUE(CloseHandle(h));  // someone else's close
    EXPECT_FALSE(watch::closeKernel(h));
    const auto findings = recorder.findings();
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_TRUE(mentions(findings[0], "failed with error " + std::to_string(ERROR_INVALID_HANDLE))) << findings[0];
}

// The numbering of WinHTTP's and WinINet's handles is their own: the same value in two of
// them is no finding.
TEST(HandleWatch, EachKindOfHandleIsNumberedOnItsOwn) {
    HandleWatchRecorder recorder;
    const Handle kernel(newEvent());
    const void* value = kernel.get();
    watch::opened(watch::Space::winhttp, value);
    watch::opened(watch::Space::wininet, value);
    EXPECT_TRUE(watch::closing(watch::Space::winhttp, value));
    EXPECT_TRUE(watch::closing(watch::Space::wininet, value));
    EXPECT_TRUE(recorder.findings().empty());
}

TEST(HandleWatch, WithProtectionTheSystemRefusesAForeignClose) {
    HandleWatchRecorder recorder(true);
    HANDLE value = nullptr;
    {
        const Handle ours(newEvent());
        value = ours.get();
        EXPECT_FALSE(CloseHandle(value));
        EXPECT_TRUE(isOpen(value));
    }
    EXPECT_FALSE(isOpen(value));
    EXPECT_TRUE(recorder.findings().empty());
}

// A protected handle of ours that is gone by the time we close it (closed past its protection)
// is reported, and our close is not carried out: the number may already name another object.
TEST(HandleWatch, AProtectedHandleThatIsNoLongerOursIsNotClosed) {
    HandleWatchRecorder recorder(true);
    auto ours = std::make_unique<Handle>(newEvent());
    const HANDLE value = ours->get();
    ASSERT_TRUE(SetHandleInformation(value, HANDLE_FLAG_PROTECT_FROM_CLOSE, 0));
    ASSERT_TRUE(CloseHandle(value));
    const HANDLE theirs = newEvent();  // not ours, and likely the same number
    ours.reset();
    EXPECT_TRUE(isOpen(theirs));
    const auto findings = recorder.findings();
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_TRUE(mentions(findings[0], "is no longer the object we opened")) << findings[0];
    CloseHandle(theirs);
}

// Under Wine a Unix program started from a test program hands back handles that are none of
// ours; every road that starts a program refuses one while the watch is on, and names it.
TEST(HandleWatch, AUnixProgramIsNotStartedFromATestProgram) {
    namespace fs = std::filesystem;
    const vb::String folder = platform::envOrEmpty(u"TEMP") + u"\\QmUnixProgramTest";
    fs::remove_all(platform::toNative(folder));
    fs::create_directories(platform::toNative(folder));
    struct Case {
        const char16_t* name;
        std::string content;
        bool unix;
    };
    const Case cases[] = {
        {u"script.exe", "#!/bin/sh\nexit 0\n", true},
        {u"elf.exe", std::string("\x7f" "ELF\x02\x01\x01", 7), true},
        {u"windows.exe", "MZ", false},
        {u"empty.exe", "", false},
    };
    for (const Case& c : cases) {
        const vb::String path = folder + u"\\" + c.name;
        std::ofstream(platform::toNative(path), std::ios::binary) << c.content;
        HandleWatchRecorder recorder;
        EXPECT_EQ(watch::refusesUnixProgram(platform::win32::wide(path)), c.unix) << c.content;
        EXPECT_EQ(recorder.findings().size(), c.unix ? 1u : 0u) << c.content;
        if (!c.unix) continue;
        EXPECT_TRUE(mentions(recorder.findings()[0], "QmUnixProgramTest\\" + vb::toUtf8(c.name) + ", a Unix program"))
            << recorder.findings()[0];
        EXPECT_FALSE(platform::systemLauncher().launch({path, {}}).started);
        EXPECT_EQ(platform::systemOutputCapture().capture({path, {}}).processId, 0u);
        EXPECT_EQ(recorder.findings().size(), 3u);
    }
    EXPECT_FALSE(watch::refusesUnixProgram(platform::win32::wide(folder + u"\\missing.exe")));
    std::error_code ec;
    fs::remove_all(platform::toNative(folder), ec);
}

}  // namespace
