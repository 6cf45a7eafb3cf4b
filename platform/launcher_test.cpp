/*
 * Checks the command-line rules against fixed cases and by round trips through quoting and
 * joining. It also checks that a scoped recording launcher stands in for the system's and records
 * the request unchanged, and that a real waited start reports the child's exit code.
 */
#include "platform/launcher.h"

#include <gtest/gtest.h>

#include "platform/testing/test_child.h"
#include "platform/testing/test_folder.h"

namespace platform {
namespace {

TEST(Launcher, ArgumentsSplitAndQuoteByWindowsRules) {
    struct Case {
        const char16_t* line;
        std::vector<vb::String> args;
    };
    const Case cases[] = {
        {u"/s", {u"/s"}},
        {u"  /s   /q ", {u"/s", u"/q"}},
        {u"\"C:\\my dir\\a.txt\" -x", {u"C:\\my dir\\a.txt", u"-x"}},
        {u"a\\\\\"b c\" d", {u"a\\b c", u"d"}},
        {u"a\\\"b", {u"a\"b"}},
        {u"a\\\\b", {u"a\\\\b"}},
        {u"\"a\"\"b\"", {u"a\"b"}},
        {u"\"\"", {u""}},
        {u"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vb::toUtf8(c.line));
        EXPECT_EQ(splitArguments(c.line), c.args);
    }
    // Each argument is quoted and split back alone, then all are joined together. They include an
    // empty one, a tab, a quote, and backslashes before the closing quote.
    std::vector<vb::String> all;
    for (const char16_t* a : {u"plain", u"", u"two words", u"q\"uote", u"C:\\dir\\", u"C:\\my dir\\",
                              u"a\\\\\"b", u"\t"}) {
        SCOPED_TRACE(vb::toUtf8(a));
        EXPECT_EQ(splitArguments(quoteArgument(a)), std::vector<vb::String>{a});
        all.push_back(a);
    }
    // Joined, after a program or alone, they read back as the same list.
    EXPECT_EQ(splitArguments(joinArguments({}, all)), all);
    std::vector<vb::String> withProgram{u"C:\\my dir\\a.exe"};
    withProgram.insert(withProgram.end(), all.begin(), all.end());
    // The program path is quoted like any argument, so the blank inside it does not split it.
    EXPECT_EQ(splitArguments(joinArguments(quoteArgument(withProgram[0]), all)), withProgram);
    EXPECT_EQ(joinArguments(u"a.exe", {}), u"a.exe");
}

TEST(Launcher, ARecordingLauncherTakesThePlaceOfTheSystems) {
    RecordingLauncher rec;
    {
        ScopedLauncher scope(rec);
        // The recording launcher is installed only within this block; the request is checked after
        // the scope has put the system's launcher back.
        const auto r = launch({u"C:\\x\\a.exe", {u"/s"}, kWindowHidden, true});
        EXPECT_TRUE(r.started);
        EXPECT_EQ(r.processId, 4242u);
    }
    ASSERT_EQ(rec.requests.size(), 1u);
    EXPECT_EQ(rec.requests[0], (LaunchRequest{u"C:\\x\\a.exe", {u"/s"}, kWindowHidden, true}));
}

TEST(Launcher, AWaitedStartReturnsTheExitCode) {
    TestFolder folder;
    // An empty path stops the test before anything is launched.
    const vb::String program = copyTestChild(folder.path(), u"exits.exe", u"exit 7");
    ASSERT_FALSE(program.empty());
    const auto r = launch({program, {}, kWindowHidden, true});
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 7);
    // A path to no program reports no start.
    EXPECT_FALSE(launch({u"C:\\no\\such\\program.exe", {}, kWindowHidden, true}).started);
}

}  // namespace
}  // namespace platform
