// The file system through the seam: the same Windows rules on both systems.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cmath>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "platform/clock.h"
#include "runtime/datetime.h"

#include "platform/testing/test_folder.h"

namespace platform {
namespace {

// Keeps only the names, in listing order, so a whole listing can be compared as one vector.
std::vector<vb::String> namesOf(const std::vector<DirEntry>& entries) {
    std::vector<vb::String> out;
    for (const auto& e : entries) out.push_back(e.name);
    return out;
}

TEST(Files, ExistenceTellsFilesFromFoldersAndIgnoresCase) {
    TestFolder t;
    t.folder(u"Sub");
    t.file(u"Sub\\Data.TXT", "abc");
    // Case is ignored, and a trailing backslash still names the folder.
    EXPECT_TRUE(folderExists(t / u"sub"));
    EXPECT_TRUE(folderExists(t / u"SUB\\"));
    // A folder is never reported as a file, even when the name matches.
    EXPECT_FALSE(fileExists(t / u"sub"));
    EXPECT_TRUE(fileExists(t / u"sub\\data.txt"));
    // Spelled as on disk (the quick way on Linux) the kinds are told apart the same.
    EXPECT_TRUE(folderExists(t / u"Sub"));
    EXPECT_FALSE(fileExists(t / u"Sub"));
    EXPECT_TRUE(fileExists(t / u"Sub\\Data.TXT"));
    EXPECT_FALSE(folderExists(t / u"Sub\\Data.TXT"));
    // A file found under a different spelling of its name is still not a folder.
    EXPECT_FALSE(folderExists(t / u"sub\\data.txt"));
    EXPECT_FALSE(fileExists(t / u"sub\\other.txt"));
    for (const char16_t* bad : {u"", u"\\\\?\\C:\\x", u"C:\\a?b", u"C:\\a*", u"C:\\a|b", u"C:\\a\"b",
                                u"C:\\a<b", u"C:\\x:y"}) {
        SCOPED_TRACE(vb::toUtf8(bad));
        EXPECT_FALSE(fileExists(bad));
        EXPECT_FALSE(folderExists(bad));
        EXPECT_FALSE(createFolder(bad));
        EXPECT_FALSE(writeFile(bad, "x"));
    }
    // 260 'a's plus the folder part is past the 260-character limit, so the write fails and
    // nothing exists afterwards.
    const vb::String longName = t / vb::String(260, u'a');
    EXPECT_FALSE(writeFile(longName, "x"));
    EXPECT_FALSE(fileExists(longName));
}

TEST(Files, WriteReplacesWholeAndKeepsReadOnlyFiles) {
    TestFolder t;
    // The embedded NUL checks that content is written and read by length, not as C text.
    EXPECT_TRUE(writeFile(t / u"a.bin", std::string("x\0y", 3)));
    EXPECT_EQ(readFile(t / u"a.bin"), std::string("x\0y", 3));
    // A differently cased name replaces the same file rather than making a second one; the listing
    // below still shows the first spelling, "a.bin".
    EXPECT_TRUE(writeFile(t / u"A.BIN", "second"));
    EXPECT_EQ(readFile(t / u"a.bin"), "second");
    EXPECT_EQ(namesOf(listFolder(t.path())), std::vector<vb::String>{u"a.bin"});  // no temporary left

    // From here on the file is read-only: replacing and deleting both fail, and the content stays
    // "second".
    ASSERT_TRUE(setReadOnly(t / u"a.bin", true));
    EXPECT_EQ(entryInfo(t / u"a.bin")->attributes & kAttrReadOnly, kAttrReadOnly);
    EXPECT_FALSE(writeFile(t / u"a.bin", "third"));
    EXPECT_FALSE(deleteFile(t / u"a.bin"));
    EXPECT_EQ(readFile(t / u"a.bin"), "second");
    // A missing folder, a missing file and a folder as the target all fail quietly.
    EXPECT_FALSE(writeFile(t / u"missing\\a.bin", "x"));
    EXPECT_FALSE(readFile(t / u"missing.bin"));
    EXPECT_FALSE(writeFile(t.path(), "a folder is no file"));
}

// Upper-cased code units compared in order: "." before digits, "_" after the letters.
TEST(Files, AReplacingWriterChangesTheTargetOnlyAtItsCommit) {
    TestFolder t;
    t.file(u"a.bin", "old");
    {
        // The named part file lands beside the target. Appends go to it while the target still
        // reads "old".
        auto w = ReplacingWriter::open(t / u"a.bin", u"~$a.bin.part");
        ASSERT_TRUE(w);
        EXPECT_EQ(w->partPath(), t / u"~$a.bin.part");
        EXPECT_TRUE(w->append("new "));
        EXPECT_TRUE(w->append(std::string(100000, 'x')));
        // size() counts the appended bytes: 4 + 100000 = 100004.
        EXPECT_EQ(w->size(), 100004u);
        EXPECT_EQ(readFile(t / u"a.bin"), "old");
        EXPECT_TRUE(fileExists(t / u"~$a.bin.part"));
        EXPECT_TRUE(w->commit());
        EXPECT_EQ(readFile(t / u"a.bin"), "new " + std::string(100000, 'x'));
        // After the commit the part file is gone, because it was renamed over the target.
        EXPECT_FALSE(fileExists(t / u"~$a.bin.part"));
    }
    // Abandoned, explicitly or by its end: the part goes and the target stays.
    for (bool explicitly : {true, false}) {
        // Without a part name the writer picks its own, and that part exists as soon as open
        // succeeds.
        auto w = ReplacingWriter::open(t / u"a.bin");
        ASSERT_TRUE(w);
        const vb::String part = w->partPath();
        EXPECT_TRUE(fileExists(part));
        w->append("lost");
        if (explicitly) w->abandon(); else w.reset();
        EXPECT_FALSE(fileExists(part));
        EXPECT_EQ(readFile(t / u"a.bin"), "new " + std::string(100000, 'x'));
        // Only a.bin is left, so the writer's own temporary was removed as well.
        EXPECT_EQ(listFolder(t.path()).size(), 1u);
    }
    // A new file, and an earlier part of the same name emptied first.
    t.file(u"~$b.part", "stale");
    // Committing onto a missing target creates it. The stale part is emptied first, so the result
    // is "b", not "staleb".
    auto w = ReplacingWriter::open(t / u"b", u"~$b.part");
    ASSERT_TRUE(w);
    w->append("b");
    // commit(false) skips the flush to disk but still puts the part in place.
    EXPECT_TRUE(w->commit(false));
    EXPECT_EQ(readFile(t / u"b"), "b");
    // What writeFile refuses, this refuses too.
    t.folder(u"dir");
    t.file(u"ro", "keep");
    setReadOnly(t / u"ro", true);
    // Each open fails: a missing folder, a folder as target, a read-only target, a forbidden
    // character, and a part name with a folder in it.
    EXPECT_FALSE(ReplacingWriter::open(t / u"missing\\x"));
    EXPECT_FALSE(ReplacingWriter::open(t / u"dir"));
    EXPECT_FALSE(ReplacingWriter::open(t / u"ro"));
    EXPECT_FALSE(ReplacingWriter::open(t / u"a?b"));
    EXPECT_FALSE(ReplacingWriter::open(t / u"x", u"sub\\part"));
    // A target made read-only before the commit stays as it was.
    t.file(u"late", "before");
    auto late = ReplacingWriter::open(t / u"late", u"late.part");
    ASSERT_TRUE(late);
    late->append("after");
    // The target is made read-only after open but before commit. The commit fails, the target
    // keeps "before", and the part is deleted.
    setReadOnly(t / u"late", true);
    EXPECT_FALSE(late->commit());
    EXPECT_EQ(readFile(t / u"late"), "before");
    EXPECT_FALSE(fileExists(t / u"late.part"));
}

TEST(Files, ListingIsInNameOrderIgnoringCase) {
    TestFolder t;
    // Upper-casing puts "b.txt" before "B2" ('.' is 0x2E, '2' is 0x32), and "Folder" before
    // "folder2" as its prefix. "_x" (0x5F) sorts after every letter, and the CJK name, with larger
    // code units, comes last.
    for (const char16_t* n : {u"b.txt", u"C.txt", u"a.TXT", u"_x", u"中文.txt", u"B2"}) t.file(n);
    t.folder(u"Folder");
    t.folder(u"folder2");
    const auto entries = listFolder(t.path());
    EXPECT_EQ(namesOf(entries),
              (std::vector<vb::String>{u"a.TXT", u"b.txt", u"B2", u"C.txt", u"Folder", u"folder2", u"_x",
                                       u"中文.txt"}));
    // entries[4] is "Folder"; folders carry both the flag and the directory attribute.
    EXPECT_TRUE(entries[4].folder);
    EXPECT_EQ(entries[4].attributes & kAttrDirectory, kAttrDirectory);
    // A limit of 2 takes the first two entries of the sorted order, not of the disk's order.
    EXPECT_EQ(namesOf(listFolder(t.path(), 2)), (std::vector<vb::String>{u"a.TXT", u"b.txt"}));
    EXPECT_TRUE(listFolder(t / u"missing").empty());
}

TEST(Files, ListingOptionsChooseBeforeTheLimit) {
    TestFolder t;
    t.file(u"C.txt", "abc");
    t.file(u"a.txt", "x");
    t.folder(u"B");
    t.file(u"h.txt");
    // setHidden gives false on Linux, so the expected names depend on whether h.txt really became
    // hidden.
    const bool hidden = setHidden(t / u"h.txt", true);  // Windows only
    const std::vector<vb::String> all = hidden ? std::vector<vb::String>{u"a.txt", u"B", u"C.txt"}
                                               : std::vector<vb::String>{u"a.txt", u"B", u"C.txt", u"h.txt"};
    // The limit counts the entries chosen: two files, not the file and the folder before it.
    EXPECT_EQ(namesOf(listFolder(t.path(), ListOptions{.folders = false, .hiddenAndSystem = false, .limit = 2})),
              (std::vector<vb::String>{u"a.txt", u"C.txt"}));
    // With files = false, only the folder B is left.
    EXPECT_EQ(namesOf(listFolder(t.path(), ListOptions{.files = false})), std::vector<vb::String>{u"B"});
    EXPECT_EQ(namesOf(listFolder(t.path(), ListOptions{.hiddenAndSystem = false})), all);
    // The hidden bit is still read without details, so the same names are left out.
    EXPECT_EQ(namesOf(listFolder(t.path(), ListOptions{.hiddenAndSystem = false, .details = false})), all);
    // With hidden entries kept, all four entries come back, h.txt included.
    EXPECT_EQ(listFolder(t.path(), ListOptions{.details = false}).size(), 4u);
    const auto brief = listFolder(t.path(), ListOptions{.hiddenAndSystem = false, .details = false});
    // brief starts with a.txt, B, C.txt, so index 1 is the folder and index 2 a file.
    EXPECT_TRUE(brief[1].folder);
    EXPECT_FALSE(brief[2].folder);
    // With files only and a limit of 2, the result is a.txt and C.txt, so full[1] is C.txt with
    // its 3 bytes and a creation time.
    const auto full = listFolder(t.path(), ListOptions{.files = true, .folders = false, .limit = 2});
    ASSERT_EQ(full.size(), 2u);
    EXPECT_EQ(full[1].size, 3u);
    EXPECT_GT(full[1].createdTicks, 0);
    // A limit of 0 returns nothing, even for a folder that has entries.
    EXPECT_TRUE(listFolder(t.path(), ListOptions{.limit = 0}).empty());
    EXPECT_TRUE(listFolder(t / u"missing", ListOptions{.details = false}).empty());
}

#ifndef _WIN32
// What a link points to decides how it is listed; devices and pipes are no files.
TEST(Files, ListingFollowsLinksAndLeavesOutOtherKinds) {
    TestFolder t;
    t.file(u"a.txt", "abc");
    t.folder(u"dir");
    // toNative gives the host path, so links and a pipe can be made beside the test's files.
    const std::filesystem::path folder = toNative(t.path());
    std::filesystem::create_symlink(folder / "a.txt", folder / "link.txt");
    std::filesystem::create_directory_symlink(folder / "dir", folder / "linkdir");
    // The dangling link and the pipe must not be listed; the two working links are listed as what
    // they point to.
    std::filesystem::create_symlink(folder / "none", folder / "dangling");
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0644), 0);
    for (bool details : {true, false}) {
        SCOPED_TRACE(details);
        const auto entries = listFolder(t.path(), ListOptions{.details = details});
        // In sorted order, entries 2 and 3 are the two links.
        EXPECT_EQ(namesOf(entries), (std::vector<vb::String>{u"a.txt", u"dir", u"link.txt", u"linkdir"}));
        ASSERT_EQ(entries.size(), 4u);
        EXPECT_FALSE(entries[2].folder);
        EXPECT_TRUE(entries[3].folder);
        if (details) {
            // The file link reports its target's size of 3 bytes.
            EXPECT_EQ(entries[2].size, 3u);
        }
    }
}
#endif

