// The pattern language, the operations of MyRegExp and the shared engines.
#include "lib/condition/my_regexp.h"

#include <gtest/gtest.h>

#include "lib/condition/my_class_condition.h"
#include "runtime/convert.h"
#include "runtime/datetime.h"
#include "runtime/testing/test_support.h"

namespace {

using qm::myRegExp;
using vb::String;
using vb::Variant;
using vb::vec;

// Converts the UTF-8 literals of the table rows into the String type the API takes.
String u8(const char* s) { return vb::fromUtf8(s); }

class PatternLanguage : public ::testing::Test {
protected:
    // Resets both singletons, so the translation cache and the shared engines' settings from one
    // test never reach another.
    void SetUp() override {
        myRegExp().resetForTests();
        qm::myClassCondition().resetForTests();
    }
    // Resetting again on the way out leaves a clean state for tests outside this fixture.
    void TearDown() override { SetUp(); }
};

// Each row is a keyword pattern and its expected translation under ByVal1ByRef2 1, which returns
// the text. "首数字+尾" wraps the class in optional blanks and anchors at both ends. "[数字]" keeps the
// outer brackets, giving "[[0-9]]". "abc(\d+)" holds no keyword and passes through unchanged.
TEST_F(PatternLanguage, Translations) {
    const std::pair<const char*, const char*> rows[] = {
        {"数字+", "[0-9]+"},
        {"字母{3}数字+", "[a-zA-Z]{3}[0-9]+"},
        {"汉字数字", "[一-龥0-9]"},
        {"^数字", "[^0-9]"},
        {"\\^数字", "^[0-9]"},
        {"\\数字", "数字"},
        {"首数字+尾", "\\s*^[0-9]+\\s*$"},
        {"点", ".+?"},
        {"小数+", "[,.0-9]+"},
        {"小数{2}", "[,.0-9]{2}"},
        {"\\大于5", "\\大于5"},
        {"\\数字\\大于5", "数字大于5"},
        {"[数字]", "[[0-9]]"},
        {"abc(\\d+)", "abc(\\d+)"},
        {"空+", "\\s+?+"},
        {"型号", "[\\-./_一-龥A-Za-z0-9（）()]{5,}"},
        {"\\带括号带括号", "带括号[一-龥A-Za-z0-9（）()]"},
    };
    for (const auto& [in, out] : rows) {
        // Names the failing row in the test output.
        SCOPED_TRACE(in);
        EXPECT_EQ(myRegExp().get_patt(u8(in), 1, 1), Variant(u8(out)));
    }
}

TEST_F(PatternLanguage, DeliveryAndTheCache) {
    String p = u"数字{2}";
    // ByVal1ByRef2 2 writes the translation into p and returns empty.
    EXPECT_EQ(myRegExp().get_patt(p, 2, 1), Variant());
    EXPECT_EQ(p, u"[0-9]{2}");
    String q = u"数字";
    // Mode 3 returns empty and leaves q as it was.
    EXPECT_EQ(myRegExp().get_patt(q, 3, 1), Variant());
    EXPECT_EQ(q, u"数字");
    // The keyword help returns nothing.
    EXPECT_EQ(myRegExp().get_patt(u"数字", 1, 2), Variant());
    // A second call is answered from the cache, even after the matcher's terms changed.
    EXPECT_EQ(myRegExp().get_patt(u"\\数字汉字", 1, 1), Variant(u"数字汉字"));
    EXPECT_EQ(myRegExp().get_patt(u"\\数字汉字", 1, 1), Variant(u"数字汉字"));
}

// The rows cover a word with a numeric value, the longer 大于字符数 word, an escaped word and a word at
// the start, which leaves part 1 empty. They also cover no word at all, a repeated word split at
// its last occurrence, and 不含.
TEST_F(PatternLanguage, ComparisonParts) {
    const struct {
        const char* in;
        const char* p1;
        Variant p2, p3;
    } rows[] = {
        {"[0-9]+大于100", "[0-9]+", Variant(u"大于"), Variant(u"100")},
        {"abc大于字符数3", "abc", Variant(u"大于字符数"), Variant(u"3")},
        {"a\\包含b", "a\\包含b", Variant(), Variant()},
        {"包含x", "", Variant(u"包含"), Variant(u"x")},
        {"数字", "数字", Variant(), Variant()},
        {"a大于1大于 2", "a大于1", Variant(u"大于"), Variant(u" 2")},
        {"x不含y", "x", Variant(u"不含"), Variant(u"y")},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.in);
        const Variant parts = myRegExp().get_patt_带值比较的表达式(u8(r.in));
        // The result is always a 1-based array of exactly three items, even when no word is found.
        ASSERT_EQ(parts.array().lbound(), 1);
        ASSERT_EQ(parts.array().ubound(), 3);
        EXPECT_EQ(parts.array().get(1), Variant(u8(r.p1)));
        EXPECT_EQ(parts.array().get(2), r.p2);
        EXPECT_EQ(parts.array().get(3), r.p3);
    }
}

