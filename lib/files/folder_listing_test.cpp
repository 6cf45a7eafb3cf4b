/*
 * Tests folder listing, tree search and the two row filters on real entries in temporary folders.
 * The Listing fixture creates two plain files, a file starting with "~$", a folder, and a file
 * whose name holds the token "[asc58]". Its list helper always asks for creation dates and match
 * mode 2, and by default drops "~$" names. It also checks that the path it passes comes back with
 * a trailing backslash. Expected lists are 0-based and follow the order the listing returns.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>

#include "lib/array/my_array.h"
#include "lib/files/kj_files.h"
#include "lib/files/my_folder.h"
#include "platform/dialogs.h"
#include "platform/env.h"
#include "platform/paths.h"
#include "platform/testing/test_folder.h"
#include "runtime/testing/test_support.h"

namespace qm {
namespace {

using vb::Variant;

// Builds the 0-based list that the listing functions return, for comparison.
Variant names(std::vector<vb::String> n) { return vb::Array::vector({n.begin(), n.end()}); }

class Listing : public ::testing::Test {
protected:
    void SetUp() override {
        t.file(u"a.xlsm", "1");
        t.file(u"~$a.xlsm", "2");
        t.folder(u"old");
        t.file(u"b[asc58]c.pdf", "3");
    }
    // Only kind 4 reads the "DateCreated" property; the other kinds ignore it.
    vb::Variant list(int16_t kind, Variant text = Variant(), bool full = false, bool negate = false, bool bl = false,
                     bool bl2 = true) {
        vb::String p = t.path();
        Variant r = myFolder().get_Filelist(p, kind, u"DateCreated", text, Variant(int16_t(2)), full, negate, bl, bl2);
        EXPECT_EQ(p, t.path() + u"\\");
        return r;
    }
    platform::TestFolder t;
};

TEST_F(Listing, KindsOneToSeven) {
    EXPECT_EQ(list(1), names({u"a.xlsm", u"b[asc58]c.pdf", u"old"}));
    // With bl2 false the "~$" name is kept.
    EXPECT_EQ(list(1, Variant(), false, false, false, false), names({u"a.xlsm", u"b[asc58]c.pdf", u"old", u"~$a.xlsm"}));
    EXPECT_EQ(list(2), names({u"a.xlsm", u"b[asc58]c.pdf"}));
    EXPECT_EQ(list(3), names({u"old"}));
    // Kind 5 keeps names containing ".pdf". Kind 6 tests for ".xls", which "a.xlsm" contains. Kind
    // 7 (".doc") matches nothing and gives Empty, as does kind 8, which is out of range.
    EXPECT_EQ(list(5), names({u"b[asc58]c.pdf"}));
    EXPECT_EQ(list(6), names({u"a.xlsm"}));
    EXPECT_EQ(list(7), Variant());
    EXPECT_EQ(list(8), Variant());
}

TEST_F(Listing, FiltersFullPathsAndTokens) {
    // Comma-separated pieces: a name matching any piece is kept.
    EXPECT_EQ(list(1, Variant(u"xlsm,pdf")), names({u"a.xlsm", u"b[asc58]c.pdf"}));
    // Negated, only the folder "old" remains, because it matches neither piece.
    EXPECT_EQ(list(1, Variant(u"xlsm,pdf"), false, true), names({u"old"}));
    EXPECT_EQ(list(2, Variant(), true), names({t / u"a.xlsm", t / u"b[asc58]c.pdf"}));
    EXPECT_EQ(list(1, Variant(u"nothing")), Variant());
    // Tokens decoded in the names listed, under every kind; full paths keep the name found.
    EXPECT_EQ(list(2, Variant(), false, false, true), names({u"a.xlsm", u"b:c.pdf"}));
    EXPECT_EQ(list(5, Variant(), false, false, true), names({u"b:c.pdf"}));
    // Full paths are built from the name as found, so the token stays in the path.
    EXPECT_EQ(list(5, Variant(), true, false, true), names({t / u"b[asc58]c.pdf"}));
    // Filters read the names, not the folder in front of a full path.
    EXPECT_EQ(list(2, Variant(u"xlsm"), true), names({t / u"a.xlsm"}));
}

TEST_F(Listing, KindFourPairsNamesWithCreationTimes) {
    // Kind 4 returns a pair: element 1 holds the names, element 2 the creation dates as text, both
    // filtered together.
    const Variant r = list(4, Variant(u"xlsm"));
    ASSERT_TRUE(r.isArray());
    EXPECT_EQ(r.array().get(1), names({u"a.xlsm"}));
    const Variant dates = r.array().get(2);
    ASSERT_TRUE(dates.isArray());
    EXPECT_EQ(dates.array().ubound(), 0);
    // Only the length of the date text is checked, so the test does not depend on the clock.
    EXPECT_EQ(dates.array().get(0).str().size(), 19u);  // "2024-01-05 13:04:05"
}

// The assistant's own folder, C:\.zolv, is a plain folder on NTFS: a leading dot hides
// nothing (the Windows-target tests' Wine prefix is set up to agree).
TEST(ListingEdges, DotNamedEntriesAreListed) {
    platform::TestFolder t;
    t.folder(u".zolv");
    t.file(u".dotted.txt", "1");
    vb::String p = t.path();
    EXPECT_EQ(myFolder().get_Filelist(p, 1), names({u".dotted.txt", u".zolv"}));
}

TEST(ListingEdges, MissingEmptyAndCancelledFolders) {
    platform::TestFolder t;
    // An empty folder and a missing one both list nothing.
    EXPECT_EQ(myFolder().get_Filelist(vb::String(t.path())), Variant());
    EXPECT_EQ(myFolder().get_Filelist(t / u"none"), Variant());
    // Resetting before and after keeps the scripted dialog state out of the other tests.
    platform::resetDialogs();
    platform::setScriptedDialogs(true);
    vb::String p;
    // The scripted picker returns no folder, and `p` stays empty.
    EXPECT_EQ(myFolder().get_Filelist(p), Variant());  // cancelled: nothing listed
    EXPECT_EQ(p, u"");
    platform::resetDialogs();
}

// With five-digit zero-padded names, name order matches number order. The 20001 entries kept are
// therefore f00000 to f20000, and f20001 is the one dropped.
TEST(ListingEdges, TheListingStopsAt20001Entries) {
    // 20,002 files f00000 to f20001. Under Wine writing them takes minutes (each new name
    // is first searched for in the whole folder in another case), so there ctest has the
    // host make them (QM_MANY_FILES, see lib/CMakeLists.txt).
    vb::String folder = platform::envOrEmpty(u"QM_MANY_FILES");
    // A TestFolder is created only when the environment names no folder.
    std::optional<platform::TestFolder> t;
    if (folder.empty()) {
        t.emplace();
        folder = t->path();
        // Written directly: the replacing write's flush per file would make this take minutes.
        const auto native = platform::toNative(folder);
        for (int i = 0; i < 20002; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "f%05d", i);
            // Each temporary ofstream is closed at the end of its statement, right after its
            // single byte is written.
            std::ofstream(native / name).put('x');
        }
    }
    const Variant r = myFolder().get_Filelist(vb::String(folder), 1);
    ASSERT_TRUE(r.isArray());
    EXPECT_EQ(r.array().ubound(), 20000);
    EXPECT_EQ(r.array().get(20000), Variant(u"f20000"));
}

TEST(FindFileFolder, BreadthFirstAndCaseSensitive) {
    platform::TestFolder t;
    t.folder(u"a");
    t.folder(u"a\\b");
    t.folder(u"a\\b\\c");
    t.folder(u"v1.2");
    t.file(u"v1.2\\chrome.exe");
    t.file(u"a\\b\\c\\chrome.exe");
    vb::String p = t.path();
    const Variant r = myFolder().get_find_FileFolder(p, u"chrome.exe");
    EXPECT_EQ(p, t.path() + u"\\");
    EXPECT_EQ(r.array().get(1), Variant(u"chrome.exe"));
    // a\b\c\chrome.exe is found even though v1.2\chrome.exe sits nearer the top, because "v1.2"
    // contains a dot and is never entered.
    EXPECT_EQ(r.array().get(2), Variant(t / u"a\\b\\c\\"));
    // Element 3 is never set by the search.
    EXPECT_EQ(r.array().get(3), Variant());
    // A folder search never matches a dotted folder name either.
    EXPECT_EQ(myFolder().get_find_FileFolder(vb::String(t.path()), u"v1.2", 2).array().get(1), Variant());
    // Matching is case-sensitive: "Chrome" does not occur in "chrome.exe".
    EXPECT_EQ(myFolder().get_find_FileFolder(vb::String(t.path()), u"Chrome", 1, 2).array().get(1), Variant());
    EXPECT_EQ(myFolder().get_find_FileFolder(vb::String(t.path()), u"hrom", 1, 2).array().get(2), Variant(t / u"a\\b\\c\\"));
    // A folder search reports the folder that holds the match, so "b" is reported in "a".
    EXPECT_EQ(myFolder().get_find_FileFolder(vb::String(t.path()), u"b", 2).array().get(2), Variant(t / u"a\\"));
}

TEST(MatchRowIndexes, ValuesPositionsOffsetsAndGroups) {
    const Variant list = names({u"a.xlsm", u"b.txt", u"c.xlsm"});
    // Mode 2 keeps names containing the key. Offset 0 gives 0-based positions in element 2, and
    // offset 1 in the next call shifts them to 1 and 3.
    Variant r = kj::MatchRowIndexes(list, Variant(u"xlsm"), 2, 0);
    EXPECT_EQ(r.array().get(1), names({u"a.xlsm", u"c.xlsm"}));
    EXPECT_EQ(r.array().get(2), vb::vec({Variant(0), Variant(2)}));
    r = kj::MatchRowIndexes(list, Variant(u"xlsm"), 2, 1);
    EXPECT_EQ(r.array().get(2), vb::vec({Variant(1), Variant(3)}));
    r = kj::MatchRowIndexes(list, Variant(u"xlsm"), 2, 0, true);
    EXPECT_EQ(r.array().get(1), names({u"b.txt"}));
    // Mode 21 groups by piece in the order given. Rows containing "c" come first (c1, ac), then
    // rows containing "a" that are not already taken (a1). So "ac", which matches both pieces,
    // appears only once.
    r = kj::MatchRowIndexes(names({u"a1", u"c1", u"ac"}), Variant(u"c,a"), 21, 0);
    EXPECT_EQ(r.array().get(1), names({u"c1", u"ac", u"a1"}));
    EXPECT_EQ(r.array().get(2), vb::vec({Variant(1), Variant(2), Variant(0)}));
    r = kj::MatchRowIndexes(names({u"a1", u"c1", u"ac"}), Variant(u"c"), 21, 0);
    EXPECT_EQ(r.array().get(1), names({u"c1", u"ac"}));
    // With no match, both elements are Empty.
    r = kj::MatchRowIndexes(list, Variant(u"zzz"), 2, 0);
    EXPECT_EQ(r.array().get(1), Variant());
    EXPECT_EQ(r.array().get(2), Variant());
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

TEST(FilterRowsByKeys, ListsTablesNegationAndReturnModes) {
    vb::Variant list = vb::vec({vb::Variant(u"a.xlsm"), vb::Variant(u"b.txt"), vb::Variant(u"c.xlsm")});
    // Return mode 1 gives the pair of kept rows and positions; the final 1 makes the positions
    // 1-based, 1 and 3.
    vb::Variant r = kj::FilterRowsByKeys(list, vb::Variant(u"xlsm"), 1, 2, 1, false, 2, 1);
    EXPECT_EQ(r.array().get(2), vb::vec({vb::Variant(1), vb::Variant(3)}));
    // Mode 29 unnegated and mode 2 negated both keep only "b.txt" here, at 0-based position 1.
    for (auto [mode, negate] : {std::pair<int16_t, bool>{29, false}, {2, true}}) {
        r = kj::FilterRowsByKeys(list, vb::Variant(u"xlsm"), 1, mode, 1, negate);
        EXPECT_EQ(r.array().get(1), vb::vec({vb::Variant(u"b.txt")}));
        EXPECT_EQ(r.array().get(2), vb::vec({vb::Variant(1)}));
    }
    vb::Array t = vb::Array::table(3, 2);
    const char16_t* keys[] = {u"a1", u"c1", u"ac"};
    for (int32_t i = 1; i <= 3; ++i) {
        t.set(i, 1, vb::Variant(keys[i - 1]));
        t.set(i, 2, vb::Variant(i));
    }
    vb::Variant table(t);
    // Both engines keep the same two rows, "c1" and "ac", from the table.
    for (int32_t engine : {1, 2}) {
        SCOPED_TRACE(engine);
        r = kj::FilterRowsByKeys(table, vb::Variant(u"c"), 1, 2, 1, false, engine);
        ASSERT_TRUE(r.isArray());
        const vb::Variant rows = r.array().get(1);
        ASSERT_TRUE(rows.isArray());
        EXPECT_EQ(rows.array().bound(1).count(), 2);
    }
    // Mode 21 on a table takes the array filter even when engine 1 is asked for: grouped by
    // piece, each row once.
    r = kj::FilterRowsByKeys(table, vb::Variant(u"c,a"), 1, 21, 1, false, 1);
    ASSERT_TRUE(r.array().get(1).isArray());
    EXPECT_EQ(myArray().get_取一维simple_byval(r.array().get(1), 1, 2), names({u"c1", u"ac", u"a1"}));
    // On a table the positions are the table's own row numbers, so "c1" reports row 2.
    EXPECT_EQ(r.array().get(2), vb::vec({vb::Variant(2), vb::Variant(3), vb::Variant(1)}));
    vb::Variant data = list;
    // Return mode 2 writes the kept rows back into `data` and returns Empty.
    EXPECT_EQ(kj::FilterRowsByKeys(data, vb::Variant(u"b"), 1, 2, 2), vb::Variant());
    EXPECT_EQ(data, vb::vec({vb::Variant(u"b.txt")}));
}

}  // namespace
}  // namespace qm
