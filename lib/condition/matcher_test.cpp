// The matcher, IsMatchAnyParam and the fuzzy and grouped matchers.
#include <gtest/gtest.h>

#include <string>

#include "lib/condition/my_class_condition.h"
#include "runtime/convert.h"
#include "runtime/dictionary.h"
#include "runtime/testing/test_support.h"
#include "runtime/text.h"

namespace {

using qm::myClassCondition;
using vb::String;
using vb::Variant;
using vb::vec;

// The texts the matcher returns in ResultMode 1, compared against directly.
const Variant T(u"True");
const Variant F(u"False");

class Matcher : public ::testing::Test {
protected:
    // The matcher is a shared singleton with a parse cache, so each test starts and ends with it
    // cleared. Otherwise a test using Items of 2 or more would see an earlier test's parse.
    void SetUp() override { myClassCondition().resetForTests(); }
    void TearDown() override { myClassCondition().resetForTests(); }

    // The defaults are CombineMode 3 (the bracket grammar with "," or ";"), lower-casing,
    // ResultMode 1, Items 0 (always parse), no negation and the term-walk engine.
    Variant match(const Variant& values, const Variant& cond, int16_t kind, int16_t combine = 3,
                  const String& sep = u",", int16_t caseMode = 2, int16_t result = 1,
                  int32_t items = 0, bool negate = false, int32_t engine = 1) {
        return myClassCondition().is_True_文本与参数判断(values, cond, kind, combine, sep, caseMode,
                                                       result, items, negate, engine);
    }
};

struct Case {
    const char* cond;
    int16_t kind;
    const char* value;
    bool expected;
    int16_t combine = 3;
    const char16_t* sep = u",";
    int16_t caseMode = 2;
};

TEST_F(Matcher, GrammarAndKinds) {
    // Notable rows: "a,,b" has an empty term that matches any text, while "!" never matches.
    // "1012-15" expands to a range containing 13. Dates and "a[-]b" stay single terms. With
    // separator "|" and an explicit CombineMode, "x[,]y" is literal text.
    const Case rows[] = {
        // Any, all, groups, negation, the escaped bang.
        {"x,b", 2, "abc", true},
        {"x;b", 2, "abc", false},
        {"x,a;c", 2, "abc", true},
        {"x,a;z", 2, "abc", false},
        {"!ab", 2, "xyz", true},
        {"!ab", 2, "xaby", false},
        {"\\!ab", 2, "x!aby", true},
        {"\\!ab", 2, "xaby", false},
        {"x,!a;b", 2, "bcd", true},
        {"a,,b", 2, "zzz", true},
        {"!", 2, "zzz", false},
        {"", 2, "anything", true},
        // Separator escapes, ranges, a date kept as one term.
        {"x[,]y", 2, "ax,yb", true},
        {"x[,]y", 2, "ax", false},
        {"a[;]b", 2, "a;b", true},
        {"3-5", 1, "4", true},
        {"3-5", 1, "6", false},
        {"1012-15", 1, "13", true},
        {"a[-]b", 1, "a-b", true},
        {"2024-01-31", 10, "2024-02-01", true},
        {"2024-01-31", 10, "2024-01-30", false},
        {"2024-01-31", 11, "2024-01-30", true},
        {"2024-01-31", 10, "no date", false},
        {"2024-01-31", 10, "45900", true},
        // Case modes.
        {"ABC", 2, "xabcx", true},
        {"ABC", 2, "xabcx", false, 3, u",", 1},
        // Another separator with CombineMode 1 and 2.
        {"a|b", 2, "xb", true, 1, u"|"},
        {"a|b", 2, "xb", false, 2, u"|"},
        {"x[,]y", 2, "x,y", false, 1, u"|"},
        {"x[,]y", 2, "x[,]y", true, 1, u"|"},
        {"a|^|b", 2, "a|b", true, 1, u";"},
        // The other kinds.
        {"abc", 1, "ABC", true},
        {"ab", 1, "abc", false},
        {"3", 4, "abcd", true},
        {"3", 4, "abc", false},
        {"3", 5, "ab", true},
        {"x", 4, "abcd", false},
        {"9", 6, "10", true},
        {"9", 6, "8", false},
        {"9", 6, "abc", false},
        {"9", 7, "8", true},
        {"ab", 8, "ABC", true},
        {"bc", 8, "ABC", false},
        {"bc", 9, "ABC", true},
        {"a-c", 9, "xa-c", true},
        {"a*", 15, "abc", true},
        {"a*", 15, "bac", false},
        {"A?C", 15, "abc", false, 3, u",", 1},
        {"[a", 15, "[a", false},
        {"a", 99, "a", false},
    };
    for (const Case& r : rows) {
        SCOPED_TRACE(std::string(r.cond) + " kind " + std::to_string(r.kind) + " on " + r.value);
        // Single text values give single verdicts, so each row compares with a plain True or
        // False.
        EXPECT_EQ(match(Variant(r.value), Variant(r.cond), r.kind, r.combine, r.sep, r.caseMode),
                  r.expected ? T : F);
    }
}

TEST_F(Matcher, AllCombinationFailsOnAValueWithoutANumber) {
    // Under all, every term needs both sides to be numbers. "abc" fails at once, "5" beats 1 and
    // 2, and "5" fails against 9.
    EXPECT_EQ(match(Variant(u"abc"), Variant(u"1;2"), 6), F);
    EXPECT_EQ(match(Variant(u"5"), Variant(u"1;2"), 6), T);
    EXPECT_EQ(match(Variant(u"5"), Variant(u"1;9"), 6), F);
}

TEST_F(Matcher, ValuesAndResultShapes) {
    // One value, or a one-element array: one text; several: an array of texts from 0.
    EXPECT_EQ(match(vec({Variant(u"ab")}), Variant(u"a"), 2), T);
    const Variant two = match(vec({Variant(u"ab"), Variant(u"cd")}), Variant(u"a"), 2);
    EXPECT_EQ(two, vec({T, F}));
    // A table: its first column.
    Variant table(vb::Array::table(2, 2));
    table.arrayMut().set(1, 1, Variant(u"a1"));
    table.arrayMut().set(2, 1, Variant(u"b1"));
    table.arrayMut().set(1, 2, Variant(u"zzz"));
    EXPECT_EQ(match(table, Variant(u"a"), 2), vec({T, F}));
    // Values without a text form do not match; negation turns them like any other.
    EXPECT_EQ(match(vec({Variant(vb::null), vb::anArray(), Variant::nothing(), Variant(u"a")}),
                    Variant(u"a"), 2),
              vec({F, F, F, T}));
    // A Null value fails, and negation turns that failure into True.
    EXPECT_EQ(match(Variant(vb::null), Variant(u"a"), 2, 3, u",", 2, 1, 0, true), T);
    // A parameter given as an array is combined as "any", whatever CombineMode says.
    EXPECT_EQ(match(Variant(u"xb"), vec({Variant(u"a"), Variant(u"b")}), 2, 2), T);
    // Negation.
    EXPECT_EQ(match(Variant(u"abc"), Variant(u"a"), 2, 3, u",", 2, 1, 0, true), F);
    // An unknown kind still produces a verdict, so negating it gives True.
    EXPECT_EQ(match(Variant(u"abc"), Variant(u"a"), 99, 3, u",", 2, 1, 0, true), T);
    // No values at all.
    EXPECT_EQ(match(Variant(vb::Array::vector({})), Variant(u"a"), 2).array().size(), 0u);
}

TEST_F(Matcher, ResultModeTwo) {
    // The pair holds the 0-based position of the first passing term and that term.
    EXPECT_EQ(match(Variant(u"xb"), Variant(u"a,b"), 2, 3, u",", 2, 2),
              vec({Variant(int32_t(1)), Variant(u"b")}));
    // No term passes: the pair holds the term count, 2, and the last term.
    EXPECT_EQ(match(Variant(u"z"), Variant(u"a,b"), 2, 3, u",", 2, 2),
              vec({Variant(int32_t(2)), Variant(u"b")}));
    // The term with its tokens read back.
    EXPECT_EQ(match(Variant(u"x,y"), Variant(u"x[,]y"), 2, 3, u",", 2, 2),
              vec({Variant(int32_t(0)), Variant(u"x,y")}));
    // All: the first failing term as parsed, or "" when every term passes.
    EXPECT_EQ(match(Variant(u"ab"), Variant(u"a;c;d"), 2, 3, u",", 2, 2), Variant(u"c"));
    EXPECT_EQ(match(Variant(u"ab"), Variant(u"a;b"), 2, 3, u",", 2, 2), Variant(u""));
    // Kind 15: the condition itself.
    EXPECT_EQ(match(Variant(u"ab"), Variant(u"A*"), 15, 3, u",", 2, 2), Variant(u"a*"));
}

TEST_F(Matcher, ItemsReusesTheLastParse) {
    // Positions 0 and 1 parse, later positions reuse whatever the last parse left.
    EXPECT_EQ(match(Variant(u"abc"), Variant(u"a"), 2, 3, u",", 2, 1, 1), T);
    // Items 2 reuses "a", so "xyz" fails even though the parameter given was "x".
    EXPECT_EQ(match(Variant(u"xyz"), Variant(u"x"), 2, 3, u",", 2, 1, 2), F);
    // The reused "a" is found in "xa"; the parameter "zzz" is never read.
    EXPECT_EQ(match(Variant(u"xa"), Variant(u"zzz"), 2, 3, u",", 2, 1, 2), T);
    // "|^|" is read back as this call's separator.
    EXPECT_EQ(match(Variant(u"a;b"), Variant(u"a|^|b,q"), 2, 3, u",", 2, 1, 0), F);
    // The same terms are reused, and this call's separator ";" reads "|^|" back as ";". "a;b" now
    // matches.
    EXPECT_EQ(match(Variant(u"a;b"), Variant(u"ignored"), 2, 3, u";", 2, 1, 2), T);
}

TEST_F(Matcher, WalkOverATableWithItemsAsThePosition) {
    // The row filters pass their running position: the parameter is parsed on the first row.
    Variant table(vb::Array::table(4, 2));
    const char16_t* names[] = {u"chrome.exe", u"EXCEL.EXE", u"notepad.exe", u"wps.exe"};
    for (int r = 1; r <= 4; ++r) table.arrayMut().set(r, 1, Variant(names[r - 1]));
    std::vector<Variant> got;
    for (int32_t r = 1; r <= 4; ++r) {
        // The row index minus 1 is passed as Items, so only the first two rows parse. "EXCEL.EXE"
        // matches after lower-casing.
        got.push_back(match(table.array().get(r, 1), Variant(u"excel,wps"), 2, 3, u",", 2, 1, r - 1));
    }
    EXPECT_EQ(got, (std::vector<Variant>{F, T, F, T}));
}

// A walk over a vector gives, at each position, what the value alone gives: the terms are
// read back and the value texts lower-cased once per walk, not per value.
TEST_F(Matcher, AVectorWalkAgreesWithOneValueAtATime) {
    // The values mix texts with separators and bangs, an empty text, numbers, Null, Nothing and
    // non-ASCII text. This covers both the no-text-form branch and in-place lower-casing.
    const std::vector<Variant> values = {
        Variant(u"AB;c"), Variant(u"x,Y"), Variant(u"a!b"), Variant(u""), Variant(int32_t(12)),
        Variant(vb::null), Variant::nothing(), Variant(u"Ünïcode Ab"), Variant(u"a|b"), Variant(2.5)};
    struct Condition {
        const char16_t* text;
        int16_t kind;
        const char16_t* sep = u",";
        int16_t combine = 3;
    };
    const Condition conditions[] = {
        {u"ab", 2}, {u"x[,]y,zz", 2}, {u"a;;c", 2}, {u"!ab,\\!b", 2}, {u"a[;]b", 2},
        {u"a|^|b", 2, u"|", 1}, {u"x;y", 2}, {u"12,ab;c", 1}, {u"2,9", 6}, {u"ü", 8}, {u"*ab", 15},
        {u"ab;c", 2, u",", 2}};
    for (const Condition& c : conditions) {
        for (int16_t result : {int16_t(1), int16_t(2)}) {
            SCOPED_TRACE(vb::toUtf8(c.text) + " kind " + std::to_string(c.kind) + " result " + std::to_string(result));
            std::vector<Variant> expected;
            // The expected result at each position is what the value gives when passed on its own.
            for (const Variant& v : values) expected.push_back(match(v, Variant(c.text), c.kind, c.combine, c.sep, 2, result));
            // From 1, as a Variant() and as a String() of the texts.
            EXPECT_EQ(match(Variant(vb::Array::vector(values, 1)), Variant(c.text), c.kind, c.combine, c.sep, 2, result),
                      vec(expected));
            // Only the string values are kept, with their expected results, to check a String
            // array walked in place.
            std::vector<String> texts;
            std::vector<Variant> textResults;
            for (size_t k = 0; k < values.size(); ++k) {
                if (!values[k].isString()) continue;
                texts.push_back(values[k].str());
                textResults.push_back(expected[k]);
            }
            EXPECT_EQ(match(Variant(vb::Array::strings(texts)), Variant(c.text), c.kind, c.combine, c.sep, 2, result),
                      vec(textResults));
        }
    }
}

TEST_F(Matcher, EngineModeTwo) {
    auto em = [&](const Variant& v, const char* p, int16_t kind, int16_t caseMode = 2) {
        return match(v, Variant(p), kind, 3, u",", caseMode, 1, 0, false, 2);
    };
    // A single value in engine mode 2 gives a Boolean, not the "True"/"False" texts.
    EXPECT_EQ(em(Variant(u"a"), "a,b", 1), Variant(true));
    EXPECT_EQ(em(Variant(u"b"), "a,b", 1), Variant(true));
    // The anchored alternation rejects "ab"; the next line rejects "xa" the same way.
    EXPECT_EQ(em(Variant(u"ab"), "a,b", 1), Variant(false));
    EXPECT_EQ(em(Variant(u"xa"), "a,b", 1), Variant(false));
    // Kind 5 with "3" allows at most 2 characters.
    EXPECT_EQ(em(Variant(u"ab"), "3", 5), Variant(true));
    EXPECT_EQ(em(Variant(u"abc"), "3", 5), Variant(false));
    EXPECT_EQ(em(Variant(u"abcd"), "3", 4), Variant(true));
    EXPECT_EQ(em(Variant(u"ABC"), "ab", 8), Variant(true));
    // Case mode 1 keeps the match case-sensitive, so "ab" no longer matches "ABC".
    EXPECT_EQ(em(Variant(u"ABC"), "ab", 8, 1), Variant(false));
    EXPECT_EQ(em(Variant(u"xbc"), "bc", 9), Variant(true));
    // Kind 2: groups become lookaheads; "\," is a literal comma.
    EXPECT_EQ(em(Variant(u"cab"), "x,a;b", 2), Variant(true));
    EXPECT_EQ(em(Variant(u"ca"), "x,a;b", 2), Variant(false));
    EXPECT_EQ(em(Variant(u"b;a"), "a;b", 2), Variant(true));
    EXPECT_EQ(em(Variant(u"1,2"), "1\\,2", 2), Variant(true));
    EXPECT_EQ(em(Variant(u"12"), "1\\,2", 2), Variant(false));
    // An array gives texts, even with one element.
    EXPECT_EQ(em(vec({Variant(u"a")}), "a", 1), vec({T}));
    EXPECT_EQ(em(vec({Variant(u"a"), Variant(u"c")}), "a,b", 1), vec({T, F}));
    // Another kind uses the direct engine; an invalid pattern matches nothing.
    EXPECT_EQ(em(Variant(u"9"), "5", 6), T);
    // "(" is not a valid pattern, and the test expects false.
    EXPECT_EQ(em(Variant(u"a"), "(", 2), Variant(false));
    EXPECT_EQ(em(Variant(u"a"), "0", 5), Variant(false));
}

TEST_F(Matcher, LargestAndSmallest) {
    const Variant three = vec({Variant(u"5"), Variant(u"9"), Variant(u"7")});
    // The two largest, 9 and 7, are taken. Negation on the next line flips every position.
    EXPECT_EQ(match(three, Variant(u"2"), 13), vec({F, T, T}));
    EXPECT_EQ(match(three, Variant(u"2"), 13, 3, u",", 2, 1, 0, true), vec({T, F, F}));
    EXPECT_EQ(match(three, Variant(u"1"), 14), vec({T, F, F}));
    // A count above the number of values takes every value.
    EXPECT_EQ(match(three, Variant(u"5"), 14), vec({T, T, T}));
    // ResultMode is not consulted.
    EXPECT_EQ(match(three, Variant(u"1"), 13, 3, u",", 2, 2), vec({F, T, F}));
    // n below 1, or no number: nothing is taken.
    EXPECT_EQ(match(three, Variant(u"0"), 13), vec({F, F, F}));
    EXPECT_EQ(match(three, Variant(u"x"), 13), vec({F, F, F}));
    // A single value is unwrapped to one verdict.
    EXPECT_EQ(match(Variant(u"4"), Variant(u"1"), 14), T);
}

TEST_F(Matcher, SingleAndMultiValueParameters) {
    auto& mc = myClassCondition();
    EXPECT_TRUE(mc.is_单值参数(Variant(u"a")));
    EXPECT_FALSE(mc.is_单值参数(Variant(u"a,b")));
    EXPECT_FALSE(mc.is_单值参数(vb::anArray()));
    EXPECT_FALSE(mc.is_单值参数(Variant(vb::null)));
    // A number's text has no comma, so it counts as a single value.
    EXPECT_TRUE(mc.is_单值参数(Variant(int32_t(3))));
    EXPECT_TRUE(mc.is_多值参数(Variant(u"a,b")));
    EXPECT_FALSE(mc.is_多值参数(Variant(u"a")));
    // Arrays are never multi-value parameters, even when an element holds a comma.
    EXPECT_FALSE(mc.is_多值参数(vec({Variant(u"a,b")})));
}

TEST(MatchResult, IsMatchTrue) {
    EXPECT_TRUE(qm::isMatchTrue(T));
    // The text comparison ignores case.
    EXPECT_TRUE(qm::isMatchTrue(Variant(u"true")));
    EXPECT_TRUE(qm::isMatchTrue(Variant(true)));
    EXPECT_FALSE(qm::isMatchTrue(F));
    EXPECT_FALSE(qm::isMatchTrue(Variant(false)));
    EXPECT_FALSE(qm::isMatchTrue(Variant()));
    // An array is never true, whatever it holds.
    EXPECT_FALSE(qm::isMatchTrue(vec({T})));
}

// ---- IsMatchAnyParam ----

using qm::kj::IsMatchAnyParam;

TEST_F(Matcher, ModeTwentyOneBindsEachElementToTheFirstTermItContains) {
    const Variant names = vec({Variant(u"chrome.exe"), Variant(u"excel.exe"), Variant(u"wps.exe")});
    int16_t kind = 21;
    // "exe" is in every name, so all three positions bind to term 0 and "wps" finds nothing left
    // to bind.
    Variant r = IsMatchAnyParam(names, Variant(u"exe,wps"), kind);
    // Mode 21 ran, so the kind is left as it was.
    EXPECT_EQ(kind, 21);
    auto* d = dynamic_cast<vb::Dictionary*>(r.objectPtr());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->count(), 3);
    EXPECT_EQ(Variant(d->keys()), vec({Variant(int32_t(0)), Variant(int32_t(1)), Variant(int32_t(2))}));
    for (int32_t k = 0; k < 3; ++k)
        EXPECT_EQ(*d->find(Variant(k)), vec({Variant(int32_t(0)), Variant(u"exe")}));

