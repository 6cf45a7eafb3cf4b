/*
 * Tests the environment functions against Windows behaviour: Unicode names, names that ignore
 * case, and set-but-empty as distinct from unset. It also covers error 5 for bad names,
 * ExpandEnvironmentStrings-style expansion, and drive-letter paths for the standard variables.
 * Before each test the fixture sets QM_T1 to x and QM_EMPTY to empty, and removes QM_UNDEF. After
 * each test it unsets every name the tests set.
 */
#include "platform/env.h"

#include <gtest/gtest.h>

#include "runtime/error.h"
#include "runtime/testing/test_support.h"

namespace {

using platform::expandEnv;
using platform::getEnv;
using platform::setEnv;
using platform::unsetEnv;

class Env : public ::testing::Test {
protected:
    void SetUp() override {
        setEnv(u"QM_T1", u"x");
        setEnv(u"QM_EMPTY", u"");
        unsetEnv(u"QM_UNDEF");
    }
    void TearDown() override {
        // Every name that any test sets is listed here, so no variable leaks into later tests.
        // QM_CASE also covers QM_Case, because names ignore case.
        for (const char16_t* n : {u"QM_T1", u"QM_EMPTY", u"QM_中文", u"QM_CASE"}) unsetEnv(n);
    }
};

TEST_F(Env, SetGetUnsetWithUnicodeAndCaseInsensitiveNames) {
    setEnv(u"QM_中文", u"值 ü €");
    EXPECT_EQ(getEnv(u"QM_中文"), vb::String(u"值 ü €"));

    setEnv(u"QM_Case", u"1");
    EXPECT_EQ(getEnv(u"qm_case"), vb::String(u"1"));
    setEnv(u"QM_CASE", u"2");  // the same variable
    EXPECT_EQ(getEnv(u"Qm_Case"), vb::String(u"2"));
    // Unsetting also ignores case, so the variable set as QM_Case and QM_CASE is gone.
    unsetEnv(u"qm_CASE");
    EXPECT_EQ(getEnv(u"QM_CASE"), std::nullopt);

    // Set but empty is not the same as not set.
    EXPECT_EQ(getEnv(u"QM_EMPTY"), vb::String());
    EXPECT_EQ(getEnv(u"QM_UNDEF"), std::nullopt);
    EXPECT_EQ(platform::envOrEmpty(u"QM_UNDEF"), u"");
    // An empty name can never be set, so reading it gives nullopt rather than raising.
    EXPECT_EQ(getEnv(u""), std::nullopt);
}

TEST_F(Env, BadNamesRaise5) {
    for (const char16_t* name : {u"", u"A=B"})
        EXPECT_EQ(vb::errorOf([&] { setEnv(name, u"1"); }), 5) << vb::toUtf8(name);
}

// ExpandEnvironmentStrings' results, measured on the Windows target.
TEST_F(Env, ExpandLikeExpandEnvironmentStrings) {
    // An undefined %NAME% is copied with both of its percent signs, and its closing % is not
    // reused to open the next name. So %QM_UNDEF%QM_T1% stays whole, while %QM_UNDEF%%QM_T1% still
    // expands the second name. Names that no variable has, such as an empty one or one starting
    // with a blank, also stay as written.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"a%QM_T1%b", u"axb"},
        {u"%qm_t1%", u"x"},
        {u"%QM_T1%%QM_T1%", u"xx"},
        {u"%QM_EMPTY%|", u"|"},
        {u"%QM_UNDEF%QM_T1%", u"%QM_UNDEF%QM_T1%"},
        {u"%QM_UNDEF%%QM_T1%", u"%QM_UNDEF%x"},
        {u"a%%b", u"a%%b"},
        {u"%%QM_T1%", u"%%QM_T1%"},
        {u"100%", u"100%"},
        {u"%QM_T1", u"%QM_T1"},
        {u"% QM_T1%", u"% QM_T1%"},
        {u"", u""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(expandEnv(in), out) << vb::toUtf8(in);
}

TEST_F(Env, WindowsVariablesAreWindowsPaths) {
    // What the programs build paths from: set on Windows, supplied on Linux.
    for (const char16_t* name : {u"SystemRoot", u"USERPROFILE", u"APPDATA", u"TEMP", u"ProgramFiles"}) {
        auto v = getEnv(name);
        ASSERT_TRUE(v) << vb::toUtf8(name);
        // Index 1 must be the colon and index 2 the backslash, as in C:\, so at least three
        // characters are required first.
        ASSERT_GE(v->size(), 3u);
        EXPECT_EQ((*v)[1], u':') << vb::toUtf8(*v);
        EXPECT_EQ((*v)[2], u'\\') << vb::toUtf8(*v);
    }
    EXPECT_FALSE(platform::envOrEmpty(u"COMPUTERNAME").empty());
    EXPECT_FALSE(platform::envOrEmpty(u"USERNAME").empty());
}

}  // namespace
