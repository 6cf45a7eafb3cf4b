/*
 * Tests the digit rules on given lists and on files in temporary folders, and the creation-time
 * order of kj::GetNewestFile. Each table case uses the name filter "pkg", match mode 2, No2 2 and
 * drops "~$" names. Only the rule, its digit count, No3 and the result form No5 vary between
 * cases.
 */
#include <gtest/gtest.h>

#include "lib/files/kj_files.h"
#include "lib/files/my_folder.h"
#include "platform/clock.h"
#include "platform/testing/test_folder.h"
#include "runtime/testing/test_support.h"

namespace qm {
namespace {

using vb::Variant;

// Builds the 0-based list the functions take and return.
Variant list(std::vector<vb::String> n) { return vb::Array::vector({n.begin(), n.end()}); }

TEST(NewestFile, DigitRulesOnAGivenList) {
    struct Case {
        std::vector<vb::String> names;
        int16_t rule;
        int32_t item;
        int16_t no3;
        int32_t no5;
        Variant out;
    };
    const std::vector<vb::String> pkg = {u"pkg_20240101.exe", u"pkg_20240315.exe", u"pkg.exe"};
    // In the first case the values are 20240101, 20240315 and Empty, and rule 1 takes the largest.
    const Case cases[] = {
        {pkg, 1, 4, 2, 1, Variant(u"pkg_20240315.exe")},
        {pkg, 2, 4, 2, 1, Variant(u"pkg.exe")},  // no digits counts as 0
        {pkg, 2, 4, 1, 1, Variant(u"")},
        {pkg, 1, 4, 2, 3, Variant(u"20240315")},
        {pkg, 3, 4, 2, 3, Variant(u"2024")},
        {{u"pkg_b20240101.exe", u"pkg_a20240101.exe"}, 1, 4, 2, 1, Variant(u"pkg_b20240101.exe")},  // first wins
        {{u"pkgdriver109_20240101.zip"}, 5, 4, 2, 3, Variant(u"109")},
        {{u"pkg9.zip", u"pkg10.zip"}, 5, 4, 2, 1, Variant(u"pkg10.zip")},  // as numbers
        {{u"pkg9.zip", u"pkg10.zip"}, 6, 4, 2, 1, Variant(u"pkg9.zip")},
        {{u"pkg_20240101.zip"}, 9, 8, 2, 3, Variant()},  // ends with "zip"
        {{u"pkg_20240101.zip"}, 9, 8, 1, 1, Variant(u"")},
        {{u"pkg_20240101"}, 10, 8, 2, 3, Variant(u"20240101")},
        {{u"2024_pkg.zip"}, 7, 4, 2, 3, Variant(u"2024")},
        {{u"a_2024_pkg.zip"}, 8, 4, 1, 1, Variant(u"")},
        {{u"pkg_1.zip"}, 0, 4, 2, 1, Variant(u"")},   // no rule: the empty result
        {{u"pkg_1.zip"}, 11, 4, 2, 3, Variant()},
        {{u"other.zip"}, 1, 4, 2, 1, Variant(u"")},   // nothing passes the filter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vb::toUtf8(c.names[0]) + " rule " + std::to_string(c.rule));
        // arr1D is given and No5 is never 2, so the path is never read.
        vb::String p = u"C:\\x";
        EXPECT_EQ(myFolder().get_文件名_按日期数字判断(p, u"pkg", Variant(c.rule), 2, c.no3, true, 2, c.no5,
                                                      list(c.names), c.item),
                  c.out);
    }
}

TEST(NewestFile, FromAFolderWithFullPaths) {
    platform::TestFolder t;
    // The "~$" file holds the largest date and "other_" the next largest. The expected result
    // therefore shows both are filtered out before the rule is applied.
    for (const char16_t* n : {u"pkg_20240101.exe", u"pkg_20240315.exe", u"~$pkg_20991231.exe", u"other_20990101.exe"})
        t.file(n);
    vb::String p = t.path();
    EXPECT_EQ(myFolder().get_文件名_按日期数字判断(p, u"pkg", Variant(1), 2, 2, true, 2, 2), Variant(t / u"pkg_20240315.exe"));
    EXPECT_EQ(p, t.path() + u"\\");
    EXPECT_EQ(myFolder().get_文件名_按日期数字判断(vb::String(t.path()), u"none", Variant(1), 2, 2, true, 2, 2), Variant());
    // Rule 5 reads each name's whole digit run, and 20240315 is larger than 20240101.
    EXPECT_EQ(kj::GetNewestFile(t.path(), u"pkg", 1, Variant(int16_t(2)), true, 5), Variant(t / u"pkg_20240315.exe"));
    // Without full paths the result is the bare name, returned as a single value rather than a
    // list.
    EXPECT_EQ(kj::GetNewestFile(t.path(), u"^pkg_2024", 1, Variant(int16_t(3)), false, 1), Variant(u"pkg_20240315.exe"));
}

TEST(NewestFile, RuleZeroListsNewestCreationFirst) {
    platform::TestFolder t;
    t.file(u"chrome-win64-b.zip");
    platform::sleep(1100);  // creation times a second apart on every file system
    t.file(u"chrome-win64-a.zip");
    t.file(u"unrelated.txt");
    // "unrelated.txt" fails the filter. "-a", created later, comes first even though it sorts
    // before "-b" by name.
    EXPECT_EQ(kj::GetNewestFile(t.path(), u"chrome-win", 1, Variant(int16_t(2)), false, 0),
              list({u"chrome-win64-a.zip", u"chrome-win64-b.zip"}));
    EXPECT_EQ(kj::GetNewestFile(t.path(), u"chrome-win", 1, Variant(int16_t(2)), true, 0).array().get(0),
              Variant(t / u"chrome-win64-a.zip"));
    // When nothing matches under rule 0, the result is Empty, not an empty list.
    EXPECT_EQ(kj::GetNewestFile(t.path(), u"manifest", 1, Variant(int16_t(2)), false, 0), Variant());
}

}  // namespace
}  // namespace qm
