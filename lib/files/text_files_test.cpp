#include <gtest/gtest.h>

#include <string>

#include "lib/files/my_class_files.h"
#include "platform/chinese.h"
#include "platform/files.h"
#include "platform/testing/test_folder.h"
#include "runtime/byte_string.h"
#include "runtime/collection.h"
#include "runtime/convert.h"
#include "runtime/testing/test_support.h"
#include "runtime/variant.h"

namespace qm {
namespace {

using vb::Array;
using vb::String;
using vb::Variant;
using vb::vec;

MyClassFiles& mc() { return myClassFiles(); }

// The same text in each charset, as iconv and Python's codecs write it (GBK and cp950 bytes
// checked with both): 中文测试 in GBK, 中文測試 in Big5, with the euro sign where the charset
// has one (0x80 in 936, as iconv decides; Python's gbk lacks it).
const std::string kGbk = "\xD6\xD0\xCE\xC4\xB2\xE2\xCA\xD4\x80\r\n2";
const std::string kBig5 = "\xA4\xA4\xA4\xE5\xB4\xFA\xB8\xD5\xA1\x45\r\n2";
const std::string kUtf8 = "\xE4\xB8\xAD\xE6\x96\x87\xE6\xB5\x8B\xE8\xAF\x95\xE2\x82\xAC\r\n2";
const std::string kUtf16Le = std::string("\xFF\xFE\x2D\x4E\x87\x65\x4B\x6D\xD5\x8B\xAC\x20\r\0\n\0" "2\0", 18);
const std::string kUtf16Be = std::string("\xFE\xFF\x4E\x2D\x65\x87\x6D\x4B\x8B\xD5\x20\xAC\0\r\0\n\0" "2", 18);

TEST(TextFiles, DetectionByTheFirstTwoBytes) {
    platform::TestFolder folder;
    const struct {
        const char* name;
        std::string bytes;
        const char* detected;
    } cases[] = {
        {"le", kUtf16Le, "Unicode"},         {"be", kUtf16Be, "Unicode big endian"},
        {"u8", "\xEF\xBB\xBF" + kUtf8, "UTF-8"}, {"u8nobom", kUtf8, "ANSI"},
        {"tab", "1\tx", "GB2312"},           {"0319", "\x03\x19", "GB2312"},
        {"gbk", kGbk, "ANSI"},               {"empty", "", "ANSI"},
        {"one", "\xFF", "ANSI"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const String path = folder / vb::fromUtf8(c.name);
        ASSERT_TRUE(platform::writeFile(path, c.bytes));
        EXPECT_EQ(mc().txtFile_get_EncodeFormat(path), Variant(c.detected));
    }
    EXPECT_EQ(mc().txtFile_get_EncodeFormat(folder / u"missing"), Variant("ANSI"));
}

TEST(TextFiles, ReadingEachCharset) {
    platform::TestFolder folder;
    const struct {
        const char* name;
        std::string bytes;
        int16_t code;
        const char* text;
    } cases[] = {
        {"gbk", kGbk, 1, "中文测试€\r\n2"},
        {"gb2312", kGbk, 2, "中文测试€\r\n2"},
        {"gbk detected", kGbk, 0, "中文测试€\r\n2"},
        {"utf8 bom", "\xEF\xBB\xBF" + kUtf8, 3, "中文测试€\r\n2"},
        {"utf8 no bom", kUtf8, 3, "中文测试€\r\n2"},
        {"utf8 detected", "\xEF\xBB\xBF" + kUtf8, 0, "中文测试€\r\n2"},
        {"unicode", kUtf16Le, 4, "中文测试€\r\n2"},
        {"unicode big endian detected", kUtf16Be, 0, "中文测试€\r\n2"},
        {"big5", kBig5, 5, "中文測試‧\r\n2"},  // cp950's A1 45 (U+2027), not Python big5's
        {"broken utf8", "a\xE4\xB8" "b", 3, "a\xEF\xBF\xBD" "b"},
        {"broken gbk", "a\xD6", 1, "a?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const String path = folder / u"f.txt";
        ASSERT_TRUE(platform::writeFile(path, c.bytes));
        EXPECT_EQ(mc().txtFile_readFile(path, 1, c.code), Variant(c.text));
    }
}

TEST(TextFiles, LinesRunsAndKinds) {
    platform::TestFolder folder;
    const String path = folder / u"l.txt";
    platform::writeFile(path, "\xEF\xBB\xBF" "a\r\nb\r\n");
    // Only the final line feed goes: each line keeps its CR.
    EXPECT_EQ(mc().txtFile_readFile(path, 2), Variant(Array::strings({u"a\r", u"b\r"})));
    platform::writeFile(path, "x     y\n");
    EXPECT_EQ(mc().txtFile_readFile(path, 1, 3, u"  ", u" ", 3), Variant("x y"));
    EXPECT_EQ(mc().txtFile_readFile(path, 1, 3, u"  ", u" ", 1), Variant("x   y"));
    EXPECT_EQ(mc().txtFile_readFile(path, 1, 3, u"  ", u" ", 3, u","), Variant("x,y"));
    platform::writeFile(path, "a,b\nc");
    EXPECT_EQ(mc().txtFile_readFile(path, 4, 3, u"", u","),
              vec({Variant(Array::strings({u"a", u"b"})), Variant(Array::strings({u"c"}))}));
    platform::writeFile(path, "\xD6\xD0" "a");
    EXPECT_EQ(mc().txtFile_readFile(path, 3, 1), Variant(Array::bytes(std::vector<uint8_t>{0xD6, 0xD0, 'a'})));
    EXPECT_EQ(mc().txtFile_readFile(path, 9, 1), Variant());
    // A file that cannot be read, by kind.
    const String missing = folder / u"none.txt";
    EXPECT_EQ(mc().txtFile_readFile(missing, 1), Variant(""));
    EXPECT_EQ(vb::UBound(mc().txtFile_readFile(missing, 2)), -1);
    EXPECT_EQ(mc().txtFile_readFile(missing, 3), Variant());
    EXPECT_EQ(vb::UBound(mc().txtFile_readFile(missing, 4)), -1);
}

TEST(TextFiles, WritingPrependingAppending) {
    platform::TestFolder folder;
    String path = folder / u"w.txt";
    String text = u"中文";
    String encode = u"UTF-8";
    mc().txtFile_写入文本(path, text, 1, encode);
    EXPECT_EQ(platform::readFile(path), "\xEF\xBB\xBF\xE4\xB8\xAD\xE6\x96\x87");
    // No 3 is "UTF8", left in the caller's Encode; No above 5 leaves it.
    mc().txtFile_写入文本(path, text, 1, encode, 3);
    EXPECT_EQ(encode, u"UTF8");
    mc().txtFile_写入文本(path, text, 1, encode, 6);
    EXPECT_EQ(encode, u"UTF8");
    mc().txtFile_写入文本(path, u"中文", 1, u"Unicode");
    EXPECT_EQ(platform::readFile(path), std::string("\xFF\xFE\x2D\x4E\x87\x65", 6));
    mc().txtFile_写入文本(path, u"中文", 1, u"GBK");
    EXPECT_EQ(platform::readFile(path), "\xD6\xD0\xCE\xC4");
    mc().txtFile_写入文本(path, u"中文", 1, u"Big5");
    EXPECT_EQ(platform::readFile(path), "\xA4\xA4\xA4\xE5");

    // Appending b to "a" and a final break gives a, LF, b; the caller's text holds it.
    platform::writeFile(path, "a\r\n");
    String b = u"b";
    String gbk = u"GBK";
    mc().txtFile_写入文本(path, b, 3, gbk);
    EXPECT_EQ(b, u"a\r\nb");
    EXPECT_EQ(platform::readFile(path), "a\r\nb");
    // A BOM-less GBK file appended in GBK keeps its Chinese text.
    platform::writeFile(path, "\xD6\xD0");
    mc().txtFile_写入文本(path, u"文", 3, u"GBK");
    EXPECT_EQ(platform::readFile(path), "\xD6\xD0\n\xCE\xC4");
    // A UTF-8 file with its mark, prepended in UTF-8.
    platform::writeFile(path, "\xEF\xBB\xBF\xE4\xB8\xAD");
    mc().txtFile_写入文本(path, u"文", 2, u"UTF8");
    EXPECT_EQ(platform::readFile(path), "\xEF\xBB\xBF\xE6\x96\x87\n\xE4\xB8\xAD");
    // A missing file: the new text and a line feed (2), a line feed and the text (3).
    const String fresh = folder / u"fresh.txt";
    mc().txtFile_写入文本(fresh, u"x", 2, u"GBK");
    EXPECT_EQ(platform::readFile(fresh), "x\n");
    platform::deleteFile(fresh);
    mc().txtFile_写入文本(fresh, u"x", 3, u"GBK");
    EXPECT_EQ(platform::readFile(fresh), "\nx");
    // A folder that does not exist: nothing.
    mc().txtFile_写入文本(folder / u"no\\x.txt", u"x");
    EXPECT_FALSE(platform::fileExists(folder / u"no\\x.txt"));
}

TEST(TextFiles, ConvertingOnlyWhenWhole) {
    platform::TestFolder folder;
    const String path = folder / u"c.txt";
    platform::writeFile(path, kGbk);
    EXPECT_EQ(mc().txtFile_转换编码格式(path, 3), Variant("ANSI转换了UTF-8"));
    EXPECT_EQ(platform::readFile(path), "\xEF\xBB\xBF" + kUtf8);
    EXPECT_EQ(mc().txtFile_转换编码格式(path, 3), Variant("编码格式相同，无需转换！"));
    EXPECT_EQ(mc().txtFile_转换编码格式(path, 4), Variant("UTF-8转换了Unicode"));
    EXPECT_EQ(platform::readFile(path), kUtf16Le);
    EXPECT_EQ(mc().txtFile_转换编码格式(path, 2), Variant("Unicode转换了GBK"));
    EXPECT_EQ(platform::readFile(path), kGbk);
    // Text that the target cannot hold, and an unknown target: the file stays byte for byte.
    platform::writeFile(path, "\xEF\xBB\xBF" "\xE4\xB8\xAD\xF0\xAA\x9A\xA5");  // 中𪚥
    EXPECT_EQ(mc().txtFile_转换编码格式(path, 2), Variant(""));
    EXPECT_EQ(mc().txtFile_转换编码格式(path, 5), Variant(""));
    EXPECT_EQ(mc().txtFile_转换编码格式(path, 9), Variant(""));
    EXPECT_EQ(platform::readFile(path), "\xEF\xBB\xBF" "\xE4\xB8\xAD\xF0\xAA\x9A\xA5");
    EXPECT_EQ(mc().txtFile_转换编码格式(folder / u"none.txt", 3), Variant(""));
}

TEST(BinaryFiles, ReadCopyWrite) {
    platform::TestFolder folder;
    const String src = folder / u"s.bin", dst = folder / u"d.bin";
    platform::writeFile(src, std::string("\x00\x01\xFF", 3));
    platform::writeFile(dst, "a much longer old content");
    EXPECT_EQ(mc().get_Binary二进制读取文件(src, dst),
              Variant(Array::bytes(std::vector<uint8_t>{0, 1, 0xFF})));
    EXPECT_EQ(platform::readFile(dst), std::string("\x00\x01\xFF", 3));
    platform::writeFile(src, "");
    EXPECT_EQ(mc().get_Binary二进制读取文件(src), Variant(Array::bytes({})));
    // A source that cannot be read leaves the target alone.
    EXPECT_EQ(mc().get_Binary二进制读取文件(folder / u"none", dst), Variant(Array::bytes({})));
    EXPECT_EQ(platform::readFile(dst), std::string("\x00\x01\xFF", 3));

    Variant bytes(Array::bytes(std::vector<uint8_t>{'h', 'i'}));
    mc().get_Binary二进制写入文件(bytes, folder / u"w.bin", 1);
    EXPECT_EQ(platform::readFile(folder / u"w.bin"), "hi");
    Variant odd = vb::byteString("odd");
    mc().get_Binary二进制写入文件(odd, folder / u"w.bin");
    EXPECT_EQ(platform::readFile(folder / u"w.bin"), "odd");
}

TEST(BinaryFiles, WritingIntoAMissingFolderWaitsAndWritesNothing) {
    platform::TestFolder folder;
    Variant bytes(Array::bytes(std::vector<uint8_t>{'x'}));
    mc().get_Binary二进制写入文件(bytes, folder / u"none\\w.bin", 2);
    EXPECT_FALSE(platform::fileExists(folder / u"none\\w.bin"));
}

TEST(AnsiBytes, BothModes) {
    EXPECT_EQ(mc().get_change_StringToBinary(u"ab"), Variant(Array::bytes(std::vector<uint8_t>{'a', 'b'})));
    EXPECT_EQ(mc().get_change_StringToBinary(u"a中"),
              Variant(Array::bytes(std::vector<uint8_t>{'a', 0xD6, 0xD0})));
    EXPECT_EQ(mc().get_change_StringToBinary(u""), Variant());
    EXPECT_EQ(mc().get_change_StringToBinary(u"a", 3), Variant());
    const Variant s = mc().get_change_StringToBinary(u"a中", 2);
    EXPECT_EQ(vb::TypeName(s), u"String");
    EXPECT_EQ(vb::bytesOfString(s), "a\xD6\xD0");
    // A character the code page lacks gives the low byte of its UTF-16 unit.
    EXPECT_EQ(vb::bytesOfString(mc().get_change_StringToBinary(u"\u20A9", 2)), "\xA9");

    EXPECT_EQ(mc().get_change_BinaryToString(s, 2), u"a中");
    EXPECT_EQ(mc().get_change_BinaryToString(s, 1), u"a中");
    const Variant arr(Array::bytes(std::vector<uint8_t>{'a', 0xD6, 0xD0, 0xD6}));
    EXPECT_EQ(mc().get_change_BinaryToString(arr, 2), u"a中");
    EXPECT_EQ(mc().get_change_BinaryToString(arr, 1), u"a中?");
    EXPECT_EQ(mc().get_change_BinaryToString(Variant(vb::null)), u"");
    EXPECT_EQ(mc().get_change_BinaryToString(arr, 3), u"");
}

TEST(ReplaceText, ListsAndPasses) {
    Variant text("xy xy");
    EXPECT_EQ(mc().myReplace(text, Variant("x"), Variant("z")), Variant("zy zy"));
    EXPECT_EQ(mc().myReplace(text, vec({Variant("x"), Variant("y")}), Variant("-")), Variant("-- --"));
    // Each pass sees the result of the one before.
    EXPECT_EQ(mc().myReplace(Variant("xy"), vec({Variant("x"), Variant("y")}),
                             vec({Variant("y"), Variant("z")})),
              Variant("zz"));
    // Start 3 drops two characters in each pass.
    EXPECT_EQ(mc().myReplace(Variant("abcdefg"), vec({Variant("q"), Variant("r")}), Variant(""), 3),
              Variant("efg"));
    // More search texts than replacements: the passes without one change nothing.
    EXPECT_EQ(mc().myReplace(Variant("ab"), vec({Variant("a"), Variant("b")}), vec({Variant("1")})),
              Variant("1b"));
    EXPECT_EQ(mc().myReplace(Variant("aaa"), Variant("a"), Variant("b"), 1, 2), Variant("bba"));
    EXPECT_EQ(mc().myReplace(Variant("ab"), Variant("a"), Variant("b"), 1, -1, 7), Variant("ab"));
    EXPECT_EQ(mc().myReplace(text, Variant("x"), Variant("z"), 1, -1, 1, 2), Variant());
    EXPECT_EQ(text, Variant("zy zy"));
    EXPECT_EQ(mc().myReplace(text, Variant("z"), Variant("x"), 1, -1, 1, 3), Variant());
    EXPECT_EQ(text, Variant("zy zy"));
}

// Records what the page would be asked to run.
class RecordingDriver : public vb::Object {
public:
    vb::String typeName() const override { return u"ChromeDriver"; }
    Variant invoke(vb::StringView name, vb::CallKind, vb::Args args) override {
        calls.push_back({vb::String(name), args.size() > 0 ? args[0] : Variant(),
                         args.size() > 1 ? args[1] : Variant()});
        if (vb::TextOf(args[1]).rfind(u"[", 0) != 0) vb::raise(vb::err::AutomationError);
        return answer;
    }
    struct Call {
        vb::String name;
        Variant script, argument;
    };
    std::vector<Call> calls;
    Variant answer = vb::Collection::create();
};

TEST(ReplaceText, PageJsonPresetAndParsing) {
    Variant page(u"\"[{\\\"a\\\":\\\\\\\"1\\\\\\\"}]\"\r\n");
    EXPECT_EQ(mc().myReplace(page, Variant(), Variant(), 1, -1, 2), Variant("[{\"a\":\"1\"}]  "));
    auto driver = vb::makeRef<RecordingDriver>();
    mc().cd = Variant(driver);
    // The cleaned text is data for a fixed script, never part of the script.
    EXPECT_EQ(mc().myReplace(page, Variant(), Variant(), 1, -1, 3), driver->answer);
    ASSERT_EQ(driver->calls.size(), 1u);
    EXPECT_EQ(driver->calls[0].name, u"ExecuteScript");
    EXPECT_EQ(driver->calls[0].script, Variant("return JSON.parse(arguments[0])"));
    EXPECT_EQ(driver->calls[0].argument, Variant("[{\"a\":\"1\"}]  "));
    // Text that is no JSON: the page refuses it and the result is Empty.
    EXPECT_EQ(mc().myReplace(Variant("alert(1)"), Variant(), Variant(), 1, -1, 3), Variant());
    // Mode 3 with the result written back evaluates nothing.
    Variant t = page;
    EXPECT_EQ(mc().myReplace(t, Variant(), Variant(), 1, -1, 3, 2), Variant());
    EXPECT_EQ(t, Variant("[{\"a\":\"1\"}]  "));
    EXPECT_EQ(driver->calls.size(), 2u);
    mc().cd = Variant();
    EXPECT_EQ(mc().myReplace(page, Variant(), Variant(), 1, -1, 3), Variant());
}

TEST(ChineseScripts, ValuesListsAndTables) {
    if (!platform::chineseMappingAvailable())
        GTEST_SKIP() << "this system's LCMapStringW does not map Chinese scripts (Wine 8 "
                        "leaves the text unchanged)";
    // A single text comes back as a one-element list.
    EXPECT_EQ(mc().get_繁简字体转换(Variant("國語")), vec({Variant("国语")}));
    EXPECT_EQ(mc().get_繁简字体转换(Variant("国语"), 2), vec({Variant("國語")}));
    // Characters outside 936 survive; an element without text gives "", not its neighbour's.
    EXPECT_EQ(mc().get_繁简字体转换(vec({Variant("𪚥體"), Variant(vb::null), Variant(int32_t(5))})),
              vec({Variant("𪚥体"), Variant(""), Variant("5")}));
    // A table from 0 keeps every cell; the result starts at 1.
    Array t = Array::table(2, 1, 0);
    t.set(0, 0, Variant("學"));
    t.set(1, 0, Variant("習"));
    Array want = Array::table(2, 1, 1);
    want.set(1, 1, Variant("学"));
    want.set(2, 1, Variant("习"));
    EXPECT_EQ(mc().get_繁简字体转换(Variant(t)), Variant(want));
    Variant v("體");
    EXPECT_EQ(mc().get_繁简字体转换(v, 1, 2), Variant());
    EXPECT_EQ(v, vec({Variant("体")}));
    EXPECT_EQ(mc().get_繁简字体转换(Variant("體"), 3), vec({Variant()}));
    platform::TestFolder folder;
    platform::writeFile(folder / u"t.txt", "\xEF\xBB\xBF\xE5\x9C\x8B");  // 國
    EXPECT_EQ(mc().txtFile_readFile(folder / u"t.txt", 1, 3, u"", u"", 1, u"", 1), Variant("国"));
}

}  // namespace
}  // namespace qm
