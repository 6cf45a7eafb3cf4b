#include <gtest/gtest.h>

#include "lib/files/my_folder.h"
#include "platform/clock.h"
#include "platform/test_folder.h"

namespace qm {
namespace {

class Changes : public ::testing::Test {
protected:
    platform::TestFolder t;
    platform::FakeWaitClock clock;
    platform::ScopedWaitClock scope{clock};
};

TEST_F(Changes, NewFolderLevelByLevel) {
    t.folder(u"a");
    vb::String p = t / u"a\\b\\c";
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

    EXPECT_TRUE(myFolder().set_新建文件夹(t / u"b\\c.ini", u"", true));
    EXPECT_TRUE(myFolder().isFolder(t / u"b"));
    EXPECT_FALSE(myFolder().isTrue(t / u"b\\c.ini"));
}

TEST_F(Changes, NewFolderThatCannotBeMadeIsFalse) {
    t.file(u"file");
    EXPECT_FALSE(myFolder().set_新建文件夹(t / u"file\\sub"));
    EXPECT_FALSE(myFolder().set_新建文件夹(t / u"a|b"));
    EXPECT_FALSE(myFolder().set_新建文件夹(u""));
    EXPECT_GE(clock.elapsedMs(), 3000u);  // each failed level waited its 3 s
}

}  // namespace
}  // namespace qm
