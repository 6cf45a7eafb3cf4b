// The files-and-text part of MyClass: the members of the system's central class that belong
// to the files, encodings, INI and string helpers. The assistant assembles MyClass from this
// part and the parts of the other subsystems; this part has one process-wide instance,
// myClassFiles().
#pragma once

#include <cstdint>

#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm {

class MyClassFiles {
public:
    MyClassFiles() = default;
    MyClassFiles(const MyClassFiles&) = delete;
    MyClassFiles& operator=(const MyClassFiles&) = delete;

    // Whether an argument carries nothing: a missing optional argument or any error value,
    // Empty, Null, Nothing, or a Variant() without elements (ArrayKind -1). An empty text,
    // 0, False, a range and a typed array (even one never sized) are given values.
    // Never fails.
    bool is_Missing(const vb::Variant& data);

    // ---- Text helpers, column letters, logging, INI, text files, binary files, Base64 ----
    // Positions count characters from 1 and compare binary. None of these lets an error
    // reach the caller: a failed step leaves what was built. Where a first argument is taken
    // by reference, a second overload takes a temporary (a write-back then goes nowhere).

    // The text before the first `分隔符` (element 1) and after the last one (element 2), as
    // an array with indexes 1 and 2; without the separator the text and "".
    vb::Variant get_string_取首尾文本(const vb::Variant& text, vb::StringView 分隔符 = u",");

    // The text before and after the separator, at indexes 0 and 1 (`子数组下标为零1下标为一2`
    // = 1) or 1 and 2 (any other value). Direction 1 cuts at the first occurrence, 2 at the
    // last (a separator of any length), any other direction not at all.
    vb::Variant get_string_取分隔符前后文本(const vb::Variant& text, vb::StringView 分隔符 = u",",
                                        int16_t 子数组下标为零1下标为一2 = 2,
                                        int16_t 正向1反向2 = 1);

    // One mark off either end or both (kind 1: the mark text; modes 6–11: brackets and quotes
    // after trimming the caller's text of spaces), a count of characters (kind 2), or the
    // short JSON marks "{", "[{", "}", "}]" (kind 3).
    vb::Variant get去除字符串首尾_双竖线(
        vb::Variant& str_data, vb::StringView str_标志 = u"|^|",
        int16_t 去首1去尾2去首尾3_去首尾半角小括号6全角小括号7方括号8花括号9半角双引号10全角双引号11 = 3,
        int16_t ByVal1ByRef2 = 1, int16_t 按标志字符串1按字符数2简版json首尾标志3 = 1);
    vb::Variant get去除字符串首尾_双竖线(
        vb::Variant&& str_data, vb::StringView str_标志 = u"|^|",
        int16_t 去首1去尾2去首尾3_去首尾半角小括号6全角小括号7方括号8花括号9半角双引号10全角双引号11 = 3,
        int16_t ByVal1ByRef2 = 1, int16_t 按标志字符串1按字符数2简版json首尾标志3 = 1);

    // Every repetition of the mark off the start (mode 1), the end (2) or both (3); a mode
    // that is missing or not one of these removes nothing.
    vb::Variant get去除字符串首尾所有标志(vb::Variant& str_data, vb::StringView str_标志,
                                     const vb::Variant& 去首1去尾2去首尾3,
                                     int16_t ByVal1ByRef2 = 1);
    vb::Variant get去除字符串首尾所有标志(vb::Variant&& str_data, vb::StringView str_标志,
                                     const vb::Variant& 去首1去尾2去首尾3,
                                     int16_t ByVal1ByRef2 = 1);

    // `text` inserted at position `index` (-1: at the end) unless already there (mode 1),
    // unconditionally (2), or before/after the first (3/4) or last (5/6) `判断文本`.
    vb::Variant get_字符串_指定位置插入文本(
        vb::Variant& str_data, int32_t index = 1, vb::StringView text = u"#",
        int16_t 判断text插入1直接插入2_首text前插入3首text后插入4_尾text前插入5尾text后插入6 = 2,
        int16_t ByVal1ByRef2 = 1, vb::StringView 判断文本 = u"");
    vb::Variant get_字符串_指定位置插入文本(
        vb::Variant&& str_data, int32_t index = 1, vb::StringView text = u"#",
        int16_t 判断text插入1直接插入2_首text前插入3首text后插入4_尾text前插入5尾text后插入6 = 2,
        int16_t ByVal1ByRef2 = 1, vb::StringView 判断文本 = u"");

