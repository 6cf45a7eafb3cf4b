// Where the programs and folders of the set-up lie: the browser from the inventory and the
// fixed roots, the main folder's scan over the drives, WPS from its uninstall command or its
// running process, and the name search.
#include <gtest/gtest.h>

#include "lib/environment/my_class_environment.h"
#include "lib/environment/testing/path_world.h"
#include "lib/files/my_folder.h"
#include "platform/clock.h"
#include "platform/env.h"
#include "platform/files.h"
#include "platform/launcher.h"
#include "platform/processes.h"
#include "platform/registry.h"
#include "platform/testing/registry_fixture.h"
#include "platform/testing/test_child.h"
#include "runtime/convert.h"
#include "runtime/string.h"

namespace {

using qm::myClassEnvironment;
using vb::String;


// An uninstall entry with a version and an install location; as BrowserFromTheInventory shows,
// column 4 of the inventory for item 1 answers that location as it stands, without a final
// backslash.
constexpr const char* kChrome = R"reg(Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Google Chrome]
"DisplayName"="Google Chrome"
"DisplayVersion"="120.0.6099.110"
"InstallLocation"="D:\\Google\\Chrome\\Application"
)reg";

// The uninstall command names a program under a utility folder; kinds 6 and 7 keep what precedes
// utility and append office6\wps.exe, with no process looked at.
constexpr const char* kWpsUninstall = R"reg(Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\SOFTWARE\WOW6432Node\Microsoft\Windows\CurrentVersion\Uninstall\Kingsoft Office]
"DisplayName"="WPS Office (12.1.0.16120)"
"DisplayVersion"="12.1.0.16120"
"UninstallString"="\"D:\\WPS Office\\12.1.0.16120\\utility\\uninstall.exe\" /S"
)reg";

// Each test gets a fresh PathWorld and its own in-memory registry, put in place for the test's
// lifetime; SetUp stops a test whose world could not be built.
class InstallPaths : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(world.ready()); }

    // Asks with no search folder and no name; the defaults ask for the found path (No 1) with a
    // final backslash for folder kinds (No2 1), with no fallback to the recommended place (bl) and
    // no folder creation (bl2).
    static String lookup(int16_t kind, bool bl = false, bool bl2 = false, int16_t No = 1, int16_t No2 = 1) {
        return vb::TextOf(myClassEnvironment().get_常用App安装路径(kind, u"", u"", 1, No, No2, bl, bl2));
    }
    static bool isFolder(const String& p) { return platform::folderExists(p); }

    qm::testing::PathWorld world;
    platform::MemoryRegistry registry;
    // Declared after the registry it refers to, so it is destroyed first and the override is gone
    // before the registry itself.
    platform::ScopedRegistry scopedRegistry{registry};
};

// D's candidate holds only an empty folder and a 0-byte file, so its readable size is 0 and it is
// deleted; E's holds two bytes and is the first candidate with content.
TEST_F(InstallPaths, MainFolderScanDeletesAnEmptyCandidateAndTakesTheNextWithContent) {
    world.folder(u"D:\\Tavrel软件\\program\\workbooks");
    world.file(u"D:\\Tavrel软件\\program\\empty.txt");
    world.file(u"E:\\Tavrel软件\\program\\SeleniumBasic.exe", "MZ");

    EXPECT_EQ(lookup(4), u"E:\\Tavrel软件\\");
    EXPECT_FALSE(isFolder(u"D:\\Tavrel软件")) << "the empty candidate goes";
    // No2 2 leaves off the final backslash that No2 1 adds.
    EXPECT_EQ(lookup(4, false, false, 1, 2), u"E:\\Tavrel软件");
    // Kind 41 turns the found main folder into the root of its drive.
    EXPECT_EQ(lookup(41), u"E:\\");
    // No 3 answers the recommended place whatever was found.
    EXPECT_EQ(lookup(4, false, false, 3), u"D:\\Tavrel软件");
}

// The lone 0-byte file makes D's candidate empty, so the scan passes it and tries to delete it;
// the unforced delete leaves the read-only file, and E still answers.
TEST_F(InstallPaths, MainFolderScanKeepsAnEmptyCandidateWithAReadOnlyItem) {
    world.file(u"D:\\Tavrel软件\\locked.txt");
    ASSERT_TRUE(platform::setReadOnly(u"D:\\Tavrel软件\\locked.txt", true));
    world.file(u"E:\\Tavrel软件\\a.txt", "x");

    EXPECT_EQ(lookup(4), u"E:\\Tavrel软件\\");
    EXPECT_TRUE(platform::fileExists(u"D:\\Tavrel软件\\locked.txt")) << "deletion is not forced";
}