// The arguments are the contained text, the total character count, the layout (1 first, 2 last, 3
// anywhere) and the class of the other characters. "AB" with 5 leaves 3 letters to fill.
TEST_F(PatternLanguage, ContainedTextPatterns) {
    auto& r = myRegExp();
    EXPECT_EQ(r.get_patt_含指定str(u"AB", 5, 1, 1), u"AB[a-zA-Z]{3}");
    EXPECT_EQ(r.get_patt_含指定str(u"AB", 5, 2, 1), u"[a-zA-Z]{3}AB");
    EXPECT_EQ(r.get_patt_含指定str(u"AB", 5, 3, 1), u"(?=([a-zA-Z]{0,3}AB[a-zA-Z]{0,1}))[a-zA-Z]{5}");
    // A limit shorter than the text gives a negative count.
    EXPECT_EQ(r.get_patt_含指定str(u"AB", 1, 1, 1), u"AB[a-zA-Z]{-1}");
    // Layout 4 does not exist and gives empty text.
    EXPECT_EQ(r.get_patt_含指定str(u"AB", 5, 4, 1), u"");
    EXPECT_EQ(r.get_patt_含指定str(u"12", 6, 3, 2), u"(?=(\\d{0,4}12\\d{0,1}))\\d{6}");
    EXPECT_EQ(r.get_patt_含指定str(u"中", 3, 1, 6), u"中[\\d一-龥]{2}");
    // Class 4 of layouts 2 and 3 is ".", and class 5 is outside their range.
    EXPECT_EQ(r.get_patt_含指定str(u"x", 3, 2, 4), u".{2}x");
    EXPECT_EQ(r.get_patt_含指定str(u"x", 3, 2, 5), u"");
    // Layout 1 has seven classes, so 8 is rejected.
    EXPECT_EQ(r.get_patt_含指定str(u"x", 3, 1, 8), u"");
    // The rejected count gives the engine's no-match result where it is used.
    EXPECT_EQ(r.get_execute取值(u"ABc", r.get_patt_含指定str(u"AB", 1, 1, 1)), Variant());
}

// ---- Kind 3 of the matcher ----

