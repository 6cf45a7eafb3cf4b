#include "runtime/variant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "runtime/convert.h"
#include "runtime/large_pages.h"

namespace vb {
namespace {

struct Widget : Object {
    String typeName() const override { return u"Widget"; }
};

TEST(Variant, TypeNamesAndVarTypes) {
    struct Case {
        Variant v;
        const char16_t* name;
        int32_t varType;
    };
    Array unsized;
    const Case cases[] = {
        {Variant(), u"Empty", 0},
        {Variant(null), u"Null", 1},
        {Variant(int16_t(1)), u"Integer", 2},
        {Variant(1), u"Long", 3},
        {Variant(1.5f), u"Single", 4},
        {Variant(1.5), u"Double", 5},
        {Variant(Currency{15000}), u"Currency", 6},
        {Variant(Date{45296}), u"Date", 7},
        {Variant(u"x"), u"String", 8},
        {Variant::nothing(), u"Nothing", 9},
        {Variant(makeRef<Widget>()), u"Widget", 9},
        {Variant(ErrorValue{5}), u"Error", 10},
        {Variant::missing(), u"Error", 10},
        {Variant(true), u"Boolean", 11},
        {Variant(Decimal{}), u"Decimal", 14},
        {Variant(uint8_t(7)), u"Byte", 17},
        {Variant(unsized), u"Variant()", 8204},
        {Variant(Array::strings({u"a"})), u"String()", 8200},
        {Variant(Array(vbLong, {Bound{0, 2}})), u"Long()", 8195},
        {Variant(Array::bytes(std::vector<uint8_t>{1, 2})), u"Byte()", 8209},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TypeName(c.v), c.name) << c.v;
        EXPECT_EQ(VarTypeOf(c.v), c.varType) << c.v;
    }
}

TEST(Variant, StaysWithin24Bytes) { EXPECT_LE(sizeof(Variant), 24u); }

TEST(Variant, WideIntegersBecomeLongOrDouble) {
    EXPECT_EQ(Variant(int64_t(5)).type(), vbLong);
    EXPECT_EQ(Variant(int64_t(1) << 40).type(), vbDouble);
    EXPECT_EQ(Variant(size_t(3)).type(), vbLong);
    EXPECT_EQ(Variant(uint32_t(0xFFFFFFFF)).type(), vbDouble);
}

TEST(Variant, BooleanTrueIsMinusOne) {
    Variant t(true);
    EXPECT_TRUE(t.boolean());
    EXPECT_EQ(CInt(t), -1);
}

TEST(Variant, MissingIsTheParamNotFoundError) {
    Variant m = Variant::missing();
    EXPECT_TRUE(m.isMissing());
    EXPECT_TRUE(m.isError());
    EXPECT_EQ(uint32_t(m.scode()), 0x80020004u);
    EXPECT_FALSE(Variant(ErrorValue{5}).isMissing());
}

TEST(Variant, NarrowLiteralsAreUtf8) {
    Variant v("中文");
    ASSERT_TRUE(v.isString());
    EXPECT_EQ(v.str(), u"中文");
}

TEST(Variant, CopiesShareStringsAndObjectsAndCopyArraysOnWrite) {
    auto w = makeRef<Widget>();
    Variant a(w);
    Variant b = a;
    EXPECT_EQ(a.objectPtr(), b.objectPtr());
    EXPECT_EQ(w->refCount(), 3);
    b = Variant();
    EXPECT_EQ(w->refCount(), 2);

    Variant arr = Array::vector({1, 2, 3});
    Variant copy = arr;
    EXPECT_TRUE(copy.array().sharesStorageWith(arr.array()));
    copy.arrayMut().set(0, u"changed");
    EXPECT_FALSE(copy.array().sharesStorageWith(arr.array()));
    EXPECT_EQ(arr.array().get(0), Variant(1));
    EXPECT_EQ(copy.array().get(0), Variant(u"changed"));
}

TEST(Variant, ObjectsInsideCopiedArraysStayReferences) {
    auto w = makeRef<Widget>();
    Variant arr = Array::vector({Variant(w), 2});
    Variant copy = arr;
    copy.arrayMut().set(1, 3);
    EXPECT_EQ(copy.array().get(0).objectPtr(), w.get());
    EXPECT_EQ(arr.array().get(0).objectPtr(), w.get());
}

TEST(Variant, ArraysOfArraysNestIndependently) {
    Variant inner = Array::vector({1, 2});
    Variant outer = Array::vector({inner, inner});
    outer.arrayMut().at(0).arrayMut().set(0, 9);
    EXPECT_EQ(outer.array().get(0).array().get(0), Variant(9));
    EXPECT_EQ(outer.array().get(1).array().get(0), Variant(1));
    EXPECT_EQ(inner.array().get(0), Variant(1));
}

TEST(Variant, MoveLeavesEmpty) {
    Variant a(u"text");
    Variant b(std::move(a));
    EXPECT_TRUE(a.isEmpty());  // NOLINT(bugprone-use-after-move): VB-like reuse is intended
    EXPECT_EQ(b.str(), u"text");
    a = std::move(b);
    EXPECT_EQ(a.str(), u"text");
}

TEST(Variant, StrictEqualityComparesSubtypeAndValue) {
    EXPECT_EQ(Variant(1), Variant(1));
    EXPECT_NE(Variant(1), Variant(int16_t(1)));
    EXPECT_NE(Variant(1), Variant(1.0));
    EXPECT_EQ(Variant(u"a"), Variant(u"a"));
    EXPECT_EQ(Variant(Array::vector({1, u"x"})), Variant(Array::vector({1, u"x"})));
    EXPECT_NE(Variant(Array::vector({1}, 0)), Variant(Array::vector({1}, 1)));
}

TEST(Variant, MarkedTextKeepsItsMarkThroughCopiesOnly) {
    Variant marked = Variant::markedText(u"12345678901234567", 1);
    EXPECT_EQ(marked.textMark(), 1);
    EXPECT_EQ(TypeName(marked), u"String");
    EXPECT_EQ(marked, Variant(u"12345678901234567"));  // reads as the same text

    Array a = Array::vector({marked});
    EXPECT_EQ(a.get(0).textMark(), 1);  // a copy shares the mark
    Variant same = Variant(String(marked.str()));
    EXPECT_EQ(same.textMark(), 0);      // the same text made anew has none
    EXPECT_EQ(Variant(u"x").textMark(), 0);
    EXPECT_EQ(Variant(1).textMark(), 0);
}

TEST(Variant, TextsKeepTheirExactUnitsAndATerminatingZero) {
    // Lengths around the small-block sizes, an embedded zero, a surrogate pair, and the
    // empty text (shared by every Variant that holds it).
    const String cases[] = {
        String(),
        u"a",
        u"1234567",
        u"12345678",
        String(u"a\0b", 3),
        u"中文\U0001F600",
        String(1000, u'x'),
    };
    for (const String& text : cases) {
        SCOPED_TRACE(toUtf8(text));
        const Variant v(text);
        ASSERT_TRUE(v.isString());
        EXPECT_EQ(v.str().size(), text.size());
        EXPECT_EQ(StringView(v.str()), StringView(text));
        EXPECT_EQ(v.str().c_str()[text.size()], u'\0');
        const Variant copy = v;
        EXPECT_EQ(copy.str().data(), v.str().data());  // shared, not copied
        EXPECT_EQ(Variant(StringView(text)), v);
    }
    const Variant marked = Variant::markedText(u"", 3);
    EXPECT_EQ(marked.textMark(), 3);  // its own block: the shared empty text has no mark
    EXPECT_EQ(Variant(u"").textMark(), 0);
}

TEST(Variant, TextsAreWrittenInPlaceAndJoinLikeStrings) {
    const Variant v = Variant::textOf(3, [](char16_t* out) {
        out[0] = u'a';
        out[1] = u'b';
        out[2] = u'c';
    });
    EXPECT_EQ(v, Variant(u"abc"));
    EXPECT_EQ(v.str().c_str()[3], u'\0');

    const Variant w(u"xy");
    EXPECT_EQ(v.str() + w.str(), u"abcxy");
    EXPECT_EQ(v.str() + u"!", u"abc!");
    EXPECT_EQ(u"<" + v.str(), u"<abc");
    EXPECT_EQ(String(u"1") + v.str(), u"1abc");
    EXPECT_EQ(v.str() + u'.', u"abc.");
    const String copied = v.str();  // a String where one is needed
    EXPECT_EQ(copied, u"abc");
}

// A text made piece by piece: what was appended, cut and taken is what the Variant holds,
// whatever room was reserved or grown on the way. Its block comes from another allocator
// than other texts: dropping the Variant and its copies frees it there (the sanitizers
// check the pairing).
TEST(Variant, TextBuilderMakesTheTextItsVariantHolds) {
    struct Case {
        const char* name;
        size_t reserve;   // room asked for first
        size_t pieces;    // appends of "ab3"
        size_t keep;      // units kept by truncate (all when larger)
    };
    const Case cases[] = {
        {"nothing appended", 0, 0, 100},
        {"grown from nothing", 0, 1000, 100000},
        {"room larger than the text", 100000, 10, 100000},
        {"room exactly the text", 30, 10, 100000},
        {"cut back", 0, 10, 7},
        {"cut to nothing", 64, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextBuilder b;
        b.reserve(c.reserve);
        String expected;
        for (size_t k = 0; k < c.pieces; ++k) {
            b.append(u"ab");
            *b.extend(1) = u'3';
            expected += u"ab3";
        }
        b.truncate(c.keep);
        expected.resize(std::min(expected.size(), c.keep));
        EXPECT_EQ(b.view(), StringView(expected));
        const Variant v = b.take();
        EXPECT_TRUE(b.empty());
        EXPECT_TRUE(b.view().empty());
        ASSERT_TRUE(v.isString());
        EXPECT_EQ(StringView(v.str()), StringView(expected));
        EXPECT_EQ(v.str().c_str()[expected.size()], u'\0');
        EXPECT_EQ(v.textMark(), 0);
        Variant copy = v;
        EXPECT_EQ(copy.str().data(), v.str().data());
        copy = Variant();
        EXPECT_EQ(StringView(v.str()), StringView(expected));
    }

    // A builder can be moved, and is reused after take().
    TextBuilder first;
    first.append(u"left");
    TextBuilder second = std::move(first);
    second.append(u" behind");
    EXPECT_EQ(second.take(), Variant(u"left behind"));
    second.append(u"again");
    EXPECT_EQ(second.take(), Variant(u"again"));
    TextBuilder dropped;
    dropped.append(u"never taken");  // freed with the builder
    TextBuilder nothingWritten;
    nothingWritten.extend(0);  // what a converter does with no input
    EXPECT_EQ(nothingWritten.take(), Variant(u""));
}

TEST(Variant, TextCountsHoldAcrossThreads) {
    // Copies made and dropped on several threads at once: a count that is not atomic
    // frees the text early (the sanitizers see it) or never.
    const Variant shared(String(100, u'z'));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int k = 0; k < 20000; ++k) {
                Variant copy = shared;
                Variant other = copy;
                copy = Variant();
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(shared.str(), String(100, u'z'));
}

// Texts of a batch share pages: each reads as it was made and outlives the batch, copies
// share it, and a page goes back only when the last of its texts does, whichever thread lets
// go of it (the sanitizers check what is read after that).
TEST(Variant, BatchAndLargeTextsGoBackWithTheirLastCopy) {
    const size_t pagesBefore = largeBlocksHeld();
    std::vector<Variant> texts;
    std::vector<String> expected;
    {
        TextBatch batch;
        // Enough texts for several pages, an empty one, and one too long to share a page.
        for (int k = 0; k < 300000; ++k) {
            expected.push_back(u"t" + CStr(Variant(k)));
            texts.push_back(k % 3 == 0 ? batch.text(expected.back())
                                       : CStrText(Variant(k), batch));
            if (k % 3 != 0) expected.back().erase(0, 1);
        }
        expected.push_back(u"");
        texts.push_back(batch.text(u""));
        expected.push_back(String(5000, u'x'));
        texts.push_back(batch.text(expected.back()));
    }
    EXPECT_GT(largeBlocksHeld(), pagesBefore + 2);
    for (size_t k = 0; k < texts.size(); ++k) {
        ASSERT_TRUE(texts[k].isString());
        ASSERT_EQ(StringView(texts[k].str()), StringView(expected[k])) << k;
        ASSERT_EQ(texts[k].str().c_str()[expected[k].size()], u'\0');
    }
    Variant survivor = texts[150000];
    // Let go from four threads, each a stride of its own, so pages empty in no order.
    std::vector<std::thread> threads;
    for (size_t t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (size_t k = t; k < texts.size(); k += 4) texts[k] = Variant();
        });
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(largeBlocksHeld(), pagesBefore + 1);  // the survivor's page
    EXPECT_EQ(StringView(survivor.str()), StringView(expected[150000]));
    survivor = Variant();
    EXPECT_EQ(largeBlocksHeld(), pagesBefore);

    // A text of megabytes has a block of its own, freed with its last copy.
    Variant large = Variant::textOf(3 << 20, [](char16_t* at) { std::fill_n(at, 3 << 20, u'q'); });
    Variant copy = large;
    large = Variant();
    EXPECT_EQ(largeBlocksHeld(), pagesBefore + 1);
    EXPECT_EQ(copy.str().size(), size_t(3) << 20);
    EXPECT_EQ(copy.str()[(3 << 20) - 1], u'q');
    EXPECT_EQ(copy.str().c_str()[3 << 20], u'\0');
    copy = Variant();
    EXPECT_EQ(largeBlocksHeld(), pagesBefore);
}

}  // namespace
}  // namespace vb
