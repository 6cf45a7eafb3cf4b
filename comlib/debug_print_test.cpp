// The library's debug print, called by name.
#include <gtest/gtest.h>

#include "comlib/my_dll.h"
#include "comlib/testing/dll_calls.h"
#include "lib/array/testing/array_test_util.h"
#include "lib/array/testing/test_fakes.h"
#include "runtime/collection.h"
#include "runtime/dictionary.h"
#include "runtime/testing/test_support.h"

namespace qm {
namespace {

using testing::call;
using testing::table;
using vb::Variant;

// Each case passes one or two values, with missing padding up to two and mode 2 appended; the
// expected lines are joined by "\n".
TEST(DebugPrint, RendersValuesAsLines) {
    auto o = MyDll::create();
    auto text = [&](std::vector<Variant> args) {
        args.resize(2, Variant::missing());
        args.push_back(Variant(int16_t(2)));
        return call(*o, u"debug_print", std::move(args));
    };
    struct Case {
        const char* what;
        std::vector<Variant> args;
        const char16_t* expected;
    };
    auto dict = vb::Dictionary::create();
    dict->add(Variant(u"k1"), Variant(1));
    dict->add(Variant(u"k2"), Variant(2));
    auto coll = vb::Collection::create();
    coll->add(Variant(u"c1"));
    coll->add(vb::vec({1, 2}));
    // Rows are trimmed, so only the leading spaces of a row's first cell go. An unlisted typed
    // array enumerates its elements, but as an element it is not in the list and gives "". When
    // the second value is shorter, its missing position gives "" and leaves a trailing space.
    const Case cases[] = {
        {"vector of number, text, truth value", {vb::vec({1, u"text", true})}, u"1\ntext\nTrue"},
        {"table", {table({{1, 2}, {3, 4}})}, u"1 2\n3 4"},
        {"two vectors", {vb::vec({1, 2}), vb::vec({u"a", u"b"})}, u"1 a\n2 b"},
        {"two texts", {Variant(u"x"), Variant(u"y")}, u"x y"},
        {"range", {rangeOf(table({{1, 2}, {3, 4}}))}, u"1 2\n3 4"},
        {"one-cell range", {rangeOf(Variant(u"cell"))}, u"cell"},
        {"dictionary: its keys", {Variant(dict)}, u"k1\nk2"},
        {"collection: its items", {Variant(coll)}, u"c1\n1|2"},
        {"leading spaces of a row's first cell go", {table({{u"  a", u" b"}})}, u"a  b"},
        {"nested vector and table", {vb::vec({vb::vec({1, 2}), table({{3, 4}, {5, 6}})})}, u"1|2\n3|5"},
        {"mended: a number without a host", {Variant(3.5)}, u"3.5"},
        {"a number beside a value", {Variant(int16_t(7)), Variant(u"x")}, u"7 x"},
        {"a date", {Variant(vb::Date{45296.5})}, u"2024/1/5 12:00:00"},
        {"empty array", {Variant(vb::Array(vb::vbVariant))}, u""},
        {"Empty, Null, Nothing", {Variant()}, u""},
        {"Null", {Variant(vb::null)}, u""},
        {"a typed array other than the listed", {Variant(vb::Array(vb::vbBoolean, {vb::Bound{0, 1}}))}, u"False\nFalse"},
        {"a Boolean() element gives nothing", {vb::vec({Variant(vb::Array(vb::vbBoolean, {vb::Bound{0, 0}})), 1})}, u"\n1"},
        {"a position the second lacks", {vb::vec({1, 2}), vb::vec({u"a"})}, u"1 a\n2 "},
    };
    for (const Case& c : cases) EXPECT_EQ(text(c.args), Variant(c.expected)) << c.what;
}

// debug_print answers Empty unless mode is 2, including when mode is left out; dp ignores its
// third argument.
TEST(DebugPrint, OnlyModeTwoReturnsAndDpTakesTheFirstTwo) {
    auto o = MyDll::create();
    EXPECT_TRUE(call(*o, u"debug_print", {Variant(u"x")}).isEmpty());
    EXPECT_TRUE(call(*o, u"debug_print", {Variant(u"x"), Variant::missing(), int16_t(3)}).isEmpty());
    EXPECT_EQ(call(*o, u"dp", {Variant(u"a"), Variant(u"b"), Variant(u"c"), int16_t(2)}), Variant(u"a b"));
    EXPECT_EQ(call(*o, u"dp", {Variant(u"a"), Variant::missing(), Variant::missing(), int16_t(2)}), Variant(u"a"));
}

}  // namespace
}  // namespace qm
