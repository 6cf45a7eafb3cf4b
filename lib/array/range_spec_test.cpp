/*
 * Tests get_arr_字母数字区间解析 in three ways: a table of specifications, each with a count and an
 * offset; the values the function writes back into its argument; and random numeric range lists
 * compared with ends worked out by hand. The function may change its argument, so each case passes
 * a fresh copy of its specification.
 */
#include <gtest/gtest.h>

#include <random>

#include "lib/array/testing/array_test_util.h"
#include "lib/array/my_array.h"

namespace qm {
namespace {

using namespace qm::testing;
using vb::vec;

// One call: the specification, the count used for negative ends and for the whole dimension, the
// offset added to generated numbers, and the result expected.
struct SpecCase {
    const char* what;
    Variant spec;
    int32_t count;
    int16_t offset;
    Variant expected;
};

// The numbers from to to inclusive, for expectations too long to write out.
Variant numbers(int32_t from, int32_t to) {
    std::vector<Variant> v;
    for (int32_t k = from; k <= to; ++k) v.emplace_back(k);
    return Variant(Array::vector(std::move(v)));
}

// The sample text counts as the empty text once a count is given; with count 0 it is parsed, so A
// is 1, 5:h is 5 to 8 and B:5 is 2 to 5.
TEST(RangeSpec, Table) {
    const Variant e;
    const Variant none;  // Empty: nothing named
    // A text that starts with "+" or "-" and has no ":" is read as one number before any comma
    // split, so "-1,3" means the last 13 of 20 (8 to 20) and "+2,5" the first 25; "-5 of 3" starts
    // at 3 - 5 + 1 = -1.
    const SpecCase cases[] = {
        // Each form of item, with and without a count and an offset.
        {"empty text, count 5", Variant(u""), 5, 0, vec({0, 1, 2, 3, 4})},
        {"empty text, offset -1", Variant(u""), 5, -1, vec({1, 2, 3, 4, 5})},
        {"Empty counts as the empty text", e, 3, 0, vec({0, 1, 2})},
        {"sample text with a count", Variant(u"A,3，5：h,B:5"), 4, 0, vec({0, 1, 2, 3})},
        {"sample text parsed without a count", Variant(u"A,3，5：h,B:5"), 0, 0, vec({1, 3, 5, 6, 7, 8, 2, 3, 4, 5})},
        {"+3", Variant(u"+3"), 0, 0, vec({1, 2, 3})},
        {"+3 offset -1", Variant(u"+3"), 0, -1, vec({0, 1, 2})},
        {"+0", Variant(u"+0"), 10, 0, none},
        {"-2 of 10", Variant(u"-2"), 10, 0, vec({9, 10})},
        {"-5 of 3", Variant(u"-5"), 3, 0, vec({-1, 0, 1, 2, 3})},
        {"2: of 4", Variant(u"2:"), 4, 0, vec({2, 3, 4})},
        {":2", Variant(u":2"), 4, 0, vec({1, 2})},
        {"-2: of 5", Variant(u"-2:"), 5, 0, vec({4, 5})},
        {"B:D", Variant(u"B:D"), 0, 0, vec({2, 3, 4})},
        {"B5:D5", Variant(u"B5:D5"), 0, 0, vec({2, 3, 4})},
        {"5:3", Variant(u"5:3"), 10, 0, none},
        {"1,,3", Variant(u"1,,3"), 0, 0, vec({1, u"", 3})},
        {"3,-1", Variant(u"3,-1"), 10, 0, vec({3, -1})},
        {"-1,3 is one count", Variant(u"-1,3"), 20, 0, numbers(8, 20)},
        {"B", Variant(u"B"), 0, 0, Variant(2)},
        {"A&C", Variant(u"A&C"), 0, 0, Variant(u"1&3")},
        {"A&C,E", Variant(u"A&C,E"), 0, 0, vec({u"1&3", 5})},
        {"array", vec({u"A", 3, u"c"}), 10, 1, vec({1, 3, 3})},
        {"number 3", Variant(3), 0, 2, Variant(5)},
        // The same forms against a count of 10.
        {"+3 (RC 10)", Variant(u"+3"), 10, 0, vec({1, 2, 3})},
        {"-3", Variant(u"-3"), 10, 0, vec({8, 9, 10})},
        {"3:", Variant(u"3:"), 10, 0, numbers(3, 10)},
        {"lone :", Variant(u":"), 10, 0, numbers(1, 10)},
        {"-3:", Variant(u"-3:"), 10, 0, vec({8, 9, 10})},
        {"2:-2", Variant(u"2:-2"), 10, 0, numbers(2, 9)},
        {"b3:d9", Variant(u"b3:d9"), 10, 0, vec({2, 3, 4})},
        {"1,3：5，H", Variant(u"1,3：5，H"), 10, 0, vec({1, 3, 4, 5, 8})},
        {"1,,2", Variant(u"1,,2"), 10, 0, vec({1, u"", 2})},
        {"C", Variant(u"C"), 10, 0, Variant(3)},
        {"+3 offset 1", Variant(u"+3"), 10, 1, vec({2, 3, 4})},
        {"-1 offset 1", Variant(u"-1"), 10, 1, vec({11})},
        {"1,-1", Variant(u"1,-1"), 10, 0, vec({1, -1})},
        {"+2,5 is one number", Variant(u"+2,5"), 10, 0, numbers(1, 25)},
        // Bad input: a range too long to expand names nothing; the rest still counts.
        {"1:2000000000", Variant(u"1:2000000000"), 10, 0, none},
        {"7,1:2000000000", Variant(u"7,1:2000000000"), 10, 0, vec({7})},
        {"+999999999", Variant(u"+999999999"), 10, 0, none},
        // An array item that is itself an array counts as the empty text (column 0).
        {"an array item that is an array", vec({vec({1}), 2}), 10, 0, vec({0, 2})},
    };
    for (const SpecCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy per case, since the call replaces full-width marks and empty specifications in
        // its argument.
        Variant spec = c.spec;
        // Entries made by the column routine keep whatever numeric subtype it gives.
        EXPECT_EQ(loose(myArray().get_arr_字母数字区间解析(spec, c.count, c.offset)), loose(c.expected));
    }
}

TEST(RangeSpec, WritesBack) {
    Variant spec = Variant(u"1，3：5");
    myArray().get_arr_字母数字区间解析(spec, 10, 0);
    EXPECT_EQ(spec, Variant(u"1,3:5")) << "the full-width marks are replaced in the caller's variable";

    Variant all = Variant(u"");
    myArray().get_arr_字母数字区间解析(all, 3, 0);
    EXPECT_EQ(all, vec({0, 1, 2})) << "the all-positions list is left in the variable";

    // The text form is used only for parsing; an argument that is not text is not written back.
    Variant number = Variant(3);
    myArray().get_arr_字母数字区间解析(number, 10, 0);
    EXPECT_EQ(number, Variant(3)) << "a number stays a number";
}

// Numeric specifications against the forms written out by hand: ranges "a:b" with either end
// negative or open, "+n" and "-n", and lists of them.
TEST(RangeSpec, NumericFormsAgainstAModel) {
    // A fixed seed gives the same 300 rounds on every run.
    std::mt19937 rng(20261214);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Each round picks a count from 1 to 30, an offset from -2 to 2 and one to four "a:b" items
    // whose ends are each left open one time in five.
    for (int round = 0; round < 300; ++round) {
        const int32_t C = pick(1, 30);
        const int16_t o = int16_t(pick(-2, 2));
        std::vector<Variant> expected;
        vb::String spec;
        const int items = pick(1, 4);
        for (int k = 0; k < items; ++k) {
            if (k) spec += u",";
            // Every item has a colon, so even a leading "-" goes to the range branch rather than
            // the last-n branch.
            const int a = pick(-C, C), b = pick(-C, C);
            const bool openA = pick(0, 4) == 0, openB = pick(0, 4) == 0;
            spec += (openA ? vb::String() : vb::CStr(Variant(a))) + u":" + (openB ? vb::String() : vb::CStr(Variant(b)));
            // The model: an open start is 1, an open end is the count, a negative end is end +
            // count + 1, and from > to adds nothing; "-3:" of 10 gives 8 to 10.
            const int from = openA ? 1 : (a < 0 ? a + C + 1 : a);
            const int to = openB ? C : (b < 0 ? b + C + 1 : b);
            for (int v = from; v <= to; ++v) expected.emplace_back(int32_t(v + o));
        }
        SCOPED_TRACE(vb::toUtf8(spec));
        Variant s = Variant(spec);
        const Variant got = myArray().get_arr_字母数字区间解析(s, C, o);
        // When no item adds anything, the result is Empty rather than an empty vector.
        EXPECT_EQ(got, expected.empty() ? Variant() : Variant(Array::vector(expected)));
    }
}

}  // namespace
}  // namespace qm