TEST_F(PatternLanguage, MatcherKindThree) {
    // k3 runs matcher kind 3 under CaseMode 2. result selects the ResultMode and negate flips the
    // outcome.
    auto& mc = qm::myClassCondition();
    auto k3 = [&](const char* v, const char* cond, int16_t result = 1, bool negate = false) {
        return mc.is_True_文本与参数判断(Variant(u8(v)), Variant(u8(cond)), 3, 3, u",", 2, result, 0,
                                         negate);
    };
    const Variant T(u"True"), F(u"False");
    EXPECT_EQ(k3("编号123", "数字+"), T);
    EXPECT_EQ(k3("编号", "数字+"), F);
    // The number taken from the match is compared: 150 exceeds 100, while in the next row neither
    // 50 nor 100 does.
    EXPECT_EQ(k3("共 150 件", "数字+大于100"), T);
    EXPECT_EQ(k3("共 50 件, 100 箱", "数字+大于100"), F);
    // The capture group supplies the compared value. 7 fails but 150 passes, so one passing match
    // is enough.
    EXPECT_EQ(k3("a7 b150", "[a-z](数字+)大于100"), T);
    // With 不含, a captured x makes the result False, even when another match ("ay1") holds no x.
    EXPECT_EQ(k3("ax1", "a(.)1不含x"), F);
    EXPECT_EQ(k3("ay1 ax1", "a(.)1不含x"), F);
    EXPECT_EQ(k3("ay1", "a(.)1不含x"), T);
    // No match at all gives False.
    EXPECT_EQ(k3("zzz", "a(.)1不含x"), F);
    // "c-" matches "C-" without regard to case, and that matched text contains "C".
    EXPECT_EQ(k3("ABC-1", "c-包含C"), T);
    // The character-count words compare the length of the whole value, not of the one-letter
    // match: "abcd" has 4 characters, more than 3, while "abc" has exactly 3.
    EXPECT_EQ(k3("abcd", "b大于字符数3"), T);
    EXPECT_EQ(k3("abc", "b大于字符数3"), F);
    EXPECT_EQ(k3("ab", "b小于字符数3"), T);
    // "xyz" has no "b", so the pattern fails before any length test.
    EXPECT_EQ(k3("xyz", "b小于字符数3"), F);
    // Case: ignored under CaseMode 2, the value is not lower-cased.
    EXPECT_EQ(k3("ABC", "abc"), T);
    // CaseMode 1 compares with case.
    EXPECT_EQ(mc.is_True_文本与参数判断(Variant(u"ABC"), Variant(u"abc"), 3, 3, u",", 1), F);
    // Negation, ResultMode 2, a rejected pattern.
    EXPECT_EQ(k3("编号123", "数字+", 1, true), F);
    // ResultMode 2 returns the untranslated part before the comparison word.
    EXPECT_EQ(k3("编号123", "数字+大于5", 2), Variant(u"数字+"));
    EXPECT_EQ(k3("a", "(a"), F);
    EXPECT_EQ(k3("a", "(a", 1, true), T);
    // "空+" translates to "\s+?+", which does not match "a".
    EXPECT_EQ(k3("a", "空+"), F);
    // The escape test inside the translation replaced the matcher's terms; the kind-3 walk
    // over several values is unaffected.
    EXPECT_EQ(mc.is_True_文本与参数判断(vec({Variant(u"a1"), Variant(u"b")}), Variant(u"\\字母数字"),
                                         3),
              vec({F, F}));
    EXPECT_EQ(mc.is_True_文本与参数判断(vec({Variant(u"字母数字1"), Variant(u"b")}),
                                         Variant(u"\\字母数字"), 3),
              vec({T, F}));
}

// ---- Operations ----

TEST_F(PatternLanguage, ExecuteAsNestedArrays) {
    auto& r = myRegExp();
    EXPECT_EQ(r.get_execute取值(u"a1b22", u"([a-z])([0-9]+)", true),
              vec({vec({Variant(u"a1"), Variant(u"a"), Variant(u"1")}),
                   vec({Variant(u"b22"), Variant(u"b"), Variant(u"22")})}));
    EXPECT_EQ(r.get_execute取值(u"a1b22", u"([a-z])([0-9]+)", false),
              vec({vec({Variant(u"a1"), Variant(u"a"), Variant(u"1")})}));
    // No match gives the empty result, not an empty array.
    EXPECT_EQ(r.get_execute取值(u"xyz", u"[0-9]+", true), Variant());
    // The seventh argument turns on keyword translation, so "字母+" matches "AB".
    EXPECT_EQ(r.get_execute取值(u"AB12", u"字母+", true, false, Variant(), Variant(), true),
              vec({vec({Variant(u"AB")})}));
    // The fourth argument ignores case.
    EXPECT_EQ(r.get_execute取值(u"ab", u"B", false, true), vec({vec({Variant(u"b")})}));
    EXPECT_EQ(r.get_execute取值(u"ab", u"(", true), Variant());
}