TEST(Files, InfoHasSizeTimesAndTheNameOnDisk) {
    TestFolder t;
    t.file(u"Report.Txt", "12345");
    // Taken after the file was written, so every time on the entry should be within a minute of
    // it.
    const vb::Date before = vb::Now();
    const auto e = entryInfo(t / u"report.txt");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->name, u"Report.Txt");
    EXPECT_EQ(e->size, 5u);
    EXPECT_FALSE(e->folder);
    // Whole seconds of the local clock, within a minute of now.
    for (vb::Date d : {e->created, e->modified, e->accessed}) {
        // days counts in days, so multiplying by 86400 gives seconds. The difference must be under
        // 60 s, and each time must be a whole second.
        EXPECT_LT(std::abs(d.days - before.days) * 86400, 60);
        EXPECT_DOUBLE_EQ(std::round(d.days * 86400), d.days * 86400);
    }
    EXPECT_GT(e->createdTicks, 0);
    EXPECT_FALSE(entryInfo(t / u"none"));
    // shortPath gives an empty string for a missing path and a non-empty one for an existing path.
    EXPECT_EQ(shortPath(t / u"none"), u"");
    EXPECT_FALSE(shortPath(t / u"report.txt").empty());
    EXPECT_EQ(typeText(t.path()), typeText(t.path()));  // stable
    EXPECT_FALSE(typeText(t / u"report.txt").empty());
}

