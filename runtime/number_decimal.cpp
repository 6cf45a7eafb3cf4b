/*
 * Exact Decimal and Currency arithmetic on BigU mantissas. Values come in as digit strings,
 * integers, Currency or binary floats, and floats are first printed to 15 or 7 significant digits.
 * Results pass through pack or toCurrency, which round half to even to fit 96 bits with at most 28
 * decimals, or a 64-bit count of ten-thousandths. Comparison and addition first bring both
 * mantissas to the larger scale, while division extends the quotient one decimal at a time while
 * it still fits and then rounds on the remainder.
 */
#include "runtime/number_decimal.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "runtime/number_bigint.h"

namespace vb::detail {
namespace {

constexpr int kMaxScale = 28;
// Digits beyond these decide only the rounding; they are folded into one sticky digit.
constexpr size_t kKeptDigits = 60;

// Divides m by 10^k, rounding as `mode` says (`negative` tells Floor which way is down).
void dropDigits(BigU& m, int64_t k, bool negative, RoundMode mode) noexcept {
    // Digits are removed one divSmall(10) at a time. last ends as the highest dropped digit, and
    // sticky records whether any lower dropped digit was nonzero. Dropping 3 digits from 12345
    // leaves 12, with last 3 and sticky true.
    if (k <= 0) return;
    uint32_t last = 0;  // the most significant digit dropped so far
    bool sticky = false;  // any nonzero digit below it
    for (int64_t i = 0; i < k; ++i) {
        sticky = sticky || last != 0;
        // Once m is zero, every further dropped digit is zero too. last is reset because the digit
        // it held is now below the rounding point and has already been folded into sticky.
        if (m.isZero()) {
            last = 0;
            break;
        }
        last = m.divSmall(10);
    }
    bool up = false;
    switch (mode) {
        case RoundMode::HalfEven:
            // Dropping two digits gives 2 from 250 (an exact half, and 2 is even), 3 from 251
            // (sticky), and 4 from 350 (3 is odd).
            up = last > 5 || (last == 5 && (sticky || m.isOdd()));
            break;
        case RoundMode::Floor:
            // Floor rounds toward minus infinity, so a negative magnitude grows if anything
            // nonzero was dropped and a positive one never does.
            up = negative && (last != 0 || sticky);
            break;
        case RoundMode::Truncate:
            break;
    }
    // The increment can add a digit, as when 999 becomes 1000; pack checks the bit length
    // afterwards for this.
    if (up) m.addSmall(1);
}

// Cuts digits without rounding; pack uses it only to count how many digits have to go.
void truncateDigits(BigU& m, int64_t k) noexcept {
    for (int64_t i = 0; i < k && !m.isZero(); ++i) m.divSmall(10);
}

// Rounds m × 10^-scale to a Decimal (at most 28 decimals, 96 bits); false when the
// integer part alone does not fit.
bool pack(BigU m, int64_t scale, bool negative, Decimal& out) noexcept {
    // A negative scale means trailing zeros: the mantissa is multiplied out to scale 0, and this
    // fails when the exponent is above 40 or the integer part exceeds 96 bits.
    if (scale < 0) {
        if (-scale > 40 || !m.mulPow10(int(-scale)) || m.bits() > 96) return false;
        scale = 0;
    }
    // drop starts with the digits needed to come down to 28 decimals (scale 30 starts at 2), then
    // grows by one for each division a truncated copy needs to get under 97 bits.
    int64_t drop = scale > kMaxScale ? scale - kMaxScale : 0;
    // Counting on a truncated copy keeps the real mantissa intact, so the single rounding pass
    // below sees every dropped digit.
    BigU t = m;
    truncateDigits(t, drop);
    while (t.bits() > 96) {
        t.divSmall(10);
        ++drop;
    }
    // Having to drop more digits than there are decimals means the integer part itself does not
    // fit.
    if (drop > scale) return false;
    dropDigits(m, drop, negative, RoundMode::HalfEven);
    scale -= drop;
    if (m.bits() > 96) {  // the rounding carried into a 97th bit
        if (scale == 0) return false;
        dropDigits(m, 1, negative, RoundMode::HalfEven);
        --scale;
    }
    out.lo = m.low64();
    out.hi = m.limb(2);
    out.scale = uint8_t(scale);
    // A value that rounded to zero loses its sign.
    out.negative = negative && !m.isZero();
    return true;
}

Decimal packOrRaise(const BigU& m, int64_t scale, bool negative) {
    Decimal d;
    if (!pack(m, scale, negative, d)) raise(err::Overflow);
    return d;
}

BigU mantissa(const Decimal& d) noexcept { return BigU::fromParts(d.lo, d.hi); }

// Reads ASCII digits into m; more than kKeptDigits significant digits are cut, a cut
// nonzero digit leaving a sticky 1 so that rounding still sees it. Adjusts exp10.
void readDigits(std::string_view digits, BigU& m, int64_t& exp10) noexcept {
    // Leading zeros are skipped so they do not count toward the kept digits.
    size_t i = 0;
    while (i < digits.size() && digits[i] == '0') ++i;
    size_t kept = 0;
    bool sticky = false;
    for (; i < digits.size(); ++i) {
        if (kept < kKeptDigits) {
            m.mulSmall(10);
            m.addSmall(uint32_t(digits[i] - '0'));
            ++kept;
        } else {
            sticky = sticky || digits[i] != '0';
            ++exp10;
        }
    }
    // Any nonzero digit past the first 60 adds a single 1 digit below the kept ones. It can only
    // decide a half-even tie and never changes the kept digits.
    if (sticky) {
        m.mulSmall(10);
        m.addSmall(1);
        --exp10;
    }
}

// Digits and exponent of a binary float rounded to `precision` significant digits.
template <class F>
Decimal fromBinary(F v, int precision) {
    // Infinity and NaN have no Decimal form and raise Overflow.
    if (!std::isfinite(v)) raise(err::Overflow);
    if (v == 0) return Decimal{};
    char buf[64];
    // Scientific form with precision - 1 decimals gives exactly `precision` significant digits;
    // for a double, 12.5 prints as 1.25 followed by twelve zeros with exponent 1.
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precision - 1);
    const char* p = buf;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    char digits[24];
    size_t nd = 0;
    for (; p < res.ptr && *p != 'e'; ++p)
        if (*p != '.') digits[nd++] = *p;
    int exp = 0;
    // The exponent follows the 'e', and a '+' sign is stepped over because from_chars does not
    // accept it.
    std::from_chars(p + 1 + (p[1] == '+'), res.ptr, exp);
    while (nd > 1 && digits[nd - 1] == '0') --nd;
    Decimal d;
    if (!decFromDigits(std::string_view(digits, nd), int64_t(exp) - int64_t(nd - 1), negative, d))
        raise(err::Overflow);
    return d;
}

}  // namespace

