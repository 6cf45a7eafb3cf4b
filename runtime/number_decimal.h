// Exact arithmetic on VB's Decimal (a 96-bit mantissa, a scale of 0 to 28 and a sign) and
// on Currency where a 64-bit intermediate is not enough. Internal to the runtime.
// Results that do not fit raise error 6 (overflow); division by zero raises 11.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/variant.h"

namespace vb::detail {

Decimal decFromInt64(int64_t v) noexcept;
Decimal decFromCurrency(Currency c) noexcept;
// From a binary float through its 15 (Double) or 7 (Single) significant digits, as VB
// converts it, so CDec(0.1) is 0.1.
Decimal decFromDouble(double v);
Decimal decFromSingle(float v);
// From decimal digits (ASCII, any leading zeros) times 10^exp10; rounds half to even to
// 28 decimals; false when the value is too large.
bool decFromDigits(std::string_view digits, int64_t exp10, bool negative, Decimal& out) noexcept;

double decToDouble(const Decimal& d) noexcept;
// The text form: no exponent, trailing zeros of the fraction dropped. `out` holds at
// least kDecTextMax characters; returns the length.
inline constexpr size_t kDecTextMax = 40;
size_t decToChars(const Decimal& d, char* out) noexcept;

bool decIsZero(const Decimal& d) noexcept;
Decimal decNegate(const Decimal& d) noexcept;
int decCompare(const Decimal& a, const Decimal& b) noexcept;

Decimal decAdd(const Decimal& a, const Decimal& b);
Decimal decSub(const Decimal& a, const Decimal& b);
Decimal decMul(const Decimal& a, const Decimal& b);
Decimal decDiv(const Decimal& a, const Decimal& b);

enum class RoundMode { HalfEven, Floor, Truncate };
// Rounds to `digits` decimals (0 to 28).
Decimal decRound(const Decimal& d, int digits, RoundMode mode) noexcept;
// The value rounded half to even to an integer; false when it is outside int64.
bool decToInt64(const Decimal& d, int64_t& out) noexcept;

// Currency helpers with exact intermediates.
Currency cyMul(Currency a, Currency b);
// Rounds a decimal digit string times 10^exp10 to ten-thousandths, half to even; false
// when it does not fit.
bool cyFromDigits(std::string_view digits, int64_t exp10, bool negative, Currency& out) noexcept;
bool cyFromDecimal(const Decimal& d, Currency& out) noexcept;

}  // namespace vb::detail
