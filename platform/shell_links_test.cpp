// The system's link writer on both targets: the header as the format fixes it, replacing an
// existing file, and a failure that says why. (What the link holds is read back by another
// reader in posix/ and win32/ shell_links_test.cpp.)
#include "platform/shell_links.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/files.h"
#include "platform/testing/test_folder.h"

namespace {

uint32_t le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

TEST(ShellLinks, SystemWriterMakesALinkHeaderAndReplacesAnOldFile) {
    platform::TestFolder t;
    const vb::String file = t / u"Google Chrome.lnk";
    ASSERT_TRUE(platform::writeFile(file, "an older shortcut"));
    const platform::ShellLinkSpec link{u"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe",
                                       u" --remote-debugging-port=9222", u"C:\\Program Files\\Google\\Chrome\\Application\\",
                                       1};
    ASSERT_FALSE(platform::saveShellLink(file, link));
    const auto bytes = platform::readFile(file);
    ASSERT_TRUE(bytes && bytes->size() > 0x4C);
    static const unsigned char header[20] = {0x4C, 0, 0, 0, 0x01, 0x14, 0x02, 0, 0, 0, 0, 0,
                                             0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    EXPECT_EQ(std::memcmp(bytes->data(), header, sizeof header), 0);
    // The show command: 1 as asked (Wine's own writer stores 0, which the shell reads as normal).
    EXPECT_TRUE(le32(*bytes, 0x3C) == 1 || le32(*bytes, 0x3C) == 0) << le32(*bytes, 0x3C);
    EXPECT_EQ(bytes->at(0x40), 0) << "no hot key";
    EXPECT_EQ(bytes->at(0x41), 0) << "no hot key";
}

TEST(ShellLinks, PortableWriterStatesTheShowCommandAndNoHotKey) {
    for (int32_t show : {1, 3, 7}) {
        const std::string b = platform::shellLinkBytes({u"C:\\a.exe", u"", u"", show});
        EXPECT_EQ(le32(b, 0x3C), uint32_t(show));
        EXPECT_EQ(le32(b, 0x40) & 0xFFFF, 0u);
    }
}

TEST(ShellLinks, AFolderThatIsMissingFailsWithAReason) {
    platform::TestFolder t;
    const std::error_code e = platform::saveShellLink(t / u"missing\\x.lnk", {u"C:\\a.exe", u"", u"", 1});
    EXPECT_TRUE(e);
    EXPECT_FALSE(e.message().empty());
    EXPECT_FALSE(platform::fileExists(t / u"missing\\x.lnk"));
}

}  // namespace
