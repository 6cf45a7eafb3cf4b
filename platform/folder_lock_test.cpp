// The system's folder lock on both targets. (Wine keeps no access lists, so what the lock
// leaves is checked natively, in posix/folder_lock_test.cpp.)
#include "platform/folder_lock.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/testing/test_folder.h"

namespace {

TEST(FolderLock, LocksAFolderAndRefusesWhatIsNone) {
    platform::TestFolder t;
    ASSERT_TRUE(platform::createFolder(t / u"Update"));
    ASSERT_TRUE(platform::writeFile(t / u"file", "x"));
    EXPECT_FALSE(platform::lockFolder(t / u"Update"));
    EXPECT_TRUE(platform::lockFolder(t / u"missing"));
    EXPECT_TRUE(platform::lockFolder(t / u"file"));
}

}  // namespace
