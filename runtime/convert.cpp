/*
 * Converts VB Variants between subtypes: the C-prefixed conversions, coerce, Val and IsNumeric,
 * the text forms, and Int, Fix, Abs, Sgn, Round, Hex and Oct. Each public function switches on the
 * subtype. An object is first reduced through defaultValue, which follows default members until it
 * reaches a non-object, and the result is converted again. A text first goes through a fast
 * plain-number reader, then a full NumberText parse that tells decimal from &H/&O forms. Failures
 * raise VB errors such as type mismatch and overflow.
 */
#include "runtime/convert.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "runtime/datetime.h"
#include "runtime/number_decimal.h"
#include "runtime/number_text.h"
#include "runtime/resume.h"

namespace vb {

using detail::NumberText;

namespace {

// An object whose default member yields an object again is followed this far; a chain
// longer than this is a cycle.
constexpr int kMaxDefaultDepth = 16;

// Dates VB can hold: 100-01-01 to 9999-12-31 23:59:59, stored as -657434.99999 to
// 2958465.99999: before 1899-12-30 the time of day counts away from zero (100-01-01 12:00
// is -657434.5).
constexpr double kMinDateExclusive = -657435.0;
constexpr double kMaxDateExclusive = 2958466.0;

// VB's number for a missing argument used as a value ("Error 448").
constexpr int32_t kMissingErrorNumber = 448;

// These helpers never return, so a switch case can end with a call to one of them and no break.
[[noreturn]] void typeMismatch() { raise(err::TypeMismatch); }
[[noreturn]] void overflow() { raise(err::Overflow); }
[[noreturn]] void invalidUseOfNull() { raise(err::InvalidUseOfNull); }

String asciiText(const char* p, size_t n) { return String(p, p + n); }

// Raises type mismatch for text that parseNumberText cannot read in any of its forms.
void readNumber(StringView text, NumberText& n) {
    if (!detail::parseNumberText(text, n)) typeMismatch();
}

// The value of an &H/&O text read in `width` bits; error 6 when it needs more.
int32_t hexOctValue(const NumberText& n, int width) {
    int32_t v;
    if (!detail::hexToInt(n, width, v)) overflow();
    return v;
}

// The plain-number fast path is tried first. An &H/&O text is read in 32 bits, and a decimal text
// too large for a double raises overflow.
double textToDouble(StringView text) {
    double d;
    if (detail::tryPlainNumberText(text, d)) return d;
    NumberText n;
    readNumber(text, n);
    if (n.kind != NumberText::Kind::Decimal) return hexOctValue(n, 32);
    if (!detail::decimalToDouble(n, d)) overflow();
    return d;
}

// Rounding comes before the range check. For CByte (0 to 255), 255.4 passes, 255.5 rounds to 256
// and overflows, and -0.5 rounds to zero and passes.
int64_t roundedInRange(double x, int64_t lo, int64_t hi) {
    double r = detail::roundHalfEven(x);
    if (!(r >= double(lo) && r <= double(hi))) overflow();  // NaN fails too
    return int64_t(r);
}

// Currency to an integer, half to even on the exact scaled value.
int64_t currencyRounded(Currency c) noexcept {
    // scaled is the value times 10000, and C++ division truncates toward zero. So 2.5 (25000)
    // gives q=2, r=5000 and stays 2; 3.5 gives 4; -3.5 gives q=-3, r=-5000, and q is odd, so the
    // result is -4.
    int64_t q = c.scaled / 10000, r = c.scaled % 10000;
    if (r > 5000 || (r == 5000 && (q & 1))) ++q;
    if (r < -5000 || (r == -5000 && (q & 1))) --q;
    return q;
}

Currency currencyFromDouble(double x) {
    // Scaling first makes the fourth decimal the one rounded half to even. The upper bound is
    // exclusive because 9223372036854775808 is one past the largest int64.
    double r = detail::roundHalfEven(x * 10000.0);
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) overflow();
    return Currency{int64_t(r)};
}

// The integer conversions share everything but the range and the width &H texts have.
int64_t toInteger(const Variant& v, int64_t lo, int64_t hi, int hexWidth) {
    int64_t r = 0;
    switch (v.type()) {
        case vbEmpty: return 0;
        case vbNull: invalidUseOfNull();
        // VB's True is -1, so CByte(True) overflows at the final check.
        case vbBoolean: r = v.boolean() ? -1 : 0; break;
        case vbByte: r = v.byte(); break;
        case vbInteger: r = v.integer(); break;
        case vbLong: r = v.lng(); break;
        case vbSingle: return roundedInRange(v.single(), lo, hi);
        case vbDouble: return roundedInRange(v.dbl(), lo, hi);
        case vbDate: return roundedInRange(v.date().days, lo, hi);
        case vbCurrency: r = currencyRounded(v.currency()); break;
        case vbDecimal:
            if (!detail::decToInt64(v.decimal(), r)) overflow();
            break;
        case vbString: {
            double d;
            if (detail::tryPlainNumberText(v.str(), d)) return roundedInRange(d, lo, hi);
            NumberText n;
            readNumber(v.str(), n);
            if (n.kind != NumberText::Kind::Decimal) {
                // The &H/&O value still goes through the lo..hi check below.
                r = hexOctValue(n, hexWidth);
                break;
            }
            if (!detail::decimalToDouble(n, d)) overflow();
            return roundedInRange(d, lo, hi);
        }
        // The default value is converted with the same range and width.
        case vbObject: return toInteger(defaultValue(v), lo, hi, hexWidth);
        default: typeMismatch();
    }
    if (r < lo || r > hi) overflow();
    return r;
}

// Only ASCII a to z are upper-cased, and lengths must match. So "true" and "#True#" match, while "
// True" does not.
bool isBooleanWord(StringView s, bool& value) noexcept {
    auto is = [&](std::u16string_view word) {
        if (s.size() != word.size()) return false;
        for (size_t i = 0; i < s.size(); ++i) {
            const char16_t c = s[i] >= u'a' && s[i] <= u'z' ? char16_t(s[i] - 0x20) : s[i];
            if (c != word[i]) return false;
        }
        return true;
    };
    if (is(u"TRUE") || is(u"#TRUE#")) {
        value = true;
        return true;
    }
    if (is(u"FALSE") || is(u"#FALSE#")) {
        value = false;
        return true;
    }
    return false;
}

int32_t errorNumber(int32_t scode) noexcept {
    // A missing argument's scode becomes 448. Any other scode keeps its low 16 bits, so 0x00010007
    // gives 7.
    if (scode == kMissingScode) return kMissingErrorNumber;
    return int32_t(uint32_t(scode) & 0xFFFFu);
}

// A number's text in ASCII into `buf` (kNumberTextMax characters); its length.
size_t numberChars(const Variant& v, char* buf) {
    // Subtypes that are not numbers give length 0. Both callers pass only number subtypes.
    size_t n = 0;
    switch (v.type()) {
        case vbByte: n = size_t(std::to_chars(buf, buf + detail::kNumberTextMax, int(v.byte())).ptr - buf); break;
        case vbInteger: n = size_t(std::to_chars(buf, buf + detail::kNumberTextMax, v.integer()).ptr - buf); break;
        case vbLong: n = size_t(std::to_chars(buf, buf + detail::kNumberTextMax, v.lng()).ptr - buf); break;
        case vbSingle: n = detail::formatSingle(v.single(), buf); break;
        case vbDouble: n = detail::formatDouble(v.dbl(), buf); break;
        case vbCurrency: n = detail::formatCurrency(v.currency(), buf); break;
        case vbDecimal: n = detail::decToChars(v.decimal(), buf); break;
        default: break;
    }
    return n;
}

String numberText(const Variant& v) {
    char buf[detail::kNumberTextMax];
    return asciiText(buf, numberChars(v, buf));
}

}  // namespace