Decimal decFromInt64(int64_t v) noexcept {
    Decimal d;
    d.negative = v < 0;
    // Negating through uint64_t keeps the most negative int64_t exact, since its magnitude 2^63
    // fits in lo.
    d.lo = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    return d;
}

Decimal decFromCurrency(Currency c) noexcept {
    // Currency counts ten-thousandths, so its integer is the mantissa at scale 4.
    Decimal d = decFromInt64(c.scaled);
    d.scale = 4;
    return d;
}

Decimal decFromDouble(double v) { return fromBinary(v, 15); }
Decimal decFromSingle(float v) { return fromBinary(v, 7); }

bool decFromDigits(std::string_view digits, int64_t exp10, bool negative, Decimal& out) noexcept {
    BigU m;
    readDigits(digits, m, exp10);
    if (m.isZero()) {
        out = Decimal{};
        return true;
    }
    // From 10^41 up, the value cannot fit 96 bits.
    if (exp10 > 40) return false;
    // Far below the smallest step the value rounds to zero; skip the long division loop.
    if (exp10 < -(kMaxScale + 2 * int64_t(kKeptDigits))) {
        out = Decimal{};
        return true;
    }
    return pack(m, -exp10, negative, out);
}

size_t decToChars(const Decimal& d, char* out) noexcept {
    BigU m = mantissa(d);
    char rev[32];
    size_t n = 0;
    while (!m.isZero()) rev[n++] = char('0' + m.divSmall(10));
    size_t scale = d.scale;
    // Trailing zeros of the fraction are not shown.
    size_t skip = 0;
    while (skip < scale && skip < n && rev[skip] == '0') ++skip;
    // Only a zero mantissa gives n = 0; a top digit is never '0', so skip cannot reach n in any
    // other case.
    if (skip == n) {  // zero
        out[0] = '0';
        return 1;
    }
    char* p = out;
    if (d.negative) *p++ = '-';
    // When every digit is a decimal, zeros fill the gap after the point: mantissa 5 at scale 3
    // prints as 0.005.
    if (n <= scale) {
        *p++ = '0';
        *p++ = '.';
        for (size_t i = n; i < scale; ++i) *p++ = '0';
        for (size_t i = n; i-- > skip;) *p++ = rev[i];
    } else {
        // Otherwise the integer digits come first: mantissa 12500 at scale 3 prints as 12.5 once
        // its two trailing zeros are skipped.
        for (size_t i = n; i-- > scale;) *p++ = rev[i];
        if (skip < scale) {
            *p++ = '.';
            for (size_t i = scale; i-- > skip;) *p++ = rev[i];
        }
    }
    return size_t(p - out);
}

