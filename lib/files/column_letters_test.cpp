#include <gtest/gtest.h>

#include <string>

#include "lib/array/testing/test_fakes.h"
#include "lib/files/kj_text.h"
#include "lib/files/my_class_files.h"
#include "runtime/testing/test_support.h"
#include "runtime/variant.h"

namespace qm {
namespace {

using vb::Array;
using vb::Variant;
using vb::vec;

MyClassFiles& mc() { return myClassFiles(); }

TEST(NumberToLetters, ColumnNamingAndPlainDigits) {
    struct Case {
        int32_t num;
        int16_t base;
        int16_t mode;
        const char* text;
    } cases[] = {
        {1, 26, 2, "A"},       {26, 26, 2, "Z"},     {27, 26, 2, "AA"},
        {28, 26, 2, "AB"},     {702, 26, 2, "ZZ"},   {703, 26, 2, "AAA"},
        {16384, 26, 2, "XFD"}, {26, 26, 1, "A@"},    {0, 26, 1, "@"},
        {0, 26, 2, "@"},       {-1, 26, 2, "??????????"},
        {5, 2, 1, "A@A"},  // 101 in base 2, digits as letters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.num) + " base " + std::to_string(c.base));
        int32_t n = c.num;
        EXPECT_EQ(mc().get_十进制转字母(n, c.base, c.mode), Variant(c.text));
        // The last quotient stays in the caller's variable.
        EXPECT_EQ(n, c.num < 0 ? -1 : 0);
    }
    // More than ten letters: only the last ten, and the caller keeps the quotient left over.
    int32_t big = 2147483647;
    EXPECT_EQ(mc().get_十进制转字母(big, 2, 1), Variant("AAAAAAAAAA"));
    EXPECT_EQ(big, 2097151);
}

TEST(Col, SingleValuesByMode) {
    struct Case {
        Variant value;
        int16_t mode;
        int16_t correction;
        Variant result;
    } cases[] = {
        {Variant(int32_t(28)), 1, 0, Variant("AB")},
        {Variant("ab"), 1, 0, Variant(int16_t(28))},
        {Variant("28"), 1, 0, Variant("AB")},
        {Variant(2.5), 1, 0, Variant("B")},  // halves to the even neighbour
        {Variant(3.5), 1, 0, Variant("D")},
        {Variant("AB12"), 2, 0, Variant(int16_t(28))},
        {Variant("B"), 2, 1, Variant(int16_t(3))},
        {Variant("7"), 2, 0, Variant(7.0)},
        {Variant("XFD1048576"), 2, 0, Variant(int16_t(16384))},
        {Variant("C"), 3, 0, Variant("C")},
        {Variant(int16_t(3)), 3, 0, Variant("C")},
        {Variant("A&C&10"), 4, 0, Variant("1&3&10")},
        {Variant("A&C&10"), 4, 1, Variant("2&4&11")},
        {Variant("C"), 4, 0, Variant(int16_t(3))},
        {Variant("12"), 4, 0, Variant(12.0)},
        {Variant("AB"), 9, 0, Variant("AB")},  // another mode changes nothing
        {Variant(""), 1, 0, Variant(int16_t(0))},
        // Letters beyond an Integer skip the term that overflows: ZZZZ is ZZZ's 18278
        // plus 26 (the 26^3 term of the first Z is skipped).
        {Variant("ZZZZ"), 1, 0, Variant(int16_t(18278))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.value) + " mode " + std::to_string(c.mode));
        Variant v = c.value;
        EXPECT_EQ(mc().col(v, c.mode, c.correction), c.result);
    }
}

TEST(Col, ArraysElementByElement) {
    // Each element by its own kind, in place.
    EXPECT_EQ(mc().col(vec({Variant("A"), Variant(int32_t(3)), Variant("C")})),
              vec({Variant(int16_t(1)), Variant("C"), Variant(int16_t(3))}));
    // A table gives its first column.
    Array t = Array::table(2, 2);
    t.set(1, 1, Variant("A"));
    t.set(2, 1, Variant("B"));
    t.set(1, 2, Variant("X"));
    EXPECT_EQ(mc().col(Variant(t)), vec({Variant(int16_t(1)), Variant(int16_t(2))}));
    // A String() takes the numbers as texts; a 1-based list keeps its bounds.
    EXPECT_EQ(mc().col(Variant(Array::strings({u"A", u"1"}))),
              Variant(Array::strings({u"1", u"A"})));
    EXPECT_EQ(mc().col(Variant(Array::vector({Variant("B")}, 1))),
              Variant(Array::vector({Variant(int16_t(2))}, 1)));
    // An element without a text form keeps its value.
    EXPECT_EQ(mc().col(vec({Variant(vb::null), Variant("A")})),
              vec({Variant(vb::null), Variant(int16_t(1))}));
    // A range of one cell gives a single value; the caller's variable holds its values.
    Variant one = rangeOf(Variant("AB"));
    EXPECT_EQ(mc().col(one), Variant(int16_t(28)));
    EXPECT_EQ(one, Variant("AB"));
}

TEST(KjWrappers, ColNameAndVectorReader) {
    EXPECT_EQ(kj::ColName(Variant(int32_t(28))), Variant("AB"));
    EXPECT_EQ(kj::ColName(Variant("AB")), Variant(int16_t(28)));
    EXPECT_EQ(kj::ColName(Variant("AB12"), 2, Variant("not read")), Variant(int16_t(28)));

    Array t = Array::table(2, 2);
    t.set(1, 2, Variant("a"));
    t.set(2, 2, Variant("b"));
    Variant data{t};
    EXPECT_EQ(kj::GetSimpleArray1D(data, 2, 2, 1, 1), vec({Variant("a"), Variant("b")}));
    EXPECT_EQ(data, Variant(t));
    // Return mode 2 replaces the caller's value by the vector.
    EXPECT_EQ(kj::GetSimpleArray1D(data, 2, 2, 1, 2), Variant());
    EXPECT_EQ(data, vec({Variant("a"), Variant("b")}));
    EXPECT_EQ(kj::GetSimpleArray1D(Variant("x")), vec({Variant("x")}));
}

}  // namespace
}  // namespace qm
