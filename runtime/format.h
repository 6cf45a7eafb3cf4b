// VB's Format function, independent of the machine's locale, with the users' zh-CN forms
// ("." decimal point, "," digit grouping, "/" and ":" separators, Chinese names).
//
// Supported:
// - No format: the value's text as CStr gives it (a date as dateText); Empty gives "".
// - Number formats: "0" and "#" digit placeholders, "." decimal point, "," digit grouping
//   (between placeholders) or scaling by 1000 (right before the point or at the end),
//   "%" (×100), "E+ E- e+ e-" scientific notation, up to three sections
//   "positive;negative;zero" (an empty negative section uses the first with a minus sign).
//   Rounding is half away from zero on the number's decimal digits: a Double is first taken
//   to 15 significant digits (as its text shows it), so Format(1.005, "0.00") = "1.01"
//   although the binary double lies a little below 1.005; a Single to 7.
// - Date formats: d dd ddd dddd ddddd dddddd, w ww, m mm mmm mmmm, q, y yy yyyy, h hh,
//   n nn, s ss, ttttt, c, AM/PM am/pm A/P a/p AMPM, aaaa, oooo; letter case ignored. m and
//   mm right after an h or hh token (other text between them allowed) are minutes,
//   otherwise months: VB's rule, so "mm:ss" shows the month and "nn:ss" the minutes.
//   "ww" counts weeks from firstDayOfWeek and firstWeekOfYear.
// - Literals: "\x" and "quoted text"; characters that are no token of the format's kind
//   (CJK text, "-", "T", "Z", and in a number format also letters) are copied as they are.
// - Named formats (letter case ignored): General Number, Fixed, Standard, Percent,
//   Scientific, General Date, Long Date, Short Date, Long Time, Medium Time, Short Time.
//
// Which kind a format is, number or date, is decided by its first token, as VB decides:
// "0.00" is a number format, "yyyy.000" a date format whose "0"s are literal text.
// The value is converted to what the format needs: a numeric text formats as the number,
// a date text as the date, Empty as 0; a value that does not convert (Format("abc",
// "0.00")) gives its own text. Null gives "" (VB's Format gives Null, which joins as "").
#pragma once

#include "runtime/datetime.h"
#include "runtime/string.h"
#include "runtime/variant.h"

namespace vb {

String Format(const Variant& value, StringView format = {}, int firstDayOfWeek = vbSunday,
              int firstWeekOfYear = vbFirstJan1);

}  // namespace vb
