#include "runtime/number_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace vb::detail {
namespace {

constexpr char16_t kYen = 0x00A5;  // the currency sign of the zh-CN locale

// Blanks around a number in the number conversion. The ideographic space is accepted
// because users type it in Chinese input methods; vertical tab and form feed are not.
bool isNumberBlank(char16_t c) noexcept {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == 0x3000;
}

// Val strips exactly these.
bool isValBlank(char16_t c) noexcept { return c == u' ' || c == u'\t' || c == u'\n'; }

bool isDigit(char16_t c) noexcept { return c >= u'0' && c <= u'9'; }

int hexDigit(char16_t c) noexcept {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Collects decimal digits into NumberText.
class DigitSink {
public:
    explicit DigitSink(NumberText& n) noexcept : n_(n) {}

    void integerDigit(char16_t c) noexcept {
        if (n_.nd == 0 && c == u'0') return;
        if (n_.nd < NumberText::kMaxDigits) {
            n_.digits[n_.nd++] = char(c);
        } else {
            sticky_ = sticky_ || c != u'0';
            ++n_.exp10;
        }
    }
    void fractionDigit(char16_t c) noexcept {
        if (n_.nd == 0 && c == u'0') {
            --n_.exp10;
            return;
        }
        if (n_.nd < NumberText::kMaxDigits) {
            n_.digits[n_.nd++] = char(c);
            --n_.exp10;
        } else {
            sticky_ = sticky_ || c != u'0';
        }
    }
    void finish(int64_t exponent) noexcept {
        if (sticky_) {
            n_.digits[n_.nd++] = '1';
            --n_.exp10;
        }
        if (n_.nd == 0) {
            n_.exp10 = 0;
            return;
        }
        n_.exp10 += exponent;
    }

private:
    NumberText& n_;
    bool sticky_ = false;
};

// Exponent digits; the value is clamped, far beyond any representable magnitude.
int64_t readExponentDigits(StringView s, size_t& i, bool (*skip)(char16_t)) noexcept {
    int64_t e = 0;
    while (true) {
        while (skip && i < s.size() && skip(s[i])) ++i;
        if (i >= s.size() || !isDigit(s[i])) break;
        if (e < 1000000) e = e * 10 + (s[i] - u'0');
        ++i;
    }
    return e;
}

// &H / &O digits after the prefix; returns the number of digits read.
size_t readRadixDigits(StringView s, size_t& i, NumberText& out, bool (*skip)(char16_t)) noexcept {
    const bool hex = out.kind == NumberText::Kind::Hex;
    const int shift = hex ? 4 : 3;
    const uint64_t topMask = ~(~uint64_t(0) >> shift);
    size_t count = 0;
    while (true) {
        while (skip && i < s.size() && skip(s[i])) ++i;
        if (i >= s.size()) break;
        int d = hex ? hexDigit(s[i]) : (s[i] >= u'0' && s[i] <= u'7' ? s[i] - u'0' : -1);
        if (d < 0) break;
        if (out.bits & topMask) out.tooWide = true;
        out.bits = (out.bits << shift) | uint64_t(d);
        ++count;
        ++i;
    }
    return count;
}

// Parses to_chars' scientific output ("-1.2345e+05") into sign, digits and exponent.
int splitScientific(const char* p, const char* end, bool& negative, char* digits, int& nd) noexcept {
    negative = *p == '-';
    if (negative) ++p;
    nd = 0;
    for (; *p != 'e'; ++p)
        if (*p != '.') digits[nd++] = *p;
    ++p;  // 'e'
    const bool expNegative = *p == '-';
    ++p;
    int exp = 0;
    for (; p < end; ++p) exp = exp * 10 + (*p - '0');
    return expNegative ? -exp : exp;
}

// Cuts digits to `precision`, rounding half away from zero on the digits given.
void roundDigits(char* digits, int& nd, int precision, int& exp) noexcept {
    if (nd > precision) {
        const bool up = digits[precision] >= '5';
        nd = precision;
        if (up) {
            int i = nd - 1;
            while (i >= 0 && digits[i] == '9') --i;
            if (i < 0) {  // 999…9 carries into a new leading digit
                digits[0] = '1';
                nd = 1;
                ++exp;
            } else {
                ++digits[i];
                nd = i + 1;
            }
        }
    }
    while (nd > 1 && digits[nd - 1] == '0') --nd;
}

// The significant digits VB shows for a finite nonzero float: at most `precision`
// digits, rounded from the exact binary value, an exact tie away from zero (as VB shows
// 100000000000000.5 as "100000000000001"). Returns the decimal exponent of the first
// digit; trailing zeros are removed. `digits` holds at least 32 characters.
template <class F>
int vbDigits(F v, int precision, bool& negative, char* digits, int& nd) noexcept {
    int exp;
    // For a normal Double the shortest round-trip digits decide: with at most 15 of
    // them they are the rounding itself (the value is nearer to them than a tenth of the
    // 15th digit's unit); with more they round the same way as the exact value, unless
    // what follows the 15th digit is exactly "5", which only the exact value resolves.
    // A Single's spacing is too coarse for this, and so is a subnormal's.
    if (sizeof(F) == sizeof(double) && std::fabs(v) >= std::numeric_limits<F>::min()) {
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
        exp = splitScientific(buf, res.ptr, negative, digits, nd);
        if (!(nd == precision + 1 && digits[precision] == '5')) {
            roundDigits(digits, nd, precision, exp);
            return exp;
        }
    }
    // The exact decimal expansion: at most 767 significant digits for a Double.
    constexpr int kExactDigits = sizeof(F) == sizeof(double) ? 770 : 120;
    char buf[kExactDigits + 16];
    char all[kExactDigits + 2];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, kExactDigits);
    exp = splitScientific(buf, res.ptr, negative, all, nd);
    roundDigits(all, nd, precision, exp);
    std::memcpy(digits, all, size_t(nd));
    return exp;
}

template <class F>
size_t formatBinary(F v, int precision, char* out) noexcept {
    if (std::isnan(v)) {
        std::memcpy(out, "-1.#IND", 7);
        return 7;
    }
    if (std::isinf(v)) {
        if (v < 0) {
            std::memcpy(out, "-1.#INF", 7);
            return 7;
        }
        std::memcpy(out, "1.#INF", 6);
        return 6;
    }
    if (v == 0) {  // also -0, which VB shows as 0
        out[0] = '0';
        return 1;
    }
    bool negative = false;
    char digits[32];
    int nd = 0;
    const int exp = vbDigits(v, precision, negative, digits, nd);

    char* o = out;
    if (negative) *o++ = '-';
    if (exp >= precision || exp < -4) {
        *o++ = digits[0];
        if (nd > 1) {
            *o++ = '.';
            std::memcpy(o, digits + 1, size_t(nd - 1));
            o += nd - 1;
        }
        *o++ = 'E';
        *o++ = exp < 0 ? '-' : '+';
        int a = exp < 0 ? -exp : exp;
        if (a < 10) *o++ = '0';
        o = std::to_chars(o, out + kNumberTextMax, a).ptr;
    } else if (exp >= 0) {
        for (int i = 0; i <= exp; ++i) *o++ = i < nd ? digits[i] : '0';
        if (nd > exp + 1) {
            *o++ = '.';
            std::memcpy(o, digits + exp + 1, size_t(nd - exp - 1));
            o += nd - exp - 1;
        }
    } else {
        *o++ = '0';
        *o++ = '.';
        for (int i = -1; i > exp; --i) *o++ = '0';
        std::memcpy(o, digits, size_t(nd));
        o += nd;
    }
    return size_t(o - out);
}

}  // namespace

