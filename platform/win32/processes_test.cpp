// The two ways of reading another process's command line agree, on this program and on a
// child of it: the PEB read is what Windows 7 and 8 fall back on (and Wine 8, which lacks
// the newer one).
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/processes.h"
#include "platform/testing/test_child.h"
#include "platform/testing/test_folder.h"
#include "platform/win32/process_command_line.h"
#include "platform/win32/win32_support.h"

namespace {

TEST(Win32CommandLines, BothReadsAgree) {
    const vb::String expected = platform::win32::fromWide(GetCommandLineW());
    // Compared, never printed: command lines may hold secrets.
    const auto peb = platform::win32::commandLineFromPeb(GetCurrentProcess());
    ASSERT_TRUE(peb.has_value());
    EXPECT_TRUE(*peb == expected);
    if (const auto byClass = platform::win32::commandLineByInfoClass(GetCurrentProcess())) {
        EXPECT_TRUE(*byClass == expected);
    }

    platform::TestFolder folder;
    platform::ChildProcesses children;
    const vb::String program = platform::copyTestChild(folder.path(), u"qmt_peb_child.exe");
    ASSERT_FALSE(program.empty());
    const uint32_t id = children.start(program, {u"--remote-debugging-port=9222", u"a b 中文"});
    ASSERT_NE(id, 0u);
    platform::win32::Handle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id));
    ASSERT_NE(process.get(), nullptr);
    // The child may not have written its parameters yet when the start returns: until then
    // its block reads as no command line, or as an empty one.
    std::optional<vb::String> fromPeb;
    EXPECT_TRUE(platform::waitUntil([&] {
        fromPeb = platform::win32::commandLineFromPeb(process.get());
        return fromPeb.has_value() && !fromPeb->empty();
    }));
    const auto byClass = platform::win32::commandLineByInfoClass(process.get());
    process.reset();
    ASSERT_TRUE(fromPeb.has_value());
    EXPECT_EQ(platform::splitArguments(*fromPeb).size(), 3u);
    EXPECT_TRUE(fromPeb->ends_with(u"--remote-debugging-port=9222 \"a b 中文\""));
    if (byClass) {
        EXPECT_TRUE(*byClass == *fromPeb);
    }
}

}  // namespace
