// VB's operators on Variants: the result subtypes, Null propagation, Empty as 0 or "",
// and the widening of Integer and Long results that overflow, as VB computes them.
// An object operand stands for its default value (defaultValue in convert.h).
// Errors: 13 for values an operator cannot take (arrays, Error values, texts that are
// no number where a number is needed), 6 for overflow, 11 for division by zero.
#pragma once

#include "runtime/compare_method.h"
#include "runtime/variant.h"

namespace vb {

// `+`: numbers add, the result taking the wider subtype (Byte < Integer < Long <
// Single < Double < Currency < Decimal; Single with Long gives Double), an Integer sum
// that overflows becomes a Long and a Long one a Double. Two texts concatenate; a text
// with a number is read as a Double ("5" + 2 = 7, error 13 for "a" + 2). Empty counts
// as 0 with a number and "" with a text. A Date with a number gives a Date. Null wins.
Variant Add(const Variant& a, const Variant& b);
// `&`: both sides as text (CStr); Null counts as "", but Null & Null is Null.
Variant Concat(const Variant& a, const Variant& b);
// `-`: as `+`, but texts are always read as numbers; Date - Date is a Double.
Variant Subtract(const Variant& a, const Variant& b);
// `*`: as `+` for the subtypes; a Date counts as a Double; Currency times Single or
// Double is a Double.
Variant Multiply(const Variant& a, const Variant& b);
// `/`: a Double (a Single when a Single meets a Single, Integer, Byte or Boolean; a
// Decimal with a Decimal). Division by zero raises 11, but 0 / 0 raises 6 as in VB.
Variant Divide(const Variant& a, const Variant& b);
// `\` and Mod: both sides rounded half to even to whole numbers first; the result is a
// Byte for two Bytes, an Integer for Integers, Booleans and Empty, a Long otherwise.
// Mod takes the sign of the dividend. A zero divisor raises 11.
Variant IntDivide(const Variant& a, const Variant& b);
Variant Mod(const Variant& a, const Variant& b);
// `^`: always a Double. A negative base with a fractional exponent, and 0 to a negative
// power, raise 5; an infinite result raises 6.
Variant Power(const Variant& a, const Variant& b);
// Unary minus: keeps the subtype (Byte and Boolean become Integer; an Integer or Long
// that overflows widens); a text becomes a Double.
Variant Negate(const Variant& a);

// Not, And, Or, Xor, Eqv, Imp: bitwise on whole numbers; two Booleans give a Boolean
// (True is -1). Other subtypes are rounded to Integer or Long. With Null: Null And x is
// x when x is 0 (False), Null Or x is x when x is not 0, False Imp Null is True,
// Null Imp x is x when x is not 0, otherwise Null.
Variant Not(const Variant& a);
Variant And(const Variant& a, const Variant& b);
Variant Or(const Variant& a, const Variant& b);
Variant Xor(const Variant& a, const Variant& b);
Variant Eqv(const Variant& a, const Variant& b);
Variant Imp(const Variant& a, const Variant& b);

// Comparison of Variants as VB's comparison operators do it:
// - numbers (Boolean and Date included) compare by value;
// - two texts compare as StrComp does (text.h): by UTF-16 code unit (Binary), or with
//   case, width and kana type folded (Text);
// - a number is less than any text (a numeric Variant against a String Variant);
// - Empty is 0 against a number, "" against a text, equal to Empty;
// - Null on either side gives Null.
enum class CompareResult : int { Less = -1, Equal = 0, Greater = 1, Null = 2 };
CompareResult compareValues(const Variant& a, const Variant& b,
                            CompareMethod method = CompareMethod::Binary);
// The same as a Variant: Null, or an Integer -1, 0 or 1.
Variant compare(const Variant& a, const Variant& b, CompareMethod method = CompareMethod::Binary);
// The operators =, <>, <, <=, >, >=: a Boolean, or Null when a side is Null.
Variant Equal(const Variant& a, const Variant& b, CompareMethod method = CompareMethod::Binary);
Variant NotEqual(const Variant& a, const Variant& b, CompareMethod method = CompareMethod::Binary);
Variant Less(const Variant& a, const Variant& b, CompareMethod method = CompareMethod::Binary);
Variant LessEqual(const Variant& a, const Variant& b, CompareMethod method = CompareMethod::Binary);
Variant Greater(const Variant& a, const Variant& b, CompareMethod method = CompareMethod::Binary);
Variant GreaterEqual(const Variant& a, const Variant& b,
                     CompareMethod method = CompareMethod::Binary);

}  // namespace vb