// ResultMode 2 (the sixth argument) returns empty for items the pattern left unchanged, as "bb"
// shows.
TEST_F(PatternLanguage, ReplaceInValuesAndArrays) {
    auto& r = myRegExp();
    const Variant three = vec({Variant(u"a1"), Variant(u"bb"), Variant(u"c22")});
    EXPECT_EQ(r.Replace_1(three, u"[0-9]", u"#", false, false, 1),
              vec({Variant(u"a#"), Variant(u"bb"), Variant(u"c##")}));
    EXPECT_EQ(r.Replace_1(three, u"[0-9]", u"#", false, false, 2),
              vec({Variant(u"a#"), Variant(), Variant(u"c##")}));
    // The fifth argument translates keywords. Under ResultMode 2, a value with no match gives
    // empty.
    EXPECT_EQ(r.Replace_1(Variant(u"x9y9"), u"数字", u"-", false, true), Variant(u"x-y-"));
    EXPECT_EQ(r.Replace_1(Variant(u"xy"), u"数字", u"-", false, true, 2), Variant());
    // "$&" is the whole match, so each "A", matched without regard to case, is doubled.
    EXPECT_EQ(r.Replace_1(Variant(u"AbA"), u"a", u"$&$&", true), Variant(u"AAbAA"));
    // A rejected pattern returns the value unchanged.
    EXPECT_EQ(r.Replace_1(Variant(u"xy"), u"(", u"-"), Variant(u"xy"));
    // A 2x1 table comes back as a flat vector of its cells.
    Variant table(vb::Array::table(2, 1));
    table.arrayMut().set(1, 1, Variant(u"r1"));
    table.arrayMut().set(2, 1, Variant(u"r2"));
    EXPECT_EQ(r.Replace_1(table, u"r", u"R"), vec({Variant(u"R1"), Variant(u"R2")}));
}

