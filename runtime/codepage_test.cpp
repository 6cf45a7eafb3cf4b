#include "runtime/codepage.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runtime/error.h"
#include "runtime/testing/test_support.h"

namespace {

using vb::codepage::decode;
using vb::codepage::encode;

// The text of `bytes` decoded straight into a Variant's block, alone and after a prefix
// already there: it must read as decode() reads into a String.
std::u16string decodedInPlace(const std::string& bytes, unsigned codePage) {
    vb::TextBuilder alone;
    decode(bytes, codePage, alone);
    const vb::Variant v = alone.take();
    vb::TextBuilder after;
    after.append(u"<");
    decode(bytes, codePage, after);
    EXPECT_EQ(after.take(), vb::Variant(u"<" + v.str()));
    return std::u16string(v.str());
}

struct Case {
    const char* name;
    unsigned codePage;
    std::string bytes;
    std::u16string text;
};

// Both directions: the bytes decode to the text and the text encodes to the bytes.
const Case kRoundTrips[] = {
    {"gbk chinese", 936, "\xD6\xD0\xCE\xC4\xB2\xE2\xCA\xD4\xA3\xAC" "ABC", u"中文测试，ABC"},
    {"gbk euro at 0x80", 936, "\x80", u"€"},
    {"gbk ideographic space and tilde", 936, "\xA1\xA1\xA1\xAB", u"\u3000～"},
    {"gbk extension char", 936, "\x81\x40", u"丂"},
    {"gbk user-defined area", 936, "\xAA\xA1\xFE\xFE", u"\uE000\uE4C5"},
    {"gbk lone 0xFF", 936, "\xFF", u"\uF8F5"},
    {"big5 chinese", 950, "\xA4\xA4\xA4\xE5\xB4\xFA\xB8\xD5", u"中文測試"},
    {"big5 euro", 950, "\xA3\xE1", u"€"},
    {"big5 user-defined area", 950, "\xFA\x40\x81\x40", u"\uE000\uEEB8"},
    {"big5 lone 0x80", 950, "\x80", u"\u0080"},
    {"utf-8", 65001, "\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80", u"中文 \U0001F600"},
    {"utf-16le", 1200, std::string("\x2D\x4E\x41\x00", 4), u"中A"},
    {"utf-16be", 1201, std::string("\x4E\x2D\x00\x41", 4), u"中A"},
    {"ansi code page is 936", 0, "\xD6\xD0", u"中"},
    {"empty", 936, "", u""},
};

TEST(CodePage, RoundTrips) {
    for (const auto& c : kRoundTrips) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(c.bytes, c.codePage), c.text);
        EXPECT_EQ(decodedInPlace(c.bytes, c.codePage), c.text);
        EXPECT_EQ(encode(c.text, c.codePage), c.bytes);
    }
}