bool parseNumberText(StringView s, NumberText& out) noexcept {
    out = NumberText{};
    size_t i = 0;
    const size_t n = s.size();
    auto skipBlanks = [&] {
        while (i < n && isNumberBlank(s[i])) ++i;
    };
    skipBlanks();
    if (i < n && s[i] == u'&') {
        // &H1F / &O17: nothing else around them but blanks.
        if (i + 1 >= n) return false;
        char16_t k = s[i + 1];
        if (k == u'H' || k == u'h') {
            out.kind = NumberText::Kind::Hex;
        } else if (k == u'O' || k == u'o') {
            out.kind = NumberText::Kind::Octal;
        } else {
            return false;
        }
        i += 2;
        if (readRadixDigits(s, i, out, nullptr) == 0) return false;
        skipBlanks();
        return i == n;
    }

    bool sign = false, paren = false, closed = false, currency = false;
    // The sign and the currency sign may each stand once, before or after the number; a
    // sign never goes with parentheses.
    auto takeSign = [&](char16_t c) {
        if (sign || paren) return false;
        sign = true;
        out.negative = c == u'-';
        return true;
    };
    auto takeCurrency = [&] {
        if (currency) return false;
        currency = true;
        return true;
    };
    // Before the number: a sign or "(", and the currency sign, in either order.
    while (i < n) {
        char16_t c = s[i];
        if (c == u'+' || c == u'-') {
            if (!takeSign(c)) return false;
        } else if (c == u'(') {
            if (sign || paren) return false;
            paren = true;
            out.negative = true;
        } else if (c == kYen) {
            if (!takeCurrency()) return false;
        } else {
            break;
        }
        ++i;
        skipBlanks();
    }

    DigitSink sink(out);
    bool anyDigit = false;
    // Digit grouping: "," is accepted anywhere after the first digit of the integer
    // part, without checking group sizes ("1,2,3" is 123), as VB does.
    if (i < n && isDigit(s[i])) {
        anyDigit = true;
        while (i < n && (isDigit(s[i]) || s[i] == u',')) {
            if (s[i] != u',') sink.integerDigit(s[i]);
            ++i;
        }
    }
    if (i < n && s[i] == u'.') {
        ++i;
        while (i < n && isDigit(s[i])) {
            anyDigit = true;
            sink.fractionDigit(s[i]);
            ++i;
        }
    }
    if (!anyDigit) return false;
    int64_t exponent = 0;
    if (i < n && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
        ++i;
        bool expNegative = false;
        if (i < n && (s[i] == u'+' || s[i] == u'-')) {
            expNegative = s[i] == u'-';
            ++i;
        }
        if (i >= n || !isDigit(s[i])) return false;
        exponent = readExponentDigits(s, i, nullptr);
        if (expNegative) exponent = -exponent;
    }
    sink.finish(exponent);

    // After the number: a sign, ")" closing an opening one, the currency sign.
    skipBlanks();
    while (i < n) {
        char16_t c = s[i];
        if (c == u'+' || c == u'-') {
            if (!takeSign(c)) return false;
        } else if (c == u')') {
            if (!paren || closed) return false;
            closed = true;
        } else if (c == kYen) {
            if (!takeCurrency()) return false;
        } else {
            return false;
        }
        ++i;
        skipBlanks();
    }
    return paren == closed;
}