// Calls the default member (empty name, Get, no arguments) as long as the result is an object. A
// chain still yielding an object after 16 calls raises type mismatch. A non-object comes back
// unchanged.
Variant defaultValue(const Variant& v) {
    if (!v.isObject()) return v;
    Variant cur = v;
    for (int depth = 0; cur.isObject(); ++depth) {
        if (depth == kMaxDefaultDepth) typeMismatch();
        cur = callByName(cur, u"", CallKind::Get, Args{});
    }
    return cur;
}

String CStr(const Variant& v) {
    switch (v.type()) {
        case vbEmpty: return {};
        case vbNull: invalidUseOfNull();
        case vbBoolean: return v.boolean() ? u"True" : u"False";
        case vbByte: case vbInteger: case vbLong: case vbSingle: case vbDouble:
        case vbCurrency: case vbDecimal:
            return numberText(v);
        case vbDate: return dateText(v.date());
        case vbString: return String(v.str());
        case vbError: {
            char buf[32] = "Error ";
            // The digits go after the six characters of "Error ", giving for example "Error 448"
            // for a missing argument.
            char* end = std::to_chars(buf + 6, buf + sizeof buf, errorNumber(v.scode())).ptr;
            return asciiText(buf, size_t(end - buf));
        }
        case vbObject: return CStr(defaultValue(v));
        default: typeMismatch();
    }
}

