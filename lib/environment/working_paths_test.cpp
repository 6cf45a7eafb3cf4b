// The working paths, the catalogue's folders, the main folder's validity and the base-data
// workbook, the main folder without a download offer, and the read of the browser's
// download folder from its Preferences.
#include <gtest/gtest.h>

#include <string>

#include "lib/environment/my_class_environment.h"
#include "lib/environment/testing/path_world.h"
#include "platform/env.h"
#include "platform/files.h"
#include "platform/processes.h"
#include "platform/registry.h"
#include "platform/testing/test_child.h"
#include "runtime/array.h"
#include "runtime/convert.h"

namespace {

using qm::myClassEnvironment;
using vb::String;

using vb::Variant;

// The fixture of the issue: a profile whose download folder is "D:\Chrome下载".
std::string preferencesFixture() {
    // A missing fixture reads as an empty text, so the test sees an unreadable profile rather than
    // failing here.
    const auto bytes = platform::readFile(qm::testing::testdataPath(u"Preferences"));
    return bytes.value_or(std::string());
}

class WorkingPaths : public ::testing::Test {
protected:
    // Every test needs the drives first. The two profiles are the standard browser's and Chrome
    // for Testing's, both under AppData\Local.
    void SetUp() override {
        ASSERT_TRUE(world.ready());
        standardProfile = world.appData() + u"Local\\Google\\Chrome\\User Data\\Default\\";
        testingProfile = world.appData() + u"Local\\Google\\Chrome for Testing\\User Data\\Default\\";
    }
    // Chrome for Testing in the base folder, with its profile.
    void installChromeForTesting() {
        // The executable only has to exist. Together with the testing profile, it makes the
        // Preferences lookups use Chrome for Testing.
        world.file(u"C:\\.zolv\\chrome-win64\\chrome.exe", "MZ");
        world.folder(testingProfile);
    }
    // bl and bl2 are the helper's own copies, so anything the lookup writes into bl never reaches
    // the test.
    static String path(int16_t index, bool bl = false, bool bl2 = false) {
        return vb::TextOf(myClassEnvironment().get_常用Tavrel软件路径(index, bl, bl2));
    }
    static String saveFolder(const Variant& item) {
        return vb::TextOf(myClassEnvironment().get_常用软件默认保存路径(item));
    }