bool tryPlainNumberText(StringView s, double& out) noexcept {
    char buf[40];
    if (s.empty() || s.size() > sizeof buf) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        // Letters other than e/E stay out: from_chars would read "inf" and "nan".
        if (!isDigit(c) && c != u'.' && c != u'e' && c != u'E' && c != u'-') return false;
        buf[i] = char(c);
    }
    const char* end = buf + s.size();
    auto res = std::from_chars(buf, end, out, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != end) return false;
    if (out == 0) out = 0;  // no negative zero
    return true;
}

void parseValPrefix(StringView s, NumberText& out) noexcept {
    out = NumberText{};
    size_t i = 0;
    const size_t n = s.size();
    auto peek = [&]() -> char16_t {
        while (i < n && isValBlank(s[i])) ++i;
        return i < n ? s[i] : char16_t(0);
    };
    char16_t c = peek();
    if (c == u'&') {
        ++i;
        c = peek();
        if (c == u'H' || c == u'h') {
            out.kind = NumberText::Kind::Hex;
        } else if (c == u'O' || c == u'o') {
            out.kind = NumberText::Kind::Octal;
        } else {
            return;  // no number: 0
        }
        ++i;
        readRadixDigits(s, i, out, isValBlank);
        return;
    }
    if (c == u'+' || c == u'-') {
        out.negative = c == u'-';
        ++i;
    }
    DigitSink sink(out);
    while (isDigit(peek())) sink.integerDigit(s[i++]);
    if (peek() == u'.') {
        ++i;
        while (isDigit(peek())) sink.fractionDigit(s[i++]);
    }
    int64_t exponent = 0;
    c = peek();
    if (c == u'e' || c == u'E' || c == u'd' || c == u'D') {
        size_t save = i;
        ++i;
        bool expNegative = false;
        c = peek();
        if (c == u'+' || c == u'-') {
            expNegative = c == u'-';
            ++i;
        }
        if (isDigit(peek())) {
            exponent = readExponentDigits(s, i, isValBlank);
            if (expNegative) exponent = -exponent;
        } else {
            i = save;  // "1e" is 1: the letter is where reading stops
        }
    }
    sink.finish(exponent);
}

