/*
 * Checks MyClassStartup's clipboard modes, its numbered application starts, open_Workbook and the
 * configured-environment test, each against fakes installed by scope objects. The launcher records
 * requests instead of starting programs, the wait clock adds up requested sleeps instead of
 * sleeping, the registry is held in memory, and PathWorld supplies the files that registry entries
 * and folder listings refer to. Scripted dialogs take queued answers, so a message box never
 * blocks a test and every box shown can be inspected afterwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "assistant/common/my_class_startup.h"
#include "lib/environment/testing/path_world.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/launcher.h"
#include "platform/registry.h"
#include "platform/testing/test_folder.h"
#include "runtime/convert.h"

namespace qm {
namespace {

using Requests = std::vector<platform::LaunchRequest>;
using V = std::vector<vb::String>;

// The fake clock only adds up the sleep that follows putting text, so the 50 ms are counted
// without waiting.
TEST(Clipboard, PutReadAndClearThroughTheClipboardService) {
    platform::MemoryClipboard clipboard;
    platform::ScopedClipboard scope(clipboard);
    platform::FakeWaitClock clock;
    platform::ScopedWaitClock clockScope(clock);

    // An empty clipboard reads as the empty text, not as Empty.
    EXPECT_EQ(myClassStartup().a_剪贴板_发送接收字符串(2), vb::Variant(u"")) << "no text reads as the empty text";
    const vb::String report = u"1、浏览器未安装\r\n2、驱动不匹配\r\n";
    EXPECT_TRUE(myClassStartup().a_剪贴板_发送接收字符串(1, vb::Variant(report)).isEmpty());
    EXPECT_EQ(clock.elapsedMs(), 50u);
    EXPECT_EQ(myClassStartup().a_剪贴板_发送接收字符串(2), vb::Variant(report));
    // A number is put as its text, "12".
    myClassStartup().a_剪贴板_发送接收字符串(1, vb::Variant(int32_t(12)));
    EXPECT_EQ(clipboard.text(), u"12") << "a value goes as its text";
    EXPECT_TRUE(myClassStartup().a_剪贴板_发送接收字符串(3).isEmpty());
    EXPECT_EQ(clipboard.text(), std::nullopt);
    // Mode 4 hits the default case and must leave the cleared clipboard as it is.
    myClassStartup().a_剪贴板_发送接收字符串(4, vb::Variant(u"x"));
    EXPECT_EQ(clipboard.text(), std::nullopt) << "other modes touch nothing";
}

class NumberedApps : public ::testing::Test {
protected:
    // The drives must be ready before any file or folder is made on them.
    void SetUp() override {
        ASSERT_TRUE(world.ready());
        platform::resetDialogs();
        platform::setScriptedDialogs(true);  // a box no one answers must not hold the test
    }
    void TearDown() override { platform::resetDialogs(); }

    // Requests are cleared first, so each call returns only the launches that one code made.
    Requests run(int16_t code) {
        launcher.requests.clear();
        myClassStartup().open_App特定应用(code);
        return launcher.requests;
    }

    qm::testing::PathWorld world;
    platform::MemoryRegistry registry;
    platform::ScopedRegistry registryScope{registry};
    platform::RecordingLauncher launcher;
    platform::ScopedLauncher launcherScope{launcher};
    platform::FakeWaitClock clock;
    platform::ScopedWaitClock clockScope{clock};
};

TEST_F(NumberedApps, SpreadsheetProgramsAndTheAccessTool) {
    EXPECT_EQ(run(1), (Requests{{u"excel.exe", V{}, platform::kWindowHidden, false}}));
    // After the start, the process check waits kAppWaitSeconds (3) on the fake clock for a process
    // that never appears.
    EXPECT_GE(clock.elapsedMs(), 3000u) << "then waits for an Excel process that never comes";
    EXPECT_EQ(run(2), (Requests{{u"wps.exe", V{}, platform::kWindowHidden, false}}));
    EXPECT_EQ(run(6), (Requests{{u"SetAccessControl.exe", V{}, platform::kWindowHidden, true}}));
    // Codes outside 1 to 6 hit the default case and start nothing.
    for (int16_t code : {0, 7, -1}) EXPECT_TRUE(run(code).empty()) << code;
}

TEST_F(NumberedApps, WpsRepairToolMinimisedAfterTheStepsAreConfirmed) {
    // The uninstaller file must exist for the WPS entry below to count as installed.
    world.file(u"D:\\WPS Office\\12.1.0.16120\\utility\\uninstall.exe", "MZ");
    registry.load(R"reg(Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\SOFTWARE\WOW6432Node\Microsoft\Windows\CurrentVersion\Uninstall\Kingsoft Office]
"DisplayName"="WPS Office (12.1.0.16120)"
"DisplayVersion"="12.1.0.16120"
"UninstallString"="\"D:\\WPS Office\\12.1.0.16120\\utility\\uninstall.exe\" /S"
)reg");
    // The repair tool is expected in the version folder's office6 subfolder, started minimised.
    const Requests tool{{u"D:\\WPS Office\\12.1.0.16120\\office6\\ksomisc.exe", V{}, platform::kWindowMinimized, false}};
    EXPECT_EQ(run(3), tool);
    EXPECT_TRUE(platform::shownDialogs().empty());

    // The queued Cancel answers the steps box that code 4 shows, so it returns before starting the
    // tool.
    platform::queueMessageBoxAnswer(platform::vbCancel);
    EXPECT_TRUE(run(4).empty()) << "Cancel starts nothing";
    // OK falls through to code 3's start.
    platform::queueMessageBoxAnswer(platform::vbOK);
    EXPECT_EQ(run(4), tool);
    const auto boxes = platform::shownDialogs();
    // Two boxes in all: the one cancelled and the one confirmed; code 3 added none.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, u"Tavrel小助理");
    EXPECT_EQ(boxes[0].buttons, platform::vbOKCancel);
    EXPECT_TRUE(boxes[0].prompt.starts_with(u"限制wps自动升级操作步骤：\n\n1、本操作将打开"));
    EXPECT_TRUE(boxes[0].prompt.ends_with(u"5、点击 “确定” 按钮，完成设置；\n\n是否继续 ?"));
}

TEST_F(NumberedApps, WithoutWpsTheToolIsNotStarted) {
    // With no WPS entry, the tool path is empty and nothing is launched.
    EXPECT_TRUE(run(3).empty());
}

// The newest assistant by the digits in its name, among programs only: a newer note or
// script beside it is not started.
TEST_F(NumberedApps, TheNewestAssistantProgramOfTheMainFolderElseTheDesktop) {
    // Of the two programs, 20240101 has the larger digits; ".EXE" still counts because the
    // extension is lower-cased before the check.
    world.file(u"D:\\Tavrel软件\\qmHelper_20240101.exe", "MZ");
    world.file(u"D:\\Tavrel软件\\qmHelper_20230101.EXE", "MZ");
    // The note and the script carry newer digits but are not ".exe", and other_20990101 lacks
    // "qmHelper", so none of them wins.
    world.file(u"D:\\Tavrel软件\\qmHelper_20250601.txt", "notes");
    world.file(u"D:\\Tavrel软件\\qmHelper_20250701.bat", "@echo");
    world.file(u"D:\\Tavrel软件\\other_20990101.exe", "MZ");
    EXPECT_EQ(run(5), (Requests{{u"D:\\Tavrel软件\\qmHelper_20240101.exe", V{}, platform::kWindowHidden, true}}));

    // The main folder is emptied but kept, so its search finds nothing and the desktop is tried
    // next.
    qm::testing::PathWorld::remove(u"D:\\Tavrel软件");
    world.folder(u"D:\\Tavrel软件");
    world.file(world.desktop() + u"qmHelper 1.2.exe", "MZ");
    // A ".lnk" with higher digits is still no program.
    world.file(world.desktop() + u"qmHelper 1.3.lnk", "L");
    EXPECT_EQ(run(5), (Requests{{world.desktop() + u"qmHelper 1.2.exe", V{}, platform::kWindowHidden, true}}));

    qm::testing::PathWorld::remove(world.desktop() + u"qmHelper 1.2.exe");
    // With neither folder holding a program, code 5 starts nothing.
    EXPECT_TRUE(run(5).empty()) << "none anywhere: nothing started";
}

TEST(OpenWorkbook, OpensNothing) {
    platform::RecordingLauncher launcher;
    platform::ScopedLauncher scope(launcher);
    EXPECT_TRUE(myClassStartup().open_Workbook(u"C:\\a", u"b.xlsm", 1).isEmpty());
    // open_Workbook answers Empty and launches nothing.
    EXPECT_TRUE(launcher.requests.empty());
}

// Configured means a Chrome and a SeleniumBasic with versions; Chrome twice is not enough.
TEST(InitialEnvironment, ChromeAndSeleniumBothListed) {
    constexpr char16_t kUninstall[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
    struct Entry {
        platform::RegistryRoot root;
        const char16_t *key, *name, *version;
    };
    const Entry chromeMachine{platform::RegistryRoot::LocalMachine, u"Google Chrome", u"Google Chrome", u"139.0.1"};
    const Entry chromeUser{platform::RegistryRoot::CurrentUser, u"Google Chrome", u"Google Chrome", u"139.0.1"};
    const Entry chromeBeta{platform::RegistryRoot::LocalMachine, u"Google Chrome Beta", u"Google Chrome Beta", u"140.0"};
    const Entry selenium{platform::RegistryRoot::LocalMachine, u"SeleniumBasic", u"SeleniumBasic", u"2.0.9.0"};
    const Entry seleniumNoVersion{platform::RegistryRoot::LocalMachine, u"SeleniumBasic", u"SeleniumBasic", u""};
    // Chrome under both roots, or Chrome with Chrome Beta, lacks Selenium; a Selenium entry
    // without DisplayVersion does not count either.
    const struct {
        std::vector<Entry> entries;
        bool configured;
    } cases[] = {
        {{}, false},
        {{chromeMachine, selenium}, true},
        {{chromeUser, selenium}, true},
        {{chromeMachine, chromeUser}, false},
        {{chromeMachine, chromeBeta}, false},
        {{selenium}, false},
        {{chromeMachine, seleniumNoVersion}, false},
    };
    platform::TestFolder installed;  // an entry counts only where its program exists
    for (const auto& c : cases) {
        // Each case gets a fresh registry, so entries never carry over from one case to the next.
        platform::MemoryRegistry registry;
        platform::ScopedRegistry scope(registry);
        for (const Entry& e : c.entries) {
            registry.setText(e.root, vb::String(kUninstall) + e.key, u"DisplayName", e.name);
            registry.setText(e.root, vb::String(kUninstall) + e.key, u"InstallLocation", installed.path());
            if (*e.version) registry.setText(e.root, vb::String(kUninstall) + e.key, u"DisplayVersion", e.version);
        }
        SCOPED_TRACE(c.entries.size());
        // Dialogs are reset per case, so the boxes counted below belong to this case alone.
        platform::resetDialogs();
        platform::setScriptedDialogs(true);
        // With `ts` false no box is ever shown, whatever the answer.
        EXPECT_EQ(myClassStartup().is_Tavrel初始环境(false), c.configured);
        EXPECT_TRUE(platform::shownDialogs().empty());
        EXPECT_EQ(myClassStartup().is_Tavrel初始环境(true), c.configured);
        const auto boxes = platform::shownDialogs();
        // With `ts` true, exactly one OK-only box appears when the environment is not configured,
        // and none when it is.
        ASSERT_EQ(boxes.size(), c.configured ? 0u : 1u);
        if (!c.configured) {
            EXPECT_EQ(boxes[0].prompt, u"运行环境未配置！请至Tavrel小助理执行 “完整安装运行环境” 操作。");
            EXPECT_EQ(boxes[0].buttons, platform::vbOKOnly);
        }
    }
    platform::resetDialogs();
}

}  // namespace
}  // namespace qm
