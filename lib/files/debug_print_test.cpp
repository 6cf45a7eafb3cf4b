/*
 * Exercises kj::dp and debug_print_单参数 through their results and through the dialogs that the
 * platform layer records. Printing modes must return Empty and show nothing. Mode 2 must render
 * vectors, tables of either base, scalars, dictionaries, collections and ranges. Extra values must
 * sit beside the first line by line, and mode 3 must split the text into lines. The last test
 * fills a collection to the limit and then one past it, resetting the recorded dialogs before each
 * call so every count starts at zero.
 */
#include <gtest/gtest.h>

#include "lib/array/testing/test_fakes.h"
#include "lib/files/kj_text.h"
#include "lib/files/my_class_files.h"
#include "platform/dialogs.h"
#include "runtime/collection.h"
#include "runtime/dictionary.h"
#include "runtime/testing/test_support.h"
#include "runtime/variant.h"

namespace qm {
namespace {

using vb::Array;
using vb::Variant;
using vb::vec;

// Mode 2 with no second or third value gives the text of a single rendering.
Variant text2(const Variant& v) { return kj::dp(v, Variant::missing(), Variant::missing(), 2); }

TEST(Dp, PrintingModeLeavesNoTrace) {
    platform::resetDialogs();
    EXPECT_EQ(kj::dp(Variant("a message")), Variant());
    // Mode 7 counts as printing, so even three values return Empty.
    EXPECT_EQ(kj::dp(vec({Variant(1), Variant(2)}), Variant("x"), Variant("y"), 7), Variant());
    EXPECT_TRUE(platform::shownDialogs().empty());
}

TEST(Dp, ArraysScalarsAndContainers) {
    EXPECT_EQ(text2(vec({Variant("a"), Variant("b"), Variant("c")})), Variant("a\rb\rc"));
    // Lower bounds 0 and 1 give the same text: one line per row, cells by the tab.
    Array zero = Array::table(2, 2, 0);
    Array one = Array::table(2, 2, 1);
    const char* cells[2][2] = {{"1", "2"}, {"3", "4"}};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            // The 0-based table is set at (i, j) and the 1-based one at (i + 1, j + 1), so both
            // hold the same cells.
            zero.set(i, j, Variant(cells[i][j]));
            one.set(i + 1, j + 1, Variant(cells[i][j]));
        }
    EXPECT_EQ(text2(Variant(zero)), Variant("1\t2\r3\t4"));
    EXPECT_EQ(text2(Variant(one)), Variant("1\t2\r3\t4"));
    // A nested vector is one line of its items; scalars are their text form.
    EXPECT_EQ(text2(vec({Variant("a"), vec({Variant(1), Variant(2)})})), Variant("a\r1\t2"));
    EXPECT_EQ(text2(Variant(2.5)), Variant("2.5"));
    EXPECT_EQ(text2(Variant()), Variant(""));
    EXPECT_EQ(text2(Variant(vb::null)), Variant(""));
    // Arrays of other element types: one empty line per element, the last one removed.
    Array dates(vb::vbDate, {vb::Bound{0, 1}});
    EXPECT_EQ(text2(Variant(dates)), Variant("\r"));

    auto dict = vb::Dictionary::create();
    dict->add(Variant("a"), Variant(1));
    dict->add(Variant("b"), Variant(2));
    EXPECT_EQ(text2(Variant(dict)), Variant("a\t1\rb\t2"));
    auto coll = vb::Collection::create();
    coll->add(Variant("x"));
    coll->add(vec({Variant("y"), Variant("z")}));
    EXPECT_EQ(text2(Variant(coll)), Variant("x\ry|z"));
    EXPECT_EQ(text2(rangeOf(Variant("cell"))), Variant("cell"));
}

TEST(Dp, SideBySideAndSeparators) {
    const Variant three = vec({Variant("a"), Variant("b"), Variant("c")});
    const Variant two = vec({Variant("1"), Variant("2")});
    EXPECT_EQ(kj::dp(three, two, Variant::missing(), 2), Variant("a □ 1\rb □ 2\rc"));
    EXPECT_EQ(kj::dp(three, two, vec({Variant("x")}), 2), Variant("a □ 1 □ x\rb □ 2\rc"));
    // A third value without a second is not used.
    EXPECT_EQ(kj::dp(three, Variant::missing(), two, 2), Variant("a\rb\rc"));
    // Mode 3 gives the lines; an empty rendering gives no lines.
    EXPECT_EQ(kj::dp(three, Variant::missing(), Variant::missing(), 3),
              Variant(Array::strings({u"a", u"b", u"c"})));
    // The empty text splits into an array with no elements.
    EXPECT_EQ(vb::UBound(kj::dp(Variant(""), Variant::missing(), Variant::missing(), 3)), -1);
    // A two-character row separator stays at the end of the text.
    EXPECT_EQ(myClassFiles().debug_print_单参数(Variant(Array::vector({})), 2),
              Variant(""));
    auto coll = vb::Collection::create();
    coll->add(Variant("x"));
    coll->add(Variant("y"));
    EXPECT_EQ(myClassFiles().debug_print_单参数(Variant(coll), 2, u"tab", u"|", u"<>"),
              Variant("x<>y<>"));
    vb::String row = u"chr(13)";
    myClassFiles().debug_print_单参数(Variant("v"), 2, u"tab", u"|", row);
    EXPECT_EQ(row, u"\r");
}

TEST(Dp, CollectionsAboveTheLimitAreRefusedOnce) {
    auto coll = vb::Collection::create();
    // The numbers 0 to 99999 are 10 one-digit, 90 two-digit, 900 three-digit, 9000 four-digit and
    // 90000 five-digit numbers, 488890 characters in all.
    for (int32_t i = 0; i < 100000; ++i) coll->add(Variant(i));
    platform::resetDialogs();
    const Variant rendered = text2(Variant(coll));
    EXPECT_EQ(rendered.str().size(), 588889u);  // 100,000 numbers and 99,999 separators
    EXPECT_TRUE(platform::shownDialogs().empty());
    // The 100001st item puts the count past the limit.
    coll->add(Variant(int32_t(100000)));
    for (int16_t mode : {int16_t(1), int16_t(2), int16_t(3)}) {
        platform::resetDialogs();
        // An OK answer is queued for the message box each time the refusal shows it.
        platform::queueMessageBoxAnswer(platform::vbOK);
        // After a refusal, mode 2 gives an empty text, mode 3 an empty array and mode 1 Empty.
        EXPECT_EQ(kj::dp(Variant(coll), Variant::missing(), Variant::missing(), mode), mode == 2 ? Variant("") : mode == 3 ? Variant(Array::strings({})) : Variant());
        const auto shown = platform::shownDialogs();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(vb::toUtf8(shown[0].prompt), "集合以序号调用很慢，传入超10万条，停止打印！");
        EXPECT_EQ(shown[0].buttons, platform::vbOKOnly);
    }
    // Cleared so that later tests start without recorded dialogs.
    platform::resetDialogs();
}

}  // namespace
}  // namespace qm