// get_reg初始化 takes the pattern, the text, a separator, an engine choice and an output mode. Engine
// 1 is global and engine 2 stops at the first match. Output mode 1 joins every group of every
// match with the separator, and mode 2 gives one joined text per match.
TEST_F(PatternLanguage, SharedEngines) {
    auto& r = myRegExp();
    // A new engine: Global and IgnoreCase off.
    EXPECT_FALSE(qm::reg12().global());
    EXPECT_FALSE(qm::reg12().ignoreCase());
    EXPECT_EQ(r.get_reg初始化(u"([0-9]+)-([0-9]+)", u"1-2,3-4", u"|", 1, 1), Variant(u"1|2|3|4"));
    EXPECT_EQ(r.get_reg初始化(u"([0-9]+)-([0-9]+)", u"1-2,3-4", u"|", 1, 2),
              vec({Variant(u"1|2"), Variant(u"3|4")}));
    // reg12 runs once (not global).
    EXPECT_EQ(r.get_reg初始化(u"([0-9]+)-([0-9]+)", u"1-2,3-4", u"|", 2, 1), Variant(u"1|2"));
    // Keywords are translated here too, so "数字{5}" takes the five-digit group.
    EXPECT_EQ(r.get_reg初始化(u"数字{5}", u"C:\\WPS\\12.1.0.16120\\office6", u",", 1, 1),
              Variant(u"16120"));
    // On no match, mode 2 gives empty and mode 1 gives empty text. Engine choice 4 gives empty
    // text, and output mode 3 gives empty.
    EXPECT_EQ(r.get_reg初始化(u"x", u"abc", u",", 1, 2), Variant());
    EXPECT_EQ(r.get_reg初始化(u"x", u"abc", u",", 1, 1), Variant(u""));
    EXPECT_EQ(r.get_reg初始化(u"x", u"x", u",", 4, 1), Variant(u""));
    EXPECT_EQ(r.get_reg初始化(u"x", u"x", u",", 1, 3), Variant());
    // An empty text runs nothing, but all three engines are loaded.
    EXPECT_EQ(r.get_reg初始化(u"a(b)?", u"", u",", 3, 2), Variant());
    EXPECT_EQ(qm::reg13().pattern(), u"a(b)?");
    // An empty submatch is the empty text.
    EXPECT_EQ(r.get_reg初始化(u"a(b)?", u"a", u",", 3, 2), vec({Variant(u"")}));
    // Settings after loading, inherited by a routine that sets only the pattern.
    EXPECT_TRUE(qm::reg11().global());
    EXPECT_TRUE(qm::reg11().ignoreCase());
    EXPECT_FALSE(qm::reg12().global());
    EXPECT_TRUE(qm::reg12().ignoreCase());
    EXPECT_FALSE(qm::reg13().global());
    EXPECT_TRUE(qm::reg13().ignoreCase());
    // Two matches show that Global survived, and matching "a" with "A" shows that IgnoreCase did.
    qm::reg11().setPattern(u"A");
    EXPECT_EQ(qm::reg11().execute(u"aXa").size(), 2u);
    // A rejected pattern gives the no-match result.
    EXPECT_EQ(r.get_reg初始化(u"(", u"abc", u",", 1, 1), Variant(u""));
    EXPECT_EQ(r.get_reg初始化(u"(", u"abc", u",", 1, 2), Variant());
}

TEST_F(PatternLanguage, RegExpWithTab) {
    using qm::kj::RegExpWithTab;
    // Lower-case "tab" stands for a tab character. Any other separator, "TAB" included, is used as
    // written.
    EXPECT_EQ(RegExpWithTab(u"[0-9]", u"a1b2", u"tab", 1, 1), Variant(u"1\t2"));
    EXPECT_EQ(RegExpWithTab(u"[0-9]", u"a1b2", u"TAB", 1, 1), Variant(u"1TAB2"));
    // Only the five-digit group of the path is returned.
    EXPECT_EQ(RegExpWithTab(u"[0-9]{5}", u"D:\\WPS Office\\11.1.0.11664\\office6\\wps.exe", u",", 1, 1),
              Variant(u"11664"));
}

// ---- Date texts ----

TEST_F(PatternLanguage, DateForms) {
    // The second argument picks the form: 1 slashes, 2 dashes, 3 bare digits, 4 the 年月日 form, 6
    // date and time, 8 a 1-based array of year, month and day. Only form 6 keeps the time part.
    auto& mc = qm::myClassCondition();
    EXPECT_EQ(mc.get_日期返回格式(Variant(u"20240305"), 2), Variant(u"2024-03-05"));
    // An eight-digit integer is read like eight-digit text.
    EXPECT_EQ(mc.get_日期返回格式(Variant(int32_t(20240305)), 2), Variant(u"2024-03-05"));
    EXPECT_EQ(mc.get_日期返回格式(Variant(u"2024-03-05 14:07:09"), 1), Variant(u"2024/03/05"));
    EXPECT_EQ(mc.get_日期返回格式(Variant(u"2024-03-05"), 3), Variant(u"20240305"));
    EXPECT_EQ(mc.get_日期返回格式(Variant(u"2024/3/5"), 4), Variant(u"2024年03月05日"));
    EXPECT_EQ(mc.get_日期返回格式(Variant(u"2024-03-05"), 6), Variant(u"2024-03-05 00:00:00"));
    EXPECT_EQ(mc.get_日期返回格式(Variant(u"2024-03-05 14:07:09"), 6), Variant(u"2024-03-05 14:07:09"));
    const Variant parts = mc.get_日期返回格式(Variant(u"2024-03-05"), 8);
    EXPECT_EQ(parts.array().lbound(), 1);
    EXPECT_EQ(parts.array().get(1), Variant(u"2024"));
    EXPECT_EQ(parts.array().get(2), Variant(u"03"));
    EXPECT_EQ(parts.array().get(3), Variant(u"05"));
    // Form 7 gives empty.
    EXPECT_EQ(mc.get_日期返回格式(Variant(u"2024-03-05"), 7), Variant());
    // Form 5 returns a Date value rather than text.
    const Variant five = mc.get_日期返回格式(Variant(u"2024-03-05 14:07:09"), 5, 3);
    ASSERT_EQ(five.type(), vb::vbDate);
    EXPECT_EQ(vb::dateText(five.date()), u"2024/3/5 14:07:09");
}

