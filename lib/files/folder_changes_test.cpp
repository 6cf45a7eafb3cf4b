/*
 * Checks MyFolder's folder creation, file selection, copy, move, delete and launching against a
 * temporary folder. A fake wait clock counts sleeps and elapsed milliseconds instead of pausing,
 * and a recording launcher keeps each request instead of starting anything. Changes owns the
 * folder and installs the clock for each test. FileOps adds a src folder of matching and
 * non-matching names, sizes, a lock file and a subfolder, and runs set_path下file处理 with match mode
 * 2 on "chrome". Expected times follow from the fixed pauses and the 30 s limit of the code under
 * test.
 */
#include <gtest/gtest.h>

#include "lib/files/my_folder.h"
#include "platform/clock.h"
#include "platform/testing/test_folder.h"
#include "runtime/testing/test_support.h"

namespace qm {
namespace {

class Changes : public ::testing::Test {
protected:
    platform::TestFolder t;
    platform::FakeWaitClock clock;
    // Declared after clock, so the clock is built before it is installed and is still alive when
    // the scope ends.
    platform::ScopedWaitClock scope{clock};
};

TEST_F(Changes, NewFolderLevelByLevel) {
    t.folder(u"a");
    vb::String p = t / u"a\\b\\c";
    // Only "b" and "c" are new, because "a" was made first; that gives the two pauses counted
    // below.
    EXPECT_TRUE(myFolder().set_新建文件夹(p));
    EXPECT_TRUE(myFolder().isFolder(t / u"a\\b\\c"));
    EXPECT_EQ(clock.sleeps(), 2u);  // one pause for each folder made
    EXPECT_TRUE(myFolder().set_新建文件夹(p));
    EXPECT_EQ(clock.sleeps(), 2u);  // an existing folder: at once
}

TEST_F(Changes, NewFolderWithANameAndALastPartThatIsAFile) {
    vb::String p = t.path();
    EXPECT_TRUE(myFolder().set_新建文件夹(p, u"x"));
    EXPECT_EQ(p, t.path() + u"\\");
    EXPECT_TRUE(myFolder().isFolder(t / u"x"));

    // With the last part ignored, only "b" is made and "c.ini" appears as nothing at all.
    EXPECT_TRUE(myFolder().set_新建文件夹(t / u"b\\c.ini", u"", true));
    EXPECT_TRUE(myFolder().isFolder(t / u"b"));
    EXPECT_FALSE(myFolder().isTrue(t / u"b\\c.ini"));
}

TEST_F(Changes, NewFolderThatCannotBeMadeIsFalse) {
    t.file(u"file");
    // A level under a file and a name containing "|" can never be made, so each waits on a folder
    // that never appears. The empty path has no level past the first and fails at once.
    EXPECT_FALSE(myFolder().set_新建文件夹(t / u"file\\sub"));
    EXPECT_FALSE(myFolder().set_新建文件夹(t / u"a|b"));
    EXPECT_FALSE(myFolder().set_新建文件夹(u""));
    EXPECT_GE(clock.elapsedMs(), 3000u);  // each failed level waited its 3 s
}

}  // namespace
}  // namespace qm

#include "lib/files/launch.h"
#include "platform/files.h"
#include "platform/launcher.h"