    // "wps.exe" binds to term 0 first; the other two bind to "exe" afterwards, in position order.
    r = IsMatchAnyParam(names, Variant(u"wps,exe"), kind);
    d = dynamic_cast<vb::Dictionary*>(r.objectPtr());
    ASSERT_NE(d, nullptr);
    // Grouped by term: wps.exe first, then the others in position order.
    EXPECT_EQ(Variant(d->keys()), vec({Variant(int32_t(2)), Variant(int32_t(0)), Variant(int32_t(1))}));
    EXPECT_EQ(*d->find(Variant(int32_t(2))), vec({Variant(int32_t(0)), Variant(u"wps")}));
    EXPECT_EQ(*d->find(Variant(int32_t(0))), vec({Variant(int32_t(1)), Variant(u"exe")}));

    // An empty term binds every element not yet bound.
    r = IsMatchAnyParam(names, Variant(u"wps,,x"), kind);
    d = dynamic_cast<vb::Dictionary*>(r.objectPtr());
    EXPECT_EQ(*d->find(Variant(int32_t(1))), vec({Variant(int32_t(1)), Variant(u"")}));
    // Nothing matches: an empty dictionary. A table: no elements.
    r = IsMatchAnyParam(names, Variant(u"q,z"), kind);
    EXPECT_EQ(dynamic_cast<vb::Dictionary*>(r.objectPtr())->count(), 0);
    // A two-dimensional array returns an empty dictionary without testing anything.
    r = IsMatchAnyParam(Variant(vb::Array::table(2, 2)), Variant(u"x,y"), kind);
    EXPECT_EQ(dynamic_cast<vb::Dictionary*>(r.objectPtr())->count(), 0);
}