// Parses the exact decimal text, so the result is the double nearest to the Decimal's value.
double decToDouble(const Decimal& d) noexcept {
    char buf[kDecTextMax];
    size_t n = decToChars(d, buf);
    double v = 0;
    std::from_chars(buf, buf + n, v);
    return v;
}

bool decIsZero(const Decimal& d) noexcept { return d.lo == 0 && d.hi == 0; }

Decimal decNegate(const Decimal& d) noexcept {
    Decimal r = d;
    // Negating zero leaves it non-negative, so no negative zero is produced.
    r.negative = !d.negative && !decIsZero(d);
    return r;
}

namespace {

// Both mantissas brought to the larger scale.
void align(const Decimal& a, const Decimal& b, BigU& ma, BigU& mb, int& scale) noexcept {
    ma = mantissa(a);
    mb = mantissa(b);
    scale = a.scale > b.scale ? a.scale : b.scale;
    ma.mulPow10(scale - a.scale);
    mb.mulPow10(scale - b.scale);
}

}  // namespace

int decCompare(const Decimal& a, const Decimal& b) noexcept {
    bool za = decIsZero(a), zb = decIsZero(b);
    // A zero counts as positive whatever its sign flag, so -0 and 0 compare equal.
    bool na = a.negative && !za, nb = b.negative && !zb;
    if (na != nb) return na ? -1 : 1;
    BigU ma, mb;
    int scale;
    align(a, b, ma, mb, scale);
    // When both are negative, the larger magnitude is the smaller value, so the result is flipped.
    int c = BigU::cmp(ma, mb);
    return na ? -c : c;
}

Decimal decAdd(const Decimal& a, const Decimal& b) {
    BigU ma, mb;
    int scale;
    align(a, b, ma, mb, scale);
    bool na = a.negative, nb = b.negative;
    // Equal signs add the magnitudes. Different signs subtract the smaller magnitude from the
    // larger and take the larger's sign: 1.5 + (-2.25) aligns to 150 and 225 at scale 2, giving 75
    // with b's sign, so -0.75.
    if (na == nb) {
        ma.add(mb);
        return packOrRaise(ma, scale, na);
    }
    if (BigU::cmp(ma, mb) >= 0) {
        ma.sub(mb);
        return packOrRaise(ma, scale, na);
    }
    mb.sub(ma);
    return packOrRaise(mb, scale, nb);
}

Decimal decSub(const Decimal& a, const Decimal& b) { return decAdd(a, decNegate(b)); }

Decimal decMul(const Decimal& a, const Decimal& b) {
    BigU m;
    BigU::mul(mantissa(a), mantissa(b), m);
    // The product's scale is the sum of the two scales, and pack rounds it back to at most 28.
    return packOrRaise(m, int64_t(a.scale) + b.scale, a.negative != b.negative);
}

Decimal decDiv(const Decimal& a, const Decimal& b) {
    BigU B = mantissa(b);
    if (B.isZero()) raise(err::DivisionByZero);
    BigU A = mantissa(a);
    bool negative = a.negative != b.negative;
    // A negative scale difference is removed by scaling up the dividend, so the division below
    // starts at scale 0 or more.
    int scale = int(a.scale) - int(b.scale);
    if (scale < 0) {
        A.mulPow10(-scale);
        scale = 0;
    }
    BigU q, r;
    // The integer quotient comes first; if it alone exceeds 96 bits, no number of decimals can
    // help.
    BigU::divMod(A, B, q, r);
    if (q.bits() > 96) raise(err::Overflow);
    // Long division digit by digit while the quotient has room: VB keeps as many
    // digits as 96 bits and 28 decimals allow.
    while (!r.isZero() && scale < kMaxScale) {
        BigU r10 = r;
        r10.mulSmall(10);
        uint32_t digit = 0;
        // Each new digit is found by subtracting the divisor from ten times the remainder, at most
        // nine times.
        while (BigU::cmp(r10, B) >= 0) {
            r10.sub(B);
            ++digit;
        }
        BigU q10 = q;
        q10.mulSmall(10);
        q10.addSmall(digit);
        // A digit that would push the quotient past 96 bits is not taken, and the remainder then
        // decides the final rounding.
        if (q10.bits() > 96) break;
        q = q10;
        r = r10;
        ++scale;
    }
    // Half-even on the remainder: round up when 2r > B, or when 2r = B and the quotient is odd.
    BigU twice = r;
    twice.mulSmall(2);
    int c = BigU::cmp(twice, B);
    if (c > 0 || (c == 0 && q.isOdd())) q.addSmall(1);
    return packOrRaise(q, scale, negative);
}

