/*
 * Checks md5Hex against the RFC 1321 test inputs and three lengths at the padding's edges, and
 * checks that formEncode keeps letters, digits and "*-._", turns a blank into "+" and writes every
 * other UTF-8 byte as upper-case "%XX".
 */
#include "lib/net/digest.h"

#include <gtest/gtest.h>

#include <string>

namespace qm::net {
namespace {

TEST(Md5, MatchesTheRfcTestSuite) {
    struct Row {
        std::string input;
        const char* digest;
    } rows[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // Lengths at the padding's edges: 55 and 56 bytes (one or two final blocks), 64
        // (digests from Python's hashlib).
        {std::string(55, 'x'), "04364420e25c512fd958a70738aa8f72"},
        {std::string(56, 'x'), "668a72d5ba17f08e62dabcafad6db14b"},
        {std::string(64, 'x'), "c1bb4f81d892b2d57947682aeb252456"},
    };
    // Streaming the input's size names the failing row, since three inputs are long runs of one
    // letter that would print alike.
    for (const Row& r : rows) EXPECT_EQ(md5Hex(r.input), r.digest) << r.input.size();
}

TEST(FormEncode, KeepsOnlyTheUnreservedBytes) {
    EXPECT_EQ(formEncode(u"aZ09*-._"), "aZ09*-._");
    // "~" is encoded here too, and "+" becomes %2B so that it cannot be read back as a blank.
    EXPECT_EQ(formEncode(u"a b&c=d+e\n/?%~"), "a+b%26c%3Dd%2Be%0A%2F%3F%25%7E");
    // The single code unit is three UTF-8 bytes, and each byte is encoded on its own.
    EXPECT_EQ(formEncode(u"汉"), "%E6%B1%89");
    EXPECT_EQ(formEncode(u""), "");
}

}  // namespace
}  // namespace qm::net