TEST(Files, CopyReplacesButNotReadOnlyAndMoveNeverReplaces) {
    TestFolder t;
    t.file(u"a.txt", "new");
    t.file(u"b.txt", "old");
    // Copying over an ordinary file replaces its content.
    EXPECT_TRUE(copyFile(t / u"a.txt", t / u"b.txt"));
    EXPECT_EQ(readFile(t / u"b.txt"), "new");
    t.file(u"c.txt", "keep");
    setReadOnly(t / u"c.txt", true);
    // A read-only target refuses the copy and keeps "keep".
    EXPECT_FALSE(copyFile(t / u"a.txt", t / u"c.txt"));
    EXPECT_EQ(readFile(t / u"c.txt"), "keep");
    // A missing source makes the copy fail and leaves no target behind.
    EXPECT_FALSE(copyFile(t / u"none.txt", t / u"d.txt"));
    EXPECT_FALSE(fileExists(t / u"d.txt"));

    EXPECT_FALSE(moveEntry(t / u"a.txt", t / u"b.txt"));  // b exists
    EXPECT_EQ(readFile(t / u"b.txt"), "new");
    EXPECT_TRUE(fileExists(t / u"a.txt"));
    // Onto a free name the move succeeds, and the source is gone afterwards.
    EXPECT_TRUE(moveEntry(t / u"a.txt", t / u"e.txt"));
    EXPECT_FALSE(fileExists(t / u"a.txt"));
    EXPECT_EQ(readFile(t / u"e.txt"), "new");
}

