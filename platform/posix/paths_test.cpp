// How Windows paths land in the Linux file system.
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "platform/env.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh drives root in a new temporary folder, holding c/Program Files/App and d
// but no e, with QMHELPER_DRIVES pointing at it; TearDown puts back the current folder, the
// variable and the file system.
class DriveMapping : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept so TearDown can restore the variable, or unset it when it was not set before.
        saved_ = platform::getEnv(u"QMHELPER_DRIVES");
        char pattern[] = "/tmp/qm-drives-XXXXXX";
        // mkdtemp gives an absolute folder, so the root worked out from it is kept per thread
        // instead of recomputed.
        root_ = fs::path(::mkdtemp(pattern));
        fs::create_directories(root_ / "c" / "Program Files" / "App");
        fs::create_directories(root_ / "d");
        platform::setEnv(u"QMHELPER_DRIVES", vb::fromUtf8(root_.string()));
    }
    void TearDown() override {
        std::error_code ec;
        // Some tests change into the drives root; leaving it first lets remove_all delete the
        // folder.
        fs::current_path(cwd_, ec);
        fs::remove_all(root_, ec);
        if (saved_)
            platform::setEnv(u"QMHELPER_DRIVES", *saved_);
        else
            platform::unsetEnv(u"QMHELPER_DRIVES");
    }

    fs::path root_;
    // Taken when the fixture is built, before SetUp or any test changes folder.
    fs::path cwd_ = fs::current_path();
    std::optional<vb::String> saved_;
};

TEST_F(DriveMapping, WindowsToLinux) {
    // Traced examples: "C:\..\..\b" drops ".." only while names remain, giving c/b; "Z:\tmp\x"
    // joins to an empty drive text, giving /tmp/x; relative paths only have their separators
    // turned round.
    const std::pair<const char16_t*, fs::path> cases[] = {
        {u"C:\\a\\b.txt", root_ / "c/a/b.txt"},
        {u"c:/a/b.txt", root_ / "c/a/b.txt"},
        {u"D:", root_ / "d"},
        {u"D:\\", root_ / "d"},
        {u"E:\\x", root_ / "e/x"},  // a drive that does not exist still has its place
        {u"C:\\dir\\", root_ / "c/dir"},
        {u"C:\\a\\\\b", root_ / "c/a/b"},
        {u"C:\\a\\..\\b", root_ / "c/b"},
        {u"C:\\..\\..\\b", root_ / "c/b"},  // never above the drive
        {u"C:\\a\\.\\b", root_ / "c/a/b"},
        {u"C:\\name. \\x. ", root_ / "c/name/x"},  // Windows drops trailing dots and blanks
        {u"C:rel", root_ / "c/rel"},
        {u"C:\\PROGRAM FILES\\app\\x.exe", root_ / "c/Program Files/App/x.exe"},
        {u"\\\\server\\share\\f.txt", root_ / "unc/server/share/f.txt"},
        {u"\\\\?\\C:\\long", root_ / "c/long"},
        {u"\\\\?\\UNC\\server\\share", root_ / "unc/server/share"},
        {u"Z:\\tmp\\x", fs::path("/tmp/x")},
        {u"z:\\", fs::path("/")},
        {u"a\\b\\c.txt", fs::path("a/b/c.txt")},
        {u"..\\up", fs::path("../up")},
    };
    for (const auto& [windows, native] : cases) EXPECT_EQ(platform::toNative(windows), native) << vb::toUtf8(windows);
}

// Linux may hold names that differ only in case: a path spelled as one of them is that one.
TEST_F(DriveMapping, ExactSpellingWinsOverOtherCases) {
    // Both spellings exist, so the whole path as spelled is found by the first stat, before any
    // case-insensitive walk.
    fs::create_directories(root_ / "c" / "Dup");
    fs::create_directories(root_ / "c" / "dup");
    std::ofstream(root_ / "c" / "Dup" / "x.txt");
    std::ofstream(root_ / "c" / "dup" / "X.TXT");
    EXPECT_EQ(platform::toNative(u"C:\\Dup\\x.txt"), root_ / "c/Dup/x.txt");
    EXPECT_EQ(platform::toNative(u"C:\\dup\\X.TXT"), root_ / "c/dup/X.TXT");
    // The exact stat fails; the walk finds c/dup, then lists it and takes X.TXT as the match for
    // x.txt.
    EXPECT_EQ(platform::toNative(u"C:\\dup\\x.txt"), root_ / "c/dup/X.TXT");  // found in dup ignoring case
}

