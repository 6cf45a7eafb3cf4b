// Paths as the programs use them on both systems: Windows text in, files found whatever
// the case of the name.
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#ifndef _WIN32
#include <stdlib.h>
#endif

#include "platform/env.h"
#include "platform/testing/added_drive.h"

namespace {

namespace fs = std::filesystem;

// On Linux each test gets a fresh drives root holding only drive C, with the old QMHELPER_DRIVES
// saved for TearDown; base_ names a folder under TEMP emptied before and after each test.
class Paths : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef _WIN32
        // Drives of our own, so that the test neither needs nor touches the user's.
        savedRoot_ = platform::getEnv(u"QMHELPER_DRIVES");
        // mkdtemp rewrites the X's in place, so the pattern must be a writable array.
        char pattern[] = "/tmp/qm-paths-XXXXXX";
        tmp_ = fs::path(::mkdtemp(pattern));
        // Without the c folder no C: path would resolve inside the new root.
        fs::create_directories(tmp_ / "c");
        platform::setEnv(u"QMHELPER_DRIVES", vb::fromUtf8(tmp_.string()));
#endif
        base_ = platform::envOrEmpty(u"TEMP") + u"\\QmPathsTest";
        // Clears anything left under base_ from before.
        fs::remove_all(platform::toNative(base_));
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code form keeps TearDown from throwing.
        fs::remove_all(platform::toNative(base_), ec);
#ifndef _WIN32
        fs::remove_all(tmp_, ec);
        // Restores the variable, or unsets it when it had no value, so later tests see the user's
        // drives.
        if (savedRoot_)
            platform::setEnv(u"QMHELPER_DRIVES", *savedRoot_);
        else
            platform::unsetEnv(u"QMHELPER_DRIVES");
#endif
    }

    vb::String base_;
    fs::path tmp_;
    std::optional<vb::String> savedRoot_;
};

TEST_F(Paths, FilesAreFoundIgnoringCase) {
    const vb::String dir = base_ + u"\\Mixed Dir\\Sub";
    fs::create_directories(platform::toNative(dir));
    std::ofstream(platform::toNative(dir + u"\\File.TXT")) << "x";

    // Both lookups differ in case from the created names; the second also uses '/' as separator.
    EXPECT_TRUE(fs::exists(platform::toNative(base_ + u"\\mixed dir\\SUB\\file.txt")));
    EXPECT_TRUE(fs::exists(platform::toNative(base_ + u"/MIXED DIR/sub/FILE.txt")));
    // '..' steps out of Sub before the lower-case sub is looked up.
    EXPECT_TRUE(fs::is_directory(platform::toNative(base_ + u"\\Mixed Dir\\Sub\\..\\sub")));
    EXPECT_FALSE(fs::exists(platform::toNative(base_ + u"\\Mixed Dir\\Sub\\other.txt")));
}

TEST_F(Paths, WindowsTextRoundTrips) {
    const vb::String dir = base_ + u"\\Sub Dir";
    fs::create_directories(platform::toNative(dir));
    // An absolute folder, a file not yet created and two relative paths must each come back
    // unchanged.
    for (const vb::String& p : {dir, dir + u"\\new.txt", vb::String(u"rel\\a.txt"), vb::String(u"a")}) {
        EXPECT_EQ(platform::fromNative(platform::toNative(p)), p) << vb::toUtf8(p);
    }
    EXPECT_EQ(platform::toNative(u""), fs::path());
}

// The programs' folders have Chinese names ("D:\\Chrome下载").
TEST_F(Paths, ChineseNames) {
    const vb::String dir = base_ + u"\\软件\\下载";
    std::error_code ec;
    fs::create_directories(platform::toNative(dir), ec);
    // Under Wine this needs a real zh_CN.UTF-8 locale (tools/wine-test.sh compiles one):
    // Wine writes Linux file names in the locale's character set.
    ASSERT_FALSE(ec) << ec.message();
    std::ofstream(platform::toNative(dir + u"\\文件.txt")) << "x";
    EXPECT_TRUE(fs::exists(platform::toNative(base_ + u"\\软件\\下载\\文件.TXT")));
    EXPECT_EQ(platform::fromNative(platform::toNative(dir)), dir);
}

TEST_F(Paths, DrivesThatExist) {
    EXPECT_TRUE(platform::driveExists(u'C'));
    EXPECT_TRUE(platform::driveExists(u'c'));
    EXPECT_FALSE(platform::driveExists(u'1'));
    const auto drives = platform::existingDrives();
    EXPECT_NE(std::find(drives.begin(), drives.end(), u'C'), drives.end());
    for (char16_t d : drives) EXPECT_TRUE(d >= u'A' && d <= u'Z');
}

TEST_F(Paths, ADriveAddedWhileRunningCountsAtOnce) {
    char16_t letter = 0;
    // Picks the first letter from Q to Y that is not a drive; letter stays 0 when all are taken.
    for (char16_t c = u'Q'; c <= u'Y' && !letter; ++c)
        if (!platform::driveExists(c)) letter = c;
    ASSERT_NE(letter, 0) << "no free letter";
    const vb::String target = base_ + u"\\drive";
    fs::create_directories(platform::toNative(target));
    auto listedNow = [&] {
        const auto drives = platform::existingDrives();
        return std::find(drives.begin(), drives.end(), letter) != drives.end();
    };
    EXPECT_FALSE(listedNow());

    platform::AddedDrive drive(letter, target);
    ASSERT_TRUE(platform::driveExists(letter));
    EXPECT_TRUE(listedNow());
    // Adding 32 gives the lower-case letter, 'Q' (81) becoming 'q' (113), which must count too.
    EXPECT_TRUE(platform::driveExists(char16_t(letter + 32)));

    drive.remove();
    ASSERT_FALSE(platform::driveExists(letter));
    EXPECT_FALSE(listedNow());
}

}  // namespace
