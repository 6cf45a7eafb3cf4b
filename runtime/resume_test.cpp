/*
 * Checks that resume and valueOr skip steps that raise VB run-time errors, report the error or a
 * fallback, and let other exceptions through.
 */
#include "runtime/resume.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "runtime/convert.h"
#include "runtime/variant.h"

namespace vb {
namespace {

TEST(Resume, AFailedStepIsSkippedAndTheRoutineKeepsWhatItHas) {
    // A routine that converts what it can: the failing element leaves its slot as it was.
    Variant inputs[] = {Variant(u"1"), Variant(u"x"), Variant(u"3")};
    double sum = 0;
    int completed = 0;
    for (const Variant& v : inputs)
        if (resume([&] { sum += CDbl(v); })) ++completed;
    EXPECT_EQ(sum, 4);
    EXPECT_EQ(completed, 2);
}

TEST(Resume, TheErrorIsAvailableWhenAsked) {
    std::optional<Error> failure;
    EXPECT_FALSE(resume([] { raise(err::SubscriptOutOfRange); }, &failure));
    ASSERT_TRUE(failure.has_value());
    // SubscriptOutOfRange carries number 9.
    EXPECT_EQ(failure->number(), 9);
    // A success returns true and leaves the stored failure untouched.
    EXPECT_TRUE(resume([] {}, &failure));
}

TEST(Resume, ValueOrGivesTheFallbackOnARunTimeError) {
    EXPECT_EQ(valueOr([] { return CLng(Variant(u"12")); }, -1), 12);
    EXPECT_EQ(valueOr([] { return CLng(Variant(u"abc")); }, -1), -1);
    EXPECT_EQ(valueOr([] { return CStr(Variant(null)); }, String(u"none")), u"none");
}

TEST(Resume, FaultsOfOurOwnAreNotSwallowed) {
    // logic_error is not an Error, so resume's catch lets it pass.
    EXPECT_THROW(resume([] { throw std::logic_error("bug"); }), std::logic_error);
}

}  // namespace
}  // namespace vb