TEST_F(PatternLanguage, DateRewritesAndInvalidDates) {
    // A fourth argument of 1 rewrites the value with dashes before it is read. The fifth argument
    // decides invalid dates: 1 keeps the text and 0 gives empty.
    auto& mc = qm::myClassCondition();
    Variant d(u"2024.3.5");
    EXPECT_EQ(mc.get_日期返回格式(d, 1, 1, 1, 1), Variant(u"2024/03/05"));
    EXPECT_EQ(d, Variant(u"2024-3-5"));
    EXPECT_EQ(mc.get_日期返回格式(Variant(u"2024-02-30"), 1, 1, 0, 1), Variant(u"2024-02-30"));
    EXPECT_EQ(mc.get_日期返回格式(Variant(u"2024-02-30"), 1, 1, 0, 0), Variant());
    // Eight digits that form no valid date are still split 4, 2, 2 and written back into the
    // argument.
    Variant eight(u"12345678");
    EXPECT_EQ(mc.get_日期返回格式(eight, 1), Variant(u"1234/56/78"));
    EXPECT_EQ(eight, Variant(u"1234/56/78"));
    // Empty, missing, null and array values all give empty text.
    EXPECT_EQ(mc.get_日期返回格式(Variant(u""), 1), Variant(u""));
    EXPECT_EQ(mc.get_日期返回格式(Variant(), 5), Variant(u""));
    EXPECT_EQ(mc.get_日期返回格式(Variant(vb::null), 1), Variant(u""));
    EXPECT_EQ(mc.get_日期返回格式(vb::anArray(), 1), Variant(u""));
    EXPECT_EQ(mc.get_日期返回格式(Variant(u"00:00:00"), 2, 1, 0, 0), Variant());
    // A time alone carries the date part of Date zero, 1899-12-30.
    EXPECT_EQ(mc.get_日期返回格式(Variant(u"12:00"), 2), Variant(u"1899-12-30"));
    Variant byRef(u"2024-03-05");
    // A third argument of 2 writes the result into the argument and returns empty. Form 5 below
    // does not write back.
    EXPECT_EQ(mc.get_日期返回格式(byRef, 3, 2), Variant());
    EXPECT_EQ(byRef, Variant(u"20240305"));
    Variant keep(u"2024-03-05");
    EXPECT_EQ(mc.get_日期返回格式(keep, 5, 2).type(), vb::vbDate);
    EXPECT_EQ(keep, Variant(u"2024-03-05"));
}