// The root follows the variable whenever it changes, however it is set; a relative one
// follows the current folder.
TEST_F(DriveMapping, RootFollowsTheVariable) {
    const fs::path other = root_ / "other";
    fs::create_directories(other / "c");
    std::ofstream(other / "c" / "only-here.txt");
    EXPECT_EQ(platform::toNative(u"C:\\only-here.txt"), root_ / "c/only-here.txt");
    // The value changes, so the kept root no longer matches and is worked out again.
    platform::setEnv(u"QMHELPER_DRIVES", vb::fromUtf8(other.string()));
    EXPECT_EQ(platform::toNative(u"C:\\ONLY-HERE.TXT"), other / "c/only-here.txt");
    EXPECT_EQ(platform::drivesRoot(), other);
    ::setenv("QMHELPER_DRIVES", root_.c_str(), 1);
    EXPECT_EQ(platform::toNative(u"C:\\ONLY-HERE.TXT"), root_ / "c/ONLY-HERE.TXT");
    // A relative value is never kept, so each call resolves it against the current folder.
    platform::setEnv(u"QMHELPER_DRIVES", u"rel");
    fs::current_path(root_);
    EXPECT_EQ(platform::drivesRoot(), root_ / "rel");
    fs::current_path(other);
    EXPECT_EQ(platform::drivesRoot(), other / "rel");
    EXPECT_EQ(platform::toNative(u"D:\\x"), other / "rel/d/x");
}

TEST_F(DriveMapping, RootedPathsUseTheCurrentDrive) {
    // The starting folder lies outside the drives, so it reads as Z:, which never counts as the
    // current drive, and C: is used.
    EXPECT_EQ(platform::toNative(u"\\x\\y"), root_ / "c/x/y");  // outside the drives: C:
    fs::current_path(root_ / "d");
    EXPECT_EQ(platform::toNative(u"\\x\\y"), root_ / "d/x/y");
}

TEST_F(DriveMapping, LinuxToWindows) {
    const std::pair<fs::path, const char16_t*> cases[] = {
        {root_ / "c/a/b.txt", u"C:\\a\\b.txt"},
        {root_ / "c", u"C:\\"},
        {root_ / "d/x/", u"D:\\x"},
        {root_ / "c/a/../b", u"C:\\b"},
        {root_ / "unc/server/share/f", u"\\\\server\\share\\f"},
        {fs::path("/tmp/x"), u"Z:\\tmp\\x"},
        {fs::path("/"), u"Z:\\"},
        {root_ / "other/x", nullptr},  // not a drive folder: reached through Z:
        {fs::path("a/b"), u"a\\b"},
    };
    for (const auto& [native, windows] : cases) {
        // With no expected text, the path is reached through Z:: "Z:" plus the native path with
        // "/" turned to "\", e.g. "/x/other/x" becomes "Z:\x\other\x".
        const vb::String expected = windows ? vb::String(windows) : u"Z:" + vb::fromUtf8(native.string());
        vb::String e = expected;
        if (!windows)
            for (auto& ch : e)
                if (ch == u'/') ch = u'\\';
        EXPECT_EQ(platform::fromNative(native), e) << native;
    }
}

// Only single-letter folders a to y count: "unc" and "notadrive" are too long and "f" is a file;
// Z: always exists.
TEST_F(DriveMapping, DrivesAreTheLetterFolders) {
    fs::create_directories(root_ / "unc");
    fs::create_directories(root_ / "notadrive");
    std::ofstream(root_ / "f");  // a file named like a drive is not one
    EXPECT_EQ(platform::existingDrives(), (std::vector<char16_t>{u'C', u'D'}));
    EXPECT_TRUE(platform::driveExists(u'd'));
    EXPECT_FALSE(platform::driveExists(u'E'));
    EXPECT_FALSE(platform::driveExists(u'F'));
    EXPECT_TRUE(platform::driveExists(u'Z'));
}

TEST_F(DriveMapping, RootFromTheUsersDataFolder) {
    const auto xdg = platform::getEnv(u"XDG_DATA_HOME");
    const auto home = platform::getEnv(u"HOME");
    // With QMHELPER_DRIVES unset, an absolute XDG_DATA_HOME comes next, then HOME.
    platform::unsetEnv(u"QMHELPER_DRIVES");
    platform::setEnv(u"XDG_DATA_HOME", u"/data/home");
    EXPECT_EQ(platform::drivesRoot(), fs::path("/data/home/qmhelper/drives"));
    platform::unsetEnv(u"XDG_DATA_HOME");
    platform::setEnv(u"HOME", u"/home/someone");
    EXPECT_EQ(platform::drivesRoot(), fs::path("/home/someone/.local/share/qmhelper/drives"));
    // XDG_DATA_HOME is already unset, so it is set back only when it had a value.
    if (xdg) platform::setEnv(u"XDG_DATA_HOME", *xdg);
    if (home)
        platform::setEnv(u"HOME", *home);
    else
        platform::unsetEnv(u"HOME");
}

}  // namespace
