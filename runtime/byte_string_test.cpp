#include "runtime/byte_string.h"

#include <gtest/gtest.h>

namespace {

TEST(ByteString, KeepsEveryByteAndAnOddCount) {
    for (const std::string& bytes : {std::string(), std::string("a"), std::string("ab"),
                                    std::string("\xD6\xD0\x61", 3), std::string("\0\xFF\0", 3)}) {
        SCOPED_TRACE(bytes.size());
        const vb::Variant s = vb::byteString(bytes);
        EXPECT_EQ(vb::TypeName(s), u"String");
        EXPECT_EQ(vb::bytesOfString(s), bytes);
        // A copy is the same byte string.
        const vb::Variant copy = s;
        EXPECT_EQ(vb::bytesOfString(copy), bytes);
    }
    // Two bytes to a character, the first in the low half.
    EXPECT_EQ(vb::byteString("ab").str(), u"\u6261");
}

TEST(ByteString, AnyOtherTextGivesItsUtf16Units) {
    EXPECT_EQ(vb::bytesOfString(vb::Variant(u"中A")), std::string("\x2D\x4E\x41\x00", 4));
    EXPECT_EQ(vb::bytesOfString(vb::Variant(int32_t(1))), "");
}

}  // namespace
