// The system folders' shapes on the running system, and the Chrome for Testing decision
// over a base folder holding the test child as chrome.exe (natively on a drives root of the
// test's own; under Wine in the prefix's C:\.zolv and AppData, put back at the end).
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "lib/environment/install_path_hook.h"
#include "lib/environment/install_paths.h"
#include "lib/environment/my_class_environment.h"
#include "lib/environment/regexp_by_mode.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/launcher.h"
#include "platform/paths.h"
#include "platform/system_info.h"
#include "platform/testing/test_child.h"
#include "platform/testing/test_folder.h"
#include "runtime/array.h"
#include "runtime/text.h"

namespace qm {
namespace {

using vb::String;
using vb::Variant;

String element(const Variant& folders, int32_t index) { return String(folders.array().get(index).str()); }

bool endsWithOneBackslash(const String& s) {
    return s.size() >= 2 && s.back() == u'\\' && s[s.size() - 2] != u'\\';
}

TEST(SystemFolders, TheTwentyTwoElements) {
    platform::TestFolder drives;  // natively: a drives root of its own
    const Variant folders = myClassEnvironment().get_常用系统文件夹路径();
    ASSERT_TRUE(folders.isArray());
    ASSERT_EQ(folders.array().lbound(), 1);
    ASSERT_EQ(folders.array().ubound(), 22);
    EXPECT_EQ(element(folders, 1), platform::windowsFolder() + u"\\");
    EXPECT_EQ(element(folders, 2), platform::systemFolder() + u"\\");
    EXPECT_EQ(element(folders, 3), platform::tempFolder());
    const struct {
        int32_t index;
        int32_t csidl;
    } shell[] = {{4, 0}, {5, 9}, {6, 5}, {7, 5}, {8, 2}, {9, 7}, {10, 11}, {11, 6}, {12, 8},
                 {13, 19}, {14, 20}, {15, 33}, {16, 34}, {17, 32}, {18, 21}, {20, 27}};
    for (const auto& s : shell) {
        SCOPED_TRACE(s.index);
        const std::optional<String> folder = platform::shellFolder(s.csidl);
        ASSERT_TRUE(folder.has_value());
        EXPECT_EQ(element(folders, s.index), *folder + u"\\");
    }
    for (int32_t i = 1; i <= 21; ++i) EXPECT_TRUE(endsWithOneBackslash(element(folders, i))) << i << " " << vb::toUtf8(element(folders, i));
    EXPECT_EQ(element(folders, 6), element(folders, 7)) << "element 7 is the documents folder too";
    // The profile's AppData folder, and the local folder as the history folder's text before
    // "Microsoft".
    const String appData = element(folders, 19);
    EXPECT_TRUE(appData.ends_with(u"\\AppData\\"));
    EXPECT_TRUE(platform::shellFolder(26)->starts_with(appData));
    EXPECT_TRUE(platform::shellFolder(34)->starts_with(element(folders, 21) + u"Microsoft\\"));
    EXPECT_EQ(element(folders, 21), appData + u"Local\\");
    EXPECT_EQ(element(folders, 22), u"");
    // One element asked alone is the array's element; an index outside it is "".
    for (int32_t i = 0; i <= 23; ++i) EXPECT_EQ(systemFolderElement(i), i <= 22 && i >= 1 ? element(folders, i) : String()) << i;
}

// C:\.zolv with the entries a test puts there, the profile root kept missing until a child
// makes it, and every child started ended by id at the end. What was there before is moved
// aside and put back.
class ChromeForTesting : public ::testing::Test {
protected:
    void SetUp() override {
        const Variant folders = myClassEnvironment().get_常用系统文件夹路径();
        profileRoot_ = element(folders, 19) + u"Local\\Google\\Chrome for Testing";
        ASSERT_NE(element(folders, 19), u"");
        baseExisted_ = platform::folderExists(u"C:\\.zolv");
        platform::createFolder(u"C:\\.zolv");
        platform::deleteFolder(kSaved);
        for (const auto& e : platform::listFolder(u"C:\\.zolv")) {
            if (vb::InStr(vb::LCase(e.name), u"chrome-win") == 0) continue;
            platform::createFolder(kSaved);
            ASSERT_TRUE(platform::moveEntry(u"C:\\.zolv\\" + e.name, String(kSaved) + u"\\" + e.name));
            saved_.push_back(e.name);
        }
        if (platform::folderExists(profileRoot_)) {
            platform::createFolder(kSaved);
            ASSERT_TRUE(platform::moveEntry(profileRoot_, String(kSaved) + u"\\profile"));
            profileSaved_ = true;
        }
        log_ = drives_ / u"starts.log";
        // The waits pass on a clock of the test's own: a child on a loaded machine may need
        // more than the routine's second to start, so the 800 ms end only once the child has
        // done its work (it logs last).
        clock_.onSleep([this](uint64_t elapsedMs) {
            if (elapsedMs >= 1100) platform::waitUntil([this] { return !starts().empty(); }, 20000);
        });
    }
    void TearDown() override {
        for (const auto& start : platform::readChildLog(log_)) children_.adopt(start.id, u"chrome.exe");
        children_.endAll();
        setInstallPathLookup(nullptr);
        for (const auto& e : platform::listFolder(u"C:\\.zolv"))
            if (vb::InStr(vb::LCase(e.name), u"chrome-win") > 0)
                e.folder ? platform::deleteFolder(u"C:\\.zolv\\" + e.name) : platform::deleteFile(u"C:\\.zolv\\" + e.name);
        platform::deleteFolder(profileRoot_);
        for (const String& name : saved_) platform::moveEntry(String(kSaved) + u"\\" + name, u"C:\\.zolv\\" + name);
        if (profileSaved_) platform::moveEntry(String(kSaved) + u"\\profile", profileRoot_);
        platform::deleteFolder(kSaved);
        if (!baseExisted_) platform::deleteFolder(u"C:\\.zolv");
    }

