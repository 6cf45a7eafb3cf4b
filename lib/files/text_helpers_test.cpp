#include <chrono>
#include <gtest/gtest.h>

#include "lib/files/my_class_files.h"
#include "runtime/testing/test_support.h"
#include "runtime/variant.h"

namespace qm {
namespace {

using vb::Array;
using vb::Variant;

MyClassFiles& mc() { return myClassFiles(); }

Variant pair(int32_t lower, const char* a, const char* b) {
    return Array::vector({Variant(a), Variant(b)}, lower);
}

TEST(CutText, FirstAndLastPieces) {
    struct Case {
        const char* text;
        const char16_t* sep;
        const char* head;
        const char* tail;
    } cases[] = {
        {"C:\\a\\b.txt", u"\\", "C:", "b.txt"},
        {"no separator", u",", "no separator", ""},
        {"a::b::c", u"::", "a", "c"},  // no separator character left in the tail
        {"", u",", "", ""},
        {"a,", u",", "a", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(mc().get_string_取首尾文本(Variant(c.text), c.sep), pair(1, c.head, c.tail));
    }
    // A number is cut by its text form; a value without one gives two empty elements.
    EXPECT_EQ(mc().get_string_取首尾文本(Variant(1.5), u"."), pair(1, "1", "5"));
    EXPECT_EQ(mc().get_string_取首尾文本(Variant(vb::null)),
              Variant(Array::vector({Variant(), Variant()}, 1)));
}

TEST(CutText, BeforeAndAfterOneSeparator) {
    // Index switch 1 gives indexes 0 and 1, anything else 1 and 2.
    EXPECT_EQ(mc().get_string_取分隔符前后文本(Variant("a.b.c"), u".", 1, 1), pair(0, "a", "b.c"));
    EXPECT_EQ(mc().get_string_取分隔符前后文本(Variant("a.b.c"), u".", 7, 1), pair(1, "a", "b.c"));
    // A file name with two dots, cut at the last one.
    EXPECT_EQ(mc().get_string_取分隔符前后文本(Variant("报关单.2024.xlsx"), u".", 2, 2),
              pair(1, "报关单.2024", "xlsx"));
    // Forward with two characters leaves none of them in the tail.
    EXPECT_EQ(mc().get_string_取分隔符前后文本(Variant("a||b||c"), u"||"), pair(1, "a", "b||c"));
    // Backward with a longer separator finds its last occurrence.
    EXPECT_EQ(mc().get_string_取分隔符前后文本(Variant("a||b||c"), u"||", 2, 2),
              pair(1, "a||b", "c"));
    // No separator, or a direction that is neither: the text and "".
    EXPECT_EQ(mc().get_string_取分隔符前后文本(Variant("abc"), u".", 2, 2), pair(1, "abc", ""));
    EXPECT_EQ(mc().get_string_取分隔符前后文本(Variant("a.b"), u".", 2, 3), pair(1, "a.b", ""));
}

TEST(StripMarks, OneMarkAtEachEnd) {
    struct Case {
        const char* text;
        const char16_t* mark;
        int16_t mode;
        int16_t kind;
        const char* result;
    } cases[] = {
        {"|^|a|^|", u"|^|", 3, 1, "a"},
        {"|^||^|a|^||^|", u"|^|", 3, 1, "|^|a|^|"},  // only one copy at each end
        {"|^|a|^|", u"|^|", 1, 1, "a|^|"},
        {"|^|a|^|", u"|^|", 2, 1, "|^|a"},
        {"abc", u"|^|", 2, 1, "abc"},  // does not end with the mark: unchanged
        {"|^|a", u"|^|", 4, 1, ""},    // mode outside the list
        {" (a) ", u"", 6, 1, "a"},
        {"（甲）", u"", 7, 1, "甲"},
        {"[a]", u"", 8, 1, "a"},
        {"{a", u"", 9, 1, "a"},  // only what is there
        {"\"a\"", u"", 10, 1, "a"},
        {"“a”", u"", 11, 1, "a"},
        {"abcdef", u"2", 1, 2, "cdef"},
        {"abcdef", u"2", 2, 2, "abcd"},
        {"abcdef", u"2", 3, 2, "cd"},
        {"abc", u"x", 3, 2, "abc"},  // a mark that is no number counts 0
        {"abc", u"5", 3, 2, ""},
        {"abc", u"1", 5, 2, ""},
        {"{\"a\":1}", u"", 0, 3, "\"a\":1"},
        {"[{\"a\":1}]", u"", 0, 3, "\"a\":1"},
        {"plain", u"", 0, 3, "plain"},
        {"|a|", u"|", 3, 4, ""},  // kind outside the list
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " mode " + std::to_string(c.mode) + " kind " +
                     std::to_string(c.kind));
        Variant data(c.text);
        EXPECT_EQ(mc().get去除字符串首尾_双竖线(data, c.mark, c.mode, 1, c.kind), Variant(c.result));
    }
}

TEST(StripMarks, ResultSwitchAndTheTrimThatStays) {
    Variant data("|^|a|^|");
    EXPECT_EQ(mc().get去除字符串首尾_双竖线(data, u"|^|", 3, 2), Variant());
    EXPECT_EQ(data, Variant("a"));
    data = Variant("|^|a|^|");
    EXPECT_EQ(mc().get去除字符串首尾_双竖线(data, u"|^|", 3, 5), Variant());
    EXPECT_EQ(data, Variant("|^|a|^|"));
    // Modes 6 to 11 trim the caller's variable even when the result is only returned.
    data = Variant("  (x)  ");
    EXPECT_EQ(mc().get去除字符串首尾_双竖线(data, u"", 6, 1), Variant("x"));
    EXPECT_EQ(data, Variant("(x)"));
}

TEST(StripMarks, EveryRepetition) {
    Variant data("|^||^|a|^||^||^|");
    EXPECT_EQ(mc().get去除字符串首尾所有标志(data, u"|^|", Variant(int16_t(3))), Variant("a"));
    EXPECT_EQ(mc().get去除字符串首尾所有标志(data, u"|^|", Variant(int16_t(1))),
              Variant("a|^||^||^|"));
    EXPECT_EQ(mc().get去除字符串首尾所有标志(data, u"|^|", Variant(2.0)), Variant("|^||^|a"));
    EXPECT_EQ(mc().get去除字符串首尾所有标志(Variant("||||"), u"|", Variant(int16_t(3))), Variant(""));
    // A missing or unreadable mode removes nothing; an empty mark cannot loop.
    EXPECT_EQ(mc().get去除字符串首尾所有标志(data, u"|^|", Variant::missing()), data);
    EXPECT_EQ(mc().get去除字符串首尾所有标志(data, u"|^|", Variant(vb::null)), data);
    EXPECT_EQ(mc().get去除字符串首尾所有标志(data, u"", Variant(int16_t(3))), data);
    EXPECT_EQ(mc().get去除字符串首尾所有标志(data, u"|^|", Variant(int16_t(3)), 2), Variant());
    EXPECT_EQ(data, Variant("a"));
}

TEST(InsertText, ByPositionAndByAnchor) {
    struct Case {
        const char* text;
        int32_t index;
        const char16_t* insert;
        int16_t mode;
        const char16_t* anchor;
        const char* result;
    } cases[] = {
        {"abc", 1, u"#", 1, u"", "#abc"},
        {"#abc", 1, u"#", 1, u"", "#abc"},  // already there
        {"abc", -1, u".txt", 1, u"", "abc.txt"},
        {"abc.txt", -1, u".txt", 1, u"", "abc.txt"},
        {"abc", 2, u"bc", 1, u"", "abc"},
        {"abc", 3, u"X", 1, u"", "abXc"},
        {"abc", 2, u"X", 2, u"", "aXbc"},
        {"abc", -1, u"X", 2, u"", "abcX"},
        {"abc", 9, u"X", 2, u"", "abcX"},
        {"abc", 0, u"X", 2, u"", ""},   // a failing step builds nothing
        {"abc", -2, u"X", 1, u"", ""},
        {"a-b-c", 1, u"X", 3, u"-", "aX-b-c"},
        {"a-b-c", 1, u"X", 4, u"-", "a-Xb-c"},
        {"a-b-c", 1, u"X", 5, u"-", "a-bX-c"},
        {"a-b-c", 1, u"X", 6, u"-", "a-b-Xc"},
        {"a--b--c", 1, u"X", 6, u"--", "a--b--Xc"},
        {"abc", 1, u"X", 3, u"-", "abc"},  // no anchor: unchanged
        {"abc", 1, u"X", 7, u"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " mode " + std::to_string(c.mode) + " index " +
                     std::to_string(c.index));
        Variant data(c.text);
        EXPECT_EQ(mc().get_字符串_指定位置插入文本(data, c.index, c.insert, c.mode, 1, c.anchor),
                  Variant(c.result));
        EXPECT_EQ(data, Variant(c.text));
    }
    // The browser code's call: written back, Empty returned; a failure writes "".
    Variant selector("abc");
    EXPECT_EQ(mc().get_字符串_指定位置插入文本(selector, 1, u"#", 1, 2), Variant());
    EXPECT_EQ(selector, Variant("#abc"));
    EXPECT_EQ(mc().get_字符串_指定位置插入文本(selector, 0, u"#", 2, 2), Variant());
    EXPECT_EQ(selector, Variant(""));
}

TEST(MyMid, FromEitherEnd) {
    const Variant ten("0123456789");
    EXPECT_EQ(mc().myMid(ten), Variant("123456789"));  // defaults drop the first character
    EXPECT_EQ(mc().myMid(ten, 1, 0), Variant("0123456789"));
    EXPECT_EQ(mc().myMid(ten, 3, 4), Variant("2345"));
    EXPECT_EQ(mc().myMid(ten, 1, -3), Variant("01234567"));
    EXPECT_EQ(mc().myMid(ten, 3, -2), Variant("2345678"));
    EXPECT_EQ(mc().myMid(ten, 0), Variant(""));   // start 0 fails
    EXPECT_EQ(mc().myMid(ten, 11), Variant(""));
    EXPECT_EQ(mc().myMid(ten, 9, -3), Variant(""));  // nothing between start and the end mark
    EXPECT_EQ(mc().myMid(Variant("abc"), 3, -2), Variant(""));
    // The computed length goes back into the caller's variable.
    int32_t length = -3;
    EXPECT_EQ(mc().myMid(ten, 2, length), Variant("1234567"));
    EXPECT_EQ(length, 7);
    length = 4;
    mc().myMid(ten, 2, length);
    EXPECT_EQ(length, 4);
}

TEST(MyRept, Copies) {
    EXPECT_EQ(mc().myRept(), Variant("  "));
    EXPECT_EQ(mc().myRept(Variant("0"), 5), Variant("00000"));
    EXPECT_EQ(mc().myRept(Variant("ab"), 0), Variant(""));
    EXPECT_EQ(mc().myRept(Variant("ab"), -3), Variant(""));
    EXPECT_EQ(mc().myRept(Variant(int32_t(12)), 2), Variant("1212"));
    Variant text("中");
    EXPECT_EQ(mc().myRept(text, 3, 2), Variant());
    EXPECT_EQ(text, Variant("中中中"));
    // Too long for a text: nothing is built.
    EXPECT_EQ(mc().myRept(Variant("abcd"), INT32_MAX), Variant(""));
}

// An empty text gives the empty text for any count, at once: two billion rounds of
// appending nothing took seconds.
TEST(MyRept, EmptyTextAnswersAtOnce) {
    const auto start = std::chrono::steady_clock::now();
    for (int32_t count : {1, 2, 32767, INT32_MAX}) {
        EXPECT_EQ(mc().myRept(Variant(""), count), Variant("")) << count;
        Variant text("");
        EXPECT_EQ(mc().myRept(text, count, 2), Variant()) << count;
        EXPECT_EQ(text, Variant("")) << count;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

}  // namespace
}  // namespace qm
