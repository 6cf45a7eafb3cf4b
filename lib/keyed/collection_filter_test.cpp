/*
 * Checks MyCollection's one-dimensional filter in both modes, with and without deduplication,
 * returned as a pair or written back by reference. It also checks what happens when either input
 * is Empty.
 */
#include "lib/keyed/my_collection.h"

#include <gtest/gtest.h>

#include "runtime/testing/test_support.h"
#include "runtime/variant.h"

namespace qm {
namespace {

using vb::Variant;
using vb::vec;

Variant texts(std::initializer_list<const char16_t*> items) {
    std::vector<Variant> v;
    for (auto* s : items) v.emplace_back(s);
    return vec(std::move(v));
}

TEST(MyCollectionFilter, CommonPartAndWhatOnlyTheFirstHas) {
    // With data {1,2,3,2} and arg {2,5}, mode 1 keeps both 2s, found at positions 1 and 3 of the
    // 0-based data; the pair itself starts at index 1.
    const Variant data = vec({Variant(1), Variant(2), Variant(3), Variant(2)});
    const Variant arg = vec({Variant(2), Variant(5)});
    Variant d = data;
    Variant pair = myCollection().get_Array_一维过滤一维(d, arg, 1, 1, 0);
    EXPECT_EQ(pair.array().lbound(1), 1);
    EXPECT_EQ(pair.array().get(1), vec({Variant(2), Variant(2)}));
    EXPECT_EQ(pair.array().get(2), vec({Variant(1), Variant(3)}));

    // With deduplication the values shrink to a single 2, while the positions still list both
    // matches, 1 and 3.
    pair = myCollection().get_Array_一维过滤一维(d, arg, 1, 1, 1);
    EXPECT_EQ(pair.array().get(1), vec({Variant(2)}));
    EXPECT_EQ(pair.array().get(2), vec({Variant(1), Variant(3)}));

    // Mode 2 keeps what arg lacks: 1 and 3, at positions 0 and 2.
    pair = myCollection().get_Array_一维过滤一维(d, arg, 2, 1, 1);
    EXPECT_EQ(pair.array().get(1), vec({Variant(1), Variant(3)}));
    EXPECT_EQ(pair.array().get(2), vec({Variant(0), Variant(2)}));

    // Texts are compared ignoring case; by reference the values replace data.
    Variant words = texts({u"A", u"b", u"c"});
    EXPECT_TRUE(myCollection().get_Array_一维过滤一维(words, texts({u"a", u"C"}), 1, 2, 0).isEmpty());
    EXPECT_EQ(words, texts({u"A", u"c"}));
    // Nothing in none matches, so by reference it is replaced by Empty.
    Variant none = texts({u"z"});
    myCollection().get_Array_一维过滤一维(none, texts({u"a"}), 1, 2, 0);
    EXPECT_TRUE(none.isEmpty());

    // An Empty argument vector returns Empty and leaves d as it was; an Empty data vector stays
    // Empty.
    Variant empty;
    EXPECT_TRUE(myCollection().get_Array_一维过滤一维(d, empty, 1, 2, 0).isEmpty());
    EXPECT_EQ(d, data);
    EXPECT_TRUE(myCollection().get_Array_一维过滤一维(empty, arg, 1, 2, 0).isEmpty());
    EXPECT_TRUE(empty.isEmpty());
}

}  // namespace
}  // namespace qm
