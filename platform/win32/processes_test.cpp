// The two ways of reading another process's command line agree, on this program and on a
// child of it: the PEB read is what Windows 7 and 8 fall back on (and Wine 8, which lacks
// the newer one). A child is read from the moment it is started, when its parameters may
// still be half made.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/launcher.h"
#include "platform/processes.h"
#include "platform/testing/test_child.h"
#include "platform/testing/test_folder.h"
#include "platform/win32/process_command_line.h"
#include "platform/win32/win32_support.h"

namespace {

using platform::win32::commandLineFromPeb;
using platform::win32::Handle;

const std::vector<vb::String> kArguments = {u"--remote-debugging-port=9222", u"a b 中文"};

// Whether `line` starts `program` with kArguments, as the launcher writes it.
bool isChildLine(const vb::String& line, const vb::String& program) {
    std::vector<vb::String> expected{program};
    expected.insert(expected.end(), kArguments.begin(), kArguments.end());
    return platform::splitArguments(line) == expected;
}

TEST(Win32CommandLines, BothReadsAgree) {
    const vb::String expected = platform::win32::fromWide(GetCommandLineW());
    // Compared, never printed: command lines may hold secrets.
    const auto peb = commandLineFromPeb(GetCurrentProcess());
    ASSERT_TRUE(peb.has_value());
    EXPECT_TRUE(*peb == expected);
    if (const auto byClass = platform::win32::commandLineByInfoClass(GetCurrentProcess())) {
        EXPECT_TRUE(*byClass == expected);
    }

    platform::TestFolder folder;
    platform::ChildProcesses children;
    const vb::String program = platform::copyTestChild(folder.path(), u"qmt_peb_child.exe");
    ASSERT_FALSE(program.empty());
    const uint32_t id = children.start(program, kArguments);
    ASSERT_NE(id, 0u);
    Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE, id));
    ASSERT_NE(process.get(), nullptr);
    // Read at once, while the child may still be setting its parameters up: every line the
    // read gives must be the child's own.
    std::optional<vb::String> fromPeb;
    int otherLines = 0;
    EXPECT_TRUE(platform::waitUntil([&] {
        fromPeb = commandLineFromPeb(process.get());
        if (fromPeb && !isChildLine(*fromPeb, program)) ++otherLines;
        return fromPeb && isChildLine(*fromPeb, program);
    }));
    EXPECT_EQ(otherLines, 0);
    const auto byClass = platform::win32::commandLineByInfoClass(process.get());
    process.reset();
    ASSERT_TRUE(fromPeb.has_value());
    EXPECT_TRUE(fromPeb->ends_with(u"--remote-debugging-port=9222 \"a b 中文\""));
    if (byClass) {
        EXPECT_TRUE(*byClass == *fromPeb);
    }
}

// A process held suspended has not initialised: its line is not read, however long the
// read waits within its bound, and is read once the process runs.
TEST(Win32CommandLines, AProcessIsReadOnceItHasInitialised) {
    platform::TestFolder folder;
    const vb::String program = platform::copyTestChild(folder.path(), u"qmt_held_child.exe");
    ASSERT_FALSE(program.empty());
    std::wstring line = platform::win32::wide(platform::quoteArgument(program));
    for (const auto& argument : kArguments) line += L" " + platform::win32::wide(platform::quoteArgument(argument));
    // No standard streams and no console: under Wine a child would otherwise hold ctest's
    // output pipe.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(platform::win32::startProcess(platform::win32::wide(program).c_str(), line.data(), nullptr, nullptr,
                                              FALSE, CREATE_SUSPENDED | DETACHED_PROCESS, nullptr, nullptr, &startup,
                                              &started));
    const Handle firstThread(started.hThread);
    // Ended through its own handle: a process that never ran may be listed without an
    // image name, which an end by id checks.
    struct EndAtExit {
        Handle process;
        ~EndAtExit() {
            TerminateProcess(process.get(), 1);
            WaitForSingleObject(process.get(), 5000);
        }
    } child{Handle(started.hProcess)};

    Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE, started.dwProcessId));
    ASSERT_NE(process.get(), nullptr);
    EXPECT_FALSE(commandLineFromPeb(process.get(), 0).has_value());
    const ULONGLONG before = GetTickCount64();
    EXPECT_FALSE(commandLineFromPeb(process.get(), 300).has_value());
    const ULONGLONG waited = GetTickCount64() - before;
    EXPECT_GE(waited, 250u);
    EXPECT_LT(waited, 5000u);

    ASSERT_NE(ResumeThread(firstThread.get()), DWORD(-1));
    const auto fromPeb = commandLineFromPeb(process.get());
    ASSERT_TRUE(fromPeb.has_value());
    EXPECT_TRUE(isChildLine(*fromPeb, program));
}

}  // namespace
