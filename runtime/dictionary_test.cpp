/*
 * Tests the Dictionary object as scripts see it, both through its direct C++ methods and through
 * late-bound calls by member name. Each test builds its own dictionary, so no state is shared
 * between them. The tests cover insertion order, which keys count as the same under binary and
 * text comparison, and reads that add missing keys. They also cover renaming, removal order and
 * the run-time error numbers raised for misuse. A final pair checks that the dictionary may be
 * read while an item is being destroyed, and the late-bound member names, defaults and errors.
 */
#include "runtime/dictionary.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/collection.h"
#include "runtime/testing/test_support.h"

namespace vb {
namespace {

TEST(Dictionary, KeepsInsertionOrderAndGivesZeroBasedArrays) {
    auto d = Dictionary::create();
    EXPECT_EQ(d->keys().lbound(), 0);
    // An upper bound of -1 with a lower bound of 0 is how a zero-length array shows itself.
    EXPECT_EQ(d->keys().ubound(), -1) << "an empty dictionary gives an empty, sized array";
    EXPECT_EQ(d->items().ubound(), -1);

    d->add(u"z", 1);
    d->add(u"a", 2);
    d->add(3, u"three");
    d->add(u"m", 4);
    EXPECT_EQ(d->count(), 4);
    // Keys of mixed types come back in the order they were added, not sorted: the number 3 stays
    // third.
    EXPECT_EQ(Variant(d->keys()), vec({u"z", u"a", 3, u"m"}));
    EXPECT_EQ(Variant(d->items()), vec({1, 2, u"three", 4}));
    // Keys and Items return arrays of Variant, whatever the types of the entries.
    EXPECT_EQ(TypeName(Variant(d->keys())), u"Variant()");

    std::vector<Variant> visited;
    // Iterating the dictionary yields entries carrying a key, in the same order that keys()
    // reports.
    for (const auto& e : *d) visited.push_back(e.key);
    EXPECT_EQ(visited, (std::vector<Variant>{u"z", u"a", 3, u"m"}));
}

TEST(Dictionary, WhichKeysAreTheSame) {
    auto objA = Dictionary::create();
    auto objB = Dictionary::create();
    // mode 0 compares keys as binary and mode 1 compares them as text; same says whether second
    // must be found once first is stored.
    struct Case {
        int mode;
        Variant first, second;
        bool same;
    } cases[] = {
        {0, u"a", u"a", true},
        {0, u"a", u"A", false},
        {1, u"a", u"A", true},
        {1, u"ａ", u"Ａ", true},      // full-width letters fold in text mode
        {1, u"a", u"ａ", false},
        {1, u"申报", u"申报", true},
        {0, u"1", 1, false},          // a text never equals a number
        {1, u"1", 1, false},
        {0, 1, 1.0, true},            // numbers compare by value across subtypes
        {0, int16_t(1), 1, true},
        {0, 1, Date{1}, true},
        {0, 1, Currency::fromScaled(10000), true},
        {0, uint8_t(1), 1.0f, true},
        {0, 1, 1.5, false},
        {0, -0.0, 0, true},
        {0, true, -1, true},
        {0, Variant(), u"", false},   // Empty is a key of its own
        {0, Variant(), 0, false},
        {0, Variant(), Variant(), true},
        {0, null, null, true},
        {0, objA, objA, true},        // objects by identity
        {0, objA, objB, false},
        {0, Variant::nothing(), Variant::nothing(), true},
    };
    // A fresh dictionary for each case, because the compare mode can only be changed while the
    // dictionary is empty.
    for (const auto& k : cases) {
        auto d = Dictionary::create();
        d->setCompareMode(k.mode);
        d->add(k.first, u"first");
        EXPECT_EQ(d->exists(k.second), k.same) << k.first << " / " << k.second;
        // errorOf gives 0 when the call raises nothing, so a distinct key must add without error
        // and raise the count to 2.
        EXPECT_EQ(errorOf([&] { d->add(k.second, u"second"); }), k.same ? 457 : 0)
            << k.first << " / " << k.second;
        EXPECT_EQ(d->count(), k.same ? 1 : 2);
    }
}

TEST(Dictionary, ItemReadAddsAMissingKeyButFindDoesNot) {
    auto d = Dictionary::create();
    // find returns a pointer to the stored item, or nullptr, and never inserts.
    EXPECT_EQ(d->find(u"k"), nullptr);
    EXPECT_FALSE(d->exists(u"k"));
    EXPECT_EQ(d->count(), 0) << "find and Exists add nothing";

    EXPECT_EQ(d->item(u"k"), Variant());
    EXPECT_EQ(d->count(), 1) << "Item read adds the key with an Empty item";
    ASSERT_NE(d->find(u"k"), nullptr);
    EXPECT_TRUE(d->find(u"k")->isEmpty());

    // setItem overwrites an existing key in place and appends an unknown key at the end.
    d->setItem(u"k", 5);
    d->setItem(u"new", 6);
    EXPECT_EQ(Variant(d->keys()), vec({u"k", u"new"}));
    EXPECT_EQ(Variant(d->items()), vec({5, 6}));
    *d->find(u"new") = 7;
    EXPECT_EQ(d->item(u"new"), Variant(7));
}

TEST(Dictionary, KeyRenamesInPlace) {
    auto d = Dictionary::create(CompareMethod::Text);
    d->add(u"a", 1);
    d->add(u"b", 2);
    d->add(u"c", 3);
    // The old key is matched under the text compare mode, so "B" finds "b"; the renamed key keeps
    // its position.
    d->setKey(u"B", u"x");
    EXPECT_EQ(Variant(d->keys()), vec({u"a", u"x", u"c"}));
    EXPECT_EQ(d->item(u"X"), Variant(2));
    EXPECT_FALSE(d->exists(u"b"));
    d->setKey(u"x", u"X");  // the same key in text mode: only the spelling changes
    EXPECT_EQ(Variant(d->keys()), vec({u"a", u"X", u"c"}));
    // "C" equals the existing "c" in text mode, so the rename is refused with 457; a missing old
    // key gives 32811, and neither failure changes the keys.
    EXPECT_EQ(errorOf([&] { d->setKey(u"a", u"C"); }), 457);
    EXPECT_EQ(errorOf([&] { d->setKey(u"zz", u"y"); }), 32811);
    EXPECT_EQ(Variant(d->keys()), vec({u"a", u"X", u"c"}));
}

TEST(Dictionary, ErrorsAreTheScriptingRuntimes) {
    auto d = Dictionary::create();
    d->add(u"a", 1);
    struct Case {
        const char* what;
        std::function<void()> call;
        int error;
    } cases[] = {
        {"duplicate", [&] { d->add(u"a", 2); }, 457},
        {"remove a missing key", [&] { d->remove(u"A"); }, 32811},
        {"compare mode while not empty", [&] { d->setCompareMode(1); }, 5},
        {"an array as key", [&] { d->add(Variant(Array::vector({1})), 1); }, 5},
        {"an array as key to Exists", [&] { d->exists(Variant(Array::vector({1}))); }, 5},
    };
    // After each failed call the dictionary must be unchanged: still one entry, and still binary
    // mode.
    for (const auto& k : cases) EXPECT_EQ(errorOf(k.call), k.error) << k.what;
    EXPECT_EQ(d->count(), 1);
    EXPECT_EQ(d->compareMode(), 0);

    try {
        d->remove(u"zz");
        FAIL();
    } catch (const Error& e) {
        // 32811 has no description of its own, so it gets the default text from errorDescription.
        EXPECT_EQ(e.description(), u"应用程序定义的错误或对象定义的错误");
    }
}

TEST(Dictionary, RemoveKeepsTheOrderOfTheRest) {
    auto d = Dictionary::create();
    for (int i = 0; i < 300; ++i) d->add(i, i * 10);
    // Remove two of every three, enough to have the holes squeezed out several times.
    for (int i = 0; i < 300; ++i)
        if (i % 3 != 1) d->remove(i);
    // Keys 0 to 299 minus the 200 with i % 3 != 1 leaves 100, namely 1, 4, 7 and so on, so key j
    // of the survivors is 3j+1.
    EXPECT_EQ(d->count(), 100);
    Array keys = d->keys();
    for (int j = 0; j < 100; ++j) EXPECT_EQ(keys.get(j), Variant(3 * j + 1));
    for (int i = 0; i < 300; ++i) {
        // Looking up with a Double finds keys stored as Integer, as numbers compare by value.
        const Variant* v = d->find(double(i));
        if (i % 3 == 1) {
            ASSERT_NE(v, nullptr) << i;
            EXPECT_EQ(*v, Variant(i * 10));
        } else {
            EXPECT_EQ(v, nullptr) << i;
        }
    }
    d->add(0, u"back");  // a removed key can be added again, at the end
    EXPECT_EQ(d->keys().get(100), Variant(0));
}

TEST(Dictionary, ManyTextKeysUnderEitherCompareMode) {
    // Enough keys for the table of positions, renamed and removed in between.
    for (int mode : {0, 1}) {
        auto d = Dictionary::create();
        d->setCompareMode(mode);
        auto name = [](const char* stem, int i) { return Variant(fromUtf8(stem + std::to_string(i))); };
        // Of 1000 keys, the 500 even ones are renamed Key→New and the 250 with i % 4 == 1 are
        // removed, leaving 750.
        for (int i = 0; i < 1000; ++i) d->add(name("Key", i), i);
        for (int i = 0; i < 1000; i += 2) d->setKey(name("Key", i), name("New", i));
        for (int i = 1; i < 1000; i += 4) d->remove(name("Key", i));
        EXPECT_EQ(d->count(), 750);
        std::vector<Variant> expected;
        for (int i = 0; i < 1000; ++i)
            if (i % 4 != 1) expected.push_back(name(i % 2 ? "Key" : "New", i));
        EXPECT_EQ(Variant(d->keys()), Variant(Array::vector(expected))) << "mode " << mode;
        for (int i = 0; i < 1000; ++i) {
            // The upper-case spelling is found only in text mode, and never for a removed key.
            const Variant* v = d->find(name(i % 2 ? "KEY" : "NEW", i));
            if (mode == 0 || i % 4 == 1) {
                EXPECT_EQ(v, nullptr) << mode << " " << i;
            } else {
                ASSERT_NE(v, nullptr) << i;
                EXPECT_EQ(*v, Variant(i));
            }
            // A "Key" name survives only for odd i not removed, that is i % 4 == 3.
            EXPECT_EQ(d->exists(name("Key", i)), i % 4 == 3) << mode << " " << i;
        }
        // Key3 still exists, so renaming New0 to "key3" collides in text mode only.
        EXPECT_EQ(errorOf([&] { d->setKey(name("New", 0), name("key", 3)); }), mode == 1 ? 457 : 0);
    }
}

TEST(Dictionary, RemoveAllEmptiesAndFreesTheCompareMode) {
    auto d = Dictionary::create();
    d->add(u"a", 1);
    d->removeAll();
    EXPECT_EQ(d->count(), 0);
    EXPECT_EQ(d->keys().ubound(), -1);
    // After removeAll the dictionary is empty, so the compare mode may be set again.
    d->setCompareMode(1);
    d->add(u"A", 1);
    EXPECT_TRUE(d->exists(u"a"));
}

TEST(Dictionary, ReleasingAnItemMayTouchTheDictionary) {
    // An item whose teardown reads the dictionary that drops it.
    struct Probe : Object {
        Dictionary* owner = nullptr;
        int32_t* seen = nullptr;
        String typeName() const override { return u"Probe"; }
        // The destructor reads the count of the dictionary that held it, so the entry must already
        // be gone when the item is released.
        ~Probe() override { *seen = owner->count(); }
    };
    auto d = Dictionary::create();
    int32_t seen = -1;
    auto p = makeRef<Probe>();
    p->owner = d.get();
    p->seen = &seen;
    d->add(u"p", p);
    d->add(u"q", 1);
    // Dropping the test's reference leaves the dictionary holding the last one, so remove triggers
    // the destructor.
    p.reset();
    d->remove(u"p");
    // Two entries minus the removed one: the destructor saw 1, so removal unlinked the entry
    // before releasing its item.
    EXPECT_EQ(seen, 1);
}

TEST(Dictionary, LateBoundMembers) {
    Variant d(Dictionary::create());
    auto call = [&](StringView name, CallKind kind, std::initializer_list<Variant> args) {
        return callByName(d, name, kind, args);
    };
    EXPECT_EQ(TypeName(d), u"Dictionary");
    // Member names are matched case-insensitively, and an empty name is the default member, which
    // acts as Item.
    call(u"CompareMode", CallKind::Let, {1});
    EXPECT_EQ(call(u"comparemode", CallKind::Get, {}), Variant(1));
    call(u"Add", CallKind::Method, {u"Key", u"v"});
    EXPECT_EQ(call(u"", CallKind::Get, {u"KEY"}), Variant(u"v")) << "default member";
    EXPECT_EQ(call(u"Exists", CallKind::Method, {u"key"}), Variant(true));
    // A late-bound Item read of a missing key adds it, just as item() does.
    EXPECT_EQ(call(u"Item", CallKind::Get, {u"other"}), Variant());
    EXPECT_EQ(call(u"Count", CallKind::Get, {}), Variant(2)) << "the read added the key";
    call(u"", CallKind::Let, {u"other", 5});
    call(u"Item", CallKind::Set, {u"obj", Variant(Collection::create())});
    call(u"Key", CallKind::Let, {u"other", u"renamed"});
    // Keys and Items answer both as a method and as a property get.
    EXPECT_EQ(call(u"Keys", CallKind::Method, {}), vec({u"Key", u"renamed", u"obj"}));
    EXPECT_EQ(TypeName(call(u"Items", CallKind::Get, {}).array().get(2)), u"Collection");
    call(u"Remove", CallKind::Method, {u"KEY"});
    EXPECT_EQ(call(u"Items", CallKind::Method, {}).array().get(0), Variant(5));
    call(u"RemoveAll", CallKind::Method, {});
    EXPECT_EQ(call(u"Count", CallKind::Get, {}), Variant(0));

    EXPECT_EQ(errorOf([&] { call(u"Sort", CallKind::Method, {}); }), 438);
    EXPECT_EQ(errorOf([&] { call(u"Key", CallKind::Get, {u"a"}); }), 438) << "Key is write-only";
    EXPECT_EQ(errorOf([&] { call(u"Remove", CallKind::Method, {u"gone"}); }), 32811);
    // Add with only a key lacks its required item argument, which raises 449.
    EXPECT_EQ(errorOf([&] { call(u"Add", CallKind::Method, {u"only a key"}); }), 449);
}

}  // namespace
}  // namespace vb
