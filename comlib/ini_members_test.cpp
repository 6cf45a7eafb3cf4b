// The library's INI members, called by name, against files read back byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comlib/my_dll.h"
#include "comlib/testing/dll_calls.h"
#include "lib/files/my_class_files.h"
#include "platform/files.h"
#include "platform/testing/test_folder.h"
#include "runtime/codepage.h"
#include "runtime/text.h"
#include "runtime/testing/test_support.h"

namespace qm {
namespace {

using testing::call;
using vb::Array;
using vb::String;
using vb::Variant;
using vb::vec;

std::string bytesOf(const String& path) { return platform::readFile(path).value_or(std::string("<missing>")); }
// The file's expected text, as the profile functions store it: code page 936, CR LF lines.
std::string gbk(vb::StringView text) { return vb::codepage::encode(text, 936); }

Variant strings(std::vector<String> items) { return Variant(Array::strings(std::move(items))); }

Variant valuesOf(const Variant& result) { return result.array().get(2); }

class LibraryIni : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    void clear() {
        platform::deleteFile(u"C:\\.zolv\\zolv.ini");
        platform::deleteFolder(u"C:\\.zolv");
    }
    String file(vb::StringView name) const { return folder_ / name; }
    platform::TestFolder folder_;
    MyDllRef o_ = MyDll::create();
};

TEST_F(LibraryIni, SectionCodesNameTheHelperProgramsSections) {
    const String path = file(u"a.ini");
    call(*o_, u"iniFile_write", {Variant(u"2"), Variant(u"host"), Variant(u"abc"), Variant(path)});
    call(*o_, u"iniFile_write", {Variant(u"1"), Variant(u"旋转角度"), Variant(int16_t(90)), Variant(path)});
    call(*o_, u"iniFile_write", {Variant(u"3"), Variant(u"x"), Variant(u"1"), Variant(path)});
    EXPECT_EQ(bytesOf(path), gbk(u"[ftp操作]\r\nhost=abc\r\n[Wendlow]\r\n旋转角度=90\r\n[3]\r\nx=1\r\n"));

    const Variant read = call(*o_, u"iniFile_read", {Variant(u"2"), strings({u"host", u"port"}), Variant(path),
                                                     Variant(u"none")});
    EXPECT_EQ(read, Variant(Array::vector({strings({u"host", u"port"}), vec({Variant(u"abc"), Variant(u"none")})}, 1)));
    EXPECT_EQ(valuesOf(call(*o_, u"iniFile_read", {Variant(u"3"), Variant(u"x"), Variant(path)})), vec({Variant(u"1")}));
}

TEST_F(LibraryIni, TheDefaultPathIsWrittenBackAndItsFolderNeverMade) {
    // Without C:\.zolv the write fails silently: the library makes no folders.
    std::vector<Variant> args{Variant(u"2"), Variant(u"host"), Variant(u"abc"), Variant(u"zolv")};
    call(*o_, u"iniFile_write", args);
    EXPECT_EQ(args[3], Variant(u"C:\\.zolv\\zolv.ini"));
    EXPECT_FALSE(platform::folderExists(u"C:\\.zolv"));

    ASSERT_TRUE(platform::createFolder(u"C:\\.zolv"));
    args = {Variant(u"2"), Variant(u"host"), Variant(u"abc")};  // pathname left out: "zolv"
    call(*o_, u"iniFile_write", args);
    EXPECT_EQ(bytesOf(u"C:\\.zolv\\zolv.ini"), gbk(u"[ftp操作]\r\nhost=abc\r\n"));
    std::vector<Variant> readArgs{Variant(u"2"), Variant(u"host"), Variant(u"zolv")};
    EXPECT_EQ(valuesOf(call(*o_, u"iniFile_read", readArgs)), vec({Variant(u"abc")}));
    EXPECT_EQ(readArgs[2], Variant(u"C:\\.zolv\\zolv.ini"));
}

TEST_F(LibraryIni, ModeTwoUsesTheSectionsOwnKeyLists) {
    const String path = file(u"m.ini");
    // The first section's 14 keys, cleared; the given keys are replaced by the list.
    const Variant written =
        call(*o_, u"iniFile_write", {Variant(u"1"), Variant(u"ignored"), Variant::missing(), Variant(path), Variant(int16_t(2))});
    const String wendlow = u"pdf水印名称-纵向,pdf水印名称-横向,pdf文件路径,pdf文件名称,文件含关键字才添加,旋转角度,"
                           u"文件含关键字才旋转,程序路径,调用模块,调用模块说明,处理结果,合并分割pdf_源文件名,"
                           u"合并分割pdf_生成文件名,password";
    EXPECT_EQ(written.array().get(1), Variant(vb::Split(wendlow, u",")));
    String expected = u"[Wendlow]\r\n";
    const Variant list(vb::Split(wendlow, u","));
    for (int32_t i = 0; i <= vb::UBound(list); ++i) expected += list.array().get(i).str() + u"=\r\n";
    EXPECT_EQ(bytesOf(path), gbk(expected));

    // The ftp section's 11 keys (the assistant's list has 12), each missing one as ifNO.
    call(*o_, u"iniFile_write", {Variant(u"2"), Variant(u"host"), Variant(u"h"), Variant(path)});
    const Variant read =
        call(*o_, u"iniFile_read", {Variant(u"2"), Variant::missing(), Variant(path), Variant(u"none"), Variant(int16_t(2))});
    const Variant keys = read.array().get(1);
    ASSERT_EQ(vb::UBound(keys), 10);
    EXPECT_EQ(keys.array().get(10), Variant(u"ftp调用模块说明"));
    EXPECT_EQ(valuesOf(read).array().get(0), Variant(u"h"));
    for (int32_t i = 1; i <= 10; ++i) EXPECT_EQ(valuesOf(read).array().get(i), Variant(u"none")) << i;

    // Another section's mode 2 clears the keys given.
    call(*o_, u"iniFile_write", {Variant(u"x"), strings({u"a", u"b", u"c"}), strings({u"1", u"2", u"3"}), Variant(path)});
    call(*o_, u"iniFile_write", {Variant(u"x"), strings({u"a", u"c"}), Variant::missing(), Variant(path), Variant(int16_t(2))});
    EXPECT_EQ(valuesOf(call(*o_, u"iniFile_read", {Variant(u"x"), strings({u"a", u"b", u"c"}), Variant(path)})),
              vec({Variant(u""), Variant(u"2"), Variant(u"")}));
}

TEST_F(LibraryIni, ListsPairKeysWithValuesByPosition) {
    const String path = file(u"p.ini");
    // An empty key is skipped; a key past the end of the values gets "", never a neighbour's
    // value; a table gives its first column.
    call(*o_, u"iniFile_write", {Variant(u"s"), strings({u"a", u"", u"c", u"d"}), strings({u"1", u"2", u"3"}), Variant(path)});
    EXPECT_EQ(bytesOf(path), gbk(u"[s]\r\na=1\r\nc=3\r\nd=\r\n"));

    Array table(vb::vbVariant, {vb::Bound{1, 2}, vb::Bound{1, 2}});
    table.set(1, 1, Variant(u"k1"));
    table.set(2, 1, Variant(u"k2"));
    table.set(1, 2, Variant(u"other"));
    table.set(2, 2, Variant(u"other"));
    call(*o_, u"iniFile_write", {Variant(u"t"), Variant(table), strings({u"v1", u"v2"}), Variant(path)});
    EXPECT_EQ(valuesOf(call(*o_, u"iniFile_read", {Variant(u"t"), strings({u"k1", u"k2", u"other"}), Variant(path)})),
              vec({Variant(u"v1"), Variant(u"v2"), Variant(u"")}));
}

TEST_F(LibraryIni, ValuesComeBackWholeAndBreakingLinesAreRefused) {
    const String path = file(u"v.ini");
    const String longValue = String(5000, u'汉') + u"end";
    const String pathValue = u"C:\\很长的文件夹名称\\" + String(300, u'x') + u".pdf";
    call(*o_, u"iniFile_write", {Variant(u"2"), strings({u"a", u"b", u"c"}),
                                 strings({u"abc", longValue, pathValue}), Variant(path)});
    EXPECT_EQ(valuesOf(call(*o_, u"iniFile_read", {Variant(u"2"), strings({u"a", u"b", u"c"}), Variant(path)})),
              vec({Variant(u"abc"), Variant(longValue), Variant(pathValue)}));

    // Texts holding a line break, or keys that would read as another key, a section or a
    // comment, are not written; "=" and ";" inside a value are kept.
    const std::string was = bytesOf(path);
    call(*o_, u"iniFile_write", {Variant(u"2"),
                                 strings({u"x", u"y", u"a=b", u"[z]", u";c", u"w"}),
                                 strings({u"1\r\nhost=evil", u"2\n[Hobvane]", u"3", u"4", u"5", u"p=w;d[1]"}),
                                 Variant(path)});
    call(*o_, u"iniFile_write", {Variant(u"a]\r\n[b"), Variant(u"k"), Variant(u"v"), Variant(path)});
    const std::string now = bytesOf(path);
    EXPECT_EQ(now, was + gbk(u"w=p=w;d[1]\r\n"));
    EXPECT_EQ(valuesOf(call(*o_, u"iniFile_read", {Variant(u"2"), Variant(u"w"), Variant(path)})),
              vec({Variant(u"p=w;d[1]")}));
}

TEST_F(LibraryIni, TheAssistantsMembersKeepTheirForm) {
    // Same codes, the assistant's own table: section "3" is Hobvane, folders are made, and a
    // key past the end of the values is left alone.
    String path = folder_ / u"new folder\\h.ini";
    myClassFiles().iniFile_write(u"3", strings({u"x", u"y"}), strings({u"1"}), path);
    EXPECT_EQ(bytesOf(path), gbk(u"[Hobvane]\r\nx=1\r\n"));
    const Variant read = myClassFiles().iniFile_read(u"2", Variant::missing(), path, u"-", 2);
    EXPECT_EQ(vb::UBound(read.array().get(1)), 11);
}

}  // namespace
}  // namespace qm
