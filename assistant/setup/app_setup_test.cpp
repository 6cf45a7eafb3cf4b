// The installation driver on a computer whose main folder is E:\Tavrel软件, with a bucket of
// the test's own, the installers started on a recording launcher, the Windows version and
// the processes doubled.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "assistant/setup/my_class_setup.h"
#include "assistant/setup/testing/download_world.h"
#include "platform/files.h"
#include "platform/processes.h"
#include "platform/system_info.h"
#include "platform/testing/test_child.h"

namespace qm {
namespace {

using testing::kProgramFolder;
using testing::storedZip;
using vb::String;

// Adds a system-info double that reports a 64-bit Windows 10. It also creates the SeleniumBasic
// folder under appData's Local, so driver copies have a target until a test removes that folder.
class AppSetup : public testing::DownloadWorld {
protected:
    void SetUp() override {
        DownloadWorld::SetUp();
        // A skipped base set-up leaves nothing to build on.
        if (IsSkipped()) return;
        windows(u"Microsoft Windows 10 专业版");
        selenium = world.appData() + u"Local\\SeleniumBasic\\";
        world.folder(selenium);
    }
    // Rows switch the caption to steer the 109 fallback: with bl set, the Windows 7 and 8.1
    // captions select it.
    void windows(const char16_t* caption) {
        system.facts.caption = String(caption);
        system.facts.osArchitecture = String(u"64-bit");
    }
    // Contents matter only where a test reads the copied file back.
    void package(vb::StringView name, std::string_view content = "installer") {
        world.file(String(kProgramFolder) + String(name), content);
    }
    // The programs the driver ran, each in a normal window and waited for.
    std::vector<String> ran() const {
        std::vector<String> out;
        for (const auto& r : launcher.requests) {
            EXPECT_EQ(r.windowStyle, platform::kWindowNormal);
            EXPECT_TRUE(r.wait);
            EXPECT_TRUE(r.arguments.empty());
            out.push_back(r.program);
        }
        return out;
    }
    String selenium;
    platform::FakeSystemInfo system;
    // Declared after the double, so the scope is built after it and ends before it, for the
    // fixture's whole life.
    platform::ScopedSystemInfo systemScope{system};
};

TEST_F(AppSetup, EachPackageRunsItsNewestInstaller) {
    // The two dated SeleniumBasic installers test the newest-by-digits rule. The two chrome
    // installers show that 1 takes 131 while 11 takes 109.
    for (const char16_t* name : {u"SeleniumBasic_20240101.exe", u"SeleniumBasic_20250101.exe", u"mysql-connector.msi",
                                 u"wps2019vba.exe", u"Visual_C++_2015_x64.exe", u"WPS_Setup_15374.exe",
                                 u"chrome_installer109.exe", u"chrome_installer131.exe"})
        package(name);
    const String p(kProgramFolder);
    // Row 0 names no package, so the given path is run as it is. The Windows 7 row without bl
    // keeps number 1 and the newer installer.
    const struct {
        const char16_t* windows;
        int16_t no;
        bool bl;
        int16_t noAfter;
        String program;
    } rows[] = {
        {u"Microsoft Windows 10 专业版", 2, true, 2, p + u"SeleniumBasic_20250101.exe"},
        {u"Microsoft Windows 10 专业版", 3, true, 3, p + u"mysql-connector.msi"},
        {u"Microsoft Windows 10 专业版", 4, true, 4, p + u"wps2019vba.exe"},
        {u"Microsoft Windows 10 专业版", 5, true, 5, p + u"Visual_C++_2015_x64.exe"},
        {u"Microsoft Windows 10 专业版", 7, true, 7, p + u"WPS_Setup_15374.exe"},
        {u"Microsoft Windows 11 专业版", 1, true, 1, p + u"chrome_installer131.exe"},
        {u"Microsoft Windows 7 旗舰版", 1, true, 11, p + u"chrome_installer109.exe"},
        {u"Microsoft Windows 7 旗舰版", 1, false, 1, p + u"chrome_installer131.exe"},
        {u"Microsoft Windows 10 专业版", 11, true, 11, p + u"chrome_installer109.exe"},
        {u"Microsoft Windows 10 专业版", 0, true, 0, p + u"wps2019vba.exe"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(vb::toUtf8(r.program) + " " + std::to_string(r.no));
        windows(r.windows);
        launcher.requests.clear();
        // Only package 0 needs a given path; every other number finds its file itself.
        String path = r.no == 0 ? r.program : String();
        int16_t no = r.no;
        EXPECT_TRUE(myClassSetup().appSetup(path, 1, no, r.bl));
        EXPECT_EQ(no, r.noAfter);
        EXPECT_EQ(path, r.program);
        EXPECT_EQ(ran(), std::vector<String>{r.program});
    }
    // Every package was present, so no missing-file message appears and nothing was fetched.
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(fetched().empty());
}

TEST_F(AppSetup, AMissingPackageIsFetchedAndInstalledInTheSameCall) {
    // The program folder lacks SeleniumBasic but the bucket holds it. The second lookUp after the
    // update picks the file up, so it runs in this same call.
    put(u"program/SeleniumBasic_20250101.exe", "fetched installer");
    String path;
    int16_t no = 2;
    EXPECT_TRUE(myClassSetup().appSetup(path, 1, no));
    EXPECT_EQ(path, String(kProgramFolder) + u"SeleniumBasic_20250101.exe");
    EXPECT_EQ(fetched(), std::vector<String>{u"program/SeleniumBasic_20250101.exe"});
    EXPECT_EQ(ran(), std::vector<String>{String(kProgramFolder) + u"SeleniumBasic_20250101.exe"});
}

TEST_F(AppSetup, AMissingPackageOrOneThatCannotStartIsFalse) {
    // Missing everywhere: the label and False; silent with 2; package 0 asks no bucket.
    EXPECT_FALSE(myClassSetup().appSetup(String(), 1, 1));
    EXPECT_FALSE(myClassSetup().appSetup(String(), 2, 4));
    EXPECT_FALSE(myClassSetup().appSetup(String(u"E:\\nothing.exe"), 1, 0));
    EXPECT_EQ(messages(), (std::vector<String>{u"新版chrome浏览器文件不存在，未能安装！", u"不存在，未能安装！"}));
    EXPECT_EQ(platform::shownDialogs()[0].title, u"Orsanto");
    EXPECT_TRUE(launcher.requests.empty());

    package(u"Visual_C++_2015.exe");
    // An empty launcher result makes the Run fail: one start is attempted and the call answers
    // false.
    launcher.result = {};
    EXPECT_FALSE(myClassSetup().appSetup(String(), 1, 5));
    EXPECT_EQ(launcher.requests.size(), 1u);
}

TEST_F(AppSetup, TheDriverIsCopiedWholeIntoTheSeleniumFolder) {
    package(u"chromedriver131.exe", "driver 131");
    package(u"chromedriver109.exe", "driver 109");
    // With no unpacked Chrome, package 6 takes the newest driver that is not the 109 one.
    EXPECT_TRUE(myClassSetup().appSetup(String(), 1, 6));
    EXPECT_EQ(platform::readFile(selenium + u"chromedriver.exe"), "driver 131");

    // The unpacked Chrome for Testing's driver wins over newer ones beside it.
    world.file(String(kProgramFolder) + u"chrome-win64\\chromedriver.exe", "testing driver");
    package(u"chromedriver140.exe", "driver 140");
    EXPECT_TRUE(myClassSetup().appSetup(String(), 1, 6));
    EXPECT_EQ(platform::readFile(selenium + u"chromedriver.exe"), "testing driver");

    // Windows 8.1 with bl set switches 6 to 61, which shows in the caller's number and path.
    windows(u"Microsoft Windows 8.1 专业版");
    int16_t no = 6;
    String path;
    EXPECT_TRUE(myClassSetup().appSetup(path, 1, no, true));
    EXPECT_EQ(no, 61);
    EXPECT_EQ(path, String(kProgramFolder) + u"chromedriver109.exe");
    EXPECT_EQ(platform::readFile(selenium + u"chromedriver.exe"), "driver 109");

    // No SeleniumBasic folder to copy into: False, and silent.
    testing::PathWorld::remove(selenium);
    // Without its folder the copy fails, and driver numbers return before any message or launch.
    EXPECT_FALSE(myClassSetup().appSetup(String(), 1, 61));
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(launcher.requests.empty());
}

TEST_F(AppSetup, TheBundleIsCopiedToTheBaseFolder) {
    // The .zolv folder inside the program folder is the bundle. Its copy lands in C:\.zolv,
    // outside the program folder, so the test removes the file afterwards.
    world.file(String(kProgramFolder) + u".zolv\\app-setup-test.ini", "[a]");
    EXPECT_TRUE(myClassSetup().appSetup(String(), 1, 8));
    EXPECT_EQ(platform::readFile(u"C:\\.zolv\\app-setup-test.ini"), "[a]");
    testing::PathWorld::remove(u"C:\\.zolv\\app-setup-test.ini");
}

// Chrome for Testing from its zip alone: unpacked, copied to the base folder, started once,
// then only the browsers of the base copy ended; the user's own Chrome keeps running.
TEST_F(AppSetup, ChromeForTestingIsSetUpFromItsZip) {
    package(u"chrome-win64.zip",
            storedZip({{"chrome-win64/chrome.exe", "chrome"},
                       {"chrome-win64/qmfile/Chrome for Testing.lnk", "link"},
                       {"chrome-win64/qmfile/chromedriver.exe", "testing driver"},
                       {"chrome-win64/qmfile/Preferences", "{\"download\":{}}"},
                       {"chrome-win64/qmfile/Bookmarks", "{}"}}));
    // The profile's Default folder must exist for the profile waits and copies to succeed.
    const String userData = world.appData() + u"Local\\Google\\Chrome for Testing\\User Data\\";
    world.folder(userData + u"Default");
    platform::ProcessWorld processes;
    platform::ScopedProcessService processScope(processes);
    // 101 is the base copy's browser, 102 the user's own Chrome, and 103 a chromedriver that is
    // ended by name.
    processes.add({101, 1, u"chrome.exe", u"C:\\.zolv\\chrome-win64\\chrome.exe"});
    processes.add({102, 1, u"chrome.exe", u"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe"});
    processes.add({103, 1, u"chromedriver.exe", selenium + u"chromedriver.exe"});

    String path;
    int16_t no = 1;
    EXPECT_TRUE(myClassSetup().appSetup(path, 1, no));
    EXPECT_EQ(path, String(kProgramFolder) + u"chrome-win64\\chrome.exe");
    // The testing catalogue skips the bucket.
    EXPECT_TRUE(fetched().empty());
    ASSERT_EQ(launcher.requests.size(), 1u);
    // The base copy starts once, hidden and not waited for, with its arguments split from the
    // command line.
    EXPECT_EQ(launcher.requests[0],
              (platform::LaunchRequest{u"C:\\.zolv\\chrome-win64\\chrome.exe",
                                       {u"--remote-debugging-port=9222", u"--no-first-run", u"--no-default-browser-check"},
                                       platform::kWindowHidden, false}));
    EXPECT_EQ(platform::readFile(u"C:\\.zolv\\chrome-win64\\chrome.exe"), "chrome");
    // 101 falls to endTestingBrowsers and 103 to the end by name; 102 keeps running.
    EXPECT_EQ(processes.endedIds(), (std::vector<uint32_t>{101, 103}));
    EXPECT_EQ(platform::readFile(world.desktop() + u"Chrome for Testing.lnk"), "link");
    EXPECT_EQ(platform::readFile(selenium + u"chromedriver.exe"), "testing driver");
    EXPECT_EQ(platform::readFile(userData + u"Default\\Preferences"), "{\"download\":{}}");
    EXPECT_EQ(platform::readFile(userData + u"Default\\Bookmarks"), "{}");
    // Removes what the set-up put outside the program folder.
    testing::PathWorld::remove(u"C:\\.zolv\\chrome-win64");
    testing::PathWorld::remove(world.desktop() + u"Chrome for Testing.lnk");
}

// The system's processes, but only those whose program lies in one of `folders`: on a shared
// machine the set-up's ending of every chromedriver.exe must not reach anyone else's.
class ProcessesIn : public platform::ProcessService {
public:
    explicit ProcessesIn(std::vector<String> folders) : folders_(std::move(folders)) {}
    // Drops every process outside the folders, including any with no known path.
    std::optional<std::vector<platform::ProcessEntry>> snapshot(platform::SnapshotFields fields) override {
        auto all = platform::systemProcesses().snapshot(fields);
        if (!all) return all;
        std::vector<platform::ProcessEntry> mine;
        for (auto& e : *all)
            if (ours(e.fullPath)) mine.push_back(std::move(e));
        return mine;
    }
    platform::EndResult end(uint32_t id, vb::StringView imageName) override {
        // Refuses ids outside the folders and answers NotRunning, so an end by name cannot reach
        // them.
        const auto listed = snapshot({});
        for (const auto& e : listed ? *listed : std::vector<platform::ProcessEntry>{})
            if (e.id == id) return platform::systemProcesses().end(id, imageName);
        return {platform::EndStatus::NotRunning, 0};
    }

private:
    // Needs a path strictly longer than the folder, compared ignoring case. The folders end in a
    // backslash, so a sibling folder that shares the prefix is not matched.
    bool ours(const String& path) const {
        for (const String& f : folders_)
            if (path.size() > f.size() && vb::equalsIgnoreCase(vb::StringView(path).substr(0, f.size()), f)) return true;
        return false;
    }
    std::vector<String> folders_;
};

// The same set-up with real programs and the real clock: the base copy's browser is started
// and ended again, while a chrome.exe of the user's keeps running.
TEST_F(AppSetup, ChromeForTestingEndsOnlyTheBrowserItStarted) {
    const String program(kProgramFolder);
    // Places a test program named chrome.exe that logs its start to D:\cft.log and sleeps. There
    // is no zip, so lookUp finds chrome.exe directly.
    ASSERT_FALSE(platform::copyTestChild(program + u"chrome-win64", u"chrome.exe", u"log D:\\cft.log\nsleep").empty());
    // Only Preferences has a template here; the other copies fail without being checked.
    world.file(program + u"chrome-win64\\qmfile\\Preferences", "{}");
    const String userData = world.appData() + u"Local\\Google\\Chrome for Testing\\User Data\\";
    world.folder(userData + u"Default");
    // A chrome.exe of the user's, in a folder the set-up can see but outside its base copy.
    const String own = platform::copyTestChild(u"D:\\UserChrome", u"chrome.exe", u"sleep");
    ASSERT_FALSE(own.empty());

    platform::ChildProcesses children;
    const uint32_t ownId = children.start(own);
    ASSERT_NE(ownId, 0u);
    // The set-up sees only the processes in these folders.
    ProcessesIn visible({u"C:\\.zolv\\chrome-win64\\", u"D:\\UserChrome\\", selenium});
    platform::ScopedProcessService processScope(visible);
    platform::ScopedLauncher realLauncher(platform::systemLauncher());
    // The real clock, so the waits really pass.
    platform::setWaitClock(nullptr);

    EXPECT_TRUE(myClassSetup().appSetup(String(), 1, 1));

    // Restores the fixture clock before any assertion can return early.
    platform::setWaitClock(&clock);
    const auto after = visible.snapshot({});
    ASSERT_TRUE(after);
    std::vector<uint32_t> running;
    for (const auto& e : *after) {
        // Adopting makes `children` end any survivor when the test ends.
        children.adopt(e.id, e.imageName);  // whatever is left ends with the test
        running.push_back(e.id);
    }
    // Only the user's browser is left: the base copy's browser was started and then ended.
    EXPECT_EQ(running, std::vector<uint32_t>{ownId});
    // The browser is started without a wait: on a loaded machine its log line can come a
    // moment after the set-up has returned.
    auto started = platform::readChildLog(u"D:\\cft.log");
    // Up to 200 polls of 50 ms, about ten seconds.
    for (int i = 0; i < 200 && started.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        started = platform::readChildLog(u"D:\\cft.log");
    }
    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(vb::equalsIgnoreCase(started[0].exe, u"C:\\.zolv\\chrome-win64\\chrome.exe"));
    EXPECT_EQ(started[0].arguments,
              (std::vector<String>{u"--remote-debugging-port=9222", u"--no-first-run", u"--no-default-browser-check"}));
    // Preferences came from the qmfile template.
    EXPECT_EQ(platform::readFile(userData + u"Default\\Preferences"), "{}");
    children.endAll();
    // Removes the base copy so later tests start without it.
    testing::PathWorld::remove(u"C:\\.zolv\\chrome-win64");
}

}  // namespace
}  // namespace qm