    // The characters from `start`: to the end (`length` 0 or -1), `length` of them (> 0), or
    // up to the (-length)-th from the end (< -1; the part's length is written back into the
    // caller's `length`).
    vb::Variant myMid(const vb::Variant& text, int32_t start, int32_t& length);
    vb::Variant myMid(const vb::Variant& text, int32_t start = 2, int32_t&& length = -1);

    // `num` copies of `text`; "" for `num` below 1.
    vb::Variant myRept(vb::Variant& text, int32_t num = 2, int16_t ByVal1ByRef2 = 1);
    vb::Variant myRept(vb::Variant&& text = vb::Variant(u" "), int32_t num = 2,
                       int16_t ByVal1ByRef2 = 1);

    // `num` written in base `num_target` (at most ten digits, the last ones kept): plain
    // digits with "@" for zero (满进位1满不进位2 = 1) or column naming without a zero digit
    // (2). `num` is left holding the last quotient (0 after a complete conversion).
    vb::Variant get_十进制转字母(int32_t& num, int16_t num_target = 26,
                                 int16_t 满进位1满不进位2 = 1);
    vb::Variant get_十进制转字母(int32_t&& num, int16_t num_target = 26,
                                 int16_t 满进位1满不进位2 = 1);

    // Column letters and numbers, both ways, for a value or each element of a vector (a
    // table gives its first column; a range is replaced by its values in the caller's
    // variable): mode 1 automatic, 2 to numbers (cell addresses cut to their letters), 3 to
    // letters, 4 "&"-joined specifications to numbers. `num_修正` is added to every number.
    // A single value gives a single value, an array a vector.
    vb::Variant col(vb::Variant& num_str_arr,
                    int16_t 自动转换1转为列数2转为列号3_拼接列转为拼接列数4 = 1,
                    int16_t num_修正 = 0);
    vb::Variant col(vb::Variant&& num_str_arr,
                    int16_t 自动转换1转为列数2转为列号3_拼接列转为拼接列数4 = 1,
                    int16_t num_修正 = 0);

    // ---- INI file (the hand-off file shared with the workbooks and helper programs) ----

    // The key list of section "1" to "5" as one comma-joined text (form 1) or a 0-based
    // String() (form 2); another section gives "" or an array without elements.
    vb::Variant ini_python程序配置文件key(
        vb::StringView pdf水印1_ftp操作2_RPA操作3选择区域截图4_浏览器路径5 = u"1",
        int16_t 返字符串1返数组2 = 1);

    // Writes each key with the value at its position (mode 1), or every key of the section's
    // list with an empty value (mode 2), into `section` ("1" to "5" name the sections of the
    // hand-off file, any other text is the section name) of `pathname` ("zolv" is
    // C:\.zolv\zolv.ini, written back; its folders are created). Keys that are empty, have
    // no value at their position, or would change the file's structure (a line break, "=",
    // a leading "[" or ";") are not written, nor is anything under a section name holding
    // "]" or a line break. Returns the array (1 To 2) of the key array and the value array.
    vb::Variant iniFile_write(vb::StringView section, const vb::Variant& Key, const vb::Variant& Value,
                              vb::String& pathname, int16_t 正常写入1清空所有value2 = 1);
    vb::Variant iniFile_write(vb::StringView section, const vb::Variant& Key = vb::Variant::missing(),
                              const vb::Variant& Value = vb::Variant::missing(),
                              vb::String&& pathname = u"zolv", int16_t 正常写入1清空所有value2 = 1);

    // The value of each key (mode 2: of every key of the section's list), whole however long,
    // `ifNO` for a key, section or file that is missing. Returns (1 To 2) of the key array
    // and the 0-based value array.
    vb::Variant iniFile_read(vb::StringView section, const vb::Variant& Key, vb::String& pathname,
                             vb::StringView ifNO = u"", int16_t 正常读取1读取所有value2 = 1);
    vb::Variant iniFile_read(vb::StringView section, const vb::Variant& Key = vb::Variant::missing(),
                             vb::String&& pathname = u"zolv", vb::StringView ifNO = u"",
                             int16_t 正常读取1读取所有value2 = 1);