namespace {
// CStrText, its number texts made by `make(length, fill)`.
template <class Make>
Variant cstrText(const Variant& v, Make&& make) {
    // A String comes back as the same Variant without new text. A number's ASCII text is formatted
    // once into the stack buffer, then copied into storage that `make` allocates at exactly n
    // characters. Every other subtype goes through CStr.
    switch (v.type()) {
        case vbString: return v;
        case vbByte: case vbInteger: case vbLong: case vbSingle: case vbDouble:
        case vbCurrency: case vbDecimal: {
            char buf[detail::kNumberTextMax];
            const size_t n = numberChars(v, buf);
            return make(n, [&](char16_t* out) { std::copy(buf, buf + n, out); });
        }
        default: return Variant(CStr(v));
    }
}
}  // namespace

Variant CStrText(const Variant& v) {
    return cstrText(v, [](size_t n, auto&& fill) { return Variant::textOf(n, fill); });
}

// Same as CStrText, but number texts get their storage from `batch`.
Variant CStrText(const Variant& v, TextBatch& batch) {
    return cstrText(v, [&](size_t n, auto&& fill) { return batch.textOf(n, fill); });
}

std::optional<String> TryCStr(const Variant& v) {
    // Null and arrays give no text without calling CStr.
    if (v.isNull() || v.isArray()) return std::nullopt;
    return valueOr([&] { return CStr(v); }, std::optional<String>());
}

String TextOf(const Variant& v) {
    // Null, Error and arrays give empty text instead of raising. So does an object whose default
    // value could not be had, which resume reports by returning false.
    switch (v.type()) {
        case vbNull: case vbError: case vbArray: return {};
        case vbObject: {
            Variant value;
            if (!resume([&] { value = defaultValue(v); })) return {};
            return TextOf(value);
        }
        default: return CStr(v);
    }
}

double CDbl(const Variant& v) {
    switch (v.type()) {
        case vbEmpty: return 0;
        case vbNull: invalidUseOfNull();
        // True converts as -1.
        case vbBoolean: return v.boolean() ? -1 : 0;
        case vbByte: return v.byte();
        case vbInteger: return v.integer();
        case vbLong: return v.lng();
        case vbSingle: return v.single();
        case vbDouble: return v.dbl();
        case vbDate: return v.date().days;
        case vbCurrency: return v.currency().toDouble();
        case vbDecimal: return detail::decToDouble(v.decimal());
        case vbString: return textToDouble(v.str());
        case vbObject: return CDbl(defaultValue(v));
        default: typeMismatch();
    }
}

float CSng(const Variant& v) {
    // Single returns at once. Other values go through CDbl, and a magnitude beyond float's largest
    // raises overflow instead of becoming infinity.
    if (v.type() == vbSingle) return v.single();
    double d = CDbl(v);
    if (std::fabs(d) > double(std::numeric_limits<float>::max())) overflow();
    return float(d);
}

