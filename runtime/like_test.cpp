/*
 * Checks the Like operator against a table of text, pattern and compare-method rows, then checks
 * that malformed patterns raise error 93 and that a pattern of many stars over a long text is
 * answered quickly. The rows cover the wildcards ?, # and *, bracket lists with ranges and
 * negation, special characters taken literally inside brackets, and how binary and text comparison
 * differ. Each failure message prints the text, the pattern and the compare method as a number, so
 * the failing row can be found.
 */
#include "runtime/like.h"

#include <gtest/gtest.h>

#include "runtime/error.h"
#include "runtime/testing/test_support.h"

namespace vb {
namespace {

// Short aliases keep each row of the case table on one line.
constexpr auto Bin = CompareMethod::Binary;
constexpr auto Txt = CompareMethod::Text;

TEST(Like, Patterns) {
    struct Case {
        const char16_t *text, *pattern;
        CompareMethod cm;
        bool expected;
    };
    // Rows are grouped by feature; a row such as "aBBBa" Like "a*a" shows a star taking the whole
    // middle while the final a still has to meet the text's last character.
    const Case cases[] = {
        // wildcards
        {u"a1", u"a#", Bin, true},           {u"ab", u"a#", Bin, false},
        {u"a１", u"a#", Bin, false},         // only the digits 0-9
        {u"", u"*", Bin, true},              {u"", u"", Bin, true},
        {u"a", u"", Bin, false},             {u"", u"?", Bin, false},
        {u"abc", u"a*b*c", Bin, true},       {u"aXbYc", u"a*b*c", Bin, true},
        {u"acb", u"a*b*c", Bin, false},      {u"aBBBa", u"a*a", Bin, true},
        {u"BAT123khg", u"B?T*", Bin, true},  {u"CAT123khg", u"B?T*", Bin, false},
        {u"abc", u"*c", Bin, true},          {u"abc", u"*b", Bin, false},
        {u"abcabc", u"*abc", Bin, true},     {u"mississippi", u"*sip*", Bin, true},
        {u"mississippi", u"m*iss*ppi", Bin, true},
        {u"aaa", u"a*a*a*a", Bin, false},    {u"aaaa", u"a*a*a*a", Bin, true},
        {u"ab", u"a**b", Bin, true},         {u"中文", u"中?", Bin, true},
        {u"中文", u"??", Bin, true},         {u"中文", u"?", Bin, false},
        // lists and ranges
        {u"F", u"[A-Z]", Bin, true},         {u"F", u"[!A-Z]", Bin, false},
        {u"a", u"[!a]", Bin, false},         {u"b", u"[!a]", Bin, true},
        {u"", u"[!a]", Bin, false},          {u"aM5b", u"a[L-P]#[!c-e]", Bin, true},
        {u"Y", u"[A-CX-Z]", Bin, true},      {u"M", u"[A-CX-Z]", Bin, false},
        {u"[", u"[[]", Bin, true},           {u"*", u"[*]", Bin, true},
        {u"a", u"[*]", Bin, false},          {u"?", u"[?]", Bin, true},
        {u"#", u"[#]", Bin, true},           {u"]", u"]", Bin, true},
        {u"a]", u"a]", Bin, true},           {u"-", u"[a-]", Bin, true},
        {u"-", u"[-a]", Bin, true},          {u"b", u"[a-]", Bin, false},
        {u"-", u"[!-a]", Bin, false},        {u"!", u"!", Bin, true},
        {u"!", u"[!!]", Bin, false},         {u"x", u"[!]", Bin, true},
        {u"ab", u"a[]b", Bin, true},         {u"中", u"[一-龥]", Bin, true},
        // case: binary keeps it, text ignores it (also in ranges), and width and kana type
        {u"F", u"f", Bin, false},            {u"F", u"f", Txt, true},
        {u"b", u"[A-Z]", Bin, false},        {u"b", u"[A-Z]", Txt, true},
        {u"B", u"[a-z]", Txt, true},         {u"B", u"[!a-z]", Txt, false},
        {u"_", u"[a-z]", Txt, false},        {u"_", u"[A-z]", Bin, true},
        {u"ａ", u"A", Txt, true},            {u"ａ", u"A", Bin, false},
        {u"ABC", u"a*C", Txt, true},         {u"あ", u"ア", Txt, true},
    };
    // EXPECT_EQ does not stop the test, so every row is checked even after one fails.
    for (const Case& k : cases)
        EXPECT_EQ(Like(k.text, k.pattern, k.cm), k.expected)
            << "\"" << toUtf8(k.text) << "\" Like \"" << toUtf8(k.pattern) << "\" ("
            << int(k.cm) << ")";
}

TEST(Like, InvalidPatternsRaise93) {
    // Each pattern but one leaves a bracket unclosed; "[z-a]" instead gives a range whose ends are
    // out of order. The text is the same throughout, so only the pattern decides.
    for (const char16_t* p : {u"[", u"[a", u"[!", u"a[bc", u"[a-", u"[z-a]", u"x*[", u"[]]["}) {
        EXPECT_EQ(errorOf([&] { (void)Like(u"abc", p, Bin); }), 93) << toUtf8(p);
    }
    // Under text compare a range's order ignores case: [a-Z] is a-z; binary rejects it.
    EXPECT_TRUE(Like(u"q", u"[a-Z]", Txt));
    // Under binary compare 'a' comes after 'Z' in code units, so the range's ends are out of order
    // and Like raises.
    EXPECT_THROW((void)Like(u"q", u"[a-Z]", Bin), Error);
}

// Many stars against a long text that almost matches: a backtracking matcher that retries
// every star takes exponential time here; ours finishes at once.
TEST(Like, ManyStarsStayFast) {
    // The text holds 3000 copies of 'a' and the pattern forty "*a" pairs, so every star can be
    // satisfied and only the ending decides the result.
    const String text(3000, u'a');
    String pattern;
    for (int i = 0; i < 40; ++i) pattern += u"*a";
    // The text has no 'b', so the trailing "*b" cannot match; a matcher that tried every length
    // for each star would explore an enormous number of splits before giving up.
    EXPECT_FALSE(Like(text, pattern + u"*b", Bin));
    EXPECT_TRUE(Like(text, pattern + u"*", Bin));
    // Under text compare, with a 'b' added to the end of the text, the final "*b" matches.
    EXPECT_TRUE(Like(text + u"b", pattern + u"*b", Txt));
}

}  // namespace
}  // namespace vb
