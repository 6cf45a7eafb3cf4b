/*
 * Tests zip extraction and listing against fixture archives copied into a temporary folder.
 * fixture() reads a file from the zip subfolder of the folder named by QM_TESTDATA, or of
 * "testdata" when it is unset, and gives empty content when the read fails. The cases cover a
 * target taken from the archive's own folder, every archive of a folder into one target, paired
 * targets, archives the reader refuses or cannot read, and the top-level listing.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "lib/files/my_folder.h"
#include "platform/clock.h"
#include "platform/env.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/testing/test_folder.h"
#include "runtime/testing/test_support.h"

namespace qm {
namespace {

using vb::Variant;

// A fixture archive's content.
std::string fixture(const char* name) {
    const auto dir = platform::getEnv(u"QM_TESTDATA");
    const vb::String folder = dir ? platform::fromNative(std::filesystem::path(vb::toUtf8(*dir))) : u"testdata";
    return platform::readFile(folder + u"\\zip\\" + vb::fromUtf8(name)).value_or("");
}

class ZipMembers : public ::testing::Test {
protected:
    // Stores a fixture's bytes under the given name inside the temporary folder.
    void put(const char16_t* as, const char* fixtureName) { t.file(as, fixture(fixtureName)); }
    platform::TestFolder t;
    platform::FakeWaitClock clock;
    platform::ScopedWaitClock scope{clock};
};

TEST_F(ZipMembers, OneArchiveWithoutTargetGoesBesideIt) {
    put(u"basic.zip", "basic.zip");
    Variant target = Variant::missing();
    myFolder().Zip_抽取文件(Variant(t / u"basic.zip"), target);
    // A missing target is replaced by the archive's own folder and written back.
    EXPECT_EQ(target, Variant(t.path()));
    Variant emptyText(u"");
    myFolder().Zip_抽取文件(Variant(t / u"basic.zip"), emptyText);
    EXPECT_EQ(emptyText, Variant(t.path()));
    // Entries nested in folders get their folders created.
    EXPECT_TRUE(platform::fileExists(t / u"dir\\sub\\deep.txt"));
    EXPECT_TRUE(platform::fileExists(t / u"b.bin"));
}

TEST_F(ZipMembers, EveryArchiveOfAFolderIntoOneTarget) {
    t.folder(u"in");
    put(u"in\\basic.zip", "basic.zip");
    put(u"in\\names.zip", "names.zip");
    // The upper-case extension still counts as an archive, while "a.zip.txt" is only a text file.
    put(u"in\\descriptor.ZIP", "descriptor.zip");
    t.file(u"in\\a.zip.txt", "no archive");
    // The target and its missing parent folder are created before extraction.
    myFolder().Zip_抽取文件(Variant(t / u"in"), Variant(t / u"out\\new"));
    EXPECT_TRUE(platform::fileExists(t / u"out\\new\\dir\\inner.txt"));
    EXPECT_TRUE(platform::fileExists(t / u"out\\new\\商品归类\\说明.txt"));
    EXPECT_TRUE(platform::fileExists(t / u"out\\new\\empty.txt"));
}

TEST_F(ZipMembers, ArchivesIntoTheirOwnTargets) {
    put(u"basic.zip", "basic.zip");
    put(u"names.zip", "names.zip");
    myFolder().Zip_抽取文件(vb::vec({Variant(t / u"basic.zip"), Variant(t / u"names.zip")}),
                           vb::vec({Variant(t / u"one"), Variant(t / u"two")}));
    EXPECT_TRUE(platform::fileExists(t / u"one\\a.txt"));
    // Index pairing sends names.zip's content only to the second target.
    EXPECT_FALSE(platform::fileExists(t / u"one\\数据.csv"));
    EXPECT_TRUE(platform::fileExists(t / u"two\\数据.csv"));
}

TEST_F(ZipMembers, RefusedAndDamagedArchivesWriteNothing) {
    put(u"evil.zip", "evil_climb.zip");
    put(u"link.zip", "evil_symlink.zip");
    put(u"cut.zip", "truncated.zip");
    for (const char16_t* a : {u"evil.zip", u"link.zip", u"cut.zip"})
        myFolder().Zip_抽取文件(Variant(t / a), Variant(t / u"out"));
    EXPECT_TRUE(platform::folderExists(t / u"out"));  // created first
    EXPECT_TRUE(platform::listFolder(t / u"out").empty());
    // No entry reaches outside the temporary folder.
    EXPECT_FALSE(platform::fileExists(t.path() + u"\\..\\b.txt"));
}

TEST_F(ZipMembers, TopLevelItemsOfAnArchive) {
    put(u"basic.zip", "basic.zip");
    const Variant r = myFolder().zip_获取包内文件信息(t / u"basic.zip");
    ASSERT_TRUE(r.isArray());
    // Names follow first appearance; the entries under "dir" collapse into one row marked as a
    // folder.
    EXPECT_EQ(r.array().get(0), vb::vec({Variant(u"a.txt"), Variant(u"b.bin"), Variant(u"dir")}));
    EXPECT_EQ(r.array().get(1), vb::vec({Variant(t / u"basic.zip\\a.txt"), Variant(t / u"basic.zip\\b.bin"),
                                         Variant(t / u"basic.zip\\dir")}));
    EXPECT_EQ(r.array().get(2), vb::vec({Variant(false), Variant(false), Variant(true)}));
    EXPECT_EQ(r.array().get(3), vb::vec({Variant(false), Variant(false), Variant(false)}));
    const Variant none = myFolder().zip_获取包内文件信息(t / u"none.zip");
    // A missing archive still gives the four vectors, each empty.
    EXPECT_EQ(none.array().get(0).array().ubound(), -1);
}

}  // namespace
}  // namespace qm
