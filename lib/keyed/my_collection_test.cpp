/*
 * Exercises the process-wide MyCollection through its two builders and its key test, reading each
 * build's result array by slot: slot 0 the information vector, slot 1 the Collection, slots 2 to 4
 * the keys, items and positions, slots 5 and 6 the per-position key and value texts. Every test
 * calls the same myCollection() instance. The Exists test depends on the build made just before it
 * in the same test, because a missing collection means the collection of the last build.
 */
#include "lib/keyed/my_collection.h"

#include <gtest/gtest.h>

#include "runtime/collection.h"
#include "runtime/list.h"
#include "runtime/testing/test_support.h"
#include "runtime/variant.h"

namespace qm {
namespace {

using vb::Array;
using vb::Variant;
using vb::vec;

// Builds a vector (from 0) of text Variants in the given order, to compare against result slots.
Variant texts(std::initializer_list<const char16_t*> items) {
    std::vector<Variant> v;
    for (auto* s : items) v.emplace_back(s);
    return vec(std::move(v));
}

// Slot 1 of a build result holds the Collection object; the cast is dereferenced directly, so this
// is only used on results that have one.
vb::Collection& collectionOf(const Variant& result) {
    return *dynamic_cast<vb::Collection*>(result.array().get(1).objectPtr());
}

Variant info(const Variant& result, int i) { return result.array().get(0).array().get(i); }
Variant slot(const Variant& result, int i) { return result.array().get(i); }
// newColl fills slots 2 to 4 with List objects, so their contents are compared through the list's
// values.
Variant listValues(const Variant& list) { return Variant(dynamic_cast<vb::List*>(list.objectPtr())->values()); }

// With no value list, the item of a key is its first position as text, so "a","b","A" gives the
// items "0" and "1".
TEST(MyCollectionVectors, DuplicateModes) {
    const Variant abA = texts({u"a", u"b", u"A"});
    vb::String sep = u",";

    // Mode 1 keeps the first occurrence: "A" at position 2 joins key "a" recorded at 0.
    Variant r = myCollection().newColl_仅集合(abA, Variant::missing(), Variant(1), Variant(2), 1, sep);
    EXPECT_EQ(collectionOf(r).count(), 2);  // A and a are one key
    EXPECT_EQ(collectionOf(r).item(Variant(u"a")), Variant(0));
    EXPECT_EQ(collectionOf(r).item(Variant(u"B")), Variant(1));
    EXPECT_EQ(slot(r, 2), texts({u"a", u"b"}));
    EXPECT_EQ(slot(r, 3), texts({u"0", u"1"}));
    EXPECT_EQ(slot(r, 4), vec({Variant(0), Variant(1)}));
    EXPECT_EQ(slot(r, 5), texts({u"a", u"b", u"A"}));
    EXPECT_EQ(slot(r, 6), vec({Variant(0), Variant(1), Variant(2)}));
    // Information: 1 dimension, source upper bound 2.
    EXPECT_EQ(info(r, 0), Variant(int16_t(1)));
    EXPECT_EQ(info(r, 1), Variant(2));
    EXPECT_EQ(info(r, 2), Variant(1));  // the upper bound of the keys, not their number
    EXPECT_TRUE(slot(r, 7).isEmpty());
    EXPECT_TRUE(slot(r, 8).isEmpty());
    EXPECT_EQ(r.array().ubound(1), 8);

    // Mode 2 walks from position 2 down to 0, so the key text and position recorded for "a" are
    // those of "A".
    r = myCollection().newColl_仅集合(abA, Variant::missing(), Variant(1), Variant(2), 2, sep);
    EXPECT_EQ(slot(r, 2), texts({u"A", u"b"}));  // the backward visit meets A first
    EXPECT_EQ(slot(r, 4), vec({Variant(2), Variant(1)}));
    EXPECT_EQ(collectionOf(r).item(Variant(u"a")), Variant(2));

    // Mode 3 joins the items with the given separator "," and the positions with ","; a key seen
    // once keeps its position as a number (1), not as text.
    r = myCollection().newColl_仅集合(abA, Variant::missing(), Variant(1), Variant(2), 3, sep);
    EXPECT_EQ(slot(r, 3), texts({u"0,2", u"1"}));
    EXPECT_EQ(slot(r, 4), vec({Variant(u"0,2"), Variant(1)}));

    // Repeats after other repeats extend their own entry.
    r = myCollection().newColl_仅集合(texts({u"a", u"a", u"b", u"b"}), Variant::missing(), Variant(1), Variant(2), 3, sep);
    EXPECT_EQ(slot(r, 4), vec({Variant(u"0,1"), Variant(u"2,3")}));

    // Mode 4 fills only the collection: slots 2 to 4 are empty vectors and slot 5 holds Empty for
    // every position.
    r = myCollection().newColl_仅集合(abA, Variant::missing(), Variant(1), Variant(2), 4, sep);
    EXPECT_EQ(collectionOf(r).count(), 2);
    for (int i : {2, 3, 4}) EXPECT_EQ(slot(r, i).array().size(), 0u) << i;
    EXPECT_EQ(slot(r, 5), vec({Variant(), Variant(), Variant()}));

    // A value list gives the items; slot 6 still holds the positions.
    r = myCollection().newColl_仅集合(texts({u"a", u"b", u"a"}), texts({u"x", u"y", u"z"}), Variant(1), Variant(2), 1, sep);
    EXPECT_EQ(slot(r, 3), texts({u"x", u"y"}));
    EXPECT_EQ(slot(r, 6), vec({Variant(0), Variant(1), Variant(2)}));
}

// Empty text, Empty and Null all land under the key "", so their values 1, 2 and 4 are joined by
// the tab that replaced the word "tab" in `sep`.
TEST(MyCollectionVectors, EmptyTextIsOneKeyAndTabIsTheSeparatorWord) {
    vb::String sep = u"tab";
    Variant r = myCollection().newColl_仅集合(vec({Variant(u""), Variant(), Variant(u"x"), Variant(vb::null)}),
                                              vec({Variant(u"1"), Variant(u"2"), Variant(u"3"), Variant(u"4")}),
                                              Variant(1), Variant(2), 3, sep);
    EXPECT_EQ(sep, u"\t");
    EXPECT_EQ(slot(r, 2), texts({u"", u"x"}));
    EXPECT_EQ(slot(r, 3), texts({u"1\t2\t4", u"3"}));
    EXPECT_EQ(slot(r, 4), vec({Variant(u"0,1,3"), Variant(2)}));
}

// A 3 by 3 table keyed on column 1 with values from column 2; rows 1 and 3 differ only in letter
// case, so they share key "p".
TEST(MyCollectionTables, KeyColumnsAndRows) {
    Array t = Array::table(3, 3);
    const char16_t* cells[3][3] = {{u"p", u"v1", u"x"}, {u"q", u"v2", u"y"}, {u"P", u"v3", u"x"}};
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) t.set(r, c, Variant(cells[r - 1][c - 1]));
    vb::String sep = u"|";

