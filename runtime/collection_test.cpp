/*
 * Tests Collection through its typed methods and by late-bound name: items counted from 1, key
 * lookup that ignores case, inserting before or after an item, removing, and the VB error number
 * each failure raises. Most tests start from abc(), a fresh three-item keyed collection. They
 * compare the items' texts in order through contents(), so a misplaced insertion or a stale key
 * position shows up as a different string.
 */
#include "runtime/collection.h"

#include <gtest/gtest.h>

#include <functional>

#include "runtime/testing/test_support.h"

namespace vb {
namespace {

// An omitted argument, so a table row can leave out `before` or `after` the way a caller would.
const Variant M = Variant::missing();

// Items as texts, in order: "a b c".
std::string contents(const Collection& c) {
    // Walks the collection with a range-for, which also exercises const_iterator. The space goes
    // only between items, so an empty collection gives an empty string.
    std::string out;
    for (const Variant& v : c) {
        if (!out.empty()) out += ' ';
        out += toUtf8(v.str());
    }
    return out;
}

// Items a, b and c under keys ka, kb and kc, at positions 1 to 3. Each test that changes it gets
// its own copy.
Ref<Collection> abc() {
    auto c = Collection::create();
    c->add(u"a", u"ka");
    c->add(u"b", u"kb");
    c->add(u"c", u"kc");
    return c;
}

TEST(Collection, ItemsAreCountedFromOneAndFoundByKey) {
    auto c = abc();
    // An unkeyed item at position 4 shows that keyed and unkeyed items share one numbering.
    c->add(u"d");  // no key
    EXPECT_EQ(c->count(), 4);
    EXPECT_EQ(c->item(1), Variant(u"a"));
    EXPECT_EQ(c->item(Variant(int16_t(4))), Variant(u"d"));
    // Any numeric subtype serves as an index, not only Long.
    EXPECT_EQ(c->item(Variant(3.0)), Variant(u"c")) << "a Double index";
    EXPECT_EQ(c->item(u"kb"), Variant(u"b"));
    EXPECT_EQ(contents(*c), "a b c d");
}

TEST(Collection, KeysIgnoreCaseFullWidthLettersIncluded) {
    struct Case {
        const char16_t* added;
        const char16_t* asked;
        bool found;
    } cases[] = {
        {u"Key", u"kEY", true},
        {u"ａｂｃ", u"ＡＢＣ", true},   // full-width letters fold like ASCII ones
        {u"abc", u"ａｂｃ", false},     // but a full-width letter is not an ASCII one
        {u"商品编码", u"商品编码", true},
        {u"商品编码", u"商品编号", false},
        {u"", u"", true},
        {u"a ", u"a", false},
    };
    // Each case starts from a fresh collection so keys from one case cannot clash with the next.
    // The three checks must agree: contains, item raising 5 when the key is absent, and add
    // raising 457 exactly when the key is found.
    for (const auto& k : cases) {
        auto c = Collection::create();
        c->add(1, k.added);
        EXPECT_EQ(c->contains(k.asked), k.found) << toUtf8(k.added) << " / " << toUtf8(k.asked);
        EXPECT_EQ(errorOf([&] { c->item(k.asked); }), k.found ? 0 : 5);
        EXPECT_EQ(errorOf([&] { c->add(2, k.asked); }), k.found ? 457 : 0);
    }
}

TEST(Collection, NumericTextIsAKeyAndANumberIsAnIndex) {
    // A text made of digits is still a key: u"2" finds "first" at position 1, while the number 2
    // finds position 2.
    auto c = Collection::create();
    c->add(u"first", u"2");
    c->add(u"second", u"1");
    EXPECT_EQ(c->item(u"2"), Variant(u"first"));
    EXPECT_EQ(c->item(2), Variant(u"second"));
    EXPECT_EQ(errorOf([&] { c->add(u"x", 3); }), 13) << "a key must be a text";
    EXPECT_EQ(errorOf([&] { c->add(u"x", Variant()); }), 13) << "Empty is no key";
    EXPECT_EQ(c->count(), 2) << "a failed Add adds nothing";
}

TEST(Collection, AddBeforeAndAfterByIndexOrKey) {
    struct Case {
        Variant before, after;
        const char* expected;
    } cases[] = {
        {1, M, "x a b c"},
        {3, M, "a b x c"},
        {u"KB", M, "a x b c"},
        {M, 1, "a x b c"},
        {M, 3, "a b c x"},
        {M, u"kc", "a b c x"},
        {M, u"Ka", "a x b c"},
    };
    // Each row adds x under kx to a fresh a b c. `before` 3 puts x in front of c, giving "a b x
    // c"; `after` 3 puts it behind c. Keys given as positions ignore case as well (KB, Ka).
    for (const auto& k : cases) {
        auto c = abc();
        c->add(u"x", u"kx", k.before, k.after);
        EXPECT_EQ(contents(*c), k.expected) << k.before << " / " << k.after;
        EXPECT_EQ(c->item(u"kx"), Variant(u"x"));
        // Inserting ahead of c moves c from 3 to 4, so kc still finding c checks that key
        // positions are renumbered.
        EXPECT_EQ(c->item(u"kc"), Variant(u"c")) << "keys still find their items";
    }
}

TEST(Collection, ErrorsAreVbs) {
    auto c = abc();
    struct Case {
        const char* what;
        std::function<void()> call;
        int error;
    } cases[] = {
        {"duplicate key", [&] { c->add(u"x", u"KA"); }, 457},
        {"missing key", [&] { c->item(u"zz"); }, 5},
        {"index 0", [&] { c->item(0); }, 9},
        {"index past the end", [&] { c->item(4); }, 9},
        {"negative index", [&] { c->item(-1); }, 9},
        {"Empty index", [&] { c->item(Variant()); }, 9},
        {"before and after", [&] { c->add(u"x", M, 1, 2); }, 5},
        {"before past the end", [&] { c->add(u"x", M, 4, M); }, 5},
        {"after 0", [&] { c->add(u"x", M, M, 0); }, 5},
        {"before a missing key", [&] { c->add(u"x", M, u"zz", M); }, 5},
        {"remove a missing key", [&] { c->remove(u"zz"); }, 5},
        {"remove index past the end", [&] { c->remove(4); }, 9},
        {"an array as index", [&] { c->item(Variant(Array::vector({1}))); }, 13},
    };
    // All cases run on the same collection; the check after this loop shows that no failing call
    // changed it.
    for (const auto& k : cases) EXPECT_EQ(errorOf(k.call), k.error) << k.what;
    EXPECT_EQ(contents(*c), "a b c") << "nothing changed";
}

TEST(Collection, RemoveShiftsLaterItemsAndFreesTheKey) {
    auto c = abc();
    c->add(u"d", u"kd");
    // Removing b moves c to position 2, as the next two checks confirm.
    c->remove(u"KB");
    EXPECT_EQ(contents(*c), "a c d");
    EXPECT_EQ(c->item(2), Variant(u"c"));
    EXPECT_FALSE(c->contains(u"kb"));
    c->remove(1);
    EXPECT_EQ(contents(*c), "c d");
    EXPECT_EQ(c->item(u"kd"), Variant(u"d"));
    c->add(u"b2", u"kb", u"kd");  // the removed key can be used again
    EXPECT_EQ(contents(*c), "c b2 d");
    // Removing 3 and then 1 leaves b2 alone at position 1, where kb must still find it.
    c->remove(3);
    c->remove(1);
    c->remove(u"kb");
    EXPECT_EQ(c->count(), 0);
    EXPECT_EQ(c->begin(), c->end());
}

TEST(Collection, ObjectItemsStayReferences) {
    auto inner = Collection::create();
    auto c = Collection::create();
    c->add(inner, u"inner");
    // The item is the same object, so the item added through `inner` is counted through c's item.
    EXPECT_EQ(c->item(u"inner").objectPtr(), inner.get());
    inner->add(1);
    EXPECT_EQ(callByName(c->item(1), u"Count", CallKind::Get, {}), Variant(1));
}

TEST(Collection, LateBoundMembers) {
    Variant c(Collection::create());
    EXPECT_EQ(TypeName(c), u"Collection");
    callByName(c, u"add", CallKind::Method, {Variant(u"a"), Variant(u"ka")});
    callByName(c, u"ADD", CallKind::Method, {Variant(u"b")});
    // Missing arguments in the middle, as a caller passes `c.Add "x", , 1`.
    callByName(c, u"Add", CallKind::Method, {Variant(u"x"), M, Variant(1)});
    EXPECT_EQ(callByName(c, u"count", CallKind::Get, {}), Variant(3));
    // An empty name calls the default member, Item, and its key lookup ignores case.
    EXPECT_EQ(callByName(c, u"", CallKind::Get, {Variant(u"KA")}), Variant(u"a"))
        << "default member";
    EXPECT_EQ(callByName(c, u"Item", CallKind::Get, {Variant(1)}), Variant(u"x"));
    callByName(c, u"Remove", CallKind::Method, {Variant(1)});
    EXPECT_EQ(callByName(c, u"Count", CallKind::Get, {}), Variant(2));

    // An unknown member and Let on Item raise 438; calls with too few arguments raise 449.
    EXPECT_EQ(errorOf([&] { callByName(c, u"Exists", CallKind::Method, {Variant(u"ka")}); }), 438);
    EXPECT_EQ(errorOf([&] { callByName(c, u"Item", CallKind::Let, {Variant(1), Variant(2)}); }),
              438) << "items are read-only";
    EXPECT_EQ(errorOf([&] { callByName(c, u"Add", CallKind::Method, {}); }), 449);
    EXPECT_EQ(errorOf([&] { callByName(c, u"Item", CallKind::Get, {}); }), 449);
}

}  // namespace
}  // namespace vb
