/*
 * Checks the VB text functions with gtest. Most tests hold a table of cases, call the function
 * through a lambda and, on failure, print the call as VB text built with u8. An expected error is
 * written into the table as a sentinel (nullptr or -5) and checked through errorOf, which returns
 * the VB error number a call raised. One test compares the searches with String's own find and
 * rfind on seeded random texts. The last group checks Asc and Chr against code page 936.
 */
#include "runtime/text.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "runtime/testing/test_support.h"
#include "runtime/variant.h"

namespace vb {
namespace {

constexpr auto Bin = CompareMethod::Binary;
constexpr auto Txt = CompareMethod::Text;

// Turns UTF-16 text into UTF-8, used only in failure messages.
std::string u8(StringView s) { return toUtf8(s); }

// Reads every element with getLinear(k).str(), so it suits arrays whose elements all hold strings,
// such as Split's results.
std::vector<String> elements(const Array& a) {
    std::vector<String> out;
    for (size_t k = 0; k < a.size(); ++k) out.emplace_back(a.getLinear(k).str());
    return out;
}

// ---- case mapping -----------------------------------------------------------------------

TEST(CaseMap, OneToOneMappingsOfTheBmp) {
    struct Case {
        char16_t c, upper, lower;
    };
    // Each row is a unit, its expected upperChar and its expected lowerChar. A column equal to the
    // unit itself means the unit is left alone in that direction.
    const Case cases[] = {
        {u'a', u'A', u'a'},       {u'Z', u'Z', u'z'},       {u'1', u'1', u'1'},
        {u'ａ', u'Ａ', u'ａ'},    {u'Ｚ', u'Ｚ', u'ｚ'},    // full-width Latin
        {u'é', u'É', u'é'},       {u'ÿ', u'Ÿ', u'ÿ'},       {u'Ÿ', u'Ÿ', u'ÿ'},
        {u'ā', u'Ā', u'ā'},       {u'Ā', u'Ā', u'ā'},       // alternating pairs
        {u'ω', u'Ω', u'ω'},       {u'Σ', u'Σ', u'σ'},       {u'я', u'Я', u'я'},
        {u'ǆ', u'Ǆ', u'ǆ'},       {u'Ǆ', u'Ǆ', u'ǆ'},
        // one-way mappings stay out, as in Windows' tables: final sigma, title case,
        // micro sign, ohm sign
        {u'ς', u'ς', u'ς'},       {u'ǅ', u'ǅ', u'ǅ'},       {u'µ', u'µ', u'µ'},
        {u'\u2126', u'\u2126', u'\u2126'},
        {u'ⓐ', u'Ⓐ', u'ⓐ'},       {u'ⅰ', u'Ⅰ', u'ⅰ'},       {u'ꙁ', u'Ꙁ', u'ꙁ'},
        {u'ᵹ', u'Ᵹ', u'ᵹ'},       // delta past 0x8000
        {u'ß', u'ß', u'ß'},       // "SS" would change the length: left alone
        {u'ı', u'ı', u'ı'},       {u'ſ', u'ſ', u'ſ'},       // never onto ASCII
        {u'\u212A', u'\u212A', u'\u212A'},                    // Kelvin sign
        {u'ა', u'ა', u'ა'},       // Georgian stays as written
        {u'中', u'中', u'中'},    {u'\xD800', u'\xD800', u'\xD800'},
        {u'\xFFFF', u'\xFFFF', u'\xFFFF'},
    };
    for (const Case& k : cases) {
        // The unit is printed in hex on failure so that the failing row can be found.
        EXPECT_EQ(int(upperChar(k.c)), int(k.upper)) << std::hex << int(k.c);
        EXPECT_EQ(int(lowerChar(k.c)), int(k.lower)) << std::hex << int(k.c);
    }
}

TEST(CaseMap, UCaseLCaseAndIgnoringCase) {
    EXPECT_EQ(UCase(u"abc中ｄéя!"), u"ABC中ＤÉЯ!");
    EXPECT_EQ(LCase(u"ABC中ＤÉЯ!"), u"abc中ｄéя!");
    EXPECT_EQ(UCase(u""), u"");
    EXPECT_TRUE(equalsIgnoreCase(u"ＡｂＣ", u"ａＢｃ"));
    // upperChar leaves ß as it is (see the table above), so these texts must compare unequal even
    // though ẞ is ß's capital.
    EXPECT_TRUE(equalsIgnoreCase(u"Straße", u"STRAẞE") == false);  // ß has no one-to-one upper
    EXPECT_TRUE(equalsIgnoreCase(u"ΑΒΓ Ωμέγα", u"αβγ ωΜΈΓΑ"));
    // Dotless ı keeps its own form, so it never meets ASCII i.
    EXPECT_FALSE(equalsIgnoreCase(u"i", u"ı"));
    // A Variant argument selects the Variant overload, which passes Null through.
    EXPECT_TRUE(UCase(Variant(null)).isNull());
    EXPECT_EQ(LCase(Variant(u"AB")), Variant(u"ab"));
}

// ---- pieces -----------------------------------------------------------------------------

TEST(Text, LeftRightMid) {
    struct Case {
        const char16_t* fn;
        const char16_t* s;
        int32_t a, b;  // b < -1000: argument omitted
        const char16_t* expected;  // nullptr: error 5
    };
    // A b equal to this value means Mid is called without a length; every real length in the table
    // is above it.
    constexpr int32_t omitted = -9999;
    const Case cases[] = {
        {u"Left", u"abc", 2, omitted, u"ab"},     {u"Left", u"abc", 0, omitted, u""},
        {u"Left", u"abc", 9, omitted, u"abc"},    {u"Left", u"abc", -1, omitted, nullptr},
        {u"Right", u"abc", 2, omitted, u"bc"},    {u"Right", u"abc", 9, omitted, u"abc"},
        {u"Right", u"abc", 0, omitted, u""},      {u"Right", u"abc", -1, omitted, nullptr},
        {u"Mid", u"abc", 5, omitted, u""},        {u"Mid", u"abc", 4, omitted, u""},
        {u"Mid", u"abc", 3, omitted, u"c"},       {u"Mid", u"abc", 1, omitted, u"abc"},
        {u"Mid", u"abc", 0, omitted, nullptr},    {u"Mid", u"abc", -1, omitted, nullptr},
        {u"Mid", u"abc", 2, 1, u"b"},             {u"Mid", u"abc", 2, 0, u""},
        {u"Mid", u"abc", 2, 99, u"bc"},           {u"Mid", u"abc", 5, 2, u""},
        {u"Mid", u"abc", 2, -1, nullptr},         {u"Mid", u"abc", 0, 1, nullptr},
        {u"Mid", u"中文abc", 2, 2, u"文a"},       {u"Mid", u"", 1, 1, u""},
    };
    for (const Case& k : cases) {
        const String fn = k.fn;
        // Picks the function by name; Left and Right ignore b.
        auto call = [&] {
            if (fn == u"Left") return Left(k.s, k.a);
            if (fn == u"Right") return Right(k.s, k.a);
            return k.b == omitted ? Mid(k.s, k.a) : Mid(k.s, k.a, k.b);
        };
        // Builds the call as VB text, for example Mid("abc", 2, 1), for the failure message.
        const std::string what = u8(fn) + "(\"" + u8(k.s) + "\", " + std::to_string(k.a) +
                                 (k.b == omitted ? "" : ", " + std::to_string(k.b)) + ")";
        // nullptr in expected means the call must raise error 5 instead of returning.
        if (k.expected == nullptr)
            EXPECT_EQ(errorOf(call), 5) << what;
        else
            EXPECT_EQ(call(), k.expected) << what;
    }
    // Len counts UTF-16 units, so each Chinese character counts as one.
    EXPECT_EQ(Len(u"中文ab"), 4);
    EXPECT_EQ(Len(u""), 0);
}

TEST(Text, VariantFormsPassNullThrough) {
    // An unset Variant behaves as "" in these forms: Len gives 0 and Left gives "".
    const Variant nul(null), empty, s(u"abc");
    EXPECT_TRUE(Len(nul).isNull());
    EXPECT_TRUE(Left(nul, 1).isNull());
    EXPECT_TRUE(Right(nul, 1).isNull());
    EXPECT_TRUE(Mid(nul, 1).isNull());
    EXPECT_TRUE(Mid(nul, 1, 1).isNull());
    EXPECT_TRUE(Trim(nul).isNull());
    EXPECT_EQ(Len(empty), Variant(0));
    EXPECT_EQ(Len(s), Variant(3));
    // Len's Variant form returns a Long, not an Integer.
    EXPECT_EQ(TypeName(Len(s)), u"Long");
    EXPECT_EQ(Left(s, 2), Variant(u"ab"));
    EXPECT_EQ(Right(s, 2), Variant(u"bc"));
    EXPECT_EQ(Mid(s, 2), Variant(u"bc"));
    EXPECT_EQ(Mid(s, 2, 1), Variant(u"b"));
    EXPECT_EQ(Left(empty, 3), Variant(u""));
    EXPECT_EQ(LTrim(Variant(u"  a  ")), Variant(u"a  "));
    EXPECT_EQ(RTrim(Variant(u"  a  ")), Variant(u"  a"));
    // The argument checks still apply.
    EXPECT_EQ(errorOf([&] { (void)Mid(s, 0); }), 5);
}

TEST(Text, MidStatementOverwritesInPlace) {
    struct Case {
        const char16_t* target;
        int32_t start, length;  // length < -1000: omitted
        const char16_t* replacement;
        const char16_t* expected;  // nullptr: error 5
    };
    constexpr int32_t omitted = -9999;
    // Each row gives the target, start, length or omitted, replacement and the text after the Mid
    // statement; the target's length never changes.
    const Case cases[] = {
        {u"abcdef", 2, omitted, u"XY", u"aXYdef"},
        {u"abcdef", 2, 1, u"XY", u"aXcdef"},
        {u"abcdef", 5, omitted, u"XYZ", u"abcdXY"},  // never grows
        {u"abcdef", 6, 9, u"XYZ", u"abcdeX"},
        {u"abcdef", 1, 0, u"XYZ", u"abcdef"},
        {u"abcdef", 3, omitted, u"", u"abcdef"},
        {u"中文", 2, omitted, u"字", u"中字"},
        {u"abcdef", 7, omitted, u"X", nullptr},      // start past the end
        {u"abcdef", 0, omitted, u"X", nullptr},
        {u"abcdef", 1, -1, u"X", nullptr},
        {u"", 1, omitted, u"X", nullptr},
    };
    for (const Case& k : cases) {
        String s = k.target;
        auto call = [&] {
            if (k.length == omitted)
                MidAssign(s, k.start, k.replacement);
            else
                MidAssign(s, k.start, k.length, k.replacement);
        };
        const std::string what = "Mid(\"" + u8(k.target) + "\", " + std::to_string(k.start) +
                                  ") = \"" + u8(k.replacement) + "\"";
        if (k.expected == nullptr) {
            EXPECT_EQ(errorOf(call), 5) << what;
            // A failing call must leave the target as it was, so every check has to run before any
            // write.
            EXPECT_EQ(s, k.target) << what << " changed the target";
        } else {
            call();
            EXPECT_EQ(s, k.expected) << what;
        }
    }
}

// ---- searching --------------------------------------------------------------------------

TEST(Text, InStr) {
    struct Case {
        int32_t start;
        const char16_t *s1, *s2;
        CompareMethod cm;
        int32_t expected;  // -5: error 5
    };
    // "XXpXXpXXPXXP" from 4 under Txt finds the lower-case p at 6, while Bin from 1 skips both p's
    // and finds P at 9. "aabaabaaab"/"aabaaab" and "abababc"/"ababc" hold partial matches that
    // must fall back through the failure table rather than restart.
    const Case cases[] = {
        {1, u"abc", u"b", Bin, 2},           {1, u"abc", u"", Bin, 1},
        {3, u"abc", u"", Bin, 3},            {4, u"abc", u"", Bin, 4},
        {5, u"abc", u"", Bin, 0},            {1, u"", u"", Bin, 0},
        {1, u"", u"a", Bin, 0},              {1, u"abc", u"abcd", Bin, 0},
        {4, u"abcabc", u"c", Bin, 6},        {7, u"abcabc", u"c", Bin, 0},
        {4, u"XXpXXpXXPXXP", u"P", Txt, 6},  {1, u"XXpXXpXXPXXP", u"P", Bin, 9},
        {1, u"XXpXXpXXPXXP", u"W", Bin, 0},  {1, u"ABC", u"b", Bin, 0},
        {1, u"ABC", u"b", Txt, 2},           {1, u"ＡＢＣ", u"bc", Txt, 2},
        {1, u"あいう", u"イ", Txt, 2},       {1, u"あいう", u"イ", Bin, 0},
        {1, u"aabaabaaab", u"aabaaab", Bin, 4},    {1, u"abababc", u"ababc", Bin, 3},
        {1, u"中文字符", u"字符", Bin, 3},  {0, u"abc", u"a", Bin, -5},
        {-1, u"abc", u"a", Bin, -5},
    };
    for (const Case& k : cases) {
        const std::string what = "InStr(" + std::to_string(k.start) + ", \"" + u8(k.s1) +
                                 "\", \"" + u8(k.s2) + "\", " + std::to_string(int(k.cm)) + ")";
        if (k.expected == -5)
            EXPECT_EQ(errorOf([&] { (void)InStr(k.start, k.s1, k.s2, k.cm); }), 5) << what;
        else
            EXPECT_EQ(InStr(k.start, k.s1, k.s2, k.cm), k.expected) << what;
    }
    // The form without start searches from 1.
    EXPECT_EQ(InStr(u"abc", u"c"), 3);
    EXPECT_EQ(InStr(u"abC", u"c", Txt), 3);
}

TEST(Text, InStrRev) {
    struct Case {
        const char16_t *check, *match;
        int32_t start;
        CompareMethod cm;
        int32_t expected;  // -5: error 5
    };
    // "aaaa"/"aa" gives 3 because the last match wins even where matches overlap. "bc" with start
    // 5 gives 2 because the match at 5 would end at 6.
    const Case cases[] = {
        {u"abcabc", u"bc", -1, Bin, 5},  {u"abcabc", u"bc", 6, Bin, 5},
        {u"abcabc", u"bc", 5, Bin, 2},   // the match must end by start
        {u"abcabc", u"bc", 2, Bin, 0},   {u"abcabc", u"a", 4, Bin, 4},
        {u"abc", u"", -1, Bin, 3},       {u"abc", u"", 2, Bin, 2},
        {u"abc", u"a", 4, Bin, 0},       // start past the end
        {u"", u"a", -1, Bin, 0},         {u"", u"", -1, Bin, 0},
        {u"abc", u"x", -1, Bin, 0},      {u"ABCabc", u"BC", -1, Txt, 5},
        {u"ABCabc", u"bc", 4, Txt, 2},   {u"C:\\a\\b.txt", u"\\", -1, Bin, 5},
        {u"aaaa", u"aa", -1, Bin, 3},    {u"abc", u"a", 0, Bin, -5},
        {u"abc", u"a", -2, Bin, -5},
    };
    for (const Case& k : cases) {
        const std::string what = "InStrRev(\"" + u8(k.check) + "\", \"" + u8(k.match) + "\", " +
                                 std::to_string(k.start) + ", " + std::to_string(int(k.cm)) + ")";
        if (k.expected == -5)
            EXPECT_EQ(errorOf([&] { (void)InStrRev(k.check, k.match, k.start, k.cm); }), 5)
                << what;
        else
            EXPECT_EQ(InStrRev(k.check, k.match, k.start, k.cm), k.expected) << what;
    }
}

// The searches behind InStr, InStrRev, Replace and Split agree with a plain search on
// texts full of partial matches (the cases a faulty skip table gets wrong).
TEST(Text, SearchesAgreeWithPlainSearch) {
    // A fixed seed gives the same random cases on every run, so a failure can be reproduced.
    std::mt19937 rng(12345);
    // Texts made only of a and b, upper-cased at random when mixedCase is set, are full of partial
    // matches; their length is 0 to maxLen.
    auto randomText = [&](size_t maxLen, bool mixedCase) {
        String s(rng() % (maxLen + 1), u'a');
        for (char16_t& c : s) {
            c = char16_t(u'a' + rng() % 2);
            if (mixedCase && rng() % 2) c = upperChar(c);
        }
        return s;
    };
    for (int round = 0; round < 3000; ++round) {
        const String hay = randomText(20, false), needle = randomText(5, false);
        // Empty needles are skipped: with an empty hay InStr gives 0, where find gives index 0,
        // that is position 1.
        if (needle.empty()) continue;
        // start runs from 1 to Len(hay) + 1, the last being the one start past the text that InStr
        // still accepts.
        const int32_t start = int32_t(1 + rng() % (hay.size() + 1));
        const size_t f = hay.find(needle, size_t(start) - 1);
        ASSERT_EQ(InStr(start, hay, needle), f == String::npos ? 0 : int32_t(f + 1))
            << u8(hay) << " / " << u8(needle) << " from " << start;
        if (!hay.empty()) {
            const size_t r = hay.size() >= needle.size() ? hay.rfind(needle) : String::npos;
            // InStrRev's default start of -1 searches the whole text, as rfind without a position
            // does.
            ASSERT_EQ(InStrRev(hay, needle), r == String::npos ? 0 : int32_t(r + 1))
                << u8(hay) << " / " << u8(needle);
        }
        // Text compare finds what a binary search finds in the upper-cased texts.
        const String mixed = randomText(20, true), mixedNeedle = randomText(4, true);
        if (mixedNeedle.empty()) continue;
        // Upper-casing both texts gives the same result as folding here, since the texts contain
        // only a, b, A and B.
        const size_t t = UCase(mixed).find(UCase(mixedNeedle));
        ASSERT_EQ(InStr(1, mixed, mixedNeedle, Txt), t == String::npos ? 0 : int32_t(t + 1))
            << u8(mixed) << " / " << u8(mixedNeedle);
    }
    // Long patterns (past the inline buffers), taken from the text so that they occur.
    for (int round = 0; round < 200; ++round) {
        const String hay = randomText(300, true);
        if (hay.size() < 60) continue;
        // len is 33 to 59, longer than the Finder's 32-unit inline buffers. A hay of at least 60
        // units keeps hay.size() - len positive for the modulo.
        const size_t len = 33 + rng() % 27, at = rng() % (hay.size() - len);
        const String needle = hay.substr(at, len);
        // The needle is cut from hay, so find and rfind always succeed and + 1 never wraps npos.
        ASSERT_EQ(InStr(hay, needle), int32_t(hay.find(needle) + 1));
        ASSERT_EQ(InStrRev(hay, needle), int32_t(hay.rfind(needle) + 1));
        // Lower-casing the needle makes text compare fold case on the pattern side as well.
        ASSERT_EQ(InStr(1, hay, LCase(needle), Txt), int32_t(UCase(hay).find(UCase(needle)) + 1));
    }
}

// ---- rewriting --------------------------------------------------------------------------

TEST(Text, Replace) {
    struct Case {
        const char16_t *expr, *find, *repl;
        int32_t start, count;
        CompareMethod cm;
        const char16_t* expected;  // nullptr: error 5
    };
    // "aXbXc" from 3 gives "b-c" because the "aX" before start is dropped. From 6, past the end,
    // the result is "". An empty find, or count 0, returns the text from start unchanged.
    const Case cases[] = {
        {u"aXbXc", u"X", u"-", 3, -1, Bin, u"b-c"},  // text before start is dropped
        {u"aXbXc", u"X", u"-", 1, -1, Bin, u"a-b-c"},
        {u"aXbXc", u"X", u"-", 1, 1, Bin, u"a-bXc"},
        {u"aXbXc", u"X", u"-", 5, -1, Bin, u"c"},
        {u"aXbXc", u"X", u"-", 6, -1, Bin, u""},
        {u"aXbXc", u"", u"-", 1, -1, Bin, u"aXbXc"},
        {u"aXbXc", u"", u"-", 3, -1, Bin, u"bXc"},
        {u"aXbXc", u"X", u"-", 2, 0, Bin, u"XbXc"},
        {u"aXbXc", u"x", u"-", 1, -1, Bin, u"aXbXc"},
        {u"aXbXc", u"x", u"-", 1, -1, Txt, u"a-b-c"},
        {u"aaa", u"aa", u"b", 1, -1, Bin, u"ba"},      // left to right, no overlaps
        {u"abc", u"b", u"", 1, -1, Bin, u"ac"},
        {u"abc", u"abc", u"xyz!", 1, -1, Bin, u"xyz!"},
        {u"中文中", u"中", u"zh", 1, -1, Bin, u"zh文zh"},
        {u"", u"a", u"b", 1, -1, Bin, u""},
        {u"abc", u"b", u"x", 0, -1, Bin, nullptr},
        {u"abc", u"b", u"x", 1, -2, Bin, nullptr},
    };
    for (const Case& k : cases) {
        const std::string what = "Replace(\"" + u8(k.expr) + "\", \"" + u8(k.find) + "\", \"" +
                                 u8(k.repl) + "\", " + std::to_string(k.start) + ", " +
                                 std::to_string(k.count) + ", " + std::to_string(int(k.cm)) + ")";
        auto call = [&] { return Replace(k.expr, k.find, k.repl, k.start, k.count, k.cm); };
        if (k.expected == nullptr)
            EXPECT_EQ(errorOf(call), 5) << what;
        else
            EXPECT_EQ(call(), k.expected) << what;
    }
}

TEST(Text, SplitEmptyTextGivesAnEmptyStringArray) {
    // An empty text yields a one-dimensional array with no elements: lbound 0, ubound -1.
    const Array a = Split(u"");
    EXPECT_EQ(a.dims(), 1);
    EXPECT_EQ(a.lbound(), 0);
    EXPECT_EQ(a.ubound(), -1);
    EXPECT_EQ(TypeName(Variant(a)), u"String()");
    EXPECT_EQ(TypeName(Variant(Split(u"a"))), u"String()");
}

TEST(Text, Split) {
    struct Case {
        const char16_t *expr, *delim;
        int32_t limit;
        CompareMethod cm;
        std::vector<String> expected;
    };
    // "xxx" split by "xx" gives "" and "x" because the search resumes after each delimiter, so
    // matches never overlap. Limit 2 keeps "b::c" whole in the second element, and limit 9, more
    // than the parts, changes nothing.
    const Case cases[] = {
        {u"a b c", u" ", -1, Bin, {u"a", u"b", u"c"}},
        {u"a,,b,", u",", -1, Bin, {u"a", u"", u"b", u""}},
        {u",", u",", -1, Bin, {u"", u""}},
        {u"a::b::c", u"::", -1, Bin, {u"a", u"b", u"c"}},
        {u"a::b::c", u"::", 2, Bin, {u"a", u"b::c"}},
        {u"a::b::c", u"::", 1, Bin, {u"a::b::c"}},
        {u"a::b::c", u"::", 3, Bin, {u"a", u"b", u"c"}},
        {u"a::b::c", u"::", 9, Bin, {u"a", u"b", u"c"}},
        {u"a::b::c", u"::", 0, Bin, {}},
        {u"a b", u"", -1, Bin, {u"a b"}},
        {u"abc", u",", -1, Bin, {u"abc"}},
        {u"aXbxc", u"x", -1, Bin, {u"aXb", u"c"}},
        {u"aXbxc", u"x", -1, Txt, {u"a", u"b", u"c"}},
        {u"a，b,c", u",", -1, Txt, {u"a", u"b", u"c"}},  // width is ignored too
        {u"中文,字符", u",", -1, Bin, {u"中文", u"字符"}},
        {u"xxx", u"xx", -1, Bin, {u"", u"x"}},
    };
    for (const Case& k : cases) {
        const Array a = Split(k.expr, k.delim, k.limit, k.cm);
        EXPECT_EQ(elements(a), k.expected) << "Split(\"" << u8(k.expr) << "\", \"" << u8(k.delim)
                                           << "\", " << k.limit << ")";
        EXPECT_EQ(a.lbound(), 0);
        // Every Split result is a String array, whatever the input.
        EXPECT_EQ(a.elemType(), vbString);
    }
    EXPECT_EQ(errorOf([] { (void)Split(u"a b", u" ", -2); }), 5);
}

TEST(Text, Join) {
    EXPECT_EQ(Join(Split(u"a,b,c", u","), u"-"), u"a-b-c");
    EXPECT_EQ(Join(Split(u"a b c")), u"a b c");
    EXPECT_EQ(Join(Split(u""), u","), u"");
    EXPECT_EQ(Join(Array::strings({u"x", u"y"}, 1), u""), u"xy");
    // An unset Variant element joins as empty text, leaving an empty field between the delimiters.
    EXPECT_EQ(Join(Array::vector({Variant(u"a"), Variant(), Variant(u"c")}), u","), u"a,,c");
    EXPECT_EQ(Join(Array(), u","), u"");  // never sized
    EXPECT_EQ(Join(Variant(Split(u"p q")), u"+"), u"p+q");
    // A two-dimensional array is error 5; a Variant holding a plain string is error 13.
    EXPECT_EQ(errorOf([] { (void)Join(Array(vbString, {Bound{0, 1}, Bound{0, 1}})); }), 5);
    EXPECT_EQ(errorOf([] { (void)Join(Variant(u"abc")); }), 13);
}

TEST(Text, TrimRemovesSpacesOnly) {
    EXPECT_EQ(Trim(u"  a b  "), u"a b");
    EXPECT_EQ(LTrim(u"  a b  "), u"a b  ");
    EXPECT_EQ(RTrim(u"  a b  "), u"  a b");
    // Tabs and the ideographic space U+3000 stay: only U+0020 is trimmed.
    EXPECT_EQ(Trim(u"\ta\t"), u"\ta\t");
    EXPECT_EQ(Trim(u"\u3000a\u3000"), u"\u3000a\u3000");
    EXPECT_EQ(Trim(u"   "), u"");
    EXPECT_EQ(Trim(u""), u"");
}

TEST(Text, StrComp) {
    struct Case {
        const char16_t *a, *b;
        CompareMethod cm;
        int32_t expected;
    };
    // Under Txt, '_', '{' and '@' rank among the punctuation below digits and letters, '+' sits
    // above '_', and '-' ranks below the space. Under Bin the same characters compare by code
    // unit, so "_" (0x5F) is above "A" (0x41) and "a-b" is above "a b".
    const Case cases[] = {
        {u"a", u"A", Bin, 1},        {u"A", u"a", Bin, -1},      {u"a", u"A", Txt, 0},
        {u"abc", u"ABD", Txt, -1},   {u"ABD", u"abc", Txt, 1},   {u"ab", u"abc", Bin, -1},
        {u"abc", u"ab", Txt, 1},     {u"", u"", Txt, 0},         {u"", u"a", Bin, -1},
        {u"_", u"a", Txt, -1},       {u"_", u"A", Bin, 1},       {u"Z", u"a", Txt, 1},
        {u"{", u"a", Txt, -1},       {u"@", u"0", Txt, -1},      {u"+", u"_", Txt, 1},
        {u"9", u"a", Txt, -1},       {u"-", u" ", Txt, -1},      {u"a-b", u"a b", Bin, 1},
        {u"ＡＢＣ", u"abc", Txt, 0}, {u"ＡＢＣ", u"abc", Bin, 1},
        {u"あ", u"ア", Txt, 0},      {u"a\u3000b", u"A B", Txt, 0},
        {u"Ä", u"ä", Txt, 0},        {u"中", u"中", Bin, 0},
    };
    for (const Case& k : cases)
        EXPECT_EQ(StrComp(k.a, k.b, k.cm), k.expected)
            << "StrComp(\"" << u8(k.a) << "\", \"" << u8(k.b) << "\", " << int(k.cm) << ")";
    EXPECT_TRUE(textEquals(u"ＡｂＣ", u"abc", Txt));
    EXPECT_FALSE(textEquals(u"ＡｂＣ", u"abc", Bin));
    // Null on either side gives Null; the Integer result type is checked below.
    EXPECT_TRUE(StrComp(Variant(null), Variant(u"a")).isNull());
    EXPECT_TRUE(StrComp(Variant(u"a"), Variant(null)).isNull());
    const Variant r = StrComp(Variant(u"a"), Variant(u"B"), Txt);
    EXPECT_EQ(r, Variant(int16_t(-1)));
    EXPECT_EQ(TypeName(r), u"Integer");
}

TEST(Text, ReverseSpaceAndStringOf) {
    // Reversal is by UTF-16 unit; "中" is a single unit and moves to the front.
    EXPECT_EQ(StrReverse(u"abc中"), u"中cba");
    EXPECT_EQ(StrReverse(u""), u"");
    EXPECT_EQ(Space(3), u"   ");
    EXPECT_EQ(Space(0), u"");
    EXPECT_EQ(StringOf(3, u'x'), u"xxx");
    // Only the first character of the text is repeated.
    EXPECT_EQ(StringOf(2, u"中文"), u"中中");
    EXPECT_EQ(errorOf([] { (void)Space(-1); }), 5);
    EXPECT_EQ(errorOf([] { (void)StringOf(-1, u'x'); }), 5);
    EXPECT_EQ(errorOf([] { (void)StringOf(2, u""); }), 5);
}

// ---- character codes --------------------------------------------------------------------

TEST(Text, AscWAndChrW) {
    EXPECT_EQ(AscW(u"中"), 20013);
    EXPECT_EQ(AscW(u"Abc"), 65);
    // ChrW(&HFFFF) read back by AscW is -1 because AscW returns a signed 16-bit value.
    EXPECT_EQ(AscW(ChrW(0xFFFF)), -1);
    EXPECT_EQ(AscW(ChrW(0x8000)), -32768);
    // Negative codes wrap into the upper half of the range.
    EXPECT_EQ(ChrW(-1), u"\xFFFF");
    EXPECT_EQ(ChrW(-32768), u"\x8000");
    EXPECT_EQ(ChrW(0).size(), 1u);
    EXPECT_EQ(ChrW(20013), u"中");
    EXPECT_EQ(errorOf([] { (void)AscW(u""); }), 5);
    EXPECT_EQ(errorOf([] { (void)ChrW(65536); }), 5);
    EXPECT_EQ(errorOf([] { (void)ChrW(-32769); }), 5);
    // VB's Integer: the value stored in a Variant is an Integer.
    EXPECT_EQ(TypeName(Variant(AscW(u"a"))), u"Integer");
}

TEST(Text, AscAndChrUseCodePage936) {
    EXPECT_EQ(Asc(u"A"), 65);
    EXPECT_EQ(Asc(u"abc"), 97);
    // The two bytes of a double-byte character form one signed value: 0xD6D0 is -10544.
    EXPECT_EQ(Asc(u"中"), -10544);    // D6 D0
    EXPECT_EQ(Asc(u"啊"), -20319);    // B0 A1
    EXPECT_EQ(Asc(u"中文"), -10544);
    // A character outside the code page, here a surrogate pair, gives 63, the code of '?'.
    EXPECT_EQ(Asc(u"\U0001F600"), 63);  // not in the code page: "?"
    EXPECT_EQ(Chr(65), u"A");
    EXPECT_EQ(Chr(0).size(), 1u);
    EXPECT_EQ(Chr(-10544), u"中");
    // -10544 and 0xD6D0 are the same 16-bit value, so both give the same character.
    EXPECT_EQ(Chr(0xD6D0), u"中");
    EXPECT_EQ(Chr(0xB0A1), u"啊");
    // Each of these characters, double-byte ones included, must survive the round trip through Asc
    // and then Chr.
    for (char16_t c : StringView(u"中文字符测试ａ，。"))
        EXPECT_EQ(Chr(Asc(String(1, c))), String(1, c)) << u8(String(1, c));
    EXPECT_EQ(errorOf([] { (void)Asc(u""); }), 5);
    EXPECT_EQ(errorOf([] { (void)Chr(65536); }), 5);
    EXPECT_EQ(errorOf([] { (void)Chr(-32769); }), 5);
    EXPECT_EQ(errorOf([] { (void)Chr(0x4142); }), 5);  // "AB" is not one character
}

}  // namespace
}  // namespace vb