// The folder the listing refuses for a test, as one the user may not open would be.
String refusedFolder;
// A plain function cannot capture, so the refused folder reaches it through the global above;
// names compare without regard to case.
bool refusesListing(vb::StringView folder) { return vb::equalsIgnoreCase(folder, refusedFolder); }

// A refused listing at the candidate's top or deeper leaves its size unreadable, which makes the
// otherwise empty D candidate the main folder ahead of E.
TEST_F(InstallPaths, MainFolderScanTakesAndKeepsACandidateWhoseSizeCannotBeRead) {
    struct Case {
        const char* name;
        const char16_t* refused;
    };
    const Case cases[] = {
        {"the candidate itself", u"D:\\Tavrel软件"},
        {"a folder below it", u"D:\\Tavrel软件\\program\\locked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both folders are built again on each pass, since the end of the previous pass deletes
        // D's candidate.
        world.folder(u"D:\\Tavrel软件\\program\\locked");
        world.file(u"E:\\Tavrel软件\\a.txt", "x");
        refusedFolder = c.refused;
        platform::setListingRefusalForTests(refusesListing);
        EXPECT_EQ(lookup(4), u"D:\\Tavrel软件\\");
        EXPECT_EQ(lookup(41), u"D:\\");
        // The refusal is lifted before the next lookup, so the same candidate is now measured as 0
        // bytes.
        platform::setListingRefusalForTests(nullptr);
        EXPECT_TRUE(isFolder(u"D:\\Tavrel软件\\program\\locked")) << "never deleted";
        // Readable again, it is empty and goes.
        EXPECT_EQ(lookup(4), u"E:\\Tavrel软件\\");
        EXPECT_FALSE(isFolder(u"D:\\Tavrel软件"));
    }
}

// The desktop candidate comes after all six drives, C included, so a main folder on C wins once
// one exists.
TEST_F(InstallPaths, MainFolderOnTheDesktopCountsOnlyAfterEveryDrive) {
    world.file(world.desktop() + u"Tavrel软件\\a.txt", "x");
    EXPECT_EQ(lookup(4), world.desktop() + u"Tavrel软件\\");
    world.file(u"C:\\Tavrel软件\\b.txt", "y");
    EXPECT_EQ(lookup(4), u"C:\\Tavrel软件\\");
}

TEST_F(InstallPaths, WithoutAMainFolderTheRecommendedOneOnD) {
    EXPECT_EQ(lookup(4), u"");
    // With bl the empty result falls back to the recommended place on D, and the folder kind gets
    // its final backslash.
    EXPECT_EQ(lookup(4, true), u"D:\\Tavrel软件\\");
    EXPECT_FALSE(isFolder(u"D:\\Tavrel软件")) << "bl alone creates nothing";
    // With nothing found, the recommended path is cut after its first backslash, giving D:\.
    EXPECT_EQ(lookup(41), u"D:\\");
    EXPECT_EQ(lookup(41, true), u"D:\\");

    // Only bl and bl2 together create the missing folder.
    EXPECT_EQ(lookup(4, true, true), u"D:\\Tavrel软件\\");
    EXPECT_TRUE(isFolder(u"D:\\Tavrel软件"));
}

TEST(InstallPathsWithoutD, TheRecommendedMainFolderIsOnC) {
    // A world built with false has no drive D, so the recommended places fall on C.
    qm::testing::PathWorld world(false);
    ASSERT_TRUE(world.ready());
    platform::MemoryRegistry registry;
    platform::ScopedRegistry scoped(registry);
    auto& env = myClassEnvironment();
    EXPECT_EQ(vb::TextOf(env.get_常用App安装路径(4, u"", u"", 1, 1, 1, true, false)), u"C:\\Tavrel软件\\");
    EXPECT_EQ(vb::TextOf(env.get_常用App安装路径(41, u"", u"", 1, 1, 1, false, false)), u"C:\\");
    // No 3 returns before a final backslash is added, so the recommended download folder has none.
    EXPECT_EQ(vb::TextOf(env.get_常用App安装路径(5, u"", u"", 1, 3, 1, false, false)), u"C:\\Chrome下载");
}

TEST_F(InstallPaths, BrowserFromTheInventory) {
    world.folder(u"D:\\Google\\Chrome\\Application");
    registry.load(kChrome);

    // The inventory's location wins over the fixed roots; kind 1 appends the program's name, and
    // as a file kind it gets no final backslash.
    EXPECT_EQ(lookup(1), u"D:\\Google\\Chrome\\Application\\chrome.exe");
    EXPECT_EQ(lookup(11), u"D:\\Google\\Chrome\\Application\\");
    // Kinds 3 and 31 cut the last two folder names out of the location, leaving the parent with a
    // backslash already in place.
    EXPECT_EQ(lookup(3), u"D:\\Google\\");
    EXPECT_EQ(lookup(31), u"D:\\Google\\");
    // No2 2 does not strip the backslash the cut left; it only skips adding one.
    EXPECT_EQ(lookup(3, false, false, 1, 2), u"D:\\Google\\") << "the inventory's keeps its backslash";
    EXPECT_EQ(lookup(1, false, false, 3), u"D:\\Google\\Chrome\\Application\\chrome.exe");
}

TEST_F(InstallPaths, BrowserFromTheFixedRoots) {
    const String local = world.appData() + u"Local\\";
    // No inventory entry and no program file under any of the three roots: the answer is empty.
    EXPECT_EQ(lookup(1), u"");
    EXPECT_EQ(lookup(1, true), local + u"Google\\Chrome\\Application\\chrome.exe");
    EXPECT_EQ(lookup(1, true, true), local + u"Google\\Chrome\\Application\\chrome.exe");
    // bl2 skips file kinds, so the recommended program path is answered without being created.
    EXPECT_FALSE(platform::entryInfo(local + u"Google\\Chrome\\Application\\chrome.exe"))
        << "a file kind creates nothing";

    // Only the third root, Program Files (x86), holds the program, so the scan over the roots in
    // order ends there.
    world.file(u"C:\\Program Files (x86)\\Google\\Chrome\\Application\\chrome.exe", "MZ");
    EXPECT_EQ(lookup(1), u"C:\\Program Files (x86)\\Google\\Chrome\\Application\\chrome.exe");
    EXPECT_EQ(lookup(11), u"C:\\Program Files (x86)\\Google\\Chrome\\Application\\");
    // Kind 3 answers the root plus the program's top folder, not the folder of the program itself.
    EXPECT_EQ(lookup(3), u"C:\\Program Files (x86)\\Google\\");
    EXPECT_EQ(lookup(3, false, false, 1, 2), u"C:\\Program Files (x86)\\Google");
    // The recommended place is below AppData even when the browser lies elsewhere.
    EXPECT_EQ(lookup(1, false, false, 3), local + u"Google\\Chrome\\Application\\chrome.exe");

    world.file(local + u"Google\\Chrome\\Application\\chrome.exe", "MZ");
    // With the program now under AppData Local as well, the first root in order wins.
    EXPECT_EQ(lookup(31), local + u"Google\\");
}

// Kind 2 comes from the inventory for item 2, checked first, or else from its driver file under
// one of the roots.
TEST_F(InstallPaths, SeleniumBasicFromTheInventoryOrByItsDriver) {
    const String local = world.appData() + u"Local\\";
    EXPECT_EQ(lookup(2), u"");
    EXPECT_EQ(lookup(2, true), local + u"SeleniumBasic\\");

    world.folder(u"C:\\Program Files\\SeleniumBasic");
    // The marker is the driver file, not the folder, so a folder without it is passed over.
    EXPECT_EQ(lookup(2), u"") << "a folder without the driver does not count";
    world.file(u"C:\\Program Files\\SeleniumBasic\\chromedriver.exe", "MZ");
    EXPECT_EQ(lookup(2), u"C:\\Program Files\\SeleniumBasic\\");

    world.folder(u"D:\\SeleniumBasic");
    registry.load(R"reg(Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall\SeleniumBasic]
"DisplayName"="Selenium Basic 2.0.9.0"
"DisplayVersion"="2.0.9.0"
"InstallLocation"="D:\\SeleniumBasic\\"
)reg");
    // Once the inventory answers, its location wins over the Program Files folder that still holds
    // the driver, and its own backslash is kept.
    EXPECT_EQ(lookup(2), u"D:\\SeleniumBasic\\");
}

TEST_F(InstallPaths, FixedFoldersAndTheDesktop) {
    // Kind 8 is the fixed base folder, given its final backslash by No2 1.
    EXPECT_EQ(lookup(8), u"C:\\.zolv\\");
    EXPECT_EQ(lookup(8, false, false, 1, 2), u"C:\\.zolv");
    EXPECT_EQ(lookup(9), world.desktop());
    // Kind 5 asks another lookup for the download folder, which finds nothing to read in this
    // world.
    EXPECT_EQ(lookup(5), u"") << "no Preferences: no download folder";
    EXPECT_EQ(lookup(5, true), u"D:\\Chrome下载\\");
}

// The recording launcher shows that the uninstall command alone answers, with no program started.
TEST_F(InstallPaths, WpsFromItsUninstallCommand) {
    world.file(u"D:\\WPS Office\\12.1.0.16120\\utility\\uninstall.exe", "MZ");
    registry.load(kWpsUninstall);
    platform::RecordingLauncher launcher;
    platform::ScopedLauncher scopedLauncher(launcher);

    EXPECT_EQ(lookup(6), u"D:\\WPS Office\\12.1.0.16120\\office6\\wps.exe");
    // Kind 7 swaps the program's file name for ksomisc.exe in the same folder.
    EXPECT_EQ(lookup(7), u"D:\\WPS Office\\12.1.0.16120\\office6\\ksomisc.exe");
    EXPECT_TRUE(launcher.requests.empty());
}

// The bare name would be looked for in the current folder (often Downloads) and along the
// search path: only an absolute registered path is ever started.
TEST_F(InstallPaths, WpsNeitherRegisteredNorRunningStartsNothingAndWaitsThreeSeconds) {
    platform::RecordingLauncher launcher;
    platform::ScopedLauncher scopedLauncher(launcher);
    platform::FakeWaitClock clock;
    platform::ScopedWaitClock scopedClock(clock);
    platform::ProcessWorld processes;
    platform::ScopedProcessService scopedProcesses(processes);

    // Empty, a bare name, a relative path and an absolute path to no file: none is an existing
    // absolute path, so no request reaches the launcher.
    for (const char16_t* registered : {u"", u"wps.exe", u"office6\\wps.exe", u"D:\\missing\\wps.exe"}) {
        SCOPED_TRACE(vb::toUtf8(registered));
        registry.setText(platform::RegistryRoot::CurrentUser,
                         u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\wps.exe", u"", registered);
        const uint64_t before = clock.elapsedMs();
        // bl cannot help here: for kinds 6 and 7 the recommended place is the found one, which is
        // empty.
        EXPECT_EQ(lookup(6, true), u"");
        EXPECT_EQ(lookup(7), u"");
        EXPECT_TRUE(launcher.requests.empty());
        // Neither lookup finds a process, and the fake clock must show at least 3000 ms for each
        // of the two.
        EXPECT_GE(clock.elapsedMs() - before, 6000u);
    }
}

TEST_F(InstallPaths, WpsFromTheRunningProcessNamedExactly) {
    platform::FakeWaitClock clock;
    platform::ScopedWaitClock scopedClock(clock);
    platform::ProcessWorld processes;
    platform::ScopedProcessService scopedProcesses(processes);
    // A process whose name merely begins like the wanted one must not be taken; WPS.EXE matches
    // despite its case, and its full path is answered as it stands.
    processes.add({.id = 7, .imageName = u"wpsoffice.exe", .fullPath = u"D:\\other\\wpsoffice.exe"});
    processes.add({.id = 8, .imageName = u"WPS.EXE", .fullPath = u"D:\\Kingsoft\\office6\\WPS.EXE"});

    EXPECT_EQ(lookup(6), u"D:\\Kingsoft\\office6\\WPS.EXE");
    // The first process check succeeds, so neither the start nor the 300 ms pause happens.
    EXPECT_EQ(clock.elapsedMs(), 0u) << "a running WPS is not waited for";
}

// The registered program is started (a copy of the test child), waited for, and named by its
// process's path; the fixture is a .reg file imported into each target's own registry.
TEST(InstallPathsWps, StartsTheRegisteredProgramAndAnswersItsPath) {
    // This test starts a real process and uses a registry fixture imported from a .reg file, not
    // the fixture class's in-memory registry.
    qm::testing::PathWorld world;
    ASSERT_TRUE(world.ready());
    platform::ChildProcesses children;
    const String program = platform::copyTestChild(u"D:\\WPS\\office6", u"wps.exe");
    ASSERT_EQ(program, u"D:\\WPS\\office6\\wps.exe");
    String none = u"wps.exe";
    // A wps.exe that is already running would be found instead of the started copy, so the test
    // does not go on.
    ASSERT_FALSE(myClassEnvironment().判断进程是否存在(none, 3, 1, 0)) << "another wps.exe runs";

    // The imported registration is what the lookup reads as the program to start, so it must be in
    // place before the lookup.
    const auto fixture =
        platform::installRegistryFixture(qm::testing::testdataPath(u"wps_app_paths.reg"));
    ASSERT_TRUE(fixture.installed());

    // Kind 7 finds no running process, starts the registered copy, waits, and takes the running
    // process's path with ksomisc.exe swapped in.
    const String found = vb::TextOf(myClassEnvironment().get_常用App安装路径(7, u"", u"", 1, 1, 1, false, false));
    // Every wps.exe now running is adopted so that endAll ends the started copy; exactly one must
    // be found, which shows a single start.
    for (const auto& p : platform::processSnapshot(true).value_or(std::vector<platform::ProcessEntry>()))
        if (vb::equalsIgnoreCase(p.imageName, u"wps.exe")) children.adopt(p.id, p.imageName);
    ASSERT_EQ(children.ids().size(), 1u);
    EXPECT_EQ(found, u"D:\\WPS\\office6\\ksomisc.exe");
    // Running now, it is found without a second start.
    EXPECT_EQ(vb::TextOf(myClassEnvironment().get_常用App安装路径(6, u"", u"", 1, 1, 1, false, false)), program);
    // The started copy is ended so that later tests find no wps.exe running.
    children.endAll();
}

TEST_F(InstallPaths, NameSearch) {
    world.file(u"E:\\tools\\deep\\bin\\helper.exe", "MZ");
    world.folder(u"E:\\tools\\deep\\Chrome下载");

    // Kind 10 is none of the named kinds and reaches the name search in the default branch.
    String where = u"E:\\tools";
    EXPECT_EQ(vb::TextOf(myClassEnvironment().get_常用App安装路径(10, where, u"helper.exe", 1, 1, 1)),
              u"E:\\tools\\deep\\bin\\helper.exe")
        << "a file keeps no final backslash";
    // The search folder is passed by reference and comes back with a final backslash.
    EXPECT_EQ(where, u"E:\\tools\\");
    // Asking for a folder (2) with No 2, the name 下载 finds the folder whose name ends in it, which
    // as a folder gets its final backslash.
    EXPECT_EQ(vb::TextOf(myClassEnvironment().get_常用App安装路径(0, u"E:\\tools", u"下载", 2, 2, 1)),
              u"E:\\tools\\deep\\Chrome下载\\");
    // With No 1, the name without its extension finds no file.
    EXPECT_EQ(vb::TextOf(myClassEnvironment().get_常用App安装路径(0, u"E:\\tools", u"helper", 1, 1, 1)), u"");
    // A search folder that does not exist answers empty.
    EXPECT_EQ(vb::TextOf(myClassEnvironment().get_常用App安装路径(10, u"E:\\missing", u"helper.exe", 1, 1, 1)), u"");
}

TEST_F(InstallPaths, BadInputAnswersEmptyAndDeletesNothing) {
    // A main folder with content is placed here so that the last check shows none of the lookups
    // below deleted it.
    world.file(u"E:\\Tavrel软件\\a.txt", "x");
    auto& env = myClassEnvironment();
    for (const int16_t kind : {int16_t(-1), int16_t(12), int16_t(32767), int16_t(-32768)})
        EXPECT_EQ(vb::TextOf(env.get_常用App安装路径(kind, u"E:\\", u"no-such-name", 1, 1, 1, false, false)), u"");
    // ("\\" alone would walk the whole current drive, as the lookup does by design.)
    for (const char16_t* folder : {u"relative\\x", u"E:\\..\\..\\..", u"Q:\\", u"E:\\a|b"}) {
        // A relative folder, one that climbs above the root, a missing drive and a character no
        // path allows each answer empty; with nothing found, bl's fallback is empty too, so bl2
        // has nothing to create.
        SCOPED_TRACE(vb::toUtf8(folder));
        String where = folder;
        EXPECT_EQ(vb::TextOf(env.get_常用App安装路径(10, where, u"no-such-name", 2, 2, 1, true, true)), u"");
    }
    const String longName(300, u'x');
    // A 300-character name with out-of-range No and No2 still answers empty.
    EXPECT_EQ(vb::TextOf(env.get_常用App安装路径(10, u"E:\\", longName, 2, 7, 9, true, true)), u"");
    // A search folder longer than the usual 260-character Windows path limit answers empty as
    // well.
    EXPECT_EQ(vb::TextOf(env.get_常用App安装路径(10, u"E:\\" + longName, u"a", 1, 1, 1, true, true)), u"");
    EXPECT_TRUE(platform::fileExists(u"E:\\Tavrel软件\\a.txt"));
}

}  // namespace