TEST(Files, FolderCopyDeleteAndSize) {
    TestFolder t;
    t.folder(u"src");
    t.folder(u"src\\inner");
    t.file(u"src\\a.txt", "aaaa");
    t.file(u"src\\inner\\b.txt", "bb");
    // 6 = 4 bytes from a.txt plus 2 from inner\b.txt, counted across levels.
    EXPECT_EQ(folderSize(t / u"src"), 6u);
    EXPECT_TRUE(copyFolder(t / u"src", t / u"dst"));
    EXPECT_EQ(readFile(t / u"dst\\inner\\b.txt"), "bb");
    // Copying a folder into its own subtree is refused.
    EXPECT_FALSE(copyFolder(t / u"src", t / u"src\\inner\\x"));  // into itself

    setReadOnly(t / u"dst\\inner\\b.txt", true);
    // One read-only file deep inside stops the whole delete; a.txt at the top level is still there
    // afterwards.
    EXPECT_FALSE(deleteFolder(t / u"dst"));
    EXPECT_TRUE(fileExists(t / u"dst\\a.txt"));  // nothing deleted
    setReadOnly(t / u"dst\\inner\\b.txt", false);
    EXPECT_TRUE(deleteFolder(t / u"dst"));
    EXPECT_FALSE(folderExists(t / u"dst"));
    EXPECT_EQ(folderSize(t / u"none"), 0u);
}