TEST_F(Matcher, ModeTwentyOneFallsBackToContainsAndSaysSo) {
    int16_t kind = 21;
    // A single value is not an array, so the call falls back to the contains test and reports kind
    // 2.
    EXPECT_EQ(IsMatchAnyParam(Variant(u"wps.exe"), Variant(u"exe,x"), kind), T);
    EXPECT_EQ(kind, 2);
    kind = 21;
    // A parameter without a comma also falls back, even with array values.
    EXPECT_EQ(IsMatchAnyParam(vec({Variant(u"a"), Variant(u"b")}), Variant(u"a"), kind), vec({T, F}));
    EXPECT_EQ(kind, 2);
    // Other kinds pass straight through; a literal kind works too.
    EXPECT_EQ(IsMatchAnyParam(Variant(u"abc"), Variant(u"ABC"), 1), T);
    EXPECT_EQ(IsMatchAnyParam(Variant(u"anything"), Variant(u""), 2), T);
}

// ---- Fuzzy and grouped matching ----

TEST_F(Matcher, FuzzySingleValue) {
    auto& mc = myClassCondition();
    auto fz = [&](const char* v, const char* p, int16_t result = 1, int32_t items = 0) {
        return mc.is_True_文本与参数判断_单值模糊(Variant(v), Variant(p), u",", 2, result, items, false);
    };
    // The full-width comma separates alternatives.
    EXPECT_EQ(fz("xa", "a，b"), Variant(true));
    EXPECT_EQ(fz("xb", "a，b"), Variant(true));
    EXPECT_EQ(fz("xc", "a，b"), Variant(false));
    // The escaped full-width comma is expected to match an ASCII comma, not a full-width one.
    EXPECT_EQ(fz("a,b", "a[，]b"), Variant(true));
    EXPECT_EQ(fz("a，b", "a[，]b"), Variant(false));
    // The full-width semicolon requires every term.
    EXPECT_EQ(fz("ab", "a；b"), Variant(true));
    EXPECT_EQ(fz("a", "a；b"), Variant(false));
    EXPECT_EQ(fz("a;b", "a[；]b"), Variant(true));
    EXPECT_EQ(fz("xb", "a，b", 2), vec({Variant(int32_t(1)), Variant(u"b")}));
    // A value or a parameter without a text form is reported.
    EXPECT_EQ(vb::errorOf([&] {
                  return mc.is_True_文本与参数判断_单值模糊(Variant(vb::null), Variant(u"a"));
              }),
              13);
    EXPECT_EQ(vb::errorOf([&] {
                  return mc.is_True_文本与参数判断_单值模糊(Variant(u"a"), vb::anArray());
              }),
              13);
}