TEST_F(PatternLanguage, DigitGroupComparison) {
    // The arguments are two texts, a digit count, a comparison mode and a result mode. For
    // 20240305 against 20240301, mode 1 is true and mode 2 false. Result mode 2 returns the two
    // numbers instead.
    auto& mc = qm::myClassCondition();
    EXPECT_EQ(mc.get_日期_字符串中数字组比较(u"pkg_20240305.zip", u"pkg_20240301.zip", u"8", 1, 1),
              Variant(true));
    EXPECT_EQ(mc.get_日期_字符串中数字组比较(u"pkg_20240305.zip", u"pkg_20240301.zip", u"8", 2, 1),
              Variant(false));
    EXPECT_EQ(mc.get_日期_字符串中数字组比较(u"pkg_20240305.zip", u"pkg_20240301.zip", u"8", 1, 2),
              vec({Variant(int32_t(20240305)), Variant(int32_t(20240301))}));
    // "2," skips the one-digit group 1 and takes 20240305. An empty count takes the first group,
    // and a text with no digits counts 0.
    EXPECT_EQ(mc.get_日期_字符串中数字组比较(u"pkg1_20240305", u"x", u"2,", 1, 2),
              vec({Variant(int32_t(20240305)), Variant(int32_t(0))}));
    EXPECT_EQ(mc.get_日期_字符串中数字组比较(u"pkg1_20240305", u"x", u"", 1, 2),
              vec({Variant(int32_t(1)), Variant(int32_t(0))}));
    EXPECT_EQ(mc.get_日期_字符串中数字组比较(u"abc", u"def", u"", 1, 1), Variant(false));
    EXPECT_EQ(mc.get_日期_字符串中数字组比较(u"abc", u"def", u"", 2, 1), Variant(false));
    // A group beyond the 32-bit range counts 0 (2024030512 is still inside it).
    EXPECT_EQ(mc.get_日期_字符串中数字组比较(u"3024030512", u"2024030512", u"", 1, 2),
              vec({Variant(int32_t(0)), Variant(int32_t(2024030512))}));
    // Comparison mode 3 or result mode 3 gives empty.
    EXPECT_EQ(mc.get_日期_字符串中数字组比较(u"1", u"2", u"", 3, 1), Variant());
    EXPECT_EQ(mc.get_日期_字符串中数字组比较(u"1", u"2", u"", 1, 3), Variant());
    // The pattern stays loaded in reg12.
    EXPECT_EQ(qm::reg12().pattern(), u"[0-9]+");
}

}  // namespace

