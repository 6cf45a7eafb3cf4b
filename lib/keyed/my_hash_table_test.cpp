#include "lib/keyed/my_hash_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/keyed/testing/keyed_test_support.h"
#include "runtime/testing/test_support.h"
#include "runtime/variant.h"

namespace qm {
namespace {

using vb::Array;
using vb::String;
using vb::Variant;
using vb::vec;

constexpr int32_t N = MyHashTable::kCapacity;

TEST(HashKey, VectorsOfTheFixedHash) {
    struct Case {
        String key;
        int32_t slot;
    } cases[] = {
        {u"", 5381},     {u"a", 177670}, {u"A", 177638},
        {u"ab", 103208}, {u"yual", 0},   {String(u"yual") + u"\u91CF", 1891791},
    };
    for (const auto& c : cases) EXPECT_EQ(MyHashTable::HashKey(c.key), c.slot) << vb::toUtf8(c.key);
    int32_t out = -1;
    MyHashTable::HashKey(u"a", out);
    EXPECT_EQ(out, 177670);
}

TEST(HashKey, TestKeysLandOnTheChosenSlot) {
    for (int32_t s : {0, 1, 905796, 905797, 1344000, N - 2, N - 1})
        EXPECT_EQ(MyHashTable::HashKey(keyForSlot(s)), s) << s;
}

class HashTable : public ::testing::Test {
protected:
    void SetUp() override { ht.Initialize(); }
    MyHashTable ht;
};

TEST_F(HashTable, AFreshInstanceAnswersFromAnEmptyCounter) {
    MyHashTable fresh;
    Variant idx = Variant::missing();
    EXPECT_FALSE(fresh.Exists(Variant(u"a")));
    EXPECT_TRUE(fresh.Find(Variant(u"a"), 0, idx, 1).isEmpty());
    EXPECT_TRUE(fresh.FindKey(u"a").isEmpty());
    bool found = true;
    EXPECT_EQ(vb::errorOf([&] { return fresh.FindSlot(u"a", found, 1); }), 9);
    fresh.Add(u"a", Variant(1));  // nothing to store it in yet
    EXPECT_EQ(fresh.entryCount(), 0);
}

TEST_F(HashTable, InitializeLaysOutTheFullKeyListWithoutPayingForIt) {
    EXPECT_EQ(ht.arrKeyUBound(), N - 1);
    EXPECT_TRUE(ht.arrKeyAt(N - 1).isEmpty());
    ht.Add(u"k", Variant(u"v"), Variant(3), 1);
    EXPECT_EQ(ht.arrKeyAt(0), Variant(u"k"));
    Variant whole = ht.arrKey();
    ASSERT_TRUE(whole.isArray());
    EXPECT_EQ(whole.array().lbound(1), 0);
    EXPECT_EQ(whole.array().ubound(1), N - 1);
    EXPECT_EQ(whole.array().get(0), Variant(u"k"));
    EXPECT_TRUE(whole.array().get(1).isEmpty());

    ht.infoErr = u"kept";
    ht.setSeparator(u"|");
    ht.Initialize();
    EXPECT_EQ(ht.entryCount(), 0);
    EXPECT_FALSE(ht.Exists(Variant(u"k")));
    EXPECT_EQ(ht.infoErr, u"kept");
    EXPECT_EQ(ht.separator(), u"|");
}

// Each row adds (value, position) pairs to one key under one policy and states the stored
// value and indices text afterwards.
struct PolicyCase {
    const char* name;
    int32_t policy;
    String separator;
    std::vector<std::pair<Variant, Variant>> additions;  // value, position
    Variant value;
    String indices;
};

TEST_F(HashTable, DuplicateKeyPolicies) {
    const Variant empty;
    const PolicyCase cases[] = {
        {"keep first: 0 is a value", 1, u"", {{Variant(0), Variant(1)}, {Variant(9), Variant(2)}}, Variant(0), u"1"},
        {"keep first: Empty is replaced", 1, u"", {{empty, Variant(1)}, {Variant(9), Variant(2)}}, Variant(9), u"2"},
        {"keep first: empty text is replaced", 1, u"", {{Variant(u""), Variant(1)}, {Variant(u"x"), Variant(2)}}, Variant(u"x"), u"2"},
        {"keep last", 2, u"", {{Variant(u"a"), Variant(1)}, {Variant(u"b"), Variant(2)}, {Variant(u"c"), Variant(3)}}, Variant(u"c"), u"3"},
        {"join", 3, u"|", {{Variant(u"a"), Variant(3)}, {Variant(u"b"), Variant(7)}, {Variant(1.5), Variant(12)}}, Variant(u"a|b|1.5"), u"3,7,12"},
        {"collect", 4, u"", {{Variant(u"a"), Variant(1)}, {Variant(2), Variant(2)}}, vec({Variant(u"a"), Variant(2)}), u"1,2"},
        {"sum of 2 and 3.5", 5, u"", {{Variant(u"2"), Variant(1)}, {Variant(3.5), Variant(2)}}, Variant(5.5), u"1,2"},
        {"sum: once stays unconverted", 5, u"", {{Variant(u"2"), Variant(1)}}, Variant(u"2"), u"1"},
        {"sum reads leading digits", 5, u"", {{Variant(u"12ab"), Variant(1)}, {Variant(u"x"), Variant(2)}}, Variant(12.0), u"1,2"},
        {"count", 6, u"", {{Variant(u"x"), Variant(1)}, {Variant(u"y"), Variant(2)}, {empty, Variant(3)}}, Variant(int16_t(3)), u"1,2,3"},
        {"join if absent", 7, u",", {{Variant(u"a"), Variant(1)}, {Variant(u"b"), Variant(2)}, {Variant(u"a"), Variant(3)}}, Variant(u"a,b"), u"1,2"},
        {"join if absent is exact", 7, u",", {{Variant(u"ab"), Variant(1)}, {Variant(u"a"), Variant(2)}, {Variant(u"A"), Variant(3)}}, Variant(u"ab,a,A"), u"1,2,3"},
        {"join if absent, empty separator: substring", 7, u"", {{Variant(u"abc"), Variant(1)}, {Variant(u"b"), Variant(2)}}, Variant(u"abc"), u"1"},
        {"unknown policy keeps the first", 9, u"", {{Variant(u"a"), Variant(1)}, {Variant(u"b"), Variant(2)}}, Variant(u"a"), u"1"},
        {"no position leaves indices", 3, u",", {{Variant(u"a"), Variant::missing()}, {Variant(u"b"), Variant::missing()}}, Variant(u"a,b"), u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ht.Initialize();
        ht.setSeparator(c.separator);
        for (const auto& [value, position] : c.additions) ht.Add(u"k", value, position, c.policy, c.separator);
        Variant idx = Variant::missing();
        EXPECT_EQ(ht.Find(Variant(u"k"), 0, idx, 1), c.value);
        EXPECT_EQ(idx, Variant(c.indices));
        EXPECT_EQ(ht.entryCount(), 1);
    }
}

TEST_F(HashTable, APolicyThatCannotApplyKeepsTheValueButRecordsThePosition) {
    ht.Add(u"k", Variant(u"text"), Variant(1), 1);
    ht.Add(u"k", Variant(u"x"), Variant(2), 4);  // not an array: cannot collect
    ht.Add(u"k", Variant(u"x"), Variant(3), 6);  // a text cannot count
    ht.Add(u"a", vec({Variant(1)}), Variant(1), 1);
    ht.Add(u"a", Variant(u"x"), Variant(2), 3);  // an array cannot join
    Variant idx;
    EXPECT_EQ(ht.Find(Variant(u"k"), 0, idx, 1), Variant(u"text"));
    EXPECT_EQ(idx, Variant(u"1,2,3"));
    idx = Variant();
    EXPECT_EQ(ht.Find(Variant(u"a"), 0, idx, 1), vec({Variant(1)}));
    EXPECT_EQ(idx, Variant(u"1,2"));
}

TEST_F(HashTable, SeparatorIsKeptBetweenCallsUntilANonEmptyOneArrives) {
    ht.Add(u"k", Variant(u"a"), Variant(1), 3, u"+");
    ht.Add(u"k", Variant(u"b"), Variant(2), 3);
    EXPECT_EQ(ht.Find(Variant(u"k")), Variant(u"a+b"));
    EXPECT_EQ(ht.separator(), u"+");
}

TEST_F(HashTable, CollisionsProbeOnAndWrapToSlotZero) {
    const String last1 = keyForSlot(N - 1);
    const String last2 = keyWithHomeSlot(N - 1, 1);
    const String last3 = keyWithHomeSlot(N - 1, 2);
    ASSERT_NE(last1, last2);
    ht.Add(last1, Variant(1));
    ht.Add(last2, Variant(2));
    ht.Add(last3, Variant(3));
    bool found = false;
    EXPECT_EQ(ht.FindSlot(last1, found, 1), Variant(N - 1));
    EXPECT_TRUE(found);
    EXPECT_EQ(ht.FindSlot(last2, found, 1), Variant(0));
    EXPECT_EQ(ht.FindSlot(last3, found, 1), Variant(1));
    EXPECT_EQ(ht.FindSlot(last3, found, 2), Variant(3));
    // An absent key with the same home slot is told the next free slot.
    EXPECT_EQ(ht.FindKey(keyWithHomeSlot(N - 1, 3)), Variant(2));
    EXPECT_EQ(ht.FindSlot(keyWithHomeSlot(N - 1, 3), found, 2), Variant(2));
    EXPECT_FALSE(found);
    EXPECT_EQ(ht.FindKey(last2), Variant(2));
}

TEST_F(HashTable, RemoveLeavesATombstoneThatProbingPassesOver) {
    const String a = keyForSlot(100), b = keyWithHomeSlot(100, 1);
    ht.Add(a, Variant(u"first"), Variant(1), 1);
    ht.Add(b, Variant(u"second"), Variant(2), 1);
    ht.Remove(a);
    EXPECT_FALSE(ht.Exists(Variant(a)));
    EXPECT_TRUE(ht.Exists(Variant(b)));  // still found past the tombstone
    ht.Remove(u"absent");
    ht.Add(a, Variant(u"again"), Variant(3), 1);
    EXPECT_EQ(ht.entryCount(), 3);
    EXPECT_EQ(ht.arrKeyAt(0), Variant(a));
    EXPECT_EQ(ht.arrKeyAt(2), Variant(a));
    EXPECT_EQ(ht.orderList(), (std::vector<int32_t>{100, 101, 102}));
    // Slot 100 still holds the removed record; Find by slot number reads it regardless.
    Variant slot = Variant(100);
    EXPECT_EQ(ht.Find(Variant(u"ignored"), 0, slot, 1), Variant(u"first"));
    EXPECT_EQ(slot, Variant(u"1"));
    EXPECT_EQ(ht.Find(Variant(a)), Variant(u"again"));
}

TEST_F(HashTable, EmptyTextIsAKeyOfItsOwn) {
    ht.Add(u"", Variant(u"x"), Variant(1), 3, u",");
    ht.Add(u"", Variant(u"y"), Variant(2), 3);
    EXPECT_TRUE(ht.Exists(Variant(u"")));
    EXPECT_TRUE(ht.Exists(Variant()));  // Empty reads as the empty text
    EXPECT_EQ(ht.Find(Variant(u"")), Variant(u"x,y"));
    EXPECT_EQ(ht.entryCount(), 1);
}

TEST_F(HashTable, KeysDifferingInCaseAreDifferentKeys) {
    ht.Add(u"Abc", Variant(1));
    ht.Add(u"abc", Variant(2));
    EXPECT_EQ(ht.entryCount(), 2);
    EXPECT_EQ(ht.Find(Variant(u"Abc")), Variant(1));
    EXPECT_EQ(ht.Find(Variant(u"abc")), Variant(2));
}

TEST_F(HashTable, FindAnswers) {
    ht.Add(u"k", Variant(u"1"), Variant(3), 3, u",");
    ht.Add(u"k", Variant(u"2"), Variant(7), 3);
    ht.Add(u"k", Variant(u"x"), Variant(12), 3);
    ht.Add(u"n", Variant(5), Variant(1), 1);
    Variant idx;
    EXPECT_EQ(ht.Find(Variant(u"k"), 0, idx, 3), Variant(int32_t(3)));
    EXPECT_EQ(idx, Variant(u"3,7,12"));
    // "3,7,12" reads as the number 3712 (digit grouping), so a second call with the same
    // variable would read slot 3712: callers pass a fresh one.
    idx = Variant();
    EXPECT_EQ(ht.Find(Variant(u"k"), 0, idx, 2), Variant(3.0));
    idx = Variant(u"3,7,12");
    EXPECT_EQ(ht.Find(Variant(u"k"), 0, idx, 2), Variant(0.0));
    EXPECT_TRUE(ht.Find(Variant(u"k"), 0, idx, 4).isEmpty());
    EXPECT_EQ(ht.Find(Variant(5), 0, idx, 1).isEmpty(), true);  // "5" is no key
    // An absent key leaves `indices` as it was.
    idx = Variant(u"keep");
    EXPECT_TRUE(ht.Find(Variant(u"absent"), 0, idx, 1).isEmpty());
    EXPECT_EQ(idx, Variant(u"keep"));
    // indices 0 or a non-number means: look the key up.
    idx = Variant(0);
    EXPECT_EQ(ht.Find(Variant(u"n"), 0, idx, 1), Variant(5));
    // A slot number reads that slot, free ones included; out of range gives Empty.
    idx = Variant(5);
    EXPECT_TRUE(ht.Find(Variant(u"n"), 0, idx, 1).isEmpty());
    EXPECT_EQ(idx, Variant(u""));
    idx = Variant(N);
    EXPECT_TRUE(ht.Find(Variant(u"n"), 0, idx, 1).isEmpty());
    EXPECT_EQ(idx, Variant(N));
}

TEST_F(HashTable, FindWithAnArrayOfKeys) {
    ht.Add(u"a", Variant(1), Variant(10), 1);
    ht.Add(u"c", Variant(3), Variant(30), 1);
    Variant idx;
    Variant r = ht.Find(vec({Variant(u"a"), Variant(u"b"), Variant(u"c")}), 0, idx, 1);
    EXPECT_EQ(r, vec({Variant(1), Variant(), Variant(3)}));
    EXPECT_EQ(idx, vec({Variant(u"10"), Variant(), Variant(u"30")}));

    // A key column of a table: rows 1 to 3 give elements 0 to 2, element 3 stays Empty.
    Array t = Array::table(3, 2);
    t.set(1, 2, Variant(u"c"));
    t.set(2, 2, Variant(u"x"));
    t.set(3, 2, Variant(u"a"));
    r = ht.Find(Variant(t), 2, idx, 1);
    EXPECT_EQ(r, vec({Variant(3), Variant(), Variant(1), Variant()}));
    EXPECT_EQ(idx, vec({Variant(u"30"), Variant(), Variant(u"10"), Variant()}));
}

TEST_F(HashTable, AddAfterATrimExtendsTheListsByOne) {
    ht.Add(u"a", Variant(1));
    ht.trimLists();
    EXPECT_EQ(ht.arrKeyUBound(), 0);
    ht.Add(u"b", Variant(2));
    EXPECT_EQ(ht.arrKeyUBound(), 1);
    EXPECT_EQ(ht.arrKey(), vec({Variant(u"a"), Variant(u"b")}));

    // A key list the caller replaced is written into and extended the same way.
    ht.setArrKey(vec({Variant(u"z"), Variant(u"y")}));
    ht.Add(u"c", Variant(3));
    EXPECT_EQ(ht.arrKey(), vec({Variant(u"z"), Variant(u"y"), Variant(u"c")}));
    ht.Initialize();
    EXPECT_EQ(ht.arrKeyUBound(), N - 1);
}

TEST(HashTableMulti, Policies) {
    MyHashTable ht;
    auto fresh = [&] { ht.Initialize(); };
    const Variant M = Variant::missing();
    auto rec = [&]() -> const HashSlot& {
        bool found = false;
        return *ht.slotAt(ht.FindSlot(u"k", found, 1).lng());
    };

    fresh();  // join: extra columns joined with the separator
    ht.Add_multi(u"k", Variant(u"a"), Variant(1), 3, u"|", Variant(u"x"));
    ht.Add_multi(u"k", Variant(u"b"), Variant(2), 3, u"", Variant(u"y"));
    EXPECT_EQ(rec().value, Variant(u"a|b"));
    EXPECT_EQ(rec().valueN(2), Variant(u"x|y"));

    fresh();  // join where the second addition gives no val2
    ht.Add_multi(u"k", Variant(u"a"), Variant(1), 3, u"|", Variant(u"x"));
    ht.Add_multi(u"k", Variant(u"b"), Variant(2), 3, u"");
    EXPECT_EQ(rec().valueN(2), Variant(u"x"));

    fresh();  // collect: every column aligned with the main one
    ht.Add_multi(u"k", Variant(u"a"), Variant(1), 4, u"", Variant(u"x"));
    ht.Add_multi(u"k", Variant(u"b"), Variant(2), 4, u"", M);
    ht.Add_multi(u"k", Variant(u"c"), Variant(3), 4, u"", Variant(u"z"));
    EXPECT_EQ(rec().value, vec({Variant(u"a"), Variant(u"b"), Variant(u"c")}));
    EXPECT_EQ(rec().valueN(2), vec({Variant(u"x"), Variant(), Variant(u"z")}));
    EXPECT_EQ(rec().indices, u"1,2,3");

    fresh();  // collect: a column first given later starts an array aligned with the main one
    ht.Add_multi(u"k", Variant(u"a"), Variant(1), 4, u"");
    ht.Add_multi(u"k", Variant(u"b"), Variant(2), 4, u"", M, Variant(u"q"));
    EXPECT_EQ(rec().valueN(3), vec({Variant(), Variant(u"q")}));

    fresh();  // sum
    ht.Add_multi(u"k", Variant(2), Variant(1), 5, u"", Variant(10));
    ht.Add_multi(u"k", Variant(3), Variant(2), 5, u"", Variant(5));
    EXPECT_EQ(rec().value, Variant(5.0));
    EXPECT_EQ(rec().valueN(2), Variant(15.0));

    fresh();  // count leaves the extra columns alone
    ht.Add_multi(u"k", Variant(u"a"), Variant(1), 6, u"", Variant(u"x"));
    ht.Add_multi(u"k", Variant(u"b"), Variant(2), 6, u"", Variant(u"y"));
    EXPECT_EQ(rec().value, Variant(int16_t(2)));
    EXPECT_TRUE(rec().valueN(2).isEmpty());

    fresh();  // join if absent adds nothing to the extra columns
    ht.Add_multi(u"k", Variant(u"a"), Variant(1), 7, u",", Variant(u"x"));
    ht.Add_multi(u"k", Variant(u"b"), Variant(2), 7, u"", Variant(u"y"));
    EXPECT_EQ(rec().value, Variant(u"a,b"));
    EXPECT_EQ(rec().valueN(2), Variant(u"x"));

    fresh();  // keep first: extra columns follow the main value only
    ht.Add_multi(u"k", Variant(u"a"), Variant(1), 1, u"", Variant(u"x"));
    ht.Add_multi(u"k", Variant(u"b"), Variant(2), 1, u"", Variant(u"y"));
    EXPECT_EQ(rec().valueN(2), Variant(u"x"));
    fresh();
    ht.Add_multi(u"k", Variant(), Variant(1), 1, u"", Variant(u"x"));
    ht.Add_multi(u"k", Variant(u"b"), Variant(2), 1, u"", Variant(u"y"), Variant(u"w"));
    EXPECT_EQ(rec().valueN(2), Variant(u"y"));
    EXPECT_EQ(rec().valueN(3), Variant(u"w"));
    EXPECT_EQ(rec().indices, u"2");

    fresh();  // keep last replaces the given columns
    ht.Add_multi(u"k", Variant(u"a"), Variant(1), 2, u"", Variant(u"x"), Variant(u"p"));
    ht.Add_multi(u"k", Variant(u"b"), Variant(2), 2, u"", Variant(u"y"));
    EXPECT_EQ(rec().valueN(2), Variant(u"y"));
    EXPECT_EQ(rec().valueN(3), Variant(u"p"));
}

// One pass that fills every slot: no message up to 1,344,000 entries, the load-limit
// message from the next Add on (also for a key that is present), the full-table message
// once every slot is used, and a tombstone at a key's home slot taken again after a full
// circle. Each key lands on its own home slot, so nothing probes.
TEST(HashTableCapacity, LoadLimitFullTableAndTheWayBack) {
    MyHashTable ht;
    ht.Initialize();
    std::vector<String> keys(N);
    for (int32_t s = 0; s < N; ++s) keys[size_t(s)] = keyForSlot(s);
    int32_t s = 0;
    for (; s < 1344000; ++s) ht.Add(keys[size_t(s)], Variant());
    ht.Add(keys[0], Variant());  // 1,344,000 held: no message
    EXPECT_EQ(ht.infoErr, u"");
    ht.Add(keys[size_t(s++)], Variant());  // the 1,344,001st entry
    EXPECT_EQ(ht.infoErr, u"");
    ht.Add(keys[0], Variant());  // a present key, but the load is now above the limit
    EXPECT_EQ(ht.infoErr, u"-2147220501  哈希表负载因子超过限制");
    for (; s < N; ++s) ht.Add(keys[size_t(s)], Variant());
    EXPECT_EQ(ht.entryCount(), N);
    EXPECT_EQ(ht.infoErr, u"-2147220501  哈希表负载因子超过限制");

    ht.Add(u"one more", Variant(1));
    EXPECT_EQ(ht.infoErr, u"-2147220502  哈希表已满");
    EXPECT_EQ(ht.entryCount(), N);
    ht.infoErr.clear();
    EXPECT_FALSE(ht.Exists(Variant(u"one more")));
    EXPECT_EQ(ht.infoErr, u"-2147220502  哈希表已满");
    EXPECT_TRUE(ht.FindKey(u"one more").isEmpty());
    EXPECT_TRUE(ht.Exists(Variant(keys[N - 1])));

    // Remove a key; a new key with that home slot comes back to it after a full circle.
    ht.Remove(keys[500]);
    const String newcomer = keyWithHomeSlot(500, 1);
    ht.Add(newcomer, Variant(u"back"), Variant(7), 1);
    EXPECT_EQ(ht.entryCount(), N + 1);
    bool found = false;
    EXPECT_EQ(ht.FindSlot(newcomer, found, 1), Variant(500));
    EXPECT_EQ(ht.arrKeyUBound(), N);  // extended by one past the initial list

    // Initialize releases what the table held.
    ht.Initialize();
    EXPECT_EQ(ht.entryCount(), 0);
    EXPECT_EQ(ht.slotAt(500), nullptr);
}

}  // namespace
}  // namespace qm
