// The zip reader against archives written by Info-ZIP's zip and Python's zipfile
// (testdata/make_zip_fixtures.py), each good one with a manifest of what unzip -d makes
// of it.
#include "lib/files/zip_reader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/env.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/testing/test_folder.h"

namespace qm::zip {
namespace {

// A fixture's Windows path.
vb::String fixturePath(const std::string& name) {
    // QM_TESTDATA is the system's own path of the folder (on Linux outside the drives).
    const auto dir = platform::getEnv(u"QM_TESTDATA");
    // Without QM_TESTDATA the fixtures are looked up under the relative folder "testdata"; with
    // it, the system path is turned into a Windows path first.
    const vb::String folder = dir ? platform::fromNative(std::filesystem::path(vb::toUtf8(*dir))) : u"testdata";
    return folder + u"\\zip\\" + vb::fromUtf8(name);
}

// A fixture that cannot be read comes back as an empty string, so a missing manifest gives no
// lines and a missing archive opens from zero bytes.
std::string fixture(const std::string& name) { return platform::readFile(fixturePath(name)).value_or(""); }

// Keeps the manifest lines that start with kind and a tab, with that prefix cut off; rfind at
// position 0 is a prefix test. The lines are sorted so that the comparison with treeOf does not
// depend on their order.
std::vector<std::string> manifestLines(const std::string& zipName, const std::string& kind) {
    std::istringstream in(fixture(zipName + ".manifest"));
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        if (line.rfind(kind + "\t", 0) == 0) out.push_back(line.substr(kind.size() + 1));
    std::sort(out.begin(), out.end());
    return out;
}

// The tree under a folder as the manifest writes it.
void walk(const vb::String& root, const vb::String& rel, std::vector<std::string>& out) {
    // A folder is written as its relative path plus "\\" and then walked; a file is written as
    // "path<TAB>size<TAB>crc", the CRC as 8 lowercase hex digits, for example
    // "a.txt\t500\t0000abcd".
    for (const auto& e : platform::listFolder(rel.empty() ? root : root + u"\\" + rel)) {
        const vb::String r = rel.empty() ? e.name : rel + u"\\" + e.name;
        if (e.folder) {
            out.push_back(vb::toUtf8(r) + "\\");
            walk(root, r, out);
        } else {
            const std::string data = *platform::readFile(root + u"\\" + r);
            char crc[16];
            std::snprintf(crc, sizeof crc, "%08lx",
                          crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
            out.push_back(vb::toUtf8(r) + "\t" + std::to_string(data.size()) + "\t" + crc);
        }
    }
}

// Sorted in the same way as manifestLines, so that the two vectors can be compared with EXPECT_EQ.
std::vector<std::string> treeOf(const vb::String& root) {
    std::vector<std::string> out;
    walk(root, u"", out);
    std::sort(out.begin(), out.end());
    return out;
}

// memorySource needs the bytes to outlive it, so they are stored in the caller's keep string,
// which must live as long as the returned archive.
std::optional<Archive> openFixture(const std::string& name, std::string& keep) {
    keep = fixture(name);
    return Archive::open(memorySource(keep));
}

// Each good fixture is read through fileSource, not from memory, and extracted into a new folder;
// the tree on disk must equal the manifest's "tree" lines.
TEST(ZipReader, GoodArchivesExtractToTheTreeUnzipMakes) {
    for (const char* name : {"basic.zip", "zip64.zip", "descriptor.zip", "names.zip"}) {
        SCOPED_TRACE(name);
        platform::TestFolder t;
        auto a = Archive::open(fileSource(fixturePath(name)));
        ASSERT_TRUE(a);
        auto sink = folderSink(t.path());
        EXPECT_TRUE(a->extractAll(*sink));
        EXPECT_EQ(treeOf(t.path()), manifestLines(name, "tree"));
    }
}

TEST(ZipReader, ArchivesUseStoredDeflatedDescriptorsAndZip64) {
    std::string keep;
    auto basic = openFixture("basic.zip", keep);
    ASSERT_TRUE(basic);
    bool stored = false, deflated = false;
    // A file stored with method 0 sets stored; every other entry, whether a folder or any other
    // method, sets deflated.
    for (const auto& e : basic->entries()) (e.method == 0 && !e.folder ? stored : deflated) = true;
    EXPECT_TRUE(stored && deflated);
    std::string keep2;
    auto desc = openFixture("descriptor.zip", keep2);
    ASSERT_TRUE(desc);
    // Bit 0x0008 of the general-purpose flags marks an entry whose sizes and CRC follow its data
    // in a data descriptor.
    EXPECT_TRUE(desc->entries()[0].flags & 0x0008);
    std::string deep;
    // The expected content is "deep " repeated 1000 times, which is 5000 bytes.
    for (int i = 0; i < 1000; ++i) deep += "deep ";
    EXPECT_EQ(desc->entries()[1].name, u"dir/sub/deep.txt");
    EXPECT_EQ(desc->read(desc->entries()[1]), deep);
}

TEST(ZipReader, NamesWithoutTheUtf8FlagAreCodePage936) {
    std::string keep;
    auto a = openFixture("names.zip", keep);
    ASSERT_TRUE(a);
    std::vector<vb::String> names;
    for (const auto& e : a->entries()) names.push_back(e.name);
    // The first two names carry no UTF-8 flag and are decoded from code page 936; the third is
    // flagged UTF-8. They are listed in directory order.
    EXPECT_EQ(names, (std::vector<vb::String>{u"商品归类/说明.txt", u"数据.csv", u"中文utf8.txt"}));
}

// Each of these archives must be refused by open: bad names, a symbolic link, an unsupported
// method and a truncated file.
TEST(ZipReader, UnsafeNamesRefuseTheWholeArchive) {
    for (const char* name : {"evil_dotdot.zip", "evil_drive.zip", "evil_abs.zip", "evil_climb.zip",
                             "evil_backslash.zip", "evil_unc.zip", "evil_dotblank.zip", "evil_symlink.zip",
                             "method.zip", "truncated.zip"}) {
        SCOPED_TRACE(name);
        std::string keep;
        EXPECT_FALSE(openFixture(name, keep));
    }
    struct Case {
        const char16_t* name;
        bool safe;
    };
    // "./a//b/" is safe because "." and empty parts are dropped, and "a..b" and "..a" are safe
    // because only a whole part is checked. "..." and ". ." are refused like "..", and "" and "./"
    // leave no part and are refused.
    const Case cases[] = {
        {u"a/b.txt", true}, {u"a\\b.txt", true}, {u"./a//b/", true}, {u"a..b/c", true}, {u"..a", true},
        {u"../a", false}, {u"a/../b", false}, {u"a\\..\\b", false}, {u"/a", false}, {u"\\a", false},
        {u"C:a", false}, {u"a/b:c", false}, {u"a/.../b", false}, {u"a/. ./b", false}, {u"", false},
        {u"./", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vb::toUtf8(c.name));
        EXPECT_EQ(safeParts(c.name).has_value(), c.safe);
    }
}

TEST(ZipReader, ABadCrcDropsThatEntryAndKeepsTheFileThere) {
    platform::TestFolder t;
    t.file(u"a.txt", "before");
    std::string keep;
    auto a = openFixture("badcrc.zip", keep);
    ASSERT_TRUE(a);
    auto sink = folderSink(t.path());
    EXPECT_FALSE(a->extractAll(*sink));
    EXPECT_EQ(platform::readFile(t / u"a.txt"), "before");
    // The others arrived, but the failed extraction takes back the files it created.
    EXPECT_FALSE(platform::fileExists(t / u"b.bin"));
    // No temporary file is left behind.
    for (const auto& e : platform::listFolder(t.path())) EXPECT_EQ(e.name.find(u".tmp"), vb::String::npos);
}

// The read-only b.bin cannot be replaced, so the extraction fails, yet the writable a.txt is
// replaced by the archive's 500-byte entry.
TEST(ZipReader, ExistingFilesAreReplacedButNotReadOnlyOnes) {
    platform::TestFolder t;
    t.file(u"a.txt", "old");
    t.file(u"b.bin", "old");
    platform::setReadOnly(t / u"b.bin", true);
    std::string keep;
    auto a = openFixture("basic.zip", keep);
    ASSERT_TRUE(a);
    auto sink = folderSink(t.path());
    EXPECT_FALSE(a->extractAll(*sink));
    EXPECT_EQ(platform::readFile(t / u"a.txt")->size(), 500u);
    EXPECT_EQ(platform::readFile(t / u"b.bin"), "old");
}

// A stored archive of the given entries (a name ending in "/" is a folder); `badCrc` names
// one whose checksum is wrong.
std::string storedArchive(const std::vector<std::pair<std::string, std::string>>& entries,
                          const std::string& badCrc = {}) {
    // Appends v in little-endian order using `bytes` bytes, for example v = 0x0102 with 2 bytes
    // appends 0x02 and then 0x01.
    auto le = [](std::string& out, uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xFF);
    };
    std::string body, directory;
    for (const auto& [name, data] : entries) {
        uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
        // Flipping the lowest bit puts the same wrong CRC in both the local header and the
        // directory, so only the check against the data fails.
        if (name == badCrc) crc ^= 1;
        const uint64_t offset = body.size();
        // The local header holds the signature, version 20, flags 0, method 0 (stored), a zero
        // time and date, then the CRC, both sizes, the name length and an extra length of 0.
        le(body, 0x04034b50, 4), le(body, 20, 2), le(body, 0, 2), le(body, 0, 2), le(body, 0, 4);
        le(body, crc, 4), le(body, data.size(), 4), le(body, data.size(), 4), le(body, name.size(), 2), le(body, 0, 2);
        body += name + data;
        // The central directory header ends with two runs of 6 zero bytes. The first covers the
        // extra length, comment length and starting disk; the second covers the internal and
        // external attributes, the latter being why no entry can look like a symbolic link. The
        // local header offset comes last.
        le(directory, 0x02014b50, 4), le(directory, 20, 2), le(directory, 20, 2), le(directory, 0, 2),
            le(directory, 0, 2), le(directory, 0, 4), le(directory, crc, 4), le(directory, data.size(), 4),
            le(directory, data.size(), 4), le(directory, name.size(), 2), le(directory, 0, 6), le(directory, 0, 6),
            le(directory, offset, 4);
        directory += name;
    }
    std::string out = body + directory;
    // The end record gives zero disk numbers, the entry count twice, the directory's size, and its
    // offset, which equals body.size() because the directory follows the bodies directly.
    le(out, 0x06054b50, 4), le(out, 0, 4), le(out, entries.size(), 2), le(out, entries.size(), 2);
    le(out, directory.size(), 4), le(out, body.size(), 4), le(out, 0, 2);
    return out;
}

// The free space the test's drive claims.
uint64_t claimedFree = 0;
// Gives claimedFree for any folder; it is installed through setFreeSpaceForTests.
std::optional<uint64_t> claimFree(vb::StringView) { return claimedFree; }

// The whole archive must fit in the target drive's free space less the reserve: asked before
// anything is written, from the sizes the directory declares.
TEST(ZipReader, AnArchiveLargerThanTheFreeSpaceLessTheReserveWritesNothing) {
    // The declared sizes add up to 0 + 600 + 400 = 1000 bytes. So kFreeSpaceReserve + 1000 is
    // exactly enough room and kFreeSpaceReserve + 999 is one byte short.
    const std::string bytes = storedArchive({{"sub/", ""}, {"sub/a.txt", std::string(600, 'a')}, {"b.txt", std::string(400, 'b')}});
    struct Case {
        const char* name;
        uint64_t free;
        bool extracted;
    };
    const Case cases[] = {
        {"exactly room", kFreeSpaceReserve + 1000, true},
        {"one byte short", kFreeSpaceReserve + 999, false},
        {"less than the reserve", kFreeSpaceReserve / 2, false},
        {"nothing free", 0, false},
    };
    // Installed once for every case and removed after the loop, so the last check asks the real
    // system.
    platform::setFreeSpaceForTests(claimFree);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::TestFolder t;
        // The existing b.txt shows whether anything was written: it stays "old" when the archive
        // is refused for lack of room.
        t.file(u"b.txt", "old");
        claimedFree = c.free;
        auto a = Archive::open(memorySource(bytes));
        ASSERT_TRUE(a);
        auto sink = folderSink(t.path());
        EXPECT_EQ(a->extractAll(*sink), c.extracted);
        EXPECT_EQ(platform::folderExists(t / u"sub"), c.extracted);
        EXPECT_EQ(platform::readFile(t / u"b.txt"), c.extracted ? std::string(400, 'b') : "old");
    }
    platform::setFreeSpaceForTests(nullptr);
    // The system's own answer for a real folder.
    platform::TestFolder t;
    // value_or(0) makes an unknown answer fail the check as well as a zero one.
    EXPECT_GT(platform::freeSpace(t.path()).value_or(0), 0u);
}

// A failure part-way takes back the files and folders the extraction created; a file it
// replaced stays as written, and what was there before stays.
TEST(ZipReader, AFailedExtractionRemovesWhatItCreated) {
    // bad.txt fails its CRC after four entries have been written and before late.txt. Afterwards
    // new.txt, the deep folders, kept\\theirs.txt and late.txt are gone. The replaced old.txt and
    // the earlier kept and kept\\mine.txt stay.
    platform::TestFolder t;
    t.file(u"old.txt", "old");
    t.folder(u"kept");
    t.file(u"kept\\mine.txt", "mine");
    const std::string bytes = storedArchive({{"new.txt", "new"},
                                             {"deep/er/new.txt", "new"},
                                             {"kept/theirs.txt", "theirs"},
                                             {"old.txt", "replaced"},
                                             {"bad.txt", "bad"},
                                             {"late.txt", "late"}},
                                            "bad.txt");
    auto a = Archive::open(memorySource(bytes));
    ASSERT_TRUE(a);
    auto sink = folderSink(t.path());
    EXPECT_FALSE(a->extractAll(*sink));
    EXPECT_EQ(platform::readFile(t / u"old.txt"), "replaced");
    EXPECT_EQ(platform::readFile(t / u"kept\\mine.txt"), "mine");
    std::vector<vb::String> left;
    for (const vb::String& folder : {t.path(), t / u"kept"})
        for (const auto& e : platform::listFolder(folder)) left.push_back(e.name);
    EXPECT_EQ(left, (std::vector<vb::String>{u"kept", u"old.txt", u"mine.txt"}));
}

TEST(ZipReader, GarbageIsNoArchive) {
    // The inputs are no bytes, a bare "PK", 100 zero bytes, and a lone 22-byte end record that
    // declares zero entries. If open accepts any of them, the archive must have no entries.
    for (std::string bytes : {std::string(), std::string("PK"), std::string(100, '\0'), std::string("PK\5\6") + std::string(18, '\0')}) {
        auto a = Archive::open(memorySource(bytes));
        if (a) {
            EXPECT_TRUE(a->entries().empty());
        }
    }
    // none.zip, read through fileSource, must not open.
    EXPECT_FALSE(Archive::open(fileSource(fixturePath("none.zip"))));
}

}  // namespace
}  // namespace qm::zip
