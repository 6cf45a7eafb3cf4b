#include "platform/secrets.h"

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/testing/test_folder.h"
#include "platform/win32/win32_support.h"

namespace {

// The settings file is read only when it is a file on a disk: a pipe can hold its reader, a
// device gives no file.
TEST(Win32Secrets, OnlyAFileOnADiskIsRead) {
    const std::wstring pipeName = L"\\\\.\\pipe\\qm_settings_" + std::to_wstring(GetCurrentProcessId());
    platform::win32::Handle pipe(CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT,
                                                  1, 4096, 4096, 0, nullptr));
    ASSERT_TRUE(pipe);
    EXPECT_FALSE(platform::readFileNotingOwner(platform::win32::fromWide(pipeName.c_str(), pipeName.size()), 1 << 20));
    pipe.reset();

    platform::TestFolder folder;
    EXPECT_FALSE(platform::readFileNotingOwner(folder / u"NUL", 1 << 20));
    EXPECT_FALSE(platform::readFileNotingOwner(folder.path(), 1 << 20));
    folder.file(u"s.txt", "TestPlain=p\n");
    const auto file = platform::readFileNotingOwner(folder / u"s.txt", 1 << 20);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->bytes, "TestPlain=p\n");
}

}  // namespace
