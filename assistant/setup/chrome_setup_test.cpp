// The browser's shortcut, the lock on its updater folders and the download through the
// browser, on the recording shortcut writer, lock and launcher, with a fake clock.
#include <gtest/gtest.h>

#include "assistant/setup/my_class_setup.h"
#include "lib/environment/testing/path_world.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/folder_lock.h"
#include "platform/launcher.h"
#include "platform/registry.h"
#include "platform/shell_links.h"
#include "runtime/error.h"
#include "runtime/testing/test_support.h"

namespace qm {
namespace {

using vb::String;

// Each test runs in a PathWorld with an empty in-memory registry and scripted dialogs, so message
// boxes are recorded for shownDialogs instead of waiting on a user.
class ChromeSetup : public ::testing::Test {
protected:
    // Dialogs are reset before scripting is turned on so each test sees only its own boxes; local
    // is the folder under which the tests place the browser's install, Google\Chrome\Application.
    void SetUp() override {
        ASSERT_TRUE(world.ready());
        platform::resetDialogs();
        platform::setScriptedDialogs(true);
        local = world.appData() + u"Local\\";
    }
    // Resetting again keeps the scripted mode and the recorded boxes from reaching the next test.
    void TearDown() override { platform::resetDialogs(); }

    qm::testing::PathWorld world;
    // No browser in the registry's inventory: the lookups look at the folders.
    platform::MemoryRegistry registry;
    // Declared after registry, so it is built once that registry exists and ends before the
    // registry is destroyed.
    platform::ScopedRegistry scopedRegistry{registry};
    String local;
};

// The first call finds the installed folder and writes it back into start; the second keeps the
// caller's folder as given, e.g. E:\浏览器 gives the target E:\浏览器\chrome.exe while the working
// folder stays E:\浏览器.
TEST_F(ChromeSetup, ShortcutToTheInstalledBrowserAndTheHint) {
    platform::RecordingShellLinks links;
    platform::ScopedShellLinkService scoped(links);
    world.file(local + u"Google\\Chrome\\Application\\chrome.exe", "MZ");

    String start;
    myClassSetup().set_chrome快捷方式(start);
    EXPECT_EQ(start, local + u"Google\\Chrome\\Application\\") << "written back, with its final backslash";
    String given = u"E:\\浏览器";
    myClassSetup().set_chrome快捷方式(given);
    EXPECT_EQ(given, u"E:\\浏览器");

    // Spelled out rather than taken from kShortcutArguments, which is private to the setup file,
    // so a change to the switches must be made in both places.
    const String arguments =
        u" --remote-debugging-port=9222  --user-agent=\"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36...\"";
    const String link = world.desktop() + u"Google Chrome.lnk";
    ASSERT_EQ(links.saved.size(), 2u);
    // The trailing 1 is the window state the setup passes as platform::kWindowNormal.
    EXPECT_EQ(links.saved[0], (platform::RecordingShellLinks::Saved{
                                  link, {start + u"chrome.exe", arguments, start, 1}}));
    EXPECT_EQ(links.saved[1], (platform::RecordingShellLinks::Saved{
                                  link, {u"E:\\浏览器\\chrome.exe", arguments, u"E:\\浏览器", 1}}));
    const auto shown = platform::shownDialogs();
    // One hint per call, shown after the link is saved; only the first is checked field by field.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].prompt, u"请取消任务栏的chrome浏览器图标，并将桌面快捷方式添加至任务栏。\r\n若已经操作过，则不需重复！");
    EXPECT_EQ(shown[0].title, u"Orsanto - 安装向导");
    EXPECT_EQ(shown[0].buttons, platform::vbOKOnly);
}

// Without chrome.exe the shortcut still points into the folder the lookup returns; then a refused
// write must raise 75 before any hint is shown.
TEST_F(ChromeSetup, ShortcutWithoutABrowserAndOneThatCannotBeWritten) {
    platform::RecordingShellLinks links;
    platform::ScopedShellLinkService scoped(links);
    String start;
    myClassSetup().set_chrome快捷方式(start);
    ASSERT_EQ(links.saved.size(), 1u);
    EXPECT_EQ(links.saved[0].link.target, local + u"Google\\Chrome\\Application\\chrome.exe")
        << "the recommended folder when none is installed";

    // The recording writer now reports this error, which the setup turns into error 75.
    links.result = std::make_error_code(std::errc::permission_denied);
    // Clears the hint from the first call so the emptiness check below sees only the failing call.
    platform::resetDialogs();
    platform::setScriptedDialogs(true);
    // A literal path goes through the rvalue overload.
    EXPECT_EQ(vb::errorOf([&] { myClassSetup().set_chrome快捷方式(u"E:\\x\\"); }), 75) << "the failure reaches the caller";
    EXPECT_TRUE(platform::shownDialogs().empty()) << "no hint for a link that is not there";
}

// The system's writer, once: the file is on the desktop afterwards.
TEST_F(ChromeSetup, ShortcutFileOnTheDesktop) {
    // No recording service is installed here, so the system's writer runs; the older content
    // begins with 'a', so the checks below pass only if the file was rewritten.
    const String link = world.desktop() + u"Google Chrome.lnk";
    world.file(link, "an older shortcut");
    myClassSetup().set_chrome快捷方式(u"E:\\浏览器\\");
    const auto bytes = platform::readFile(link);
    // A shell link file opens with its header size, 0x4C, and holds more than that header.
    ASSERT_TRUE(bytes && bytes->size() > 0x4C);
    EXPECT_EQ(bytes->at(0), 0x4C);
}

TEST_F(ChromeSetup, UpdaterFoldersAreMadeAndLocked) {
    // The folders the method makes, gone before and after (the Google folder may be older
    // than the test, and with it what the test does not make itself).
    struct Cleanup {
        String google;
        void operator()() const {
            qm::testing::PathWorld::remove(google + u"Update");
            qm::testing::PathWorld::remove(google + u"GoogleUpdater");
        }
        // Runs again on leaving the test, even when an assertion returns early.
        ~Cleanup() { (*this)(); }
    } cleanup{local + u"Google\\"};
    // Runs first so folders left by an earlier run cannot satisfy the checks below.
    cleanup();
    platform::RecordingFolderLocks locks;
    platform::ScopedFolderLockService scoped(locks);
    // No browser: nothing is made, nothing locked.
    myClassSetup().set_chrome升级文件夹权限();
    EXPECT_TRUE(locks.folders.empty());
    EXPECT_FALSE(platform::folderExists(local + u"Google\\Update"));

    world.file(local + u"Google\\Chrome\\Application\\chrome.exe", "MZ");
    world.folder(local + u"Google\\GoogleUpdater");
    world.file(local + u"Google\\GoogleUpdater\\updater.exe", "MZ");
    myClassSetup().set_chrome升级文件夹权限();
    // Both folders are locked in the loop's order: Update made by the method, GoogleUpdater
    // already there.
    EXPECT_EQ(locks.folders, (std::vector<String>{local + u"Google\\Update", local + u"Google\\GoogleUpdater"}));
    EXPECT_TRUE(platform::folderExists(local + u"Google\\Update"));
    // createFolder is skipped for a folder that exists, so its contents survive.
    EXPECT_TRUE(platform::fileExists(local + u"Google\\GoogleUpdater\\updater.exe")) << "an existing folder is kept";

    // A refused lock goes unseen.
    locks.result = std::make_error_code(std::errc::permission_denied);
    EXPECT_NO_THROW(myClassSetup().set_chrome升级文件夹权限());
}

// Downloads use the browser's settings from the test's Preferences file, a recording launcher that
// starts nothing, and a fake clock that lets the test choose when, within the wait, the file
// appears.
class DownloadAndArchive : public ChromeSetup {
protected:
    void SetUp() override {
        ChromeSetup::SetUp();
        world.file(local + u"Google\\Chrome\\Application\\chrome.exe", "MZ");
        // default_directory here is the download folder the setup reads, so the browser's file is
        // looked for in E:\下载.
        world.file(local + u"Google\\Chrome\\User Data\\Default\\Preferences",
                   R"({"download":{"default_directory":"E:\\下载"}})");
        world.folder(u"E:\\下载");
        world.folder(u"E:\\归档");
    }
    // The browser saves the file `afterMs` into the wait.
    void saveAfter(uint64_t afterMs, std::string content = "new") {
        // Called on each 50 ms sleep with the time so far; it writes only while the file is
        // absent, so a file left by copy mode keeps its content.
        clock.onSleep([this, afterMs, content](uint64_t elapsed) {
            if (elapsed >= afterMs && !platform::fileExists(u"E:\\下载\\a.pdf")) platform::writeFile(u"E:\\下载\\a.pdf", content);
        });
    }
    // target is a copy passed as an lvalue, so keyword resolution changes only this copy; No 1
    // moves, other values copy, and No2 2 skips the download when the archived file exists.
    bool run(int32_t wait, int16_t No, int16_t No2, String target = u"E:\\归档\\",
             const String& url = u"https://example.com/a.pdf") {
        return myClassSetup().set_chrome下载并归档文件(url, u"a.pdf", target, wait, No, No2);
    }
    platform::RecordingLauncher launcher;
    platform::ScopedLauncher scopedLauncher{launcher};
    platform::FakeWaitClock clock;
    platform::ScopedWaitClock scopedClock{clock};
};

TEST_F(DownloadAndArchive, MovedOrCopiedOnceTheBrowserHasSavedIt) {
    saveAfter(2000);
    // Five seconds allowed and the file saved at two: it is moved into the archive folder.
    EXPECT_TRUE(run(5, 1, 1));
    ASSERT_EQ(launcher.requests.size(), 1u);
    EXPECT_EQ(launcher.requests[0].program, local + u"Google\\Chrome\\Application\\chrome.exe");
    EXPECT_EQ(launcher.requests[0].arguments, std::vector<String>{u"https://example.com/a.pdf"});
    EXPECT_EQ(platform::readFile(u"E:\\归档\\a.pdf"), "new");
    EXPECT_FALSE(platform::fileExists(u"E:\\下载\\a.pdf")) << "moved";
    // The look after the sleep that reaches 2000 ms finds the file, so the wait ends within a few
    // 50 ms steps of it.
    EXPECT_GE(clock.elapsedMs(), 2000u);
    EXPECT_LT(clock.elapsedMs(), 2200u);

    // Copy, over an older archived file.
    saveAfter(0, "newer");
    // No 2 copies over the archived file left by the first run.
    EXPECT_TRUE(run(5, 2, 1));
    EXPECT_EQ(platform::readFile(u"E:\\归档\\a.pdf"), "newer");
    EXPECT_TRUE(platform::fileExists(u"E:\\下载\\a.pdf")) << "copied";
}

TEST_F(DownloadAndArchive, WhatEndsWithoutADownload) {
    // Never saved: false after the wait, nothing archived.
    clock.onSleep(nullptr);
    // Three seconds with no file: the loop sleeps until the elapsed time reaches 3000 ms, then
    // gives up.
    EXPECT_FALSE(run(3, 1, 1));
    EXPECT_GE(clock.elapsedMs(), 3000u);
    EXPECT_FALSE(platform::fileExists(u"E:\\归档\\a.pdf"));
    // With no wait, only a file complete at the first look counts.
    EXPECT_FALSE(run(0, 1, 1));
    platform::writeFile(u"E:\\下载\\a.pdf", "done");
    // The file is present at the first look and is moved into the archive.
    EXPECT_TRUE(run(0, 1, 1));
    // Present already and only wanted when missing: nothing started.
    launcher.requests.clear();
    // No2 2 with a.pdf archived by the previous run returns true before the address is checked or
    // the browser launched.
    EXPECT_TRUE(run(5, 1, 2));
    EXPECT_TRUE(launcher.requests.empty());
    // No web address, or no plain name: nothing started.
    for (const String url : {u"file:///C:/Windows/win.ini", u"--headless https://x", u"javascript:alert(1)", u""}) {
        EXPECT_FALSE(run(1, 1, 1, u"E:\\新\\", url));
    }
    String target = u"E:\\归档\\";
    // A name holding a backslash is refused before the address is looked at.
    EXPECT_FALSE(myClassSetup().set_chrome下载并归档文件(u"https://example.com/a", u"..\\a.pdf", target, 1, 1, 1));
    // Across every refused call above, the browser was never launched.
    EXPECT_TRUE(launcher.requests.empty());
}

TEST_F(DownloadAndArchive, TargetKeywordsAreResolvedInPlace) {
    // Keywords are replaced before any check, so the caller's variable changes even though a wait
    // of 0 makes the download fail.
    String zolv = u"zolv";
    myClassSetup().set_chrome下载并归档文件(u"https://example.com/a.pdf", u"a.pdf", zolv, 0, 1, 1);
    EXPECT_EQ(zolv, u"C:\\.zolv\\");
    // With this file present the test expects mainPath to resolve to E:\Tavrel软件\.
    world.file(u"E:\\Tavrel软件\\program\\x.txt", "x");
    String main = u"mainPath";
    myClassSetup().set_chrome下载并归档文件(u"https://example.com/a.pdf", u"a.pdf", main, 0, 1, 1);
    EXPECT_EQ(main, u"E:\\Tavrel软件\\");
}

}  // namespace
}  // namespace qm
