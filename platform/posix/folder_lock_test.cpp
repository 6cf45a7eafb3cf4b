/*
 * Checks that locking a folder holding a file leaves it a folder with mode 000. Afterwards owner
 * access is restored so the test folder can be removed.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/folder_lock.h"
#include "platform/paths.h"
#include "platform/testing/test_folder.h"

namespace {

TEST(PosixFolderLock, LeavesNoAccessForAnyone) {
    platform::TestFolder t;
    const vb::String folder = t / u"GoogleUpdater";
    ASSERT_TRUE(platform::createFolder(folder));
    ASSERT_TRUE(platform::writeFile(folder + u"\\old.txt", "x"));
    // An empty error code converts to false, so false here means the lock succeeded.
    ASSERT_FALSE(platform::lockFolder(folder));
    struct stat st {};
    ASSERT_EQ(::stat(platform::toNative(folder).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0u);
    ::chmod(platform::toNative(folder).c_str(), 0700);  // so that the folder can be removed
}

}  // namespace
