#include <gtest/gtest.h>

#include <string>

#include "lib/files/my_class_files.h"
#include "runtime/codepage.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/testing/test_folder.h"
#include "runtime/testing/test_support.h"
#include "runtime/variant.h"

namespace qm {
namespace {

using vb::Array;
using vb::String;
using vb::Variant;
using vb::vec;

MyClassFiles& mc() { return myClassFiles(); }

std::string fileText(const String& path) {
    return vb::toUtf8(vb::codepage::decode(platform::readFile(path).value_or(""), 936));
}

Variant strings(std::vector<String> items) { return Variant(Array::strings(std::move(items))); }

// The hand-off file itself, C:\.zolv\zolv.ini, removed before and after (on Linux drive C:
// is the test folder's own).
class HandOffFile : public testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    void clear() {
        platform::deleteFile(u"C:\\.zolv\\zolv.ini");
        platform::deleteFolder(u"C:\\.zolv");
    }
    platform::TestFolder folder_;
};

TEST_F(HandOffFile, WriteCreatesTheFolderAndNamesTheSection) {
    String path = u"zolv";
    const Variant result =
        mc().iniFile_write(u"2", vec({Variant("host"), Variant("port")}),
                           vec({Variant("a"), Variant(int32_t(21))}), path);
    EXPECT_EQ(path, u"C:\\.zolv\\zolv.ini");  // the word is replaced in the caller's variable
    EXPECT_EQ(result, Variant(Array::vector({vec({Variant("host"), Variant("port")}),
                                             vec({Variant("a"), Variant(int32_t(21))})},
                                            1)));
    EXPECT_EQ(fileText(path), "[ftp操作]\r\nhost=a\r\nport=21\r\n");
    const Variant read = mc().iniFile_read(u"2", vec({Variant("host"), Variant("port"), Variant("user")}),
                                           u"zolv", u"无");
    EXPECT_EQ(read.array().get(2), vec({Variant("a"), Variant("21"), Variant("无")}));
    // Without ifNO a missing key reads as "".
    EXPECT_EQ(mc().iniFile_read(u"2", Variant("user")).array().get(2), vec({Variant("")}));
}

TEST_F(HandOffFile, ClearingModeAndReadAll) {
    mc().iniFile_write(u"4", Variant("pngpath"), Variant("x.png"));
    mc().iniFile_write(u"4", Variant("other"), Variant("kept"));
    const Variant cleared = mc().iniFile_write(u"4", Variant("ignored"), Variant("v"), u"zolv", 2);
    const Variant list = mc().ini_python程序配置文件key(u"4", 2);
    EXPECT_EQ(cleared, Variant(Array::vector({list, vec({Variant("v")})}, 1)));
    EXPECT_EQ(fileText(u"C:\\.zolv\\zolv.ini"),
              "[屏幕选择区域截图]\r\npngpath=\r\nother=kept\r\n传入坐标=\r\n返填信息=\r\n"
              "截图调用模块=\r\n截图调用模块说明=\r\n");
    EXPECT_EQ(fileText(u"C:\\.zolv\\zolv.ini").find("ignored"), std::string::npos);

    mc().iniFile_write(u"2", Variant("host"), Variant("h"));
    const Variant all = mc().iniFile_read(u"2", Variant(), u"zolv", u"", 2);
    EXPECT_EQ(all.array().get(1), mc().ini_python程序配置文件key(u"2", 2));
    const Variant values = all.array().get(2);
    EXPECT_EQ(values.array().lbound(), 0);
    EXPECT_EQ(values.array().ubound(), 11);
    EXPECT_EQ(values.array().get(0), Variant("h"));
    // A section's name instead of its number has no key list.
    const Variant none = mc().iniFile_read(u"ftp操作", Variant(), u"zolv", u"", 2);
    EXPECT_EQ(vb::UBound(none.array().get(1)), -1);
    EXPECT_EQ(vb::UBound(none.array().get(2)), -1);
}

TEST(IniFile, KeyLists) {
    EXPECT_EQ(mc().ini_python程序配置文件key(u"5"), Variant("浏览器路径"));
    EXPECT_EQ(mc().ini_python程序配置文件key(u"2", 2),
              strings({u"host", u"port", u"username", u"password", u"encoding", u"localpath",
                       u"remotepath", u"远程目录", u"back", u"ftp调用模块", u"ftp调用模块说明a",
                       u"ftp调用模块说明b"}));
    const struct {
        const char16_t* section;
        int32_t count;
    } counts[] = {{u"1", 14}, {u"2", 12}, {u"3", 13}, {u"4", 5}, {u"5", 1}, {u"6", 0}, {u"", 0}};
    for (const auto& c : counts) {
        SCOPED_TRACE(vb::toUtf8(c.section));
        EXPECT_EQ(vb::UBound(mc().ini_python程序配置文件key(c.section, 2)) + 1, c.count);
    }
    EXPECT_EQ(mc().ini_python程序配置文件key(u"9"), Variant(""));
    EXPECT_EQ(mc().ini_python程序配置文件key(u"1", 3), Variant());
}

TEST(IniFile, AnyPathAnySectionAndLongValues) {
    platform::TestFolder folder;
    String path = folder / u"sub\\deeper\\my.ini";
    // A section argument other than 1 to 5 is the section's name; the folders are made.
    mc().iniFile_write(u"9", Variant("k"), Variant("v"), path);
    EXPECT_EQ(path, folder / u"sub\\deeper\\my.ini");
    // Longer than kernel32's 255-byte buffer, with a GBK character across byte 255: whole.
    const String longValue = String(254, u'x') + u"中" + String(300, u'y');
    mc().iniFile_write(u"9", Variant("long"), Variant(longValue), path);
    // An empty key is never written, and a key without a value at its position neither.
    mc().iniFile_write(u"9", vec({Variant(""), Variant("a"), Variant("b")}),
                       vec({Variant("e"), Variant("1")}), path);
    EXPECT_EQ(fileText(path), "[9]\r\nk=v\r\nlong=" + vb::toUtf8(longValue) + "\r\na=1\r\n");
    const Variant read = mc().iniFile_read(u"9", vec({Variant("long"), Variant("K"), Variant("")}),
                                           path, u"-");
    EXPECT_EQ(read.array().get(2), vec({Variant(longValue), Variant("v"), Variant("")}));
    // A missing file reads as the default and is not created.
    String missing = folder / u"none.ini";
    EXPECT_EQ(mc().iniFile_read(u"1", Variant("k"), missing, u"d").array().get(2), vec({Variant("d")}));
    EXPECT_FALSE(platform::fileExists(missing));
    // A table of keys gives its first column; the values its first column too.
    Array keys = Array::table(2, 2);
    keys.set(1, 1, Variant("t1"));
    keys.set(2, 1, Variant("t2"));
    Array values = Array::table(2, 1);
    values.set(1, 1, Variant("v1"));
    values.set(2, 1, Variant("v2"));
    mc().iniFile_write(u"T", Variant(keys), Variant(values), path);
    EXPECT_EQ(mc().iniFile_read(u"T", vec({Variant("t1"), Variant("t2")}), path).array().get(2),
              vec({Variant("v1"), Variant("v2")}));
}

// A value or key that would add lines, keys or sections for the helper programs is refused;
// the call's other keys are written.
TEST(IniFile, TextsThatWouldChangeTheFileStructureAreNotWritten) {
    platform::TestFolder folder;
    String path = folder / u"h.ini";
    mc().iniFile_write(u"2", vec({Variant("host"), Variant("port"), Variant("a=b"), Variant("[x]"),
                                  Variant(" ;c"), Variant("k\nj"), Variant("\t[t]"), Variant("ok")}),
                       vec({Variant("x\r\nhost=evil"), Variant("21\n[Hobvane]"), Variant("1"),
                            Variant("2"), Variant("3"), Variant("4"), Variant("5"), Variant("fine")}),
                       path);
    EXPECT_EQ(fileText(path), "[ftp操作]\r\nok=fine\r\n");
    mc().iniFile_write(u"a]\r\n[b", Variant("k"), Variant("v"), path);
    mc().iniFile_write(u"x\ny", Variant("k"), Variant("v"), path);
    EXPECT_EQ(fileText(path), "[ftp操作]\r\nok=fine\r\n");
    // Values may hold "=", quotes and blanks inside; they come back as written.
    mc().iniFile_write(u"2", Variant("password"), Variant("p=w;d[1]"), path);
    EXPECT_EQ(mc().iniFile_read(u"2", Variant("password"), path).array().get(2),
              vec({Variant("p=w;d[1]")}));
}

}  // namespace
}  // namespace qm