    // ---- Logging route ----

    // The rendering of one value (a container, a list, a range, an array, a scalar) as lines:
    // mode 2 the text, 3 the lines as a String(), anything else Empty. "tab" stands for the
    // tab and "chr(13)" for CR (written back into the caller's row separator). A Collection
    // of more than 100,000 items is refused with a message box and gives Empty.
    vb::Variant debug_print_单参数(const vb::Variant& data, int16_t 打印1返字符串2返分行一维数组3,
                                   vb::StringView 一级分隔符, vb::StringView 二级分隔符,
                                   vb::String& 行分隔符);
    vb::Variant debug_print_单参数(const vb::Variant& data, int16_t 打印1返字符串2返分行一维数组3 = 2,
                                   vb::StringView 一级分隔符 = u"tab", vb::StringView 二级分隔符 = u"|",
                                   vb::StringView 行分隔符 = u"chr(13)");

    // Up to three renderings side by side, line by line, joined by `数组分隔符`; `data_3` only
    // with `data_2`. Mode 2 the text, 3 the lines; mode 1 (and any other) renders nothing.
    vb::Variant debug_print(const vb::Variant& data, const vb::Variant& data_2 = vb::Variant::missing(),
                            const vb::Variant& data_3 = vb::Variant::missing(),
                            int16_t 打印1返字符串2返分行一维数组3 = 1, vb::StringView 一级分隔符 = u"tab",
                            vb::StringView 二级分隔符 = u"|", vb::StringView 行分隔符 = u"chr(13)",
                            bool 预先打印 = false, vb::StringView 数组分隔符 = u" □ ");

    // ---- Replacing, Chinese scripts ----

    // The browser driver (`cd`) that mode 3 of myReplace hands its text to; the browser code
    // sets it.
    vb::Variant cd;

    // Each search text (a value or a list) replaced by `Target` (one text, or the item at the
    // same position of a list), pass after pass, with VB's Replace start and count (mode 1);
    // the page-JSON clean-up (mode 2), and that text parsed by the browser as JSON (mode 3:
    // the object returned, Empty when it is no JSON object).
    vb::Variant myReplace(vb::Variant& text, const vb::Variant& Source = vb::Variant::missing(),
                          const vb::Variant& Target = vb::Variant(u""), int16_t start = 1,
                          int16_t count = -1, int16_t 常规1报关单json返字符串2报关单json返对象3 = 1,
                          int16_t ByVal1ByRef2 = 1);
    vb::Variant myReplace(vb::Variant&& text, const vb::Variant& Source = vb::Variant::missing(),
                          const vb::Variant& Target = vb::Variant(u""), int16_t start = 1,
                          int16_t count = -1, int16_t 常规1报关单json返字符串2报关单json返对象3 = 1,
                          int16_t ByVal1ByRef2 = 1);

    // Traditional to simplified (1) or back (2), for a value (a one-element list comes back),
    // a list (from 0) or a table (from 1, every cell whatever its bounds).
    vb::Variant get_繁简字体转换(vb::Variant& str_arr, int16_t 繁转简1简转繁2 = 1, int16_t ByVal1ByRef2 = 1);
    vb::Variant get_繁简字体转换(vb::Variant&& str_arr, int16_t 繁转简1简转繁2 = 1,
                                 int16_t ByVal1ByRef2 = 1);

    // ---- Binary files and ANSI bytes ----

    // A file's bytes as a Byte() (empty when it cannot be read), copied to `target_pathname`
    // when one is named and the file was read.
    vb::Variant get_Binary二进制读取文件(vb::StringView pathname, vb::StringView target_pathname = u"");
    // Writes the bytes of a Byte() or a byte string (modes 1 and 2 alike), then waits up to
    // 5 s for the file and 200 ms more. Empty.
    vb::Variant get_Binary二进制写入文件(vb::Variant& BinaryStr, vb::StringView pathname,
                                         int16_t Binary方式1_ADODB方式2 = 2);
    // A text's bytes in the ANSI code page: a Byte() (mode 1) or a byte string built
    // character by character (mode 2). Empty for the empty text.
    vb::Variant get_change_StringToBinary(vb::StringView VarString = u"", int16_t StrConv函数1逐字符转码2 = 1);
    // Bytes (a Byte() or a byte string) as text from the ANSI code page, all at once (1) or
    // pair by pair (2).
    vb::String get_change_BinaryToString(const vb::Variant& BinaryStr, int16_t StrConv函数1逐字符转码2 = 1);