namespace {

// The ninth argument No picks the output. 1 gives every group value, 2 the first, 3 the last, and
// 6 nothing. 5 gives a 1-based position and length of the match, once per kept value, or once per
// match when there are no groups. A comparison word filters values: with two groups and 不含3, A, 1,
// B, 22 and C stay, so five pairs come back.
TEST_F(PatternLanguage, GroupExtraction) {
    auto& r = myRegExp();
    const struct {
        const char* cond;
        int16_t No;
        const char* out;
    } rows[] = {
        {"[A-Z]([0-9]+)", 1, "1;22;333"},
        {"[A-Z]([0-9]+)", 2, "1"},
        {"[A-Z]([0-9]+)", 3, "333"},
        {"[A-Z]([0-9]+)", 4, ",,"},
        {"[A-Z][0-9]+", 5, "1,2;4,3;8,4"},
        {"[A-Z]([0-9]+)大于10", 1, "22;333"},
        {"[A-Z]([0-9]+)包含2", 1, "22"},
        {"[A-Z]([0-9]+)不含3", 1, "1;22"},
        {"[A-Z]([0-9]+)大于字符数1", 1, ""},
        {"([A-Z])([0-9]+)", 1, "A;1;B;22;C;333"},
        {"([A-Z])([0-9]+)不含3", 5, "1,2;1,2;4,3;4,3;8,4"},
        {"x", 1, ""},
        {"(", 1, ""},
        {"[A-Z]([0-9]+)", 6, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.cond);
        EXPECT_EQ(r.getSubMatches(u"A1,B22,C333", u8(row.cond), false, false, u"", u"", u";", row.No, 1),
                  u8(row.out));
    }
    // The fifth and sixth arguments replace the extracted "22" with "X".
    EXPECT_EQ(r.getSubMatches(u"A1,B22,C333", u"[A-Z]([0-9]+)", false, false, u"22", u"X", u";", 1),
              u"1;X;333");
    // A first empty value keeps a leading separator: only one is removed from each end.
    EXPECT_EQ(r.getSubMatches(u"A,B1", u"[A-Z]([0-9]*)", false, false, u"", u"", u";", 1), u";1");
    // Keywords, in the comparison value too.
    EXPECT_EQ(r.getSubMatches(u"型号AB123", u"字母+(数字+)大于100", false, false, u"", u"", u";", 1,
                              0, true),
              u"123");
    // The shared engine keeps Global off after a first-item extraction.
    EXPECT_EQ(r.getSubMatches(u"A1,B22", u"[A-Z]([0-9]+)", false, false, u"", u"", u";", 2), u"1");
    EXPECT_EQ(r.getSubMatches(u"A1,B22", u"[A-Z]([0-9]+)", false, false, u"", u"", u";", 1, 0,
                              false, true),
              u"1");
    EXPECT_FALSE(r.reg().global());
}

TEST_F(PatternLanguage, FirstMatchAndBatchExtraction) {
    // get_正则提取数据 uses the first match only. Mode 1 joins its groups with the separator, mode 2
    // returns them as an array, which is empty when nothing matches, and mode 3 gives empty.
    auto& r = myRegExp();
    EXPECT_EQ(r.get_正则提取数据(u"A1-2,B3-4", u"[A-Z]([0-9])-([0-9])", false, false, u"", u"", u"|", 1),
              Variant(u"1|2"));
    EXPECT_EQ(r.get_正则提取数据(u"A1-2,B3-4", u"[A-Z]([0-9])-([0-9])", false, false, u"", u"", u"|", 2),
              Variant(vb::Array::strings({u"1", u"2"})));
    const Variant none =
        r.get_正则提取数据(u"xyz", u"[A-Z]([0-9])", false, false, u"", u"", u"|", 2);
    EXPECT_EQ(none.array().size(), 0u);
    // The tenth argument turns on keyword translation.
    EXPECT_EQ(r.get_正则提取数据(u"a1", u"字母(数字)", false, false, u"", u"", u"|", 1, true),
              Variant(u"1"));
    EXPECT_EQ(r.get_正则提取数据(u"a1", u"a", false, false, u"", u"", u"|", 3), Variant());

    // get_正则批量提取数据 returns one result per item. An item with no match gives empty text, or its own
    // value when the thirteenth argument is true.
    const Variant data = vec({Variant(u"A1"), Variant(u"none"), Variant(u"B22")});
    EXPECT_EQ(r.get_正则批量提取数据(data, u"[A-Z]([0-9]+)"),
              vec({Variant(u"1"), Variant(u""), Variant(u"22")}));
    EXPECT_EQ(r.get_正则批量提取数据(data, u"[A-Z]([0-9]+)", false, false, u"", u"", u",", 1, false,
                                     1, false, false, true),
              vec({Variant(u"1"), Variant(u"none"), Variant(u"22")}));
    const Variant split = r.get_正则批量提取数据(vec({Variant(u"a1b2")}), u"[a-z]([0-9])", false,
                                                  false, u"", u"", u",", 2);
    EXPECT_EQ(split, vec({Variant(vb::Array::strings({u"1", u"2"}))}));
    // A single value is treated as a one-item list.
    EXPECT_EQ(r.get_正则批量提取数据(Variant(u"x5"), u"字母(数字)", false, false, u"", u"", u",", 1,
                                     true),
              vec({Variant(u"5")}));
    // Mode 3 gives empty for every item.
    EXPECT_EQ(r.get_正则批量提取数据(data, u"x", false, false, u"", u"", u",", 3), vec({Variant(), Variant(), Variant()}));
}

}  // namespace