TEST_F(Matcher, FuzzyParseIsSharedOverItemsCalls) {
    auto& mc = myClassCondition();
    auto fz = [&](const char* v, const char* p) {
        return mc.is_True_文本与参数判断_单值模糊(Variant(v), Variant(p), u",", 2, 1, 3, false);
    };
    // With Items 3 on every call, the expected results show one parse followed by reuse.
    EXPECT_EQ(fz("a", "a"), Variant(true));    // parses "a"
    EXPECT_EQ(fz("a", "b"), Variant(true));    // reuses "a"
    EXPECT_EQ(fz("b", "b"), Variant(false));   // reuses "a"
    EXPECT_EQ(fz("b", "b"), Variant(true));    // fourth call: parses "b"
}

TEST_F(Matcher, GroupedMatcher) {
    auto& mc = myClassCondition();
    const Variant fruit = vec({Variant(u"apple"), Variant(u"banana"), Variant(u"cherry")});
    // The result is a pair of lists: the matching texts and their positions. Here "banana" and
    // "cherry" are at positions 1 and 2.
    Variant r = mc.is_True_模糊分组匹配判断(fruit, u"an,ch", 1, 2, 0);
    EXPECT_EQ(r, vec({vec({Variant(u"banana"), Variant(u"cherry")}),
                      vec({Variant(int32_t(1)), Variant(int32_t(2))})}));
    // With the last argument 1, the matches follow the term order, and the expected positions are
    // 3 and 2.
    r = mc.is_True_模糊分组匹配判断(fruit, u"ch,an", 1, 2, 1);
    EXPECT_EQ(r, vec({vec({Variant(u"cherry"), Variant(u"banana")}),
                      vec({Variant(int32_t(3)), Variant(int32_t(2))})}));
    // A table: column `col`, rows counted from 1.
    Variant table(vb::Array::table(3, 2));
    table.arrayMut().set(1, 2, Variant(u"x1"));
    table.arrayMut().set(2, 2, Variant(u"y2"));
    table.arrayMut().set(3, 2, Variant(u"x3"));
    // Column 2 is searched with case folding, so "X" matches rows 1 and 3.
    r = mc.is_True_模糊分组匹配判断(table, u"X", 2, 2, 0);
    EXPECT_EQ(r, vec({vec({Variant(u"x1"), Variant(u"x3")}),
                      vec({Variant(int32_t(1)), Variant(int32_t(3))})}));
    // Nothing matches, or no array: two empty lists.
    r = mc.is_True_模糊分组匹配判断(fruit, u"zz", 1, 2, 0);
    EXPECT_EQ(r.array().get(0).array().size(), 0u);
    // A value that is not an array is expected to give two empty lists.
    r = mc.is_True_模糊分组匹配判断(Variant(u"apple"), u"a", 1, 2, 0);
    EXPECT_EQ(r.array().get(1).array().size(), 0u);
}

}  // namespace
