/*
 * Checks that RegExpByMode answers each mode in its own shape. Further tests cover reg13's Global
 * being set per call while IgnoreCase is left to the caller, the rule isFullBrowserVersion keeps,
 * and mode 7 for a standard Chrome whose files a PathWorld provides. The table runs every mode
 * with the replacement "#$1", where $1 is the first group. The mode-7 test rewrites one
 * visual-elements file per case and compares the version read back.
 */
#include "lib/environment/regexp_by_mode.h"

#include <gtest/gtest.h>

#include "lib/condition/my_regexp.h"
#include "lib/environment/testing/path_world.h"
#include "runtime/array.h"

namespace qm {
namespace {

using vb::String;
using vb::Variant;

Variant texts(std::vector<String> values) { return Variant(vb::Array::strings(std::move(values))); }

TEST(RegExpByMode, EachModeAnswersItsShape) {
    const struct {
        const char16_t* pattern;
        const char16_t* text;
        int32_t mode;
        Variant expected;
    } cases[] = {
        {u"a(\\d)", u"xa1ya2", 1, Variant(u"a1")},
        {u"a(\\d)", u"xa1ya2", 2, texts({u"a1", u"a2"})},
        {u"a(\\d)", u"xa1ya2", 3, Variant(u"1")},
        {u"a(\\d)", u"xa1ya2", 4, texts({u"1", u"2"})},
        {u"a(\\d)", u"xa1ya2", 5, Variant(true)},
        {u"zz", u"xa1ya2", 5, Variant(false)},
        {u"a(\\d)", u"xa1ya2", 6, Variant(u"x#1y#2")},
        {u"a(\\d)", u"xa1ya2", 61, Variant(u"x#1ya2")},
        {u"zz", u"xa1ya2", 6, Variant(u"xa1ya2")},
        // Nothing found, no group to take, a group that took no part.
        {u"zz", u"xa1ya2", 1, Variant()},
        {u"zz", u"xa1ya2", 2, Variant()},
        {u"zz", u"xa1ya2", 3, Variant()},
        {u"zz", u"xa1ya2", 4, Variant()},
        {u"a\\d", u"xa1ya2", 3, Variant()},
        {u"a\\d", u"xa1ya2", 4, Variant()},
        {u"(b)?a", u"a", 3, Variant()},
        {u"(b)?a", u"aba", 4, texts({u"", u"b"})},
        // A pattern the engine rejects.
        {u"a(", u"a(", 1, Variant()},
        {u"a(", u"a(", 5, Variant()},
        {u"a(", u"a(", 6, Variant()},
        // Modes it does not know.
        {u"a", u"a", 0, Variant()},
        {u"a", u"a", 8, Variant()},
        {u"a", u"a", 62, Variant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(vb::toUtf8(c.pattern) + " mode " + std::to_string(c.mode));
        // Every case passes the replacement, even for modes that ignore it.
        EXPECT_EQ(RegExpByMode(c.pattern, c.text, c.mode, u"#$1"), c.expected);
    }
}

// reg13 is shared: each call sets its own Global, and leaves IgnoreCase to its last user.
TEST(RegExpByMode, SetsGlobalAndLeavesIgnoreCase) {
    reg13().setIgnoreCase(true);
    // IgnoreCase, set to true by the line above, lets "A" match both "a"s; mode 6 turns Global on.
    EXPECT_EQ(RegExpByMode(u"A", u"a-a", 6, u"b"), Variant(u"b-b"));
    EXPECT_TRUE(reg13().global());
    EXPECT_EQ(RegExpByMode(u"A", u"a-a", 61, u"b"), Variant(u"b-a"));
    EXPECT_FALSE(reg13().global());
    EXPECT_TRUE(reg13().ignoreCase());
    reg13().setIgnoreCase(false);
    // With IgnoreCase back off, "A" finds nothing in "a-a", so mode 1 gives Empty; this also
    // leaves reg13 case-sensitive for later users.
    EXPECT_EQ(RegExpByMode(u"A", u"a-a", 1), Variant());
}

TEST(RegExpByMode, FullBrowserVersions) {
    // Zero parts are fine, since each part needs only one digit.
    for (const char16_t* yes : {u"139.0.7258.66", u"109.0.0.0"}) EXPECT_TRUE(isFullBrowserVersion(yes));
    for (const char16_t* no : {u"", u"139", u"139.0.7258", u"139.0.7258.66.1", u"139..7258.66", u".139.0.1",
                               u"139.0.7258.66 ", u"chrome.VisualElementsManifest", u"1３9.0.0.0"})
        EXPECT_FALSE(isFullBrowserVersion(no)) << vb::toUtf8(no);
}

// The standard Chrome: its version is the version folder its visual-elements file names.
TEST(RegExpByMode, StandardChromeVersionFromItsVisualElements) {
    testing::PathWorld world;
    ASSERT_TRUE(world.ready());
    // With no Chrome files in place, mode 7 gives "" rather than Empty.
    EXPECT_EQ(RegExpByMode(u"", u"", 7), Variant(u"")) << "no Chrome";
    const String app = u"C:\\Program Files\\Google\\Chrome\\Application\\";
    world.file(app + u"chrome.exe", "MZ");
    EXPECT_EQ(RegExpByMode(u"", u"", 7), Variant(u"")) << "no visual-elements file";
    const struct {
        const char* xml;
        const char16_t* version;
    } cases[] = {
        // As Chrome writes it: the first "Logo='" has no backslash on its line.
        {"<Application xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'>\r\n"
         "  <VisualElements\r\n"
         "      ShowNameOnSquare150x150Logo='on'\r\n"
         "      Square150x150Logo='139.0.7258.66\\VisualElements\\Logo.png'\r\n"
         "      Square70x70Logo='139.0.7258.66\\VisualElements\\SmallLogo.png'/>\r\n"
         "</Application>\r\n",
         u"139.0.7258.66"},
        {"\xEF\xBB\xBF<VisualElements Square150x150Logo='109.0.5414.120\\VisualElements\\Logo.png'/>", u"109.0.5414.120"},
        // A logo path that names no version folder gives no version.
        {"<VisualElements Square150x150Logo='VisualElements\\Logo.png'/>", u""},
        {"<VisualElements ShowNameOnSquare150x150Logo='on' Square150x150Logo='139.0.7258.66\\Logo.png'/>", u""},
        {"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        // Each case overwrites the same file; mode 7 ignores the pattern and text it is given.
        world.file(app + u"chrome.VisualElementsManifest.xml", c.xml);
        EXPECT_EQ(RegExpByMode(u"x", u"x", 7), Variant(c.version));
    }
}

}  // namespace
}  // namespace qm