    // The test child as chrome.exe in C:\.zolv\<folder>: it logs its start, then makes the
    // profile when `makesProfile`, then stays until ended.
    void browser(const String& folder, bool makesProfile) {
        String instructions;
        if (makesProfile) instructions += u"mkdir " + platform::quoteArgument(profileRoot_) + u"\n";
        instructions += u"log " + platform::quoteArgument(log_) + u"\nsleep\n";
        ASSERT_NE(platform::copyTestChild(u"C:\\.zolv\\" + folder, u"chrome.exe", instructions), u"");
    }
    std::vector<platform::ChildStart> starts() { return platform::readChildLog(log_); }

    static constexpr char16_t kSaved[] = u"C:\\qm-saved-chrome-for-testing";
    platform::TestFolder drives_;  // natively also the drives root holding C:
    String profileRoot_, log_;
    bool baseExisted_ = false, profileSaved_ = false;
    std::vector<String> saved_;
    platform::ChildProcesses children_;
    platform::FakeWaitClock clock_;
    platform::ScopedWaitClock clockScope_{clock_};
};

Variant expectedStandard(const String& installFolder) {
    const String c = installFolder + u"Chrome\\";
    return Variant(vb::Array::vector({Variant(false), Variant(c), Variant(c + u"User Data\\"), Variant(c + u"User Data\\"),
                                      Variant(c + u"User Data\\Default\\"), Variant(u"Chrome")}));
}

TEST_F(ChromeForTesting, OnlyTheArchiveIsNoBrowserAndStartsNothing) {
    platform::writeFile(u"C:\\.zolv\\chrome-win64.zip", "PK");
    platform::RecordingLauncher launcher;
    platform::ScopedLauncher scope(launcher);
    MyClassEnvironment& env = myClassEnvironment();
    EXPECT_EQ(env.is_ChromeForTesting(1), Variant(false));
    // The standard Chrome's column: from its install folder, bare "Chrome\" when none is known.
    EXPECT_EQ(env.is_ChromeForTesting(2), expectedStandard(u""));
    static int32_t asked = 0;
    setInstallPathLookup([](int32_t kind) {
        asked = kind;
        return String(u"C:\\Program Files\\Google\\");
    });
    EXPECT_EQ(env.is_ChromeForTesting(2), expectedStandard(u"C:\\Program Files\\Google\\"));
    EXPECT_EQ(asked, 31);
    for (int32_t mode : {0, 3, -1}) EXPECT_EQ(env.is_ChromeForTesting(mode), Variant()) << mode;
    EXPECT_TRUE(launcher.requests.empty());
    EXPECT_EQ(clock_.elapsedMs(), 0u);
}

TEST_F(ChromeForTesting, AMissingProfileIsMadeByOneStart) {
    browser(u"chrome-win64", true);
    MyClassEnvironment& env = myClassEnvironment();
    EXPECT_EQ(env.is_ChromeForTesting(3), Variant()) << "another mode starts nothing";
    EXPECT_TRUE(starts().empty());
    EXPECT_EQ(env.is_ChromeForTesting(1), Variant(true));
    EXPECT_EQ(clock_.elapsedMs(), 1100u) << "the start's 300 ms, then 800 ms";
    ASSERT_EQ(starts().size(), 1u);
    EXPECT_TRUE(vb::equalsIgnoreCase(starts()[0].exe, u"C:\\.zolv\\chrome-win64\\chrome.exe")) << vb::toUtf8(starts()[0].exe);
    EXPECT_TRUE(starts()[0].arguments.empty());

    const String defaultProfile = profileRoot_ + u"\\User Data\\Default\\";
    EXPECT_EQ(env.is_ChromeForTesting(2),
              Variant(vb::Array::vector({Variant(true), Variant(u"C:\\.zolv\\chrome-win64\\"), Variant(profileRoot_ + u"\\"),
                                         Variant(defaultProfile), Variant(defaultProfile), Variant(u"chrome-win64")})));
    EXPECT_EQ(clock_.elapsedMs(), 1100u) << "the profile is there: nothing more is started";
    platform::waitUntil([] { return false; }, 300);
    EXPECT_EQ(starts().size(), 1u);
}

TEST_F(ChromeForTesting, AFolderNamedOtherwiseStartsItsOwnProgram) {
    browser(u"chrome-win32-dev", true);
    EXPECT_EQ(myClassEnvironment().is_ChromeForTesting(1), Variant(true));
    ASSERT_EQ(starts().size(), 1u);
    EXPECT_TRUE(vb::equalsIgnoreCase(starts()[0].exe, u"C:\\.zolv\\chrome-win32-dev\\chrome.exe")) << vb::toUtf8(starts()[0].exe);
    EXPECT_EQ(myClassEnvironment().is_ChromeForTesting(2).array().get(5), Variant(u"chrome-win32-dev"));
}

TEST_F(ChromeForTesting, AProgramThatMakesNoProfileIsNotInUse) {
    browser(u"chrome-win64", false);
    EXPECT_EQ(myClassEnvironment().is_ChromeForTesting(1), Variant(false));
    EXPECT_EQ(starts().size(), 1u);
    EXPECT_EQ(clock_.elapsedMs(), 1100u);
}

}  // namespace
}  // namespace qm