Currency CCur(const Variant& v) {
    switch (v.type()) {
        case vbEmpty: return {};
        case vbNull: invalidUseOfNull();
        // True is -1.0000, scaled -10000. A Long times 10000 always fits in int64.
        case vbBoolean: return Currency{v.boolean() ? -10000 : 0};
        case vbByte: return Currency{int64_t(v.byte()) * 10000};
        case vbInteger: return Currency{int64_t(v.integer()) * 10000};
        case vbLong: return Currency{int64_t(v.lng()) * 10000};
        case vbSingle: return currencyFromDouble(v.single());
        case vbDouble: return currencyFromDouble(v.dbl());
        case vbDate: return currencyFromDouble(v.date().days);
        case vbCurrency: return v.currency();
        case vbDecimal: {
            Currency c;
            if (!detail::cyFromDecimal(v.decimal(), c)) overflow();
            return c;
        }
        case vbString: {
            NumberText n;
            readNumber(v.str(), n);
            if (n.kind != NumberText::Kind::Decimal)
                return Currency{int64_t(hexOctValue(n, 32)) * 10000};
            // Exact from the digits, so "922337203685477.5807" and "0.00005" round right.
            Currency c;
            if (!detail::cyFromDigits(n.digitView(), n.exp10, n.negative, c)) overflow();
            return c;
        }
        case vbObject: return CCur(defaultValue(v));
        default: typeMismatch();
    }
}

int32_t CLng(const Variant& v) {
    // Range of a 32-bit Long, with &H texts read in 32 bits.
    return int32_t(toInteger(v, std::numeric_limits<int32_t>::min(),
                             std::numeric_limits<int32_t>::max(), 32));
}

// Range -32768 to 32767, with &H texts read in 16 bits.
int16_t CInt(const Variant& v) { return int16_t(toInteger(v, -32768, 32767, 16)); }

// Range 0 to 255, with &H texts read in 8 bits.
uint8_t CByte(const Variant& v) { return uint8_t(toInteger(v, 0, 255, 8)); }

bool CBool(const Variant& v) {
    switch (v.type()) {
        case vbEmpty: return false;
        case vbNull: invalidUseOfNull();
        case vbBoolean: return v.boolean();
        case vbByte: return v.byte() != 0;
        case vbInteger: return v.integer() != 0;
        case vbLong: return v.lng() != 0;
        case vbSingle: return v.single() != 0;
        case vbDouble: return v.dbl() != 0;
        // Only the date 0 is False.
        case vbDate: return v.date().days != 0;
        case vbCurrency: return v.currency().scaled != 0;
        case vbDecimal: return !detail::decIsZero(v.decimal());
        case vbString: {
            bool b;
            if (isBooleanWord(v.str(), b)) return b;
            // Through the Double, as VB reads it: "1E-400" is False and "1E400" overflows,
            // as CDbl and IsNumeric see them.
            return textToDouble(v.str()) != 0;
        }
        case vbObject: return CBool(defaultValue(v));
        default: typeMismatch();
    }
}

// A text is parsed as a date, not as a number. Numbers go through CDbl and the range check. A Date
// passes unchecked.
Date CDate(const Variant& v) {
    double d = 0;
    switch (v.type()) {
        case vbDate: return v.date();
        case vbNull: invalidUseOfNull();
        case vbString: {
            Date out;
            if (!tryParseDate(v.str(), out)) typeMismatch();
            return out;
        }
        case vbObject: return CDate(defaultValue(v));
        case vbEmpty: case vbBoolean: case vbByte: case vbInteger: case vbLong: case vbSingle:
        case vbDouble: case vbCurrency: case vbDecimal:
            d = CDbl(v);
            break;
        default: typeMismatch();
    }
    // The negated test also rejects NaN.
    if (!(d > kMinDateExclusive && d < kMaxDateExclusive)) overflow();
    return Date{d};
}

