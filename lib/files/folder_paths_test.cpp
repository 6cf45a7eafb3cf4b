/*
 * Checks the path helpers of MyFolder through the shared instance from myFolder(). The slash and
 * path-text methods change their argument, so the table-driven tests put each case into a local
 * variable and check both the returned value and what the call wrote back. The existence tests
 * build a folder and a file in a temporary TestFolder and also pass texts that no file or folder
 * can be named. The last test fixes how get_fullPathName joins path, name, parameters and program
 * without quoting.
 */
#include <gtest/gtest.h>

#include "lib/files/my_folder.h"
#include "platform/testing/test_folder.h"
#include "runtime/testing/test_support.h"

namespace qm {
namespace {

using vb::Variant;

TEST(PathSlash, AddsOrRemovesOneBackslashInTheCallersVariable) {
    struct Case {
        const char16_t* in;
        int16_t mode;
        const char16_t* out;
    };
    // A doubled backslash loses only one under mode 2, an empty text gains "\" under mode 1, and
    // mode 3 changes nothing.
    const Case cases[] = {
        {u"C:\\a", 1, u"C:\\a\\"}, {u"C:\\a\\", 1, u"C:\\a\\"}, {u"", 1, u"\\"},
        {u"C:\\a\\\\", 2, u"C:\\a\\"}, {u"C:\\a", 2, u"C:\\a"}, {u"", 2, u""},
        {u"C:\\a", 3, u"C:\\a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vb::toUtf8(c.in));
        vb::String path = c.in;
        EXPECT_EQ(myFolder().get_path尾_斜杠处理(path, c.mode), c.out);
        // The returned copy and the caller's variable must agree.
        EXPECT_EQ(path, c.out);
    }
}

TEST(PathTests, FilesFoldersAndNothing) {
    platform::TestFolder t;
    t.folder(u"dir");
    t.file(u"f.txt", "x");
    MyFolder& f = myFolder();
    EXPECT_TRUE(f.isFile(t / u"f.txt"));
    EXPECT_FALSE(f.isFile(t / u"dir"));
    EXPECT_TRUE(f.isFolder(t / u"dir"));
    EXPECT_FALSE(f.isFolder(t / u"f.txt"));
    EXPECT_TRUE(f.isTrue(t / u"dir"));
    EXPECT_TRUE(f.isTrue(t / u"f.txt"));
    EXPECT_FALSE(f.isTrue(t / u"none"));
    EXPECT_EQ(f.isFilefolder(t / u"f.txt"), Variant(u"file"));
    EXPECT_EQ(f.isFilefolder(t / u"dir"), Variant(u"folder"));
    EXPECT_EQ(f.isFilefolder(t / u"none"), Variant(false));  // a Boolean, not a text
    // An empty text and names with "?" or "|" raise no error: both tests answer False.
    for (const char16_t* bad : {u"", u"C:\\a?b", u"C:\\a|b\\c"}) {
        EXPECT_FALSE(f.isTrue(bad));
        EXPECT_EQ(f.isFilefolder(bad), Variant(false));
    }
}

TEST(PathText, ModesOneFourAndFive) {
    struct Case {
        const char16_t* in;
        int16_t num;
        int16_t mode;
        Variant out;
        const char16_t* after;
    };
    // The first row's trailing backslash is removed and written back ("after") before splitting,
    // so D:, a, b with num 1 keep two parts; num 3 and num 9 both stop at the drive.
    const Case cases[] = {
        {u"D:\\a\\b\\", 1, 1, Variant(u"D:\\a\\"), u"D:\\a\\b"},
        {u"D:\\a\\b\\c", 1, 1, Variant(u"D:\\a\\b\\"), u"D:\\a\\b\\c"},
        {u"D:\\a\\b\\c", 0, 1, Variant(u"D:\\a\\b\\c\\"), u"D:\\a\\b\\c"},
        {u"D:\\a\\b\\c", 3, 1, Variant(u"D:\\"), u"D:\\a\\b\\c"},
        {u"D:\\a\\b\\c", 9, 1, Variant(u"D:\\"), u"D:\\a\\b\\c"},
        {u"D:\\a\\b", 1, 4, vb::Array::strings({u"D:", u"a", u"b"}), u"D:\\a\\b"},
        {u"D:\\a\\b", 1, 5, Variant(u"b"), u"D:\\a\\b"},
        {u"D:\\a\\b", 1, 6, Variant(), u"D:\\a\\b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vb::toUtf8(c.in) + " mode " + std::to_string(c.mode));
        Variant path(c.in);
        // Modes 1, 4 and 5 ignore the text, so "" is passed.
        EXPECT_EQ(myFolder().get_路径文本处理(path, c.num, u"", c.mode), c.out);
        EXPECT_EQ(path, Variant(c.after));
    }
}

TEST(PathText, UpToAPartContainingOrEqualToText) {
    Variant path(u"D:\\Tavrel软件\\program\\workbooks");
    // Mode 3 cuts "workbooks", writes "…\program" back, then finds "program" equal and adds the
    // backslash.
    EXPECT_EQ(myFolder().get_路径文本处理(path, 1, u"program", 3), Variant(u"D:\\Tavrel软件\\program\\"));
    EXPECT_EQ(path, Variant(u"D:\\Tavrel软件\\program"));

    path = Variant(u"D:\\Tavrel软件\\program\\workbooks");
    // No part equals "Program", so every part is cut off and the variable is left as "".
    EXPECT_EQ(myFolder().get_路径文本处理(path, 1, u"Program", 3), Variant());  // case matters
    EXPECT_EQ(path, Variant(u""));

    path = Variant(u"D:\\Tavrel软件\\program\\workbooks\\");
    EXPECT_EQ(myFolder().get_路径文本处理(path, 1, u"软件", 2), Variant(u"D:\\Tavrel软件\\"));
    EXPECT_EQ(path, Variant(u"D:\\Tavrel软件"));

    path = Variant(u"D:\\a\\prog");
    EXPECT_EQ(myFolder().get_路径文本处理(path, 1, u"pro", 3), Variant());  // 3 wants it whole
    // Mode 2 matches "prog" by containment on the first pass; the temporary goes through the
    // rvalue overload.
    EXPECT_EQ(myFolder().get_路径文本处理(Variant(u"D:\\a\\prog"), 1, u"pro", 2), Variant(u"D:\\a\\prog\\"));
}

TEST(PathText, ValuesWithoutTextGiveEmpty) {
    Variant v(vb::null);
    // Null and an array cannot be read as text, so Empty comes back.
    EXPECT_EQ(myFolder().get_路径文本处理(v, 1, u"", 1), Variant());
    Variant a = vb::anArray();
    EXPECT_EQ(myFolder().get_路径文本处理(a, 1, u"", 5), Variant());
}

TEST(FullPathName, JoinsWithoutQuoting) {
    MyFolder& f = myFolder();
    EXPECT_EQ(f.get_fullPathName(u"C:\\x\\", u"a.xlsm"), u"C:\\x\\a.xlsm");
    EXPECT_EQ(f.get_fullPathName(u"C:\\x", u"a.xlsm"), u"C:\\x\\a.xlsm");
    EXPECT_EQ(f.get_fullPathName(u"C:\\x\\a.xlsm", u"", u"", u"wps.exe"), u"wps.exe C:\\x\\a.xlsm");
    EXPECT_EQ(f.get_fullPathName(u"C:\\x\\a.exe", u"", u"/s"), u"C:\\x\\a.exe /s");
    EXPECT_EQ(f.get_fullPathName(u"C:\\my dir\\a b.xlsx"), u"C:\\my dir\\a b.xlsx");
    EXPECT_EQ(f.get_fullPathName(u"C:\\x", u"a.exe", u"/s", u"app.exe"), u"app.exe C:\\x\\a.exe /s");
    // A program with nothing else still gets its separating space; a name with neither path nor
    // parameters is dropped.
    EXPECT_EQ(f.get_fullPathName(u"", u"", u"", u"excel.exe"), u"excel.exe ");
    EXPECT_EQ(f.get_fullPathName(u"", u"a.exe"), u"");
}

}  // namespace
}  // namespace qm