// ---- The browser's version from Chrome for Testing's files (regexp_by_mode.cpp) ----

namespace qm {
namespace {

// Chrome for Testing names a file of its folder after its version; its visual-elements file
// has "manifest" in its name too and names no version.
TEST_F(ChromeForTesting, TheVersionIsTheVersionNamedManifest) {
    browser(u"chrome-win64", false);
    std::error_code ec;
    std::filesystem::create_directories(platform::toNative(profileRoot_), ec);  // in use without a start
    const String folder = u"C:\\.zolv\\chrome-win64\\";
    ASSERT_TRUE(platform::writeFile(folder + u"chrome.VisualElementsManifest.xml", "<Application/>"));
    EXPECT_EQ(RegExpByMode(u"", u"", 7), Variant(u""));
    ASSERT_TRUE(platform::writeFile(folder + u"139.0.7258.66.manifest", "<assembly/>"));
    EXPECT_EQ(RegExpByMode(u"", u"", 7), Variant(u"139.0.7258.66"));
    // The visual-elements file made again, now the newest.
    platform::waitUntil([] { return false; }, 50);
    ASSERT_TRUE(platform::deleteFile(folder + u"chrome.VisualElementsManifest.xml"));
    ASSERT_TRUE(platform::writeFile(folder + u"chrome.VisualElementsManifest.xml", "<Application/>"));
    EXPECT_EQ(RegExpByMode(u"", u"", 7), Variant(u"139.0.7258.66"));
    EXPECT_TRUE(starts().empty());
}

}  // namespace
}  // namespace qm
