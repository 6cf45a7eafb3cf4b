#include <gtest/gtest.h>

#include <string>

// Text is UTF-16 throughout; this fails if the compiler reads the sources in a code page
// other than UTF-8 or if a target's char16_t is not one UTF-16 code unit.
TEST(BuildSmoke, SourcesAreReadAsUtf8AndTextIsUtf16) {
    static_assert(sizeof(char16_t) == 2);
    const std::u16string zhong = u"中";
    ASSERT_EQ(zhong.size(), 1u);
    EXPECT_EQ(zhong[0], 0x4E2D);
    EXPECT_EQ(std::string("中"), std::string("\xE4\xB8\xAD"));
}
