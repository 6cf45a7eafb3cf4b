/*
 * Tests the size conversion and the file, folder and size queries of MyFolder against real files
 * made in a temporary folder. Paths are passed in variables so each test can check that the call
 * hands them back with a trailing backslash. Array results are checked element by element: 1 a
 * date, 3 a formatted size, 6 the name, 9 a full path, and 13 the byte count for a file or the
 * root flag for a folder. A missing file or folder gives False.
 */
#include <gtest/gtest.h>

#include "lib/files/my_folder.h"
#include "platform/testing/test_folder.h"
#include "runtime/testing/test_support.h"

namespace qm {
namespace {

using vb::Variant;

// Unit codes as these cases use them: 1 bytes, 2 KB, 3 MB, and 5 picks the unit itself, up to GB;
// bl appends the unit. For example, 1234567 bytes in KB is 1234567 / 1024 = 1205.6318..., which is
// shown as "1205.63".
TEST(SizeConversion, UnitsRoundingAndSuffixes) {
    struct Case {
        double value;
        int16_t in, out;
        bool bl;
        Variant result;
    };
    const Case cases[] = {
        {1048576, 1, 3, false, Variant(u"1.00")},
        {1048576, 1, 5, false, Variant(u"1.00")},
        {1048576, 1, 5, true, Variant(u"1.00 MB")},
        {1023, 1, 5, true, Variant(u"1023.00 B")},
        {0, 1, 5, true, Variant(u"0.00 B")},
        {3145728, 1, 5, true, Variant(u"3.00 MB")},
        {131072, 1, 3, false, Variant(u"0.12")},  // 0.125 MB, half to even
        {1536, 2, 1, false, Variant(1536.0 * 1024)},
        {2.0 * 1024 * 1024 * 1024 * 1024, 1, 5, true, Variant(u"2048.00 GB")},
        {1234567, 1, 2, false, Variant(u"1205.63")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " " + std::to_string(c.out));
        // A single value still comes back as a one-element list.
        EXPECT_EQ(myFolder().get_文件大小换算(Variant(c.value), c.in, c.out, 1, c.bl), vb::vec({c.result}));
    }
    Variant list = vb::vec({Variant(1024), Variant(u"x"), Variant(2048)});
    // With 2 as the fourth argument the list is converted in place and the call returns Empty. The
    // text "x" becomes Empty rather than raising.
    EXPECT_EQ(myFolder().get_文件大小换算(list, 1, 2, 2), Variant());
    EXPECT_EQ(list, vb::vec({Variant(u"1.00"), Variant(), Variant(u"2.00")}));
}

TEST(FileInfo, PropertiesOfAFileOrFalse) {
    platform::TestFolder t;
    t.file(u"a.txt", std::string(2048, 'x'));
    vb::String p = t.path();
    const Variant info = myFolder().get_File信息(p, u"a.txt");
    // The folder argument is taken by reference and gains a trailing backslash.
    EXPECT_EQ(p, t.path() + u"\\");
    ASSERT_TRUE(info.isArray());
    EXPECT_EQ(info.array().get(3), Variant(u"2.00Kb"));
    EXPECT_EQ(info.array().get(6), Variant(u"a.txt"));
    EXPECT_EQ(info.array().get(8), Variant(t.path()));
    EXPECT_EQ(info.array().get(9), Variant(t / u"a.txt"));
    // Element 13 holds the raw byte count as a double, while element 3 holds the same size
    // formatted in Kb.
    EXPECT_EQ(info.array().get(13), Variant(2048.0));
    EXPECT_EQ(info.array().get(1).type(), vb::vbDate);
    EXPECT_EQ(myFolder().get_File信息(t / u"none.txt"), Variant(false));
    vb::String x = t / u"x";
    EXPECT_EQ(myFolder().get_File信息(x, u"a.txt"), Variant(false));
    // The backslash is added even when the folder does not exist and the call returns False.
    EXPECT_EQ(x, t / u"x\\");
}

// Element 3 follows the rule these cases show. Up to 1024 bytes the size stays a number. Up to 1
// MB it is whole K: 1536 bytes gives "1K" and exactly 1048576 gives "1024K". Above that it is M:
// 1572864 bytes gives "1.5M".
TEST(FolderInfo, SizeRuleAndDriveRoot) {
    platform::TestFolder t;
    t.folder(u"mb");
    t.file(u"mb\\a", std::string(1048576, 'x'));
    t.folder(u"kb");
    t.file(u"kb\\a", std::string(1024, 'x'));
    t.folder(u"big");
    t.file(u"big\\a", std::string(1572864, 'x'));
    t.folder(u"kb2");
    t.file(u"kb2\\a", std::string(1536, 'x'));
    t.folder(u"empty");
    auto size = [&](const char16_t* name) { return myFolder().get_Folder信息(t / name).array().get(3); };
    EXPECT_EQ(size(u"mb"), Variant(u"1024K"));
    EXPECT_EQ(size(u"kb"), Variant(1024.0));
    EXPECT_EQ(size(u"big"), Variant(u"1.5M"));
    EXPECT_EQ(size(u"kb2"), Variant(u"1K"));
    EXPECT_EQ(size(u"empty"), Variant(0.0));
    vb::String p = t / u"kb";
    const Variant info = myFolder().get_Folder信息(p);
    EXPECT_EQ(p, t / u"kb\\");
    EXPECT_EQ(info.array().get(6), Variant(u"kb"));
    EXPECT_EQ(info.array().get(9), Variant(t.path() + u"\\\\"));
    EXPECT_EQ(info.array().get(13), Variant(false));
    EXPECT_EQ(info.array().get(14), Variant(u"C:\\"));
    // Only a drive root turns element 13 True.
    EXPECT_EQ(myFolder().get_Folder信息(u"C:\\").array().get(13), Variant(true));
    EXPECT_EQ(myFolder().get_Folder信息(t / u"none"), Variant(false));
}

TEST(FileSizes, ListAndTotal) {
    platform::TestFolder t;
    t.file(u"a.zip", std::string(3145728, 'x'));
    const Variant names = vb::vec({Variant(u"a.zip"), Variant(u"b.zip")});
    // With a fourth argument the result is a list holding one size per name in the requested unit,
    // with Empty for a name that does not exist. Without it (next line) the sizes are summed into
    // one number.
    EXPECT_EQ(myFolder().get_File大小(Variant(t.path()), names, 3, Variant(1)), vb::vec({Variant(u"3.00"), Variant()}));
    EXPECT_EQ(myFolder().get_File大小(Variant(t.path()), names, 3), Variant(3.0));
    // An Empty folder lets the name carry its own full path; unit 2 gives 3145728 / 1024 = 3072.
    EXPECT_EQ(myFolder().get_File大小(Variant(), Variant(t / u"a.zip"), 2, Variant(1)), vb::vec({Variant(u"3072.00")}));
    // The folder may also come as a one-element list.
    EXPECT_EQ(myFolder().get_File大小(vb::vec({Variant(t.path())}), vb::vec({Variant(u"a.zip")}), 3, Variant(1)),
              vb::vec({Variant(u"3.00")}));
}

}  // namespace
}  // namespace qm