// Rounding 2.675 (scale 3) to 2 digits drops a 5 with nothing below it from the odd 267, giving
// 2.68.
Decimal decRound(const Decimal& d, int digits, RoundMode mode) noexcept {
    if (digits < 0) digits = 0;
    int drop = int(d.scale) - digits;
    // A value with no more decimals than asked for is returned unchanged, scale included.
    if (drop <= 0) return d;
    BigU m = mantissa(d);
    dropDigits(m, drop, d.negative, mode);
    Decimal r;
    r.lo = m.low64();
    r.hi = m.limb(2);
    r.scale = uint8_t(digits);
    r.negative = d.negative && !m.isZero();
    return r;
}

bool decToInt64(const Decimal& d, int64_t& out) noexcept {
    // Rounds half to even to a whole number first, so 2.5 becomes 2 and 3.5 becomes 4.
    Decimal r = decRound(d, 0, RoundMode::HalfEven);
    if (r.hi != 0) return false;
    if (r.negative) {
        // A negative magnitude may reach 2^63, which is the most negative int64_t, but a positive
        // one only 2^63 - 1.
        if (r.lo > uint64_t(1) << 63) return false;
        out = int64_t(0 - r.lo);
    } else {
        if (r.lo > uint64_t(std::numeric_limits<int64_t>::max())) return false;
        out = int64_t(r.lo);
    }
    return true;
}

namespace {

bool toCurrency(BigU m, int64_t shift, bool negative, Currency& out) noexcept {
    // value = m × 10^shift ten-thousandths
    if (shift > 0) {
        // Scaling up by more than 20 digits would already exceed 64 bits.
        if (shift > 20 || !m.mulPow10(int(shift))) return false;
    } else {
        // A negative shift removes digits with half-even rounding: 1.23456, as mantissa 123456 at
        // scale 5, has shift -1 and gives 12346 ten-thousandths.
        dropDigits(m, -shift, negative, RoundMode::HalfEven);
    }
    if (m.bits() > 64) return false;
    uint64_t v = m.low64();
    if (negative) {
        if (v > uint64_t(1) << 63) return false;
        out.scaled = int64_t(0 - v);
    } else {
        if (v > uint64_t(std::numeric_limits<int64_t>::max())) return false;
        out.scaled = int64_t(v);
    }
    return true;
}

}  // namespace

bool cyFromDigits(std::string_view digits, int64_t exp10, bool negative, Currency& out) noexcept {
    BigU m;
    readDigits(digits, m, exp10);
    if (m.isZero()) {
        out = Currency{};
        return true;
    }
    // Values far below one ten-thousandth round to zero without dropping digits one at a time.
    if (exp10 < -(4 + 2 * int64_t(kKeptDigits))) {
        out = Currency{};
        return true;
    }
    // Adding 4 to the exponent turns units into ten-thousandths.
    return toCurrency(m, exp10 + 4, negative, out);
}

bool cyFromDecimal(const Decimal& d, Currency& out) noexcept {
    return toCurrency(mantissa(d), 4 - int64_t(d.scale), d.negative, out);
}

Currency cyMul(Currency a, Currency b) {
    bool negative = (a.scaled < 0) != (b.scaled < 0);
    auto mag = [](int64_t v) { return v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v); };
    BigU m;
    // Both magnitudes are below 2^64, so the product fits in 128 bits, well within the capacity.
    BigU::mul(BigU(mag(a.scaled)), BigU(mag(b.scaled)), m);
    Currency out;
    // The product carries eight decimals; Currency keeps four.
    if (!toCurrency(m, -4, negative, out)) raise(err::Overflow);
    return out;
}

}  // namespace vb::detail