    // newColl records row r at position r - 1, so slots 5 and 6 have a last element (index 3) left
    // Empty.
    Variant r = myCollection().newColl(Variant(t), Variant::missing(), Variant(1), Variant(2), 3, sep);
    EXPECT_EQ(collectionOf(r).count(), 2);
    EXPECT_EQ(collectionOf(r).item(Variant(u"p")), Variant(0));  // row - 1
    EXPECT_EQ(listValues(slot(r, 2)), texts({u"p", u"q"}));
    EXPECT_EQ(listValues(slot(r, 3)), texts({u"v1|v3", u"v2"}));
    EXPECT_EQ(listValues(slot(r, 4)), vec({Variant(u"0,2"), Variant(1)}));
    EXPECT_EQ(slot(r, 5), vec({Variant(u"p"), Variant(u"q"), Variant(u"P"), Variant()}));
    EXPECT_EQ(slot(r, 6), vec({Variant(u"v1"), Variant(u"v2"), Variant(u"v3"), Variant()}));
    // Information for a table: 2 dimensions; element 2 is the number of keys here, unlike the
    // vector build.
    EXPECT_EQ(info(r, 0), Variant(int16_t(2)));
    EXPECT_EQ(info(r, 2), Variant(2));  // the number of keys
    EXPECT_EQ(vb::TypeName(slot(r, 2)), u"List");

    r = myCollection().newColl(Variant(t), Variant::missing(), Variant(1), Variant(2), 2, sep);
    EXPECT_EQ(listValues(slot(r, 3)), texts({u"v3", u"v2"}));
    EXPECT_EQ(listValues(slot(r, 4)), vec({Variant(2), Variant(1)}));
    // Mode 7 is none of 2 or 3, so the collection stays empty while slot 5 is still filled.
    r = myCollection().newColl(Variant(t), Variant::missing(), Variant(1), Variant(2), 7, sep);
    EXPECT_EQ(collectionOf(r).count(), 0);
    EXPECT_EQ(slot(r, 5), vec({Variant(u"p"), Variant(u"q"), Variant(u"P"), Variant()}));

    // Several key columns: each cell's text after the separator. Rows are recorded at
    // their own number by newColl_仅集合.
    r = myCollection().newColl_仅集合(Variant(t), Variant::missing(), vec({Variant(3), Variant(1)}), Variant(2), 1, sep);
    EXPECT_EQ(slot(r, 2), texts({u"|x|p", u"|y|q"}));
    EXPECT_EQ(slot(r, 4), vec({Variant(1), Variant(2)}));
    EXPECT_EQ(slot(r, 5), vec({Variant(), Variant(u"|x|p"), Variant(u"|y|q"), Variant(u"|x|P")}));
    EXPECT_EQ(collectionOf(r).item(Variant(u"|X|P")), Variant(1));
}

// Without a collection argument, Exists looks in the build just made; a given Collection is
// searched ignoring case; a non-collection value answers false without raising.
TEST(MyCollectionExists, LooksInTheLastBuildWithoutACollection) {
    vb::String sep = u",";
    myCollection().newColl_仅集合(texts({u"Abc", u"d"}), Variant::missing(), Variant(1), Variant(2), 1, sep);
    EXPECT_TRUE(myCollection().Exists(u"abc"));
    EXPECT_FALSE(myCollection().Exists(u"x"));
    auto other = vb::Collection::create();
    other->add(Variant(1), Variant(u"x"));
    EXPECT_TRUE(myCollection().Exists(Variant(other), u"X"));
    EXPECT_FALSE(myCollection().Exists(Variant(other), u"abc"));
    EXPECT_FALSE(myCollection().Exists(Variant(u"no collection"), u"x"));
}

}  // namespace
}  // namespace qm