// Broken input decodes as Windows' converter reads it: a lead byte takes the byte after it
// (but not a NUL) into one "?", and invalid UTF-8 becomes U+FFFD per broken piece.
TEST(CodePage, InvalidBytesDecodeAsWindowsDoes) {
    const Case cases[] = {
        {"gbk lead byte at the end", 936, "ab\x81", u"ab?"},
        {"gbk lead with bad trail eats the trail", 936, "\x81\x20x", u"?x"},
        {"gbk lead with 0x7F trail", 936, "\x81\x7F", u"?"},
        {"gbk lead before NUL keeps the NUL", 936, std::string("\xD6\0a", 3),
         std::u16string(u"?\0a", 3)},
        {"big5 unassigned pair", 950, "\xA3\x80", u"?"},
        {"big5 lead with bad trail", 950, "\xA1\x7F" "b", u"?b"},
        {"big5 lone 0xFF", 950, "\xFF", u"\uF8F8"},
        {"utf-8 lone continuation", 65001, "a\x80" "b", u"a\uFFFDb"},
        {"utf-8 truncated at end", 65001, "\xE4\xB8", u"\uFFFD"},
        {"utf-8 truncated before ascii", 65001, "\xE4\xB8x", u"\uFFFDx"},
        {"utf-8 invalid lead bytes", 65001, "\xC0\xAF\xFF", u"\uFFFD\uFFFD\uFFFD"},
        // A lead byte and a continuation byte that cannot follow it (an overlong form, a
        // surrogate, beyond U+10FFFF) are one broken piece.
        {"utf-8 overlong three bytes", 65001, "\xE0\x80\xAF", u"\uFFFD\uFFFD"},
        {"utf-8 encoded surrogate", 65001, "\xED\xA0\x80", u"\uFFFD\uFFFD"},
        {"utf-8 beyond U+10FFFF", 65001, "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"utf-8 five-byte form", 65001, "\xF8\x88\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"utf-16le odd byte", 1200, std::string("\x41\x00\x42", 3), u"A\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(c.bytes, c.codePage), c.text);
        EXPECT_EQ(decodedInPlace(c.bytes, c.codePage), c.text);
    }
}

// Characters a code page lacks become "?" (one per UTF-16 unit); where Windows has a
// best-fit character it writes that instead, as VB's StrConv does.
TEST(CodePage, UnencodableCharacters) {
    const Case cases[] = {
        {"gbk: katakana middle dot", 936, "a?b", u"a\u30FBb"},
        {"gbk: surrogate pair is two units", 936, "??", u"\U0001F600"},
        {"gbk: unpaired surrogate", 936, "?x", u"\xD800x"},
        {"gbk: best fit A grave", 936, "\xA8\xA4", u"À"},
        {"gbk: best fit superscript two", 936, "2", u"²"},
        {"gbk: no best fit for bullet", 936, "?", u"•"},
        {"big5: best fit registered sign", 950, "R", u"®"},
        {"big5: simplified-only character", 950, "?", u"们"},
        {"utf-8: unpaired surrogate", 65001, "\xEF\xBF\xBD", u"\xDC00"},
        {"utf-8: pair between unpaired units", 65001,
         "a\xEF\xBF\xBD\xF0\x9F\x98\x80\xEF\xBF\xBD", u"a\xDE00\U0001F600\xD83D"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encode(c.text, c.codePage), c.bytes);
    }
}

TEST(CodePage, LongTextAndMixedScripts) {
    std::u16string text;
    for (int i = 0; i < 5000; ++i) text += u"甲乙abc丙丁€\r\n";
    const std::string bytes = encode(text, 936);
    EXPECT_EQ(bytes.size(), 5000u * 14);
    EXPECT_EQ(decode(bytes, 936), text);
    EXPECT_EQ(decode(encode(text, 65001), 65001), text);
    EXPECT_EQ(decode(encode(text, 1200), 1200), text);
    for (const unsigned codePage : {936u, 950u, 65001u, 1200u, 1201u}) {
        SCOPED_TRACE(codePage);
        const std::string encoded = encode(text, codePage);
        EXPECT_EQ(decodedInPlace(encoded, codePage), decode(encoded, codePage));
    }
}

// Decoding takes runs of plain ASCII several bytes at a time and everything else byte by
// byte: a piece reads the same wherever it falls against those runs. Each piece is whole (it
// takes no byte of the next), so the text of the joined bytes is the joined texts.
TEST(CodePage, PiecesDecodeTheSameAtEveryOffset) {
    const std::pair<unsigned, std::vector<std::string>> pages[] = {
        {936, {"\xD6\xD0", "\x80", "\xFF", "\x81\x20", "\x81\x7F", "\xAA\xA1", "\xA3\x80",
               std::string("\xD6\0", 2)}},
        {950, {"\xA4\xA4", "\x80", "\xFF", "\xA1\x7F", "\xA3\x80", "\xFA\x40"}},
        {65001, {"\xE4\xB8\xAD", "\xC3\xA9", "\xF0\x9F\x98\x80", "\x80", "\xE4\xB8",
                 "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC0", "\xFF"}},
    };
    for (const auto& [codePage, pieces] : pages) {
        for (size_t lead = 0; lead <= 17; ++lead) {
            std::string bytes(lead, 'a');
            std::u16string text(lead, u'a');
            for (size_t k = 0; k < pieces.size(); ++k) {
                // ASCII runs of every length from 0 to 9 between the pieces.
                const std::string run(k * 7 % 10, char('0' + k));
                bytes += pieces[k] + run;
                text += decode(pieces[k], codePage) + std::u16string(run.begin(), run.end());
            }
            SCOPED_TRACE(testing::Message() << codePage << " after " << lead << " bytes");
            EXPECT_EQ(decode(bytes, codePage), text);
        }
    }
}

TEST(CodePage, UnknownCodePageRaises5) {
    EXPECT_EQ(vb::errorOf([] { (void)decode("abc", 12345); }), 5);
    EXPECT_EQ(vb::errorOf([] { (void)encode(u"abc", 12345); }), 5);
}

TEST(CodePage, CharsetNames) {
    const std::pair<const char16_t*, unsigned> cases[] = {
        {u"GB2312", 936}, {u"gbk", 936},    {u" \"gb2312\" ", 936}, {u"Big5", 950},
        {u"UTF-8", 65001}, {u"utf8", 65001}, {u"Unicode", 1200},    {u"utf-16LE", 1200},
        {u"utf-16BE", 1201}, {u"latin-9", 0}, {u"", 0},
        {u"UTF8", 65001}, {u"Unicode big endian", 1201}, {u"ANSI", 936}, {u"GBK", 936},
    };
    for (const auto& [name, cp] : cases) {
        SCOPED_TRACE(vb::toUtf8(name));
        EXPECT_EQ(vb::codepage::codePageFromCharset(name), cp);
    }
}

// Writers that must not change a text learn when a character has no exact form.
TEST(CodePage, ExactEncodingRefusesWhatWouldChange) {
    EXPECT_EQ(vb::codepage::encodeExact(u"中文?€", 936), std::optional<std::string>("\xD6\xD0\xCE\xC4?\x80"));
    EXPECT_EQ(vb::codepage::encodeExact(u"中\u00C0", 936), std::nullopt);  // best fit "à"
    EXPECT_EQ(vb::codepage::encodeExact(u"\u20A9", 936), std::nullopt);    // no form: "?"
    EXPECT_EQ(vb::codepage::encodeExact(u"體", 936), std::optional<std::string>("\xF3\x77"));
    EXPECT_EQ(vb::codepage::encodeExact(u"这", 950), std::nullopt);
    EXPECT_EQ(vb::codepage::encodeExact(u"𪚥", 65001), std::optional<std::string>("\xF0\xAA\x9A\xA5"));
    EXPECT_EQ(vb::codepage::encodeExact(std::u16string(1, char16_t(0xD800)), 65001), std::nullopt);
    EXPECT_EQ(vb::codepage::encodeExact(u"", 936), std::optional<std::string>(""));
}

}  // namespace
