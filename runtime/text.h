// VB's text functions over vb::String: positions are 1-based and count UTF-16 code units,
// as VB counts them. Invalid arguments raise VB's errors (5 for a bad start or length).
//
// Text compare (CompareMethod::Text) is VB's vbTextCompare as a zh-CN host performs it, made
// independent of the machine: two characters are equal when they are equal after folding
// case (upperChar), width (full-width ASCII forms and the ideographic space are their ASCII
// counterparts) and kana type (hiragana as katakana). Ordering under text compare follows
// the locale's collation for ASCII only (see StrComp).
//
// Functions that VB also offers on Variants (Null in, Null out) have a Variant overload; it
// only takes a vb::Variant itself, so strings and literals always pick the String version.
#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>

#include "runtime/array.h"
#include "runtime/compare_method.h"
#include "runtime/string.h"
#include "runtime/variant.h"

namespace vb {

// Matches a vb::Variant argument only (no conversions), for the Variant overloads.
template <class T>
concept VariantArg = std::same_as<std::remove_cvref_t<T>, Variant>;

namespace detail {
Variant lenOf(const Variant& v);
Variant leftOf(const Variant& v, int32_t length);
Variant rightOf(const Variant& v, int32_t length);
Variant midOf(const Variant& v, int32_t start);
Variant midOf(const Variant& v, int32_t start, int32_t length);
Variant trimOf(const Variant& v, bool left, bool right);
Variant caseOf(const Variant& v, bool upper);
Variant strCompOf(const Variant& a, const Variant& b, CompareMethod compare);
String joinOf(const Variant& v, StringView delimiter);
}  // namespace detail

// ---- comparison -------------------------------------------------------------------------

// The character as text compare sees it (case, width and kana type folded).
char16_t textFold(char16_t c) noexcept;
// The character's place in text compare's order: textFold, with ASCII arranged as the
// locale's collation has it (punctuation and symbols, then digits, then letters).
char16_t textOrderKey(char16_t c) noexcept;
// Equality under a compare method; Text is textFold on both sides.
bool textEquals(StringView a, StringView b, CompareMethod compare) noexcept;
// StrComp: -1, 0 or 1. Under Text compare, unequal texts are ordered by textOrderKey
// ("_" < "1" < "a" as in VB); beyond ASCII by folded code unit, not by the locale's
// linguistic order (which puts accented letters beside their base letter and Chinese
// characters in pinyin order).
int32_t StrComp(StringView a, StringView b, CompareMethod compare = CompareMethod::Binary) noexcept;
// Null when either side is Null, else an Integer; other values compare by their text.
Variant StrComp(const VariantArg auto& a, const VariantArg auto& b,
                CompareMethod compare = CompareMethod::Binary) {
    return detail::strCompOf(a, b, compare);
}

// ---- length and pieces ------------------------------------------------------------------

inline int32_t Len(StringView s) noexcept { return int32_t(s.size()); }
// Len(Null) is Null; other values count the characters of their text.
Variant Len(const VariantArg auto& v) { return detail::lenOf(v); }

// Left/Right: a negative length is error 5; a length past the end gives the whole text.
String Left(StringView s, int32_t length);
String Right(StringView s, int32_t length);
// Mid: start < 1 or a negative length is error 5; a start past the end gives "".
String Mid(StringView s, int32_t start);
String Mid(StringView s, int32_t start, int32_t length);
Variant Left(const VariantArg auto& v, int32_t length) { return detail::leftOf(v, length); }
Variant Right(const VariantArg auto& v, int32_t length) { return detail::rightOf(v, length); }
Variant Mid(const VariantArg auto& v, int32_t start) { return detail::midOf(v, start); }
Variant Mid(const VariantArg auto& v, int32_t start, int32_t length) {
    return detail::midOf(v, start, length);
}

// The Mid statement, Mid(target, start[, length]) = replacement: overwrites characters in
// place and never changes the length of target. Error 5 when start < 1, start is past the
// end of target, or length < 0.
void MidAssign(String& target, int32_t start, StringView replacement);
void MidAssign(String& target, int32_t start, int32_t length, StringView replacement);

// ---- searching --------------------------------------------------------------------------

// InStr([start,] s1, s2[, compare]): the 1-based position of s2 in s1 at or after start,
// 0 when absent. An empty s1 gives 0; an empty s2 gives start while start <= Len(s1) + 1
// (InStr("abc", "") = 1, InStr(4, "abc", "") = 4, InStr(5, "abc", "") = 0).
// start < 1 is error 5.
int32_t InStr(StringView s1, StringView s2, CompareMethod compare = CompareMethod::Binary);
int32_t InStr(int32_t start, StringView s1, StringView s2,
              CompareMethod compare = CompareMethod::Binary);
// InStrRev(check, match[, start[, compare]]): the last position of match that ends at or
// before start (-1: the end). start 0 or < -1 is error 5; start past the end or an empty
// check gives 0; an empty match gives start.
int32_t InStrRev(StringView check, StringView match, int32_t start = -1,
                 CompareMethod compare = CompareMethod::Binary);

// ---- rewriting --------------------------------------------------------------------------

// Replace: the text from `start` on (the part before it is dropped, as in VB) with up to
// `count` occurrences of find replaced (-1: all). An empty find or count 0 returns the text
// from start unchanged; start past the end gives "". start < 1 or count < -1 is error 5.
String Replace(StringView expression, StringView find, StringView replacement,
               int32_t start = 1, int32_t count = -1,
               CompareMethod compare = CompareMethod::Binary);

// Split: a zero-based String(). "" gives an empty array (UBound -1); an empty delimiter
// gives one element with the whole text; limit n > 0 gives at most n elements, the last
// holding the rest; limit 0 gives an empty array; limit < -1 is error 5.
Array Split(StringView expression, StringView delimiter = u" ", int32_t limit = -1,
            CompareMethod compare = CompareMethod::Binary);
// Join of a one-dimensional array (error 5 for more dimensions); elements by CStr.
// A never-sized array joins to "".
String Join(const Array& items, StringView delimiter = u" ");
// Join of a Variant holding an array; error 13 for anything else.
String Join(const VariantArg auto& v, StringView delimiter = u" ") {
    return detail::joinOf(v, delimiter);
}

// Trim/LTrim/RTrim remove spaces (U+0020) only: not tabs, not the ideographic space.
String Trim(StringView s);
String LTrim(StringView s);
String RTrim(StringView s);
Variant Trim(const VariantArg auto& v) { return detail::trimOf(v, true, true); }
Variant LTrim(const VariantArg auto& v) { return detail::trimOf(v, true, false); }
Variant RTrim(const VariantArg auto& v) { return detail::trimOf(v, false, true); }

// UCase/LCase map every character that has a one-to-one case mapping (upperChar/lowerChar).
String UCase(StringView s);
String LCase(StringView s);
Variant UCase(const VariantArg auto& v) { return detail::caseOf(v, true); }
Variant LCase(const VariantArg auto& v) { return detail::caseOf(v, false); }

String StrReverse(StringView s);
// Space(n) and String(n, c) (named StringOf: String is the type). A negative n is error 5;
// an empty character text is error 5.
String Space(int32_t n);
String StringOf(int32_t n, char16_t c);
String StringOf(int32_t n, StringView firstCharOf);

// ---- character codes --------------------------------------------------------------------

// AscW: the first UTF-16 unit as a signed 16-bit value (AscW(ChrW(&HFFFF)) = -1).
// "" is error 5.
int16_t AscW(StringView s);
// ChrW: -32768..65535 (negative values wrap, as VB's Integer does); error 5 outside.
String ChrW(int32_t code);
// Asc: the first character's code in the ANSI code page (936) as VB's Integer: a
// double-byte character gives its lead and trail byte as one signed value (Asc("中") is
// -10544); a character the code page lacks gives Asc("?"). "" is error 5.
int16_t Asc(StringView s);
// Chr: a code of the ANSI code page, -32768..65535 (negative values wrap). 0..255 is one
// byte; a larger code is a lead and a trail byte and must be a double-byte character of
// the code page. Error 5 otherwise.
String Chr(int32_t code);

}  // namespace vb