TEST(Files, CreateFolderMakesOneLevel) {
    TestFolder t;
    EXPECT_TRUE(createFolder(t / u"x"));
    // The second create finds the folder already there and fails. A missing parent fails too, and
    // the existence check ignores case.
    EXPECT_FALSE(createFolder(t / u"x"));
    EXPECT_FALSE(createFolder(t / u"y\\z"));
    EXPECT_TRUE(folderExists(t / u"X"));
}

#ifndef _WIN32
TEST(Files, NothingAboveTheDrivesIsReached) {
    TestFolder t;
    // ".." stops at the drive's root, as Windows stops at it.
    EXPECT_TRUE(createFolder(u"C:\\..\\..\\..\\escaped"));
    EXPECT_TRUE(folderExists(u"C:\\escaped"));
    EXPECT_FALSE(std::filesystem::exists(drivesRoot() / "escaped"));
    EXPECT_FALSE(std::filesystem::exists(drivesRoot().parent_path() / "escaped"));
}
#endif

TEST(WaitClockTest, FakeClockMovesOnlyWhenSlept) {
    // The fake clock is installed for this scope. now() stays at start after 999 ms of sleep and
    // reads one second later once 1000 ms have passed in all; pumps() counts the pumpMessages
    // calls.
    FakeWaitClock fake;
    ScopedWaitClock scope(fake);
    const vb::Date start = waitClock().now();
    waitClock().sleep(999);
    EXPECT_EQ(waitClock().now(), start);
    waitClock().sleep(1);
    EXPECT_NEAR((waitClock().now().days - start.days) * 86400, 1.0, 1e-6);
    waitClock().pumpMessages();
    EXPECT_EQ(fake.pumps(), 1u);
    EXPECT_EQ(fake.elapsedMs(), 1000u);
}

}  // namespace
}  // namespace platform