Decimal CDec(const Variant& v) {
    switch (v.type()) {
        case vbEmpty: return {};
        case vbNull: invalidUseOfNull();
        case vbBoolean: return detail::decFromInt64(v.boolean() ? -1 : 0);
        case vbByte: return detail::decFromInt64(v.byte());
        case vbInteger: return detail::decFromInt64(v.integer());
        case vbLong: return detail::decFromInt64(v.lng());
        case vbSingle: return detail::decFromSingle(v.single());
        case vbDouble: return detail::decFromDouble(v.dbl());
        case vbDate: return detail::decFromDouble(v.date().days);
        case vbCurrency: return detail::decFromCurrency(v.currency());
        case vbDecimal: return v.decimal();
        case vbString: {
            NumberText n;
            readNumber(v.str(), n);
            if (n.kind != NumberText::Kind::Decimal)
                return detail::decFromInt64(hexOctValue(n, 32));
            Decimal d;
            if (!detail::decFromDigits(n.digitView(), n.exp10, n.negative, d)) overflow();
            return d;
        }
        case vbObject: return CDec(defaultValue(v));
        default: typeMismatch();
    }
}

Variant coerce(const Variant& v, VarType to) {
    // vbVariant leaves the value as it is. vbObject accepts only objects, and any other target
    // raises type mismatch.
    switch (to) {
        case vbVariant: return v;
        case vbString: return CStr(v);
        case vbInteger: return CInt(v);
        case vbLong: return CLng(v);
        case vbByte: return CByte(v);
        case vbSingle: return CSng(v);
        case vbDouble: return CDbl(v);
        case vbCurrency: return CCur(v);
        case vbDecimal: return CDec(v);
        case vbBoolean: return CBool(v);
        case vbDate: return CDate(v);
        case vbObject:
            if (v.isObject()) return v;
            typeMismatch();
        default: typeMismatch();
    }
}

double Val(StringView text) {
    NumberText n;
    // Val itself never raises type mismatch: the prefix parse returns nothing to check.
    detail::parseValPrefix(text, n);
    if (n.kind != NumberText::Kind::Decimal) {
        // As VB reads &H literals: up to 16 bits an Integer, up to 32 bits a Long.
        int32_t x;
        // 16 bits are tried before 32. A text that needs more than 32 bits raises overflow.
        if (detail::hexToInt(n, 16, x)) return x;
        if (detail::hexToInt(n, 32, x)) return x;
        overflow();
    }
    double d;
    if (!detail::decimalToDouble(n, d)) overflow();
    return d;
}

bool IsNumeric(const Variant& v) {
    // Empty and Boolean count as numeric; Date, Null and Error fall to false.
    switch (v.type()) {
        case vbEmpty: case vbBoolean: case vbByte: case vbInteger: case vbLong: case vbSingle:
        case vbDouble: case vbCurrency: case vbDecimal:
            return true;
        case vbString: {
            // What CDbl accepts: the syntax, and a value that fits.
            double d;
            // Applies the same three steps as CDbl's text path, but reports false where CDbl would
            // raise.
            if (detail::tryPlainNumberText(v.str(), d)) return true;
            NumberText n;
            if (!detail::parseNumberText(v.str(), n)) return false;
            if (n.kind != NumberText::Kind::Decimal) {
                int32_t x;
                return detail::hexToInt(n, 32, x);
            }
            return detail::decimalToDouble(n, d);
        }
        case vbObject: {
            // Nothing, and an object whose default value fails, are not numeric.
            if (v.isNothing()) return false;
            Variant value;
            if (!resume([&] { value = defaultValue(v); })) return false;
            return IsNumeric(value);
        }
        default: return false;
    }
}

