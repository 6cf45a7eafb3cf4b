/*
 * Checks how launchApplication turns a command text into a launch request. The launcher and the
 * wait clock are replaced by recording and fake ones, so nothing starts and the 300 ms pause does
 * not block. The fixture builds a test folder holding the program and document files that
 * splitCommandText's existence checks look for. start() calls with mode 2, no wait, and an empty
 * Name, and returns the first recorded request, or an empty one when nothing was launched.
 */
#include "lib/files/launch.h"

#include <gtest/gtest.h>

#include "lib/files/my_folder.h"
#include "platform/clock.h"
#include "platform/launcher.h"
#include "platform/testing/test_folder.h"

namespace qm {
namespace {

class CommandSplit : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char16_t* f : {u"Program Files", u"Program Files\\Google", u"Program Files\\Google\\Chrome",
                                  u"zolv", u"zolv\\chrome-win64", u"my docs", u"two"})
            t.folder(f);
        t.file(u"Program Files\\Google\\Chrome\\chrome.exe", "x");
        t.file(u"zolv\\chrome-win64\\chrome.exe", "x");
        t.file(u"my docs\\a b.xlsx", "x");
        t.file(u"two\\a.exe", "x");
        // Both "two\a.exe" and "two\a.exe b.EXE" exist, so the longest-prefix rule can be told
        // apart from the first match.
        t.file(u"two\\a.exe b.EXE", "x");
    }
    platform::LaunchRequest start(vb::StringView path, vb::StringView param = u"",
                                  vb::StringView app = MyFolder::kNoApp) {
        // Cleared so that each call sees only its own request.
        launcher.requests.clear();
        launchApplication(path, u"", param, 2, app);
        return launcher.requests.empty() ? platform::LaunchRequest{} : launcher.requests.front();
    }
    platform::TestFolder t;
    platform::FakeWaitClock clock;
    // Each scope is declared after the object it installs, so the object outlives its
    // installation.
    platform::ScopedWaitClock clockScope{clock};
    platform::RecordingLauncher launcher;
    platform::ScopedLauncher launcherScope{launcher};
};

TEST_F(CommandSplit, AWholeCommandTextBecomesAProgramAndItsArguments) {
    const vb::String chrome = t / u"Program Files\\Google\\Chrome\\chrome.exe";
    const vb::String cft = t / u"zolv\\chrome-win64\\chrome.exe";
    vb::String quoted = u"\"";
    quoted += t / u"my docs\\x y.exe\"";
    const vb::String agent = u"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36...";
    struct Case {
        vb::String text;
        vb::String program;
        std::vector<vb::String> arguments;
    };
    // For "No Such\x.exe --a" no prefix ending in ".exe" names a file, so Windows' split takes the
    // text up to the first blank, ending in "\No", as the program.
    const Case cases[] = {
        // The Chrome for Testing first start.
        {cft + u" --remote-debugging-port=9222 --no-first-run --no-default-browser-check", cft,
         {u"--remote-debugging-port=9222", u"--no-first-run", u"--no-default-browser-check"}},
        // An unquoted program path with blanks, with and without a quoted argument.
        {chrome + u" --remote-debugging-port=9222", chrome, {u"--remote-debugging-port=9222"}},
        {chrome + u" --remote-debugging-port=9222 --user-agent=\"" + agent + u"\"", chrome,
         {u"--remote-debugging-port=9222", u"--user-agent=" + agent}},
        // The longest prefix that names a file wins, whatever the case of ".exe".
        {t / u"two\\a.exe b.EXE --x", t / u"two\\a.exe b.EXE", {u"--x"}},
        // A document with blanks, named whole.
        {t / u"my docs\\a b.xlsx", t / u"my docs\\a b.xlsx", {}},
        // A quoted program.
        {quoted + u" /s \"a b\"", t / u"my docs\\x y.exe", {u"/s", u"a b"}},
        // Nothing named: Windows' split, the first item the program.
        {u"notepad.exe C:\\a b.txt", u"notepad.exe", {u"C:\\a", u"b.txt"}},
        {t / u"No Such\\x.exe --a", t / u"No", {u"Such\\x.exe", u"--a"}},
        {u"\"C:\\unbalanced\\x.exe -a", u"C:\\unbalanced\\x.exe -a", {}},
        // The longest command line Windows takes, every character kept.
        {u"x.exe " + vb::String(32761, u'a'), u"x.exe", {vb::String(32761, u'a')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vb::toUtf8(c.text));
        const auto r = start(c.text);
        EXPECT_EQ(r.program, c.program);
        EXPECT_EQ(r.arguments, c.arguments);
        EXPECT_EQ(r.windowStyle, platform::kWindowHidden);
    }
}

TEST_F(CommandSplit, ParamFollowsAndAnExplicitProgramTakesThePathWhole) {
    const vb::String chrome = t / u"Program Files\\Google\\Chrome\\chrome.exe";
    auto r = start(chrome, u"--remote-debugging-port=9222 \"--x=a b\"");
    EXPECT_EQ(r.program, chrome);
    EXPECT_EQ(r.arguments, (std::vector<vb::String>{u"--remote-debugging-port=9222", u"--x=a b"}));

    // With an explicit program, the joined path becomes one argument and is not split at its
    // blanks.
    r = start(t / u"my docs\\a b.xlsx --not-split", u"", u"wps.exe");
    EXPECT_EQ(r.program, u"wps.exe");
    EXPECT_EQ(r.arguments, std::vector<vb::String>{t / u"my docs\\a b.xlsx --not-split"});

    launcher.requests.clear();
    // A blank path and an empty path both give an empty program, so neither call reaches the
    // launcher, even with a param.
    launchApplication(u"  \t ", u"", u"", 2, MyFolder::kNoApp);
    launchApplication(u"", u"", u"--x", 1, MyFolder::kNoApp);
    EXPECT_TRUE(launcher.requests.empty());
}

}  // namespace
}  // namespace qm