namespace qm {
namespace {

class FileOps : public Changes {
protected:
    void SetUp() override {
        t.folder(u"src");
        t.folder(u"dst");
        t.file(u"src\\chrome1.zip", "12345");
        t.file(u"src\\Chrome2.exe", "12");
        // An empty file shows that a zero-byte copy still counts as arrived.
        t.file(u"src\\empty-chrome.txt", "");
        // Contains "chrome" but is a lock file, so it is never selected.
        t.file(u"src\\~$chrome.xlsx", "x");
        t.file(u"src\\other.txt", "o");
        // A folder whose name matches, showing that only files are selected.
        t.folder(u"src\\chrome-folder");
    }
    vb::Variant run(int16_t op, vb::StringView to = u"", vb::StringView text = u"chrome") {
        vb::String p = t / u"src", p2(to);
        return myFolder().set_path下file处理(p, text, p2, op, 2);
    }
    platform::RecordingLauncher launcher;
    platform::ScopedLauncher launcherScope{launcher};
};

TEST_F(FileOps, SelectsFilesByNameIgnoringCase) {
    EXPECT_EQ(run(1), vb::vec({vb::Variant(u"chrome1.zip"), vb::Variant(u"Chrome2.exe"), vb::Variant(u"empty-chrome.txt")}));
    // No match gives Empty, not an empty list.
    EXPECT_EQ(run(1, u"", u"nothing"), vb::Variant());
}

TEST_F(FileOps, CopyNeedsEveryFileAtItsSizeEmptyOnesIncluded) {
    // The copy replaces an existing target: the old three bytes give way to the source's five.
    t.file(u"dst\\chrome1.zip", "old");
    EXPECT_EQ(run(2, t / u"dst"), vb::Variant(true));
    EXPECT_EQ(platform::readFile(t / u"dst\\chrome1.zip"), "12345");
    EXPECT_TRUE(platform::fileExists(t / u"dst\\empty-chrome.txt"));
    // Every file is there at the first check, so only the final 200 ms pause is spent.
    EXPECT_LT(clock.elapsedMs(), 1000u);
    EXPECT_EQ(run(2, t / u"dst", u"nothing"), vb::Variant(false));
}

TEST_F(FileOps, CopyOntoAReadOnlyFileIsFalse) {
    t.file(u"dst\\Chrome2.exe", "ro");
    platform::setReadOnly(t / u"dst\\Chrome2.exe", true);
    EXPECT_EQ(run(2, t / u"dst"), vb::Variant(false));
    EXPECT_EQ(platform::readFile(t / u"dst\\Chrome2.exe"), "ro");
    EXPECT_GE(clock.elapsedMs(), 30000u);  // waited the 30 s for it
}

TEST_F(FileOps, CopyToAFilePathTakesTheFirstFile) {
    // Only chrome1.zip, the first selected file, is copied, and it arrives as one.zip.
    EXPECT_EQ(run(2, t / u"dst\\one.zip"), vb::Variant(true));
    EXPECT_EQ(platform::readFile(t / u"dst\\one.zip"), "12345");
    EXPECT_FALSE(platform::fileExists(t / u"dst\\Chrome2.exe"));
}

TEST_F(FileOps, MoveNeverReplaces) {
    t.file(u"dst\\Chrome2.exe", "xx");  // same size as the source
    // The move refuses the existing target even at equal size. That file stays while the others
    // move, so the result is false.
    EXPECT_EQ(run(3, t / u"dst"), vb::Variant(false));
    EXPECT_TRUE(platform::fileExists(t / u"src\\Chrome2.exe"));
    EXPECT_FALSE(platform::fileExists(t / u"src\\chrome1.zip"));
    EXPECT_EQ(platform::readFile(t / u"dst\\chrome1.zip"), "12345");
}

TEST_F(FileOps, DeleteIsNotForced) {
    platform::setReadOnly(t / u"src\\Chrome2.exe", true);
    // The read-only file is not removed, so the result is false while the other files are gone.
    EXPECT_EQ(run(4), vb::Variant(false));
    EXPECT_TRUE(platform::fileExists(t / u"src\\Chrome2.exe"));
    EXPECT_FALSE(platform::fileExists(t / u"src\\chrome1.zip"));
    platform::setReadOnly(t / u"src\\Chrome2.exe", false);
    EXPECT_EQ(run(4), vb::Variant(true));
    // With nothing selected, a delete reports true.
    EXPECT_EQ(run(4, u"", u"nothing"), vb::Variant(true));
    EXPECT_TRUE(platform::fileExists(t / u"src\\~$chrome.xlsx"));
}

TEST_F(FileOps, OpenStartsDocumentsOnlyOneAfterAnother) {
    // The .bat file is not a document and is passed over; the .xlsx name with a space is opened.
    t.file(u"src\\chrome.bat", "x");
    t.file(u"src\\chrome list.xlsx", "x");
    run(5);
    ASSERT_EQ(launcher.requests.size(), 2u);
    EXPECT_EQ(launcher.requests[0].program, t / u"src\\chrome list.xlsx");
    EXPECT_TRUE(launcher.requests[0].wait);
    EXPECT_EQ(launcher.requests[1].program, t / u"src\\empty-chrome.txt");
}

TEST_F(FileOps, CopyFilesOrSubfoldersOfAFolder) {
    t.file(u"src\\chrome-folder\\in.txt", "in");
    myFolder().copy_源路径内文件复制到目标路径下(t / u"src", t / u"dst", 2);
    EXPECT_TRUE(platform::fileExists(t / u"dst\\chrome-folder\\in.txt"));
    EXPECT_FALSE(platform::fileExists(t / u"dst\\chrome1.zip"));
    myFolder().copy_源路径内文件复制到目标路径下(t / u"src", t / u"dst", 1);
    EXPECT_TRUE(platform::fileExists(t / u"dst\\chrome1.zip"));
    myFolder().copy_源路径内文件复制到目标路径下(t / u"src", t / u"missing", 1);
    EXPECT_FALSE(platform::folderExists(t / u"missing"));
}

TEST_F(FileOps, DeleteFilesAndFoldersGivenByPath) {
    myFolder().set_Delete_FileFolder(
        vb::vec({vb::Variant(t / u"src\\other.txt"), vb::Variant(t / u"src\\chrome-folder"), vb::Variant(t / u"none")}));
    EXPECT_FALSE(platform::fileExists(t / u"src\\other.txt"));
    EXPECT_FALSE(platform::folderExists(t / u"src\\chrome-folder"));
    myFolder().set_Delete_FileFolder(vb::Variant(t / u"src\\chrome1.zip"));
    EXPECT_FALSE(platform::fileExists(t / u"src\\chrome1.zip"));
}

TEST_F(FileOps, OpenAFileOrFolder) {
    myFolder().open_文件文件夹(u"");
    myFolder().open_文件文件夹(t / u"src");
    ASSERT_EQ(launcher.requests.size(), 1u);
    EXPECT_EQ(launcher.requests[0], (platform::LaunchRequest{t / u"src", {}, platform::kWindowNormal, false}));
    // Only the second call launched and paused; the empty path returned at once.
    EXPECT_EQ(clock.elapsedMs(), 200u);
}

TEST_F(FileOps, LaunchGivesTheLauncherPiecesNotACommandLine) {
    // Mode 1 with an application passes the joined file path and each parameter as separate
    // arguments, hidden and waiting. Mode 2 starts the program itself without waiting, and mode 3
    // makes no request.
    launchApplication(u"C:\\my dir", u"my file.xlsx", u"/s \"x y\"", 1, u"wps.exe");
    launchApplication(u"C:\\x\\my.exe", u"", u"", 2, MyFolder::kNoApp);
    launchApplication(u"C:\\x\\a.exe", u"", u"", 3, MyFolder::kNoApp);
    ASSERT_EQ(launcher.requests.size(), 2u);
    EXPECT_EQ(launcher.requests[0], (platform::LaunchRequest{u"wps.exe", {u"C:\\my dir\\my file.xlsx", u"/s", u"x y"},
                                                             platform::kWindowHidden, true}));
    EXPECT_EQ(launcher.requests[1], (platform::LaunchRequest{u"C:\\x\\my.exe", {}, platform::kWindowHidden, false}));
    // The 900 ms are the pauses of the three calls together.
    EXPECT_EQ(clock.elapsedMs(), 900u);
}

}  // namespace
}  // namespace qm
