// Reading and writing numbers as text, the way VB does on the users' zh-CN Windows.
// Internal to the runtime: convert.h has the public functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/string.h"
#include "runtime/variant.h"

namespace vb::detail {

// A number read from text, before it is converted to a target type.
struct NumberText {
    enum class Kind : uint8_t { Decimal, Hex, Octal };
    static constexpr int kMaxDigits = 64;

    Kind kind = Kind::Decimal;
    bool negative = false;
    // Hex/Octal: the value's bits, and whether more than 64 bits were given.
    bool tooWide = false;
    uint64_t bits = 0;
    // Decimal: value = digits × 10^exp10. Leading zeros are not kept; beyond kMaxDigits
    // digits a single sticky 1 stands for the cut nonzero rest.
    int nd = 0;
    int64_t exp10 = 0;
    char digits[kMaxDigits + 1];

    std::string_view digitView() const noexcept { return {digits, size_t(nd)}; }
};

// The whole text as VB's number conversion reads it (CDbl, CLng, IsNumeric…): blanks
// around, one sign before or after the number, or parentheses for a negative number,
// the currency sign "¥", "," digit grouping in the integer part, "." decimal point,
// an exponent with E or D, or &H / &O integers. False when the text is not a number.
bool parseNumberText(StringView text, NumberText& out) noexcept;

// The common case of the above without its machinery: a plain ASCII number ("-12.5",
// "1.5E-07") that std::from_chars reads whole and that fits a double. False sends the
// caller to parseNumberText, which decides (blanks, grouping, signs after, overflow…).
bool tryPlainNumberText(StringView text, double& out) noexcept;

// Val's leading number: blanks (space, tab, line feed) skipped anywhere, stops at the
// first character that does not fit. Never fails; no number gives nd == 0.
void parseValPrefix(StringView text, NumberText& out) noexcept;

// The decimal value as a double, correctly rounded; false when it is too large
// (a tiny value becomes 0).
bool decimalToDouble(const NumberText& n, double& out) noexcept;

// Hex/Octal text as VB reads it for a target of `width` bits (8, 16 or 32): a value that
// fits the width unsigned is taken as that width's two's complement pattern; false when
// it is wider. The result for width 32 is a Long.
bool hexToInt(const NumberText& n, int width, int32_t& out) noexcept;

// VB's text forms of numbers. Each writes ASCII into `out` (at least kNumberTextMax
// characters) and returns the length.
inline constexpr size_t kNumberTextMax = 48;
// Double: 15 significant digits, exponent form ("1E-05", "1.5E+15") when the decimal
// exponent is below -4 or at least 15.
size_t formatDouble(double v, char* out) noexcept;
// The same through the significant digits of the binary value, which formatDouble takes for
// all but short decimals (for tests that compare the two).
size_t formatDoubleByDigits(double v, char* out) noexcept;
// Single: the same with 7 digits.
size_t formatSingle(float v, char* out) noexcept;
// Currency: up to four decimals, trailing zeros dropped.
size_t formatCurrency(Currency c, char* out) noexcept;

// Round half to even on a double (the integer conversions' rounding).
double roundHalfEven(double v) noexcept;

}  // namespace vb::detail
