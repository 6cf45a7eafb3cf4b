// The library's array helpers, called by name.
#include <gtest/gtest.h>

#include <string>

#include "comlib/my_dll.h"
#include "comlib/testing/dll_calls.h"
#include "lib/array/testing/array_test_util.h"
#include "lib/array/testing/test_fakes.h"
#include "runtime/collection.h"
#include "runtime/testing/test_support.h"

namespace qm {
namespace {

using testing::boundsOf;
using testing::BoundsList;
using testing::call;
using testing::loose;
using testing::table;
using vb::Variant;

TEST(ArrayHelpers, ArrayInformation) {
    auto o = MyDll::create();
    // A 3×2 table from 1 gives dims 2, rows upper 3, lower 1, count 3, then columns 2, 1, 2.
    EXPECT_EQ(loose(call(*o, u"arr_数组信息", {table({{1, 2}, {3, 4}, {5, 6}})})), "(from 1)[2, 3, 1, 3, 2, 1, 2]");
    // A vector from 0 has upper bound 1, lower bound 0 and count 2, and its column slots stay
    // Empty.
    EXPECT_EQ(loose(call(*o, u"arr_数组信息", {vb::vec({u"a", u"b"})})), "(from 1)[1, 1, 0, 2, Empty, Empty, Empty]");
    EXPECT_EQ(loose(call(*o, u"arr_数组信息", {Variant(u"x")})), "(from 1)[0, Empty, Empty, Empty, Empty, Empty, Empty]");
    // Declared but never sized: one dimension, no bounds.
    EXPECT_EQ(loose(call(*o, u"arr_数组信息", {Variant(vb::Array(vb::vbString))})),
              "(from 1)[1, Empty, Empty, Empty, Empty, Empty, Empty]");
}

TEST(ArrayHelpers, CountingAndFindingAText) {
    auto o = MyDll::create();
    const Variant data = vb::vec({u"ab", u"b", u"ab"});
    auto count = [&](Variant d, const char16_t* text, int16_t mode, int16_t kind) {
        return call(*o, u"get文本在数组中的个数", {std::move(d), Variant(text), mode, kind});
    };
    EXPECT_EQ(count(data, u"ab", 1, 1), Variant(int32_t(2)));
    // The vector starts at 0, so the first "ab" is reported at index 0.
    EXPECT_EQ(count(data, u"ab", 1, 2), Variant(int32_t(0)));
    EXPECT_EQ(count(data, u"ab", 1, 3), Variant(u"ab"));
    EXPECT_EQ(count(data, u"x", 1, 2), Variant(u"false"));
    EXPECT_TRUE(count(data, u"x", 1, 3).isEmpty());
    // Mode 2 is a substring test: "b" occurs in all three elements.
    EXPECT_EQ(count(data, u"b", 2, 1), Variant(int32_t(3)));
    EXPECT_EQ(count(data, u"AB", 1, 1), Variant(int32_t(0)));  // case counts
    // 12 converts to the text "12" and matches. Null is skipped, and 12.5 does not equal "12".
    EXPECT_EQ(count(vb::vec({12, Variant(vb::null), 12.5}), u"12", 1, 1), Variant(int32_t(1)));
    // A table counts its first column; a range is replaced by its values in the caller's variable.
    EXPECT_EQ(count(table({{u"ab", u"ab"}, {u"x", u"ab"}}), u"ab", 1, 1), Variant(int32_t(1)));
    // The arguments are kept in a vector so that the call's by-reference write to args[0] can be
    // checked afterwards.
    std::vector<Variant> args{rangeOf(table({{u"ab"}, {u"ab"}})), Variant(u"ab")};
    EXPECT_EQ(call(*o, u"get文本在数组中的个数", args), Variant(int32_t(2)));
    // After the call args[0] holds the range's 2×1 values rather than the range.
    EXPECT_EQ(boundsOf(args[0]), (BoundsList{{1, 2}, {1, 1}}));
}

TEST(ArrayHelpers, Transposing) {
    auto o = MyDll::create();
    auto turn = [&](Variant a, int16_t mode, int16_t num = 1) {
        return call(*o, u"myTranspose转置函数", {std::move(a), mode, num});
    };
    Variant v = turn(vb::vec({1, 2, 3}), 1);
    EXPECT_EQ(boundsOf(v), (BoundsList{{1, 3}, {1, 1}}));
    EXPECT_EQ(v.array().get(3, 1), Variant(3));
    v = turn(table({{1, 2, 3, 4}}), 1);  // one row of four: a column of row num
    EXPECT_EQ(boundsOf(v), (BoundsList{{1, 4}, {1, 1}}));
    EXPECT_EQ(v.array().get(4, 1), Variant(4));
    // Column 2 of a 5×3 table becomes one row of five. Cell (1, 5) is row 5's second cell, 14.
    v = turn(table({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14, 15}}), 1, 2);
    EXPECT_EQ(boundsOf(v), (BoundsList{{1, 1}, {1, 5}}));
    EXPECT_EQ(v.array().get(1, 5), Variant(14));
    // One row and one column leave nothing to take, so the result is an unallocated array.
    v = turn(table({{1}}), 1);
    EXPECT_TRUE(v.isArray() && !v.array().isSized());  // no elements
    EXPECT_TRUE(turn(Variant(7), 1).isEmpty());
    EXPECT_TRUE(turn(table({{1, 2, 3, 4}}), 2).isEmpty());  // a single row has no column to take
    // Mode 2 with num 2 takes column 2, giving [2, 4]. Mode 3 with num 2 takes row 2, giving [3,
    // 4].
    EXPECT_EQ(loose(turn(table({{1, 2}, {3, 4}}), 2, 2)), "[2, 4]");
    EXPECT_EQ(loose(turn(table({{1, 2}, {3, 4}}), 3, 2)), "[3, 4]");
    // A 2×3 table turns into 3×2. The Null at (1, 2) lands at (2, 1) as "".
    v = turn(table({{1, Variant(vb::null), 3}, {4, 5, 6}}), 4);
    EXPECT_EQ(boundsOf(v), (BoundsList{{1, 3}, {1, 2}}));
    EXPECT_EQ(v.array().get(2, 1), Variant(u""));  // Null became ""
    EXPECT_EQ(v.array().get(3, 2), Variant(6));
    // From 0, as a recordset's rows come, and typed: the whole turned, from 1.
    vb::Array fromZero(vb::vbVariant, {vb::Bound{0, 1}, vb::Bound{0, 2}});
    vb::Array texts(vb::vbString, {vb::Bound{0, 1}, vb::Bound{0, 2}});
    for (int32_t i = 0; i <= 1; ++i) {
        for (int32_t j = 0; j <= 2; ++j) {
            fromZero.set(i, j, Variant(i * 10 + j));
            texts.set(i, j, Variant(vb::fromUtf8(std::to_string(i * 10 + j))));
        }
    }
    fromZero.set(1, 2, Variant(vb::null));
    // The Variant array takes the in-place path and the string array the per-cell path. Both must
    // give the same result from 1, with the Null at (1, 2) becoming "" at (3, 2).
    for (const Variant& source : {Variant(fromZero), Variant(texts)}) {
        v = turn(source, 4);
        ASSERT_EQ(boundsOf(v), (BoundsList{{1, 3}, {1, 2}}));
        for (int32_t i = 0; i <= 1; ++i) {
            for (int32_t j = 0; j <= 2; ++j) {
                const Variant cell = source.array().get(i, j);
                EXPECT_EQ(v.array().get(j + 1, i + 1), cell.isNull() ? Variant(u"") : cell) << i << j;
            }
        }
    }
    // Any mode outside 1–4 returns Empty.
    EXPECT_TRUE(turn(table({{1}}), 9).isEmpty());
}

TEST(ArrayHelpers, KeywordsInATarget) {
    auto o = MyDll::create();
    auto has = [&](std::vector<Variant> args) { return call(*o, u"get_目标字符串_是否包含数组给定文本", std::move(args)); };
    const Variant words = vb::vec({u"update", u"select"});
    // The result shows that the defaults are mode 1 with case ignored.
    EXPECT_EQ(has({Variant(u"SELECT 1"), words}), Variant(true));  // default: any, case ignored
    // With all keywords required, the missing "update" makes the result false.
    EXPECT_EQ(has({Variant(u"SELECT 1"), words, int16_t(2)}), Variant(false));
    EXPECT_EQ(has({Variant(u"SELECT 1"), words, int16_t(1), false}), Variant(false));
    EXPECT_EQ(has({Variant(u"x"), vb::vec({u""})}), Variant(true));  // "" occurs in any non-empty text
    // An empty list returns false for mode 1 but true for mode 2.
    EXPECT_EQ(has({Variant(u"x"), Variant(vb::Array::vector({}))}), Variant(false));
    EXPECT_EQ(has({Variant(u"x"), Variant(vb::Array::vector({})), int16_t(2)}), Variant(true));
    EXPECT_EQ(has({Variant(u"ab"), vb::vec({u"a", u"b"}), int16_t(3)}), Variant(false));
    auto c = vb::Collection::create();
    c->add(Variant(u"drop"));
    // A collection is read through Count and Item.
    EXPECT_EQ(has({Variant(u"DROP TABLE t"), Variant(c)}), Variant(true));
    // A range's row is read cell by cell, and "ab" is found.
    EXPECT_EQ(has({Variant(u"x ab"), rangeOf(table({{u"zz", u"ab"}}))}), Variant(true));
}

TEST(ArrayHelpers, PushingKeepsWhatCannotGrow) {
    auto o = MyDll::create();
    std::vector<Variant> args{table({{1, 2}}), Variant(3)};
    call(*o, u"myPush", args);
    // Pushing onto a 1×2 table leaves its bounds unchanged.
    EXPECT_EQ(boundsOf(args[0]), (BoundsList{{1, 1}, {1, 2}}));
    auto obj = vb::Collection::create();
    args = {Variant(), Variant(obj)};
    call(*o, u"myPush", args);
    // Pushing an object onto Empty gives an array whose element 0 is that same object, as the
    // pointer comparison checks.
    EXPECT_EQ(args[0].array().get(0).objectPtr(), obj.get());  // the object itself
}

}  // namespace
}  // namespace qm