namespace {

enum class IntMode { Floor, Truncate };

// Floor moves toward minus infinity (Int(-1.5) is -2); Truncate moves toward zero (Fix(-1.5) is
// -1).
double intOf(double x, IntMode m) { return m == IntMode::Floor ? std::floor(x) : std::trunc(x); }

// Int, Fix and Round keep the subtype of what they round. Whole-number subtypes come back
// as they are, Empty and Boolean as Integers; Single, Double, Date and numeric texts are
// rounded as doubles, Currency (its scaled value) and Decimal exactly in their own form.
template <class DoubleFn, class CurrencyFn, class DecimalFn>
Variant roundKeepingSubtype(const Variant& v, DoubleFn onDouble, CurrencyFn onCurrency,
                            DecimalFn onDecimal) {
    switch (v.type()) {
        case vbNull: return v;
        case vbEmpty: return int16_t(0);
        case vbBoolean: return int16_t(v.boolean() ? -1 : 0);
        case vbByte: case vbInteger: case vbLong: return v;
        // A Single result is narrowed back to float so the subtype stays Single.
        case vbSingle: return float(onDouble(v.single()));
        case vbDouble: return onDouble(v.dbl());
        case vbDate: return Date{onDouble(v.date().days)};
        case vbCurrency: return Currency{onCurrency(v.currency().scaled)};
        case vbDecimal: return onDecimal(v.decimal());
        case vbString: return onDouble(textToDouble(v.str()));
        case vbObject: return roundKeepingSubtype(defaultValue(v), onDouble, onCurrency, onDecimal);
        default: typeMismatch();
    }
}

Variant intOrFix(const Variant& v, IntMode m) {
    return roundKeepingSubtype(
        v, [m](double x) { return intOf(x, m); },
        [m](int64_t s) {
            // Truncates the scaled value to whole units. For -1.5 (s=-15000), t is -10000; Floor
            // then subtracts 10000, giving -2, only when s is negative and had a fraction. The
            // guard raises overflow where that subtraction would pass the int64 minimum.
            int64_t t = s / 10000 * 10000;
            if (m == IntMode::Floor && s < 0 && t != s) {
                if (t < std::numeric_limits<int64_t>::min() + 10000) overflow();
                t -= 10000;
            }
            return t;
        },
        [m](const Decimal& d) {
            return detail::decRound(d, 0,
                                    m == IntMode::Floor ? detail::RoundMode::Floor
                                                        : detail::RoundMode::Truncate);
        });
}

double roundDouble(double x, int32_t digits) {
    // Example with 2 digits: 0.125 scales to 12.5 exactly, rounds half to even to 12, and gives
    // 0.12. Every power of ten up to 1e22 is exact in a double, and doubles of magnitude 2^52 and
    // above have no fraction left to round.
    if (digits == 0) return detail::roundHalfEven(x);
    if (digits > 22) return x;  // beyond any double's decimals
    double scale = 1;
    for (int32_t i = 0; i < digits; ++i) scale *= 10;  // exact up to 1e22
    double y = x * scale;
    if (!std::isfinite(y) || std::fabs(y) >= 4503599627370496.0) return x;  // already whole
    return detail::roundHalfEven(y) / scale;
}

// Digits are written backward from the buffer's end; shift 4 gives hex, 3 gives octal. The
// do-while makes 0 yield "0". A 32-bit value needs at most 11 octal digits, which fits the
// 16-character buffer.
String radixText(uint32_t value, int shift) {
    char buf[16];
    char* p = buf + sizeof buf;
    const uint32_t mask = (1u << shift) - 1;
    do {
        *--p = "0123456789ABCDEF"[value & mask];
        value >>= shift;
    } while (value);
    return asciiText(p, size_t(buf + sizeof buf - p));
}

// Integer and Boolean are read as 16 bits, so an Integer -1 gives "FFFF". Other numbers go through
// CLng as 32 bits, so a Long -1 gives "FFFFFFFF". Empty gives "0" and Null stays Null.
Variant radix(const Variant& v, int shift) {
    uint32_t bits = 0;
    switch (v.type()) {
        case vbNull: return v;
        case vbEmpty: break;
        case vbByte: bits = v.byte(); break;
        case vbInteger: bits = uint16_t(v.integer()); break;
        case vbBoolean: bits = v.boolean() ? 0xFFFFu : 0; break;
        case vbObject: return radix(defaultValue(v), shift);
        default: bits = uint32_t(CLng(v)); break;
    }
    return radixText(bits, shift);
}

}  // namespace

