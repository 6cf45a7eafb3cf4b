#include "platform/clipboard.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// The system's clipboard on each target: text goes there and back unchanged, line ends and
// Chinese included, and a cleared clipboard reads as no text.
TEST(SystemClipboard, KeepsTextUntilCleared) {
    Clipboard& clipboard = systemClipboard();
    const vb::String text = u"第一行\r\n第二行\n\ttab 与 空格 ";
    ASSERT_TRUE(clipboard.putText(text));
    EXPECT_EQ(clipboard.text(), text);
    ASSERT_TRUE(clipboard.putText(u""));
    EXPECT_EQ(clipboard.text(), vb::String());
    ASSERT_TRUE(clipboard.clear());
    EXPECT_EQ(clipboard.text(), std::nullopt);
    EXPECT_EQ(clipboardText(), u"");
}

TEST(Clipboard, CallsGoToTheInstalledClipboard) {
    MemoryClipboard stand_in;
    {
        ScopedClipboard scope(stand_in);
        EXPECT_TRUE(putClipboardText(u"报告"));
        EXPECT_EQ(clipboardText(), u"报告");
    }
    EXPECT_EQ(stand_in.text(), u"报告");
    ASSERT_TRUE(clearClipboard());
    EXPECT_EQ(clipboardText(), u"");
    EXPECT_EQ(stand_in.text(), u"报告");
}

}  // namespace
}  // namespace platform