bool decimalToDouble(const NumberText& num, double& out) noexcept {
    out = 0;
    if (num.nd == 0) return true;
    // Magnitude of the leading digit's place; beyond these bounds the result is
    // certainly infinite or zero, and the exponent text stays short.
    const int64_t lead = num.exp10 + num.nd;
    if (lead > 400) return false;
    if (lead < -400) return true;
    char buf[NumberText::kMaxDigits + 16];
    std::memcpy(buf, num.digits, size_t(num.nd));
    char* p = buf + num.nd;
    *p++ = 'e';
    p = std::to_chars(p, buf + sizeof buf, num.exp10).ptr;
    double v = 0;
    auto res = std::from_chars(buf, p, v, std::chars_format::scientific);
    if (res.ec == std::errc::result_out_of_range) {
        if (lead > 0) return false;
        v = 0;
    }
    if (std::isinf(v)) return false;
    out = num.negative ? -v : v;
    if (out == 0) out = 0;  // no negative zero
    return true;
}

bool hexToInt(const NumberText& n, int width, int32_t& out) noexcept {
    if (n.tooWide) return false;
    const uint64_t v = n.bits;
    switch (width) {
        case 8:
            if (v > 0xFF) return false;
            out = int32_t(v);
            return true;
        case 16:
            if (v > 0xFFFF) return false;
            out = int16_t(uint16_t(v));
            return true;
        default:
            if (v > 0xFFFFFFFFu) return false;
            out = int32_t(uint32_t(v));
            return true;
    }
}

namespace {

// A double that a decimal of at most 15 significant digits and at most 8 decimals reads back
// to, between 10^-4 and 10^15: that decimal is its shortest form, so its text (integers,
// amounts, halves and eighths, as data mostly holds) without going through the digits of
// the binary value. 0 for the others.
size_t formatShortDecimal(double v, char* out) noexcept {
    const double a = std::fabs(v);
    if (!(a >= 1e-4 && a < 1e15)) return 0;
    static constexpr double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    static constexpr uint64_t kIntPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000,
                                              10000000, 100000000};
    for (int d = 0; d <= 8; ++d) {
        const double scaled = a * kPowers[d];
        if (scaled >= 1e15) return 0;  // more than 15 digits
        const double whole = std::nearbyint(scaled);
        // The product is rounded: near a whole number, the division (correctly rounded)
        // decides whether that whole number of 10^-d reads back as the value. Below 10^15 no
        // other decimal with as few digits does.
        if (std::fabs(scaled - whole) > scaled * 1e-15 || whole / kPowers[d] != a) continue;
        const uint64_t n = uint64_t(whole);
        char* o = out;
        if (v < 0) *o++ = '-';
        o = std::to_chars(o, out + kNumberTextMax, n / kIntPowers[d]).ptr;
        if (d > 0) {
            *o++ = '.';
            uint64_t fraction = n % kIntPowers[d];
            for (int k = d - 1; k >= 0; --k) {
                o[k] = char('0' + fraction % 10);
                fraction /= 10;
            }
            o += d;
        }
        return size_t(o - out);
    }
    return 0;
}

}  // namespace

size_t formatDouble(double v, char* out) noexcept {
    if (const size_t n = formatShortDecimal(v, out)) return n;
    return formatBinary(v, 15, out);
}
size_t formatDoubleByDigits(double v, char* out) noexcept { return formatBinary(v, 15, out); }
size_t formatSingle(float v, char* out) noexcept { return formatBinary(v, 7, out); }

size_t formatCurrency(Currency c, char* out) noexcept {
    const bool negative = c.scaled < 0;
    const uint64_t mag = negative ? uint64_t(0) - uint64_t(c.scaled) : uint64_t(c.scaled);
    char* o = out;
    if (negative) *o++ = '-';
    o = std::to_chars(o, out + kNumberTextMax, mag / 10000).ptr;
    uint32_t frac = uint32_t(mag % 10000);
    if (frac) {
        *o++ = '.';
        char f[4] = {char('0' + frac / 1000), char('0' + frac / 100 % 10),
                     char('0' + frac / 10 % 10), char('0' + frac % 10)};
        int len = 4;
        while (f[len - 1] == '0') --len;
        std::memcpy(o, f, size_t(len));
        o += len;
    }
    return size_t(o - out);
}

double roundHalfEven(double v) noexcept {
    double f = std::floor(v);
    double diff = v - f;
    if (diff > 0.5) return f + 1;
    if (diff < 0.5) return f;
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

}  // namespace vb::detail