Variant Int(const Variant& v) { return intOrFix(v, IntMode::Floor); }
Variant Fix(const Variant& v) { return intOrFix(v, IntMode::Truncate); }

Variant Abs(const Variant& v) {
    switch (v.type()) {
        case vbNull: return v;
        case vbEmpty: return int16_t(0);
        case vbBoolean: return int16_t(v.boolean() ? 1 : 0);
        case vbByte: return v;
        case vbInteger:
            // -32768 has no positive Integer, so the result widens to a Long.
            if (v.integer() == std::numeric_limits<int16_t>::min()) return int32_t(32768);
            return int16_t(v.integer() < 0 ? -v.integer() : v.integer());
        case vbLong:
            // The Long minimum has no positive Long, so the result widens to a Double.
            if (v.lng() == std::numeric_limits<int32_t>::min()) return 2147483648.0;
            return int32_t(v.lng() < 0 ? -v.lng() : v.lng());
        case vbSingle: return std::fabs(v.single());
        case vbDouble: return std::fabs(v.dbl());
        case vbDate: return Date{std::fabs(v.date().days)};
        case vbCurrency: {
            int64_t s = v.currency().scaled;
            // The Currency minimum has no positive Currency and raises overflow.
            if (s == std::numeric_limits<int64_t>::min()) overflow();
            return Currency{s < 0 ? -s : s};
        }
        case vbDecimal: {
            Decimal d = v.decimal();
            d.negative = false;
            return d;
        }
        case vbString: return std::fabs(textToDouble(v.str()));
        case vbObject: return Abs(defaultValue(v));
        default: typeMismatch();
    }
}

int16_t Sgn(const Variant& v) {
    auto sign = [](auto x) -> int16_t { return x > 0 ? 1 : (x < 0 ? -1 : 0); };
    switch (v.type()) {
        case vbNull: invalidUseOfNull();
        case vbEmpty: return 0;
        // Unlike Abs, Null raises here, and True gives -1.
        case vbBoolean: return v.boolean() ? -1 : 0;
        case vbByte: return v.byte() ? 1 : 0;
        case vbInteger: return sign(v.integer());
        case vbLong: return sign(v.lng());
        case vbSingle: return sign(v.single());
        case vbDouble: return sign(v.dbl());
        case vbDate: return sign(v.date().days);
        case vbCurrency: return sign(v.currency().scaled);
        case vbDecimal: return detail::decIsZero(v.decimal()) ? 0 : (v.decimal().negative ? -1 : 1);
        case vbString: return sign(textToDouble(v.str()));
        case vbObject: return Sgn(defaultValue(v));
        default: typeMismatch();
    }
}

Variant Round(const Variant& v, int32_t digits) {
    // Negative digits raise invalid procedure call before anything is rounded.
    if (digits < 0) raise(err::InvalidProcedureCall);
    return roundKeepingSubtype(
        v, [digits](double x) { return roundDouble(x, digits); },
        [digits](int64_t s) {
            if (digits >= 4) return s;
            // step is 10 to the power (4 - digits). For 1.235 at 2 digits: s=12350, step=100,
            // q=123, r=50; r is exactly half and q is odd, so q becomes 124 and the result is
            // 1.24. Multiplying back raises overflow if it leaves int64.
            int64_t step = 1;
            for (int32_t i = digits; i < 4; ++i) step *= 10;
            int64_t q = s / step, r = s % step;
            const int64_t half = step / 2;
            if (r > half || (r == half && (q & 1))) ++q;
            if (r < -half || (r == -half && (q & 1))) --q;
            int64_t out;
            if (__builtin_mul_overflow(q, step, &out)) overflow();
            return out;
        },
        [digits](const Decimal& d) {
            // Decimal rounds to at most 28 digits.
            return detail::decRound(d, digits > 28 ? 28 : digits, detail::RoundMode::HalfEven);
        });
}

Variant Hex(const Variant& v) { return radix(v, 4); }
Variant Oct(const Variant& v) { return radix(v, 3); }

}  // namespace vb
