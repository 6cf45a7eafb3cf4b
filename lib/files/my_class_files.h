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

    // ---- end of the text group ----



    // ---- Paths, listings, copies, zip, file information, waits ----

    // ---- end of the files group ----
};

// The one process-wide instance, created on first use.
MyClassFiles& myClassFiles();

}  // namespace qm
