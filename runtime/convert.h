// VB's conversions, fixed and independent of the machine's locale, with the text forms of
// the users' zh-CN Windows ("." decimal point, no digit grouping, dates as "2024/1/5 13:04:00").
#pragma once

#include <cstdint>
#include <optional>

#include "runtime/variant.h"

namespace vb {

// CStr: the text form of a value. Null raises 94, an array 13, an object its default
// member's text (438 when it has none); Empty gives "".
// Numbers: Double with 15 significant digits and Single with 7 ("0.3", "1E-05",
// "1.23456789012346E+17"), Currency and Decimal without trailing zeros; Boolean
// "True"/"False"; Error "Error 5" (a missing argument shows as "Error 448", the number
// VB reports for it).
String CStr(const Variant& v);
// CStr's text as a String Variant: a number's text is written straight into the Variant's
// block and a text is shared, where Variant(CStr(v)) would make a String first. Raises as
// CStr does.
Variant CStrText(const Variant& v);
// The same, a number's text made in `batch` (for code that makes many).
Variant CStrText(const Variant& v, TextBatch& batch);
// CStr's text, or nothing where CStr raises (Null, an array, an object without a default
// value or whose default value has none).
std::optional<String> TryCStr(const Variant& v);
// The tolerant text form several routines need: like CStr, but Null, errors (Missing
// included), arrays and objects without a text give "" instead of raising.
String TextOf(const Variant& v);

// Numeric conversions with VB's rounding (half to even) and overflow (error 6). Text is
// read as VB reads it: blanks around, a sign, "," digit grouping, "." decimal point,
// an exponent, &H/&O; text that is not a number raises 13.
double CDbl(const Variant& v);
float CSng(const Variant& v);
Currency CCur(const Variant& v);
int32_t CLng(const Variant& v);
int16_t CInt(const Variant& v);
uint8_t CByte(const Variant& v);
bool CBool(const Variant& v);
Date CDate(const Variant& v);
// A Double converts through its 15 significant digits (CDec(0.1) is exactly 0.1).
Decimal CDec(const Variant& v);

// The conversion of a value to a subtype, as an assignment to a typed variable or array
// element makes it (vbVariant keeps the value).
Variant coerce(const Variant& v, VarType to);

// The value VB works with when an expression uses an object: its default member (read
// through callByName with the empty name), repeated while that is an object again.
// Nothing raises 91, an object without a default member 438. Other values are returned
// unchanged.
Variant defaultValue(const Variant& v);

// Val: the number a text begins with, read independently of the locale. Blanks (space,
// tab, line feed) are skipped anywhere; a sign, digits, "." and an exponent (E or D), or
// &H / &O (four or fewer hex digits give an Integer: Val("&HFFFF") = -1). Reading stops
// at the first other character; no number gives 0. Too large raises 6.
double Val(StringView text);

// IsNumeric: numbers, Booleans and Empty; texts that CDbl accepts. Not Null, dates,
// errors, arrays; an object by its default value (Nothing is not numeric).
bool IsNumeric(const Variant& v);

// Int (toward minus infinity), Fix (toward zero), Abs: the result keeps the subtype
// (Integer stays Integer, Double stays Double, a text becomes a Double, Boolean and
// Empty an Integer); Null gives Null; an Integer or Long result that overflows widens.
Variant Int(const Variant& v);
Variant Fix(const Variant& v);
Variant Abs(const Variant& v);
// Sgn: -1, 0 or 1 as an Integer; Null raises 94.
int16_t Sgn(const Variant& v);
// Round half to even to `digits` decimals (negative digits raise 5), keeping the
// subtype as Int does.
Variant Round(const Variant& v, int32_t digits = 0);
// Hex and Oct as text ("FF", "17"): Integer and Boolean as 16-bit, Byte as 8-bit and
// everything else rounded to a Long as 32-bit two's complement ("FFFF", "FFFFFFFF" for -1).
// Null gives Null; Empty gives "0".
Variant Hex(const Variant& v);
Variant Oct(const Variant& v);

}  // namespace vb
