/*
 * Tests the List object both through its C++ methods and through late-bound calls by name. The
 * tests cover positions counted from 1 and the errors outside that range; appending from arrays of
 * any lower bound or rank, from Collections and from the list itself; the stable sort's grouping
 * of numbers, numeric texts, other texts and Empty; and the member names, default member and
 * argument errors that callers see.
 */
#include "runtime/list.h"

#include <gtest/gtest.h>

#include "runtime/collection.h"
#include "runtime/testing/test_support.h"

namespace vb {
namespace {

TEST(List, PositionsCountFromOne) {
    auto l = List::create();
    EXPECT_EQ(Variant(l->values()), vec({}));
    // An upper bound of -1 with a lower bound of 0 is how an empty zero-based array reports its
    // size.
    EXPECT_EQ(l->values().ubound(), -1) << "an empty list gives an empty, sized array";
    l->add(u"a");
    l->add(2.5);
    l->add(u"c");
    EXPECT_EQ(l->count(), 3);
    EXPECT_EQ(l->item(1), Variant(u"a"));
    EXPECT_EQ(l->item(3), Variant(u"c"));
    l->set(2, u"b");
    EXPECT_EQ(Variant(l->values()), vec({u"a", u"b", u"c"}));
    EXPECT_EQ(l->values().lbound(), 0);

    EXPECT_EQ(errorOf([&] { l->item(0); }), 9);
    EXPECT_EQ(errorOf([&] { l->item(4); }), 9);
    EXPECT_EQ(errorOf([&] { l->set(4, 1); }), 9);
    EXPECT_EQ(errorOf([&] { l->addRange(Variant(5)); }), 13);
    EXPECT_EQ(errorOf([&] { l->addRange(Variant()); }), 13);
}

TEST(List, AddRangeAppendsArraysCollectionsAndLists) {
    auto l = List::create();
    l->add(0);
    // A lower bound of 1 shows that addRange takes elements by storage position, not by index
    // value.
    l->addRange(Array::vector({1, 2}, 1));         // any lower bound
    l->addRange(Array::strings({u"s"}));           // typed arrays give their values
    l->addRange(Array(vbVariant));                 // a never-sized array adds nothing
    Array table = Array::table(2, 2);              // storage order: column by column
    table.set(1, 1, u"r1c1");
    table.set(2, 1, u"r2c1");
    table.set(1, 2, u"r1c2");
    table.set(2, 2, u"r2c2");
    // Storage order varies the row fastest: r1c1, r2c1, then the second column.
    l->addRange(table);
    EXPECT_EQ(Variant(l->values()), vec({0, 1, 2, u"s", u"r1c1", u"r2c1", u"r1c2", u"r2c2"}));

    auto c = Collection::create();
    c->add(u"c1");
    c->add(u"c2", u"k");
    auto other = List::create();
    other->addRange(c);
    // Because addRange copies the source first, the list goes from two values to four.
    other->addRange(other);  // itself: appended once
    EXPECT_EQ(Variant(other->values()), vec({u"c1", u"c2", u"c1", u"c2"}));
}

// In the mixed row, " 2 " reads as 2 after its blanks are trimmed, so it sits between 1.5 and 3,
// while "10kg" fails the decimal check and sorts with the texts.
TEST(List, SortIsAscendingNumbersByValueThenTexts) {
    struct Case {
        const char* what;
        std::vector<Variant> in, out;
    } cases[] = {
        {"positions as texts sort by value", {u"10", u"9", u"100", u"2"},
         {u"2", u"9", u"10", u"100"}},
        {"numbers", {3, -1.5, int16_t(2), 0}, {-1.5, 0, int16_t(2), 3}},
        {"texts by code unit", {u"b", u"abc", u"ab-c", u"B", u"ab"},
         {u"B", u"ab", u"ab-c", u"abc", u"b"}},
        {"Chinese texts by code unit", {u"申报", u"报关", u"a"}, {u"a", u"报关", u"申报"}},
        {"sort keys with a position suffix", {u"b|^|0", u"a|^|1", u"b|^|2", u"c|^|3"},
         {u"a|^|1", u"b|^|0", u"b|^|2", u"c|^|3"}},
        {"numbers and numeric texts before other texts", {u"x", 3, u" 2 ", u"10kg", 1.5},
         {1.5, u" 2 ", 3, u"10kg", u"x"}},
        {"equal values keep their order", {u"1", 1, u"1.0", u"a", 1.0},
         {u"1", 1, u"1.0", 1.0, u"a"}},
        {"exponents and signs", {u"1e3", u"-5", u"+7", u".5"}, {u"-5", u".5", u"+7", u"1e3"}},
        {"not decimal numbers", {u"&H10", u"1,000", u"inf", u"5"}, {u"5", u"&H10", u"1,000",
                                                                        u"inf"}},
        {"Empty first", {u"a", Variant(), 1}, {Variant(), 1, u"a"}},
        {"empty list", {}, {}},
    };
    // Each row runs on a fresh list, and sort must return the same list it sorted.
    for (auto& k : cases) {
        auto l = List::create();
        for (auto& v : k.in) l->add(v);
        List& self = l->sort();
        EXPECT_EQ(&self, l.get());
        EXPECT_EQ(l->data(), k.out) << k.what;
    }
}

TEST(List, LateBoundMembersAsTheRoutinesCallThem) {
    Variant l(List::create());
    auto call = [&](const Variant& target, StringView name, CallKind kind,
                    std::initializer_list<Variant> args) {
        return callByName(target, name, kind, args);
    };
    // TypeName answers with the class's typeName override.
    EXPECT_EQ(TypeName(l), u"List");
    // Member names match regardless of case, so "addRange", "count" and "valueS" each find their
    // entries.
    call(l, u"addRange", CallKind::Method, {vec({u"10", u"9"})});
    call(l, u"Add", CallKind::Method, {u"1"});
    EXPECT_EQ(call(l, u"count", CallKind::Get, {}), Variant(3));
    // sort returns the list itself, so that `.sort.valueS` reads the sorted values.
    Variant sorted = call(l, u"sort", CallKind::Method, {});
    EXPECT_EQ(sorted.objectPtr(), l.objectPtr());
    // After the sort, "1" and the array's "10" and "9" compare as numbers, giving 1, 9, 10.
    EXPECT_EQ(call(sorted, u"valueS", CallKind::Get, {}), vec({u"1", u"9", u"10"}));

    EXPECT_EQ(call(l, u"", CallKind::Get, {1}), Variant(u"1")) << "default member";
    call(l, u"Set", CallKind::Method, {1, u"one"});
    // An assignment to the default member goes to Item's handler, with the position first and the
    // new value last.
    call(l, u"", CallKind::Let, {3, u"ten"});
    EXPECT_EQ(call(l, u"Item", CallKind::Get, {int16_t(3)}), Variant(u"ten"));
    EXPECT_EQ(call(l, u"Values", CallKind::Method, {}), vec({u"one", u"9", u"ten"}));

    // An unknown name raises 438, position 4 of a three-item list raises 9, and Set or Add without
    // their value argument raise 449.
    EXPECT_EQ(errorOf([&] { call(l, u"Remove", CallKind::Method, {1}); }), 438);
    EXPECT_EQ(errorOf([&] { call(l, u"", CallKind::Get, {4}); }), 9);
    EXPECT_EQ(errorOf([&] { call(l, u"Set", CallKind::Method, {1}); }), 449);
    EXPECT_EQ(errorOf([&] { call(l, u"Add", CallKind::Method, {}); }), 449);
}

}  // namespace
}  // namespace vb