    // ---- Text files ----

    // "Unicode", "Unicode big endian", "UTF-8", "GB2312" or "ANSI" from the first two bytes.
    vb::Variant txtFile_get_EncodeFormat(vb::StringView pathname);
    // A whole text file (charset 1 GBK, 2 GB2312, 3 UTF-8, 4 Unicode, 5 Big5, other: detected)
    // without its last line break, with runs collapsed and separators replaced, as one text
    // (1), lines (2), ANSI bytes (3) or lines split again (4).
    vb::Variant txtFile_readFile(vb::StringView pathname,
                                 int16_t 返回总文本1返回行数组2返二进制数据流3目标字符分割的行嵌套数组4 = 1,
                                 int16_t 编码格式_1GBK_2GB2312_3UTF8_4Unicode_5Big5 = 3,
                                 vb::StringView 原字符 = u"", vb::StringView 目标字符 = u"",
                                 int16_t 替换次数 = 1, vb::StringView 最终分隔字符 = u"",
                                 int16_t 繁转简1简转繁2 = 0);
    // Writes (1), prepends (2) or appends (3) a text in the charset `Encode` (or item `No` of
    // GBK, GB2312, UTF8, Unicode, Big5, written back); UTF-8 and Unicode files get their mark.
    vb::Variant txtFile_写入文本(vb::String& pathname, vb::String& str_写入文本,
                                 int16_t 覆盖写入1追加至头2追加至尾3, vb::String& Encode, int16_t No = 0);
    vb::Variant txtFile_写入文本(vb::StringView pathname, vb::StringView str_写入文本,
                                 int16_t 覆盖写入1追加至头2追加至尾3 = 1, vb::StringView Encode = u"UTF-8",
                                 int16_t No = 0);
    // Rewrites a file in another charset (1 GB2312, 2 GBK, 3 UTF-8, 4 Unicode, 5 Big5):
    // "<old>转换了<new>" when done whole; "" and the file untouched otherwise.
    vb::Variant txtFile_转换编码格式(vb::StringView pathname, int16_t 转为GB2312码1_GBK码2_UTF8码3_Unicode码4_5Big5);

    // ---- Base64 ----

    // Base64 of a text's ANSI bytes (1) or the text of decoded Base64 (2); Empty for "".
    vb::Variant get_base64编解码(vb::StringView text, int16_t 编码1解码2 = 1);
    // Base64 of a Byte(); Empty for no bytes.
    vb::Variant Base64Encode(vb::Variant& str);
    // The bytes of Base64 text (cut at its first "=", in the caller's text too); Empty for a
    // character outside the alphabet or a length of 4n+1.
    vb::Variant Base64Decode(vb::String& B64);
    vb::Variant Base64Decode(vb::String&& B64);

    // ---- Dictionary by index ----

    // A Scripting.Dictionary from one line of `arr_range` (row or column `num_arr`, or the
    // listed columns joined per row by `key拼接符`): positions to elements (mode 1), element
    // texts to positions (2, duplicates by rule 1 first, 2 last, 3 joined by `value拼接符`),
    // or both (3). Compare mode 0 binary, 1 text. Items become lists split at `value拼接符`
    // with `value返字符串1_返数组2` 2.
    vb::Variant create_dict_按index(const vb::Variant& arr_range, const vb::Variant& num_arr = vb::Variant(int32_t(1)),
                                    int16_t 指定行1指定列2 = 2, int16_t index为key1为value2双向字典3 = 1,
                                    int16_t 留首值1留尾值2拼接3 = 2, int16_t 区分大小写0不区分1 = 1,
                                    int16_t 修正index = 0, vb::StringView value拼接符 = u",",
                                    vb::StringView key拼接符 = u",", int16_t value返字符串1_返数组2 = 1);

    // ---- end of the text group ----



    // ---- Paths, listings, copies, zip, file information, waits ----

    // ---- end of the files group ----
};

// The one process-wide instance, created on first use.
MyClassFiles& myClassFiles();

}  // namespace qm
