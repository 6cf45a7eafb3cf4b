/*
 * Checks Array against VB's rules: the never-sized, empty and filled states, subscript errors 9,
 * conversion errors 13 and 6, first-index-fastest storage order, ReDim and ReDim Preserve, typed
 * conversion on writes, compact Byte storage, copy-on-write per handle, and the reservation of
 * Variant() slots seen through storedCount. errorOf runs a call and yields the VB error number it
 * raised, which most checks compare against.
 */
#include "runtime/array.h"

#include <gtest/gtest.h>

#include <climits>

#include "runtime/testing/test_support.h"
#include "runtime/variant.h"

namespace vb {
namespace {

TEST(Array, ThreeStatesAreKeptApart) {
    Array never;
    EXPECT_EQ(never.dims(), 0);
    // A never-sized array has no dimension 1, so both bound queries raise 9 rather than return a
    // default Bound.
    EXPECT_EQ(errorOf([&] { (void)never.ubound(); }), 9);
    EXPECT_EQ(errorOf([&] { (void)never.lbound(); }), 9);

    // The empty state has one dimension with upper = lower - 1, so the bounds read 0 and -1 and
    // the size is 0.
    Array empty = Array::strings({});
    EXPECT_EQ(empty.dims(), 1);
    EXPECT_EQ(empty.lbound(), 0);
    EXPECT_EQ(empty.ubound(), -1);
    EXPECT_TRUE(empty.empty());

    Array filled(vbVariant, {Bound{1, 3}});
    EXPECT_EQ(filled.size(), 3u);
    EXPECT_TRUE(filled.get(1).isEmpty());
}

TEST(Array, BoundsOfAVariantRaiseVbsErrors) {
    // A non-array Variant, Empty included, raises 13; a never-sized array raises 9 because it is
    // an array without that dimension.
    EXPECT_EQ(errorOf([] { (void)UBound(Variant(u"text")); }), 13);
    EXPECT_EQ(errorOf([] { (void)LBound(Variant()); }), 13);
    EXPECT_EQ(errorOf([] { (void)UBound(Variant(Array())); }), 9);
    Variant table = Array::table(2, 3);
    EXPECT_EQ(UBound(table, 2), 3);
    EXPECT_EQ(LBound(table, 1), 1);
    EXPECT_EQ(errorOf([&] { (void)UBound(table, 3); }), 9);
    EXPECT_EQ(UBound(Variant(Array::vector({}))), -1) << "Array() with no elements";
}

TEST(Array, AVectorWhoseUpperBoundPassesTheLongRangeOverflows) {
    // Two values from INT32_MAX need upper INT32_MAX + 1, which raises 6; one value fits exactly.
    EXPECT_EQ(errorOf([] { (void)Array::vector({1, 2}, INT32_MAX); }), 6);
    EXPECT_EQ(Array::vector({1}, INT32_MAX).ubound(), INT32_MAX);
}

TEST(Array, TypedElementsStartAtTheirDefaults) {
    EXPECT_EQ(Array(vbString, {Bound{0, 0}}).get(0), Variant(u""));
    EXPECT_EQ(Array(vbLong, {Bound{0, 0}}).get(0), Variant(0));
    EXPECT_EQ(Array(vbBoolean, {Bound{0, 0}}).get(0), Variant(false));
    EXPECT_EQ(Array(vbByte, {Bound{0, 0}}).get(0), Variant(uint8_t(0)));
    EXPECT_TRUE(Array(vbObject, {Bound{0, 0}}).get(0).isNothing());
}

TEST(Array, TwoDimensionsWithAnyLowerBounds) {
    Array t(vbVariant, {Bound{0, 1}, Bound{1, 3}});
    for (int32_t i = 0; i <= 1; ++i)
        for (int32_t j = 1; j <= 3; ++j) t.set(i, j, i * 10 + j);
    EXPECT_EQ(t.get(1, 3), Variant(13));
    EXPECT_EQ(t.lbound(2), 1);
    EXPECT_EQ(t.ubound(2), 3);
    // Storage order is column-major, as a SAFEARRAY and VB's For Each have it.
    EXPECT_EQ(t.getLinear(1), Variant(11));
    // Offset 2 is (0,2): 0 + (2-1)*2, holding 0*10+2.
    EXPECT_EQ(t.getLinear(2), Variant(2));
    struct Bad {
        int32_t i, j;
    };
    // Each pair breaks one bound: row 2 or -1 outside 0..1, column 0 or 4 outside 1..3.
    for (Bad b : {Bad{2, 1}, Bad{-1, 1}, Bad{0, 0}, Bad{0, 4}})
        EXPECT_EQ(errorOf([&] { (void)t.get(b.i, b.j); }), 9) << b.i << "," << b.j;
    EXPECT_EQ(errorOf([&] { (void)t.get(0); }), 9) << "wrong number of subscripts";
    EXPECT_EQ(errorOf([&] { (void)t.ubound(3); }), 9);
}

TEST(Array, ThreeDimensionsAreRepresentable) {
    Array c(vbVariant, {Bound{0, 1}, Bound{0, 2}, Bound{1, 2}});
    // The offset of (1,2,2) is 1 + 2*2 + (2-1)*6 = 11, the last of the 2*3*2 = 12 slots.
    const int32_t at[] = {1, 2, 2};
    c.set(at, u"corner");
    EXPECT_EQ(c.dims(), 3);
    EXPECT_EQ(c.get(at), Variant(u"corner"));
    EXPECT_EQ(c.size(), 12u);
}

TEST(Array, RedimPreserveChangesOnlyTheLastDimension) {
    Array t(vbVariant, {Bound{1, 2}, Bound{1, 2}});
    t.set(2, 2, u"keep");
    t.redimPreserve({Bound{1, 2}, Bound{1, 4}});
    EXPECT_EQ(t.get(2, 2), Variant(u"keep"));
    EXPECT_TRUE(t.get(2, 4).isEmpty());
    // Changing the first dimension raises 9 even though the last matches, and dropping to one
    // dimension raises 9 as well.
    EXPECT_EQ(errorOf([&] { t.redimPreserve({Bound{1, 3}, Bound{1, 4}}); }), 9);
    EXPECT_EQ(errorOf([&] { t.redimPreserve({Bound{1, 3}}); }), 9);

    Array v = Array::vector({1, 2, 3});
    v.redimPreserve({Bound{0, 1}});
    EXPECT_EQ(v.size(), 2u);
    EXPECT_EQ(v.get(1), Variant(2));

    Array never;
    // ReDim Preserve of a never-sized array acts as a plain ReDim.
    never.redimPreserve({Bound{0, 0}});
    EXPECT_EQ(never.size(), 1u);
}

TEST(Array, RedimClearsAndEraseUnsizes) {
    Array v = Array::vector({1, 2});
    v.redim({Bound{5, 6}});
    EXPECT_EQ(v.lbound(), 5);
    EXPECT_TRUE(v.get(5).isEmpty());
    v.erase();
    EXPECT_EQ(v.dims(), 0);
    // Bounds {3,1} have count -1, so ReDim raises 9.
    EXPECT_EQ(errorOf([&] { v.redim({Bound{3, 1}}); }), 9);
    // A refused size in the constructor must not leak the storage (LeakSanitizer checks).
    EXPECT_EQ(errorOf([] { Array bad(vbVariant, {Bound{3, 1}}); }), 9);
}

TEST(Array, TypedArraysConvertOnAssignment) {
    Array s(vbString, {Bound{0, 0}});
    s.set(0, 12);
    EXPECT_EQ(s.get(0), Variant(u"12"));
    Array l(vbLong, {Bound{0, 0}});
    l.set(0, 2.5);
    EXPECT_EQ(l.get(0), Variant(2)) << "half to even";
    EXPECT_EQ(errorOf([&] { l.set(0, u"abc"); }), 13);
}


TEST(Array, StringsOfVariantsIsAStringArrayOfThoseTexts) {
    const Variant shared(u"ab");
    Array s = Array::stringsOf({shared, Variant(u""), shared}, 1);
    EXPECT_EQ(TypeName(Variant(s)), u"String()");
    EXPECT_EQ(s.lbound(), 1);
    EXPECT_EQ(Variant(s), Variant(Array::strings({u"ab", u"", u"ab"}, 1)));
    s.set(1, 5);  // still typed: the number is stored as its text
    EXPECT_EQ(s.get(1), Variant(u"5"));
    // Storing into s left the Variant that was shared into it unchanged.
    EXPECT_EQ(shared, Variant(u"ab"));
    EXPECT_EQ(errorOf([] { (void)Array::stringsOf({Variant(u"a"), Variant(1)}); }), 13);
    EXPECT_EQ(Array::stringsOf({}).ubound(), -1);
}
TEST(Array, BytesAreStoredCompactly) {
    const uint8_t raw[] = {0x41, 0xFF};
    Array b = Array::bytes(raw);
    ASSERT_EQ(b.byteData().size(), 2u);
    EXPECT_EQ(b.get(1), Variant(uint8_t(255)));
    b.set(0, 7);
    EXPECT_EQ(b.byteData()[0], 7);
    // 256 is outside Byte's range, so the conversion raises 6 before the stored 7 is touched.
    EXPECT_EQ(errorOf([&] { b.set(0, 256); }), 6);
    std::vector<std::string> pieces{"AB", "", std::string(1, '\xFF')};
    const Array joined = Array::bytesJoined(pieces);
    // The pieces hold 2 + 0 + 1 = 3 bytes, so the bounds are 0 to 2.
    EXPECT_EQ(joined.ubound(), 2);
    EXPECT_EQ(joined.get(2), Variant(uint8_t(255)));
    EXPECT_TRUE(pieces.empty());
    std::vector<std::string> none;
    // No pieces give 0 bytes, the empty dimension 0 to -1.
    EXPECT_EQ(Array::bytesJoined(none).ubound(), -1);
}

TEST(Array, CopyOnWriteIsPerHandle) {
    Array a = Array::vector({1, 2, 3});
    Array b = a;
    EXPECT_TRUE(a.sharesStorageWith(b));
    // Writing through at() clones b's storage first, so a keeps its 1.
    b.at(0) = Variant(42);
    EXPECT_EQ(a.get(0), Variant(1));
    EXPECT_EQ(b.get(0), Variant(42));
    Array never1, never2;
    // ReDim gives never2 new storage, so the shared unsized storage that never1 sees stays never
    // sized.
    never2.redim({Bound{0, 0}});
    EXPECT_EQ(never1.dims(), 0) << "the shared unsized storage must not be written";
}

// ReDim and ReDim Preserve of a Variant() reserve their new slots: the bounds read as sized,
// unwritten slots read Empty, and storage comes only with writes (the appenders reserve
// millions of slots this way).
TEST(Array, VariantSlotsAreStoredWhenWritten) {
    Array a;
    a.redimPreserve({Bound{0, 2999999}});
    EXPECT_EQ(a.ubound(), 2999999);
    EXPECT_EQ(a.size(), 3000000u);
    // Three million slots are reserved and none is stored.
    EXPECT_EQ(a.storedCount(), 0u);
    EXPECT_TRUE(a.get(2999999).isEmpty());
    EXPECT_TRUE(a.cat(1234).isEmpty());

    a.set(2, Variant(u"c"));
    EXPECT_EQ(a.storedCount(), 3u) << "slots up to the one written";
    EXPECT_TRUE(a.get(1).isEmpty());
    EXPECT_EQ(a.get(2), Variant(u"c"));

    // Shrinking inside the reserved part keeps what was written.
    a.redimPreserve({Bound{0, 9}});
    EXPECT_EQ(a.size(), 10u);
    EXPECT_EQ(a.get(2), Variant(u"c"));
    a.redimPreserve({Bound{0, 1}});
    EXPECT_EQ(a.size(), 2u);
    // Shrinking below the stored count trims items to 2 and leaves nothing reserved.
    EXPECT_EQ(a.storedCount(), 2u);
    a.redimPreserve({Bound{0, 5}});
    EXPECT_TRUE(a.get(5).isEmpty()) << "a slot given back and reserved again reads Empty";

    // A copy shares, and each side stores its own writes.
    Array b = a;
    // The write clones b's storage, so a's reserved slot 4 stays Empty.
    b.set(4, Variant(4));
    EXPECT_TRUE(a.get(4).isEmpty());
    EXPECT_EQ(b.get(4), Variant(4));
    EXPECT_TRUE(Variant(a) == Variant(Array::vector({Variant(), Variant(), Variant(), Variant(), Variant(), Variant()})))
        << "reserved slots compare as Empty";
}

TEST(Array, ReferencesFromAtStayValidWhileOtherSlotsAreWritten) {
    Array a(vbVariant, {Bound{0, 99}});
    // at() stored all 100 slots, so set(99) does not resize items and `first` still refers into
    // them.
    Variant& first = a.at(0);
    a.set(99, Variant(99));
    first = Variant(1);
    EXPECT_EQ(a.get(0), Variant(1));
    Array t = Array::table(3, 2);
    // table(3,2) has bounds 1..3 and 1..2, so (3,2) is the last slot in storage order.
    t.at(3, 2) = Variant(u"x");
    EXPECT_EQ(t.get(3, 2), Variant(u"x"));
    EXPECT_TRUE(t.get(1, 1).isEmpty());
}

TEST(Array, TypedArraysStoreEverySlot) {
    Array s(vbString, {Bound{0, 2}});
    // Typed arrays fill every slot with its default at ReDim, so all three are stored at once.
    EXPECT_EQ(s.storedCount(), 3u);
    EXPECT_EQ(s.get(2), Variant(String()));
    s.redimPreserve({Bound{0, 4}});
    EXPECT_EQ(s.get(4), Variant(String()));
}

}  // namespace
}  // namespace vb