    qm::testing::PathWorld world;
    // scopedRegistry is declared after registry, so it is built after it and destroyed before it.
    platform::MemoryRegistry registry;
    platform::ScopedRegistry scopedRegistry{registry};
    String standardProfile, testingProfile;
};

TEST_F(WorkingPaths, TheSixPathsAloneAndTogether) {
    // A program folder on E: makes row 5 find the main folder there instead of recommending D:.
    // The other files give rows 2, 3 and 6 something to find.
    world.file(u"E:\\Tavrel软件\\program\\x.txt", "x");
    world.file(world.appData() + u"Local\\SeleniumBasic\\chromedriver.exe", "MZ");
    world.file(world.appData() + u"Local\\Google\\Chrome\\Application\\chrome.exe", "MZ");
    world.file(standardProfile + u"Preferences", preferencesFixture());
    const String local = world.appData() + u"Local\\";

    EXPECT_EQ(path(1), local + u"Google\\");
    EXPECT_EQ(path(2), local + u"Google\\Chrome\\Application\\chrome.exe");
    EXPECT_EQ(path(3), local + u"SeleniumBasic\\");
    EXPECT_EQ(path(4), u"C:\\.zolv");
    EXPECT_EQ(path(5), u"E:\\Tavrel软件\\");
    // The fixture's JSON-escaped backslash is read as a single one.
    EXPECT_EQ(path(6), u"D:\\Chrome下载");

    // Rows 10 and 11 are checked against the single-row lookups, so the array and index forms
    // cannot drift apart.
    const Variant all = myClassEnvironment().get_常用Tavrel软件路径(10);
    const Variant labelled = myClassEnvironment().get_常用Tavrel软件路径(11);
    ASSERT_TRUE(all.isArray());
    ASSERT_EQ(all.array().lbound(), 1);
    ASSERT_EQ(all.array().ubound(), 6);
    // The labels are restated here because kLabels sits in an anonymous namespace of the source
    // file.
    const char16_t* labels[] = {u"chrome安装目录：", u"chrome执行文件路径：", u"chrome驱动及selenium目录：",
                                u"dll及zolv目录：",   u"Tavrel软件主目录：",   u"chrome下载目录："};
    for (int16_t n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(vb::TextOf(all.array().get(n)), path(n));
        EXPECT_EQ(vb::TextOf(labelled.array().get(n)), String(labels[n - 1]) + path(n));
    }
}

// Only bl2 creates the download folder. bl alone returns the same path and leaves the drive
// untouched.
TEST_F(WorkingPaths, DownloadFolderLosesOneFinalBackslash) {
    world.file(standardProfile + u"Preferences", R"({"download":{"default_directory":"E:\\下载\\"}})");
    EXPECT_EQ(path(6), u"E:\\下载");
    EXPECT_EQ(path(6, true), u"E:\\下载") << "bl does not reach the download folder";
    EXPECT_FALSE(platform::folderExists(u"E:\\下载"));
    EXPECT_EQ(path(6, false, true), u"E:\\下载");
    EXPECT_TRUE(platform::folderExists(u"E:\\下载"));
}

TEST_F(WorkingPaths, RowlessIndexes) {
    EXPECT_EQ(path(0), u"");
    EXPECT_EQ(path(-3), u"");
    // Indexes above 6 other than 10 and 11 still give six rows, each empty.
    for (const int16_t index : {int16_t(7), int16_t(8), int16_t(9), int16_t(12), int16_t(32767)}) {
        const Variant v = myClassEnvironment().get_常用Tavrel软件路径(index);
        ASSERT_TRUE(v.isArray()) << index;
        EXPECT_EQ(v.array().size(), 6u);
        for (int32_t n = 1; n <= 6; ++n) EXPECT_EQ(vb::TextOf(v.array().get(n)), u"");
    }
}

// Row 2 is a program path, so even with bl2 it must never be created as a folder.
TEST_F(WorkingPaths, CreatingTheMainFolderAndNeverTheBrowserProgram) {
    bool bl = false;
    EXPECT_EQ(vb::TextOf(myClassEnvironment().get_常用Tavrel软件路径(2, bl, true)),
              world.appData() + u"Local\\Google\\Chrome\\Application\\chrome.exe");
    EXPECT_TRUE(bl) << "bl2 sets the caller's bl";
    EXPECT_FALSE(platform::entryInfo(world.appData() + u"Local\\Google\\Chrome\\Application\\chrome.exe"));

    // With no main folder anywhere, row 5 recommends "D:\Tavrel软件\". It is created, program
    // subfolder included, only with bl2.
    EXPECT_EQ(path(5, true), u"D:\\Tavrel软件\\");
    EXPECT_FALSE(platform::folderExists(u"D:\\Tavrel软件"));
    EXPECT_EQ(path(5, false, true), u"D:\\Tavrel软件\\");
    EXPECT_TRUE(platform::folderExists(u"D:\\Tavrel软件\\program"));
}

TEST_F(WorkingPaths, MainFolderWithoutADownloadOffer) {
    EXPECT_EQ(qm::GetMainFolderPathNoDownload(2, 1, false), u"D:\\Tavrel软件\\program\\");
    EXPECT_FALSE(platform::folderExists(u"D:\\Tavrel软件")) << "nothing is created";
    // Mode 1 does not recommend, so only the tail is left.
    EXPECT_EQ(qm::GetMainFolderPathNoDownload(1, 1, false), u"program\\");
    EXPECT_EQ(qm::GetMainFolderPathNoDownload(1, 0, false), u"");
    EXPECT_EQ(qm::GetMainFolderPathNoDownload(2, 2, false), u"D:\\Tavrel软件\\program\\workbooks\\");
    EXPECT_EQ(qm::GetMainFolderPathNoDownload(2, -1, false), u"D:\\Tavrel软件\\");
    // Invalid modes give "" even with create set, and make no folder.
    for (const int16_t mode : {int16_t(0), int16_t(3), int16_t(-1), int16_t(99)})
        EXPECT_EQ(qm::GetMainFolderPathNoDownload(mode, 1, true), u"") << mode;
    EXPECT_FALSE(platform::folderExists(u"D:\\Tavrel软件"));

    // mode 2 with create makes the main folder and its program subfolder.
    EXPECT_EQ(qm::GetMainFolderPathNoDownload(2, 3, true), u"D:\\Tavrel软件\\program\\.zolv\\");
    EXPECT_TRUE(platform::folderExists(u"D:\\Tavrel软件\\program"));

    // An existing main folder on E: is found by mode 1 and takes precedence.
    world.file(u"E:\\Tavrel软件\\a.txt", "x");
    EXPECT_EQ(qm::GetMainFolderPathNoDownload(1, 2, false), u"E:\\Tavrel软件\\program\\workbooks\\");
    EXPECT_FALSE(platform::folderExists(u"D:\\Tavrel软件")) << "the empty one made above went in the scan";
}

TEST_F(WorkingPaths, CatalogueFoldersByNumberAndByName) {
    world.file(u"E:\\Tavrel软件\\a.txt", "x");
    const String main = u"E:\\Tavrel软件\\";
    // The cases cover numbers of several types, a numeric string, a non-integral number and names
    // matched inside longer names, case-insensitively: "QMHELPER_20250101.exe" gives the main
    // folder. A name touching two lists takes the first list's folder: "chrome_installer_基础数据表"
    // gives the base folder. An array gives "".
    const struct {
        Variant item;
        String folder;
    } cases[] = {
        {Variant(int16_t(1)), main},
        {Variant(int32_t(11)), main},
        {Variant(u"6"), main},
        {Variant(7.0), u"C:\\.zolv\\"},
        {Variant(int16_t(27)), u"C:\\.zolv\\"},
        {Variant(int16_t(13)), main + u"program"},
        {Variant(int16_t(24)), main + u"program"},
        {Variant(int16_t(28)), main + u"program"},
        {Variant(int16_t(21)), world.desktop()},
        {Variant(int16_t(29)), u""},
        {Variant(int16_t(0)), u""},
        {Variant(int16_t(-1)), u""},
        {Variant(1.5), u""},
        {Variant(u"Tavrel软件安装包"), world.desktop()},
        {Variant(u"zolv"), main + u"program"},
        {Variant(u"QMHELPER_20250101.exe"), main},
        {Variant(u"基础数据表2024.xlsb"), u"C:\\.zolv\\"},
        {Variant(u"chrome_installer_基础数据表"), u"C:\\.zolv\\"},
        {Variant(u"chrome-win64.zip"), main + u"program"},
        {Variant(u"readme.txt"), u""},
        {Variant(u""), u""},
        {Variant(), u""},
        {Variant(vb::Array::strings({u"zolv"})), u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(vb::toUtf8(vb::TextOf(c.item)));
        EXPECT_EQ(saveFolder(c.item), c.folder);
    }
}

// With no main folder, program items give a bare "program" and main items give "". Base items
// still give C:\.zolv\.
TEST_F(WorkingPaths, CatalogueFoldersWithoutAMainFolder) {
    EXPECT_EQ(saveFolder(Variant(int16_t(13))), u"program");
    EXPECT_EQ(saveFolder(Variant(int16_t(1))), u"");
    EXPECT_EQ(saveFolder(Variant(int16_t(8))), u"C:\\.zolv\\");
}

TEST_F(WorkingPaths, ValidMainFolderNeedsTwoPackages) {
    EXPECT_FALSE(myClassEnvironment().is_有效Tavrel主目录());
    EXPECT_FALSE(platform::folderExists(u"D:\\Tavrel软件")) << "nothing is created";

    // One package alone is not enough. The second, matched by name prefix, makes the folder valid.
    world.file(u"E:\\Tavrel软件\\program\\SeleniumBasic-2.0.9.0.exe", "MZ");
    EXPECT_FALSE(myClassEnvironment().is_有效Tavrel主目录());
    world.file(u"E:\\Tavrel软件\\program\\chrome_installer_120.exe", "MZ");
    EXPECT_TRUE(myClassEnvironment().is_有效Tavrel主目录());
}

TEST_F(WorkingPaths, BaseDataWorkbookName) {
    // With no workbook the result is "". Later, the dated xlsm is preferred over the plain xlsb,
    // while the "~$" lock file and another workbook's name are passed over.
    EXPECT_EQ(vb::TextOf(myClassEnvironment().get_基础数据表文件名称()), u"");
    world.file(u"C:\\.zolv\\基础数据表.xlsb", "x");
    EXPECT_EQ(vb::TextOf(myClassEnvironment().get_基础数据表文件名称()), u"基础数据表.xlsb");
    world.file(u"C:\\.zolv\\基础数据表2024.xlsm", "x");
    world.file(u"C:\\.zolv\\~$基础数据表2025.xlsm", "x");
    world.file(u"C:\\.zolv\\商品归类2026.xlsm", "x");
    EXPECT_EQ(vb::TextOf(myClassEnvironment().get_基础数据表文件名称()), u"基础数据表2024.xlsm");
}

TEST_F(WorkingPaths, PreferencesOfTheStandardProfile) {
    world.file(standardProfile + u"Preferences", preferencesFixture());
    String text;
    // Mode 6 only names the profile folder. Mode 1 reads the text and returns it, and mode 2 gives
    // a parsed object.
    EXPECT_EQ(vb::TextOf(qm::EditChromePreferences(6, 1, text)), standardProfile);
    EXPECT_EQ(text, u"") << "mode 6 reads nothing";
    EXPECT_EQ(vb::TextOf(qm::EditChromePreferences(1, 0, text)), text);
    EXPECT_NE(text.find(u"Chrome下载"), String::npos);
    EXPECT_TRUE(qm::EditChromePreferences(2, 1, text).objectPtr() != nullptr);

    const Variant folder = qm::ReadPreferencesDownloadDirectory();
    EXPECT_EQ(folder.str(), u"D:\\Chrome下载") << "the JSON escape read as one backslash";
    EXPECT_TRUE(qm::PreferencesDict.isObject());
    // Read only: the file is as it was.
    EXPECT_EQ(platform::readFile(standardProfile + u"Preferences"), preferencesFixture());
}

TEST_F(WorkingPaths, PreferencesOfChromeForTestingWhenInUse) {
    // The standard profile holds a different folder. Getting the fixture's folder back shows the
    // read followed the testing profile once Chrome for Testing is installed.
    world.file(standardProfile + u"Preferences", R"({"download":{"default_directory":"E:\\standard"}})");
    installChromeForTesting();
    world.file(testingProfile + u"Preferences", preferencesFixture());
    String text;
    EXPECT_EQ(vb::TextOf(qm::EditChromePreferences(6, 1, text)), testingProfile);
    EXPECT_EQ(vb::TextOf(qm::EditChromePreferences(6, 0, text)), standardProfile);
    EXPECT_EQ(vb::TextOf(qm::ReadPreferencesDownloadDirectory()), u"D:\\Chrome下载");
    EXPECT_EQ(path(6), u"D:\\Chrome下载");
}

TEST_F(WorkingPaths, PreferencesThatCannotBeReadGiveEmpty) {
    const String file = standardProfile + u"Preferences";
    EXPECT_TRUE(qm::ReadPreferencesDownloadDirectory().isEmpty()) << "missing";
    // The bad inputs are: empty, not JSON, truncated, wrong types, a missing key, invalid bytes
    // after "D:\\", and a megabyte of unclosed braces.
    const std::string cases[] = {
        "",
        "not json",
        "{\"download\":",
        "[1,2,3]",
        "{\"download\":\"D:\\\\x\"}",
        "{\"download\":{\"prompt_for_download\":false}}",
        std::string("{\"download\":{\"default_directory\":\"D:\\\\\xff\xfe\"}}"),
        std::string(1 << 20, '{'),
    };
    for (const std::string& content : cases) {
        SCOPED_TRACE(content.substr(0, 40));
        world.file(file, content);
        const Variant folder = qm::ReadPreferencesDownloadDirectory();
        // Each read gives either Empty or a string starting with "D:\", and row 6 always agrees
        // with the direct read.
        EXPECT_TRUE(folder.isEmpty() || (folder.isString() && folder.str().find(u"D:\\") == 0));
        EXPECT_EQ(path(6), folder.isString() ? folder.str() : String());
    }
    // After unreadable JSON, the dictionary from the earlier read is not kept.
    world.file(file, "not json");
    qm::ReadPreferencesDownloadDirectory();
    EXPECT_TRUE(qm::PreferencesDict.isEmpty() || qm::PreferencesDict.isNothing());
}

// The read is what the path lookups do while the user browses: the browser keeps running.
TEST_F(WorkingPaths, ReadingLeavesARunningBrowserAlone) {
    world.file(standardProfile + u"Preferences", preferencesFixture());
    platform::ChildProcesses children;
    // The child runs as chrome.exe from a folder on E:. It is waited for in the process snapshot
    // for up to 5000 ms, then must still be running after both reads.
    const String program = platform::copyTestChild(u"E:\\browser", u"chrome.exe");
    ASSERT_FALSE(program.empty());
    const uint32_t id = children.start(program);
    ASSERT_NE(id, 0u);
    auto running = [&] {
        for (const auto& p : platform::processSnapshot(false).value_or(std::vector<platform::ProcessEntry>()))
            if (p.id == id) return true;
        return false;
    };
    ASSERT_TRUE(platform::waitUntil(running, 5000));
    EXPECT_EQ(vb::TextOf(qm::ReadPreferencesDownloadDirectory()), u"D:\\Chrome下载");
    EXPECT_EQ(path(6), u"D:\\Chrome下载");
    EXPECT_TRUE(running());
}

}  // namespace
