/*
 * Implements Format: a value shown through a format text with week settings. Named formats are
 * first replaced by their patterns, then the format is split at unquoted semicolons. The first
 * deciding character of the first section chooses number, date or text handling. Numbers become
 * decimal digit strings that are rounded on the digits, then placed into the placeholders that
 * compileNumber finds, with later sections used for negatives and zero. Dates are split into parts
 * and written token by token. A value that the chosen kind cannot show falls back to its plain
 * text.
 */
#include "runtime/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "runtime/convert.h"
#include "runtime/number_decimal.h"
#include "runtime/resume.h"

namespace vb {

namespace {

// Lowers ASCII letters only, so full-width or other non-ASCII letters in a format are never taken
// as tokens.
char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// ---------------------------------------------------------------------------------------
// Numbers as decimal digits, so that rounding is done on the digits VB shows.

// value = 0.d1d2d3… × 10^intLen; no leading or trailing zero digits; zero has no digits.
struct DecimalDigits {
    bool negative = false;
    std::string digits;
    // Can be zero, negative or larger than the digit count: 0.05 is digits "5" with intLen -1, and
    // 1200 is "12" with intLen 4.
    int intLen = 0;

    bool isZero() const { return digits.empty(); }

    // Leading zeros lower intLen by their count while trailing zeros leave it unchanged: "00120"
    // with intLen 3 becomes "12" with intLen 1, which is still 1.2.
    void normalize() {
        size_t lead = digits.find_first_not_of('0');
        if (lead == std::string::npos) {
            digits.clear();
            intLen = 0;
            return;
        }
        digits.erase(0, lead);
        intLen -= int(lead);
        digits.erase(digits.find_last_not_of('0') + 1);
    }

    // Keeps `decimals` digits after the point, rounding half away from zero.
    void roundTo(int decimals) {
        // keep is the number of digits that survive; for example, 12.345 ("12345", intLen 2)
        // rounded to 1 decimal keeps 3 digits, and the dropped '4' gives 12.3.
        const long keep = long(intLen) + decimals;
        if (keep >= long(digits.size())) return;
        // The value lies below a tenth of the last kept place, so it becomes zero.
        if (keep < 0) {
            digits.clear();
            intLen = 0;
            return;
        }
        const bool up = digits[size_t(keep)] >= '5';
        digits.resize(size_t(keep));
        if (up) {
            // A carry through nines can create a new leading digit: 9.95 to 1 decimal keeps "99",
            // both roll over to "00", and the '1' inserted in front with intLen 2 gives 10.
            size_t k = digits.size();
            while (k > 0 && digits[k - 1] == '9') digits[--k] = '0';
            if (k == 0) {
                digits.insert(digits.begin(), '1');
                ++intLen;
            } else {
                ++digits[k - 1];
            }
        }
        normalize();
    }

    // The digit at a position counted from the point: 0 is the first integer digit
    // left of the point for intLen 1.
    char digitAt(long index) const {
        // Positions outside the stored digits read as '0', which pads both integer and fraction
        // places.
        return index >= 0 && index < long(digits.size()) ? digits[size_t(index)] : '0';
    }
};

// scale moves the point left by that many places: 12345 with scale 4 gives 1.2345. A zero value
// never carries a sign.
DecimalDigits fromUnsigned(uint64_t v, bool negative, int scale) {
    DecimalDigits d;
    d.negative = negative && v != 0;
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    d.digits.assign(buf, res.ptr);
    d.intLen = int(d.digits.size()) - scale;
    d.normalize();
    return d;
}

DecimalDigits fromInteger(int64_t v) {
    // The magnitude is taken in unsigned arithmetic, so the most negative int64_t needs no
    // negation that would overflow.
    return fromUnsigned(v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v), v < 0, 0);
}

// significant: 15 for a Double, 7 for a Single, as their texts show them.
template <class Float>
std::optional<DecimalDigits> fromFloat(Float x, int significant) {
    // Infinities and NaN give nothing, so Format shows them as plain text.
    if (!std::isfinite(x)) return std::nullopt;
    DecimalDigits d;
    if (x == 0) return d;
    d.negative = x < 0;
    char buf[64];
    // Scientific notation with significant-1 decimals yields exactly significant digits: 0.1 at 15
    // gives "1.00000000000000e-01", which normalizes to "1" with intLen 0.
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific,
                             significant - 1);
    std::string_view text(buf, size_t(res.ptr - buf));
    const size_t e = text.find('e');
    for (char c : text.substr(0, e))
        if (c != '.') d.digits.push_back(c);
    int exponent = 0;
    // A leading '+' on the exponent is skipped because from_chars does not accept one.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(),
                    exponent);
    d.intLen = exponent + 1;
    d.normalize();
    return d;
}

// Each pass divides the three limbs by 10 from the top down, carrying the remainder into the next
// limb; the final remainder is the lowest decimal digit, so digits come out in reverse.
DecimalDigits fromDecimal(const Decimal& dec) {
    // The 96-bit magnitude in 32-bit limbs, most significant first, divided down by 10.
    uint32_t limbs[3] = {dec.hi, uint32_t(dec.lo >> 32), uint32_t(dec.lo)};
    std::string reversed;
    auto nonZero = [&] { return limbs[0] || limbs[1] || limbs[2]; };
    while (nonZero()) {
        uint64_t rem = 0;
        for (uint32_t& limb : limbs) {
            const uint64_t cur = (rem << 32) | limb;
            limb = uint32_t(cur / 10);
            rem = cur % 10;
        }
        reversed.push_back(char('0' + rem));
    }
    DecimalDigits d;
    d.digits.assign(reversed.rbegin(), reversed.rend());
    d.negative = dec.negative && !d.digits.empty();
    d.intLen = int(d.digits.size()) - dec.scale;
    d.normalize();
    return d;
}

// A numeric text as VB reads it (CDbl's rules); nothing when it is no number.
std::optional<double> numberOfText(const Variant& v) {
    return valueOr([&] { return CDbl(v); }, std::optional<double>());
}

// The value as the number a number format shows.
std::optional<DecimalDigits> numberOf(const Variant& v) {
    // Booleans show as -1 or 0, Dates as their day serial, Currency with four implied decimals,
    // and numeric text as a Double at 15 digits; Null and the other types give nothing.
    switch (v.type()) {
        case vbEmpty: return DecimalDigits{};
        case vbBoolean: return fromInteger(v.boolean() ? -1 : 0);
        case vbByte: return fromInteger(v.byte());
        case vbInteger: return fromInteger(v.integer());
        case vbLong: return fromInteger(v.lng());
        case vbSingle: return fromFloat(v.single(), 7);
        case vbDouble: return fromFloat(v.dbl(), 15);
        case vbDate: return fromFloat(v.date().days, 15);
        case vbCurrency: {
            const int64_t s = v.currency().scaled;
            return fromUnsigned(s < 0 ? uint64_t(0) - uint64_t(s) : uint64_t(s), s < 0, 4);
        }
        case vbDecimal: return fromDecimal(v.decimal());
        case vbString:
            if (auto x = numberOfText(v)) return fromFloat(*x, 15);
            return std::nullopt;
        default: return std::nullopt;
    }
}

// The value as the date a date format shows.
std::optional<Date> dateOf(const Variant& v) {
    // Numbers are taken as day serials, and text is tried as a number before it is parsed as a
    // date; serials outside the valid date range give nothing.
    double serial;
    switch (v.type()) {
        case vbDate: return v.date();
        case vbEmpty: serial = 0; break;
        case vbBoolean: serial = v.boolean() ? -1 : 0; break;
        case vbByte: serial = v.byte(); break;
        case vbInteger: serial = v.integer(); break;
        case vbLong: serial = v.lng(); break;
        case vbSingle: serial = v.single(); break;
        case vbDouble: serial = v.dbl(); break;
        case vbCurrency: serial = v.currency().toDouble(); break;
        case vbDecimal: serial = detail::decToDouble(v.decimal()); break;
        case vbString: {
            if (auto x = numberOfText(v)) {
                serial = *x;
                break;
            }
            Date d;
            if (tryParseDate(v.str(), d)) return d;
            return std::nullopt;
        }
        default: return std::nullopt;
    }
    if (!isValidDate(Date{serial})) return std::nullopt;
    return Date{serial};
}

// The text of a value without a format, and of a value that a format cannot show.
String plainText(const Variant& v) {
    // Empty and Null give an empty text and Booleans their English names, while an invalid date
    // falls through to CStr like any other type.
    switch (v.type()) {
        case vbEmpty:
        case vbNull: return {};
        case vbString: return String(v.str());
        case vbBoolean: return v.boolean() ? u"True" : u"False";
        case vbDate:
            if (isValidDate(v.date())) return dateText(v.date());
            break;
        default: break;
    }
    return CStr(v);
}

// ---------------------------------------------------------------------------------------
// Format text: sections and kinds.

std::vector<StringView> splitSections(StringView f) {
    // A backslash skips the next character and quoted runs are skipped whole, so their semicolons
    // do not split; there is always at least one section, and a trailing ';' adds an empty one.
    std::vector<StringView> sections;
    size_t start = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] == u'\\') {
            ++i;
        } else if (f[i] == u'"') {
            while (++i < f.size() && f[i] != u'"') {}
        } else if (f[i] == u';') {
            sections.push_back(f.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(f.substr(std::min(start, f.size())));
    return sections;
}

bool startsWithIgnoreCase(StringView s, size_t at, StringView word) {
    return s.size() - at >= word.size() && equalsIgnoreCase(s.substr(at, word.size()), word);
}

size_t runLength(StringView s, size_t at) {
    size_t n = 1;
    while (at + n < s.size() && lower(s[at + n]) == lower(s[at])) ++n;
    return n;
}

// Length of the AM/PM-like token at `at`, 0 when there is none.
size_t ampmToken(StringView s, size_t at) {
    if (startsWithIgnoreCase(s, at, u"am/pm")) return 5;
    if (startsWithIgnoreCase(s, at, u"ampm")) return 4;
    if (startsWithIgnoreCase(s, at, u"a/p")) return 3;
    return 0;
}

enum class Kind { None, Number, Date, Text };

// The first deciding character wins and quoted or escaped text is skipped: "\"Total\" 0.00" is a
// number format. A lone 't', 'a' or 'o' decides nothing unless it forms ttttt, an AM/PM token,
// aaaa or oooo. A section with no deciding character is None, which Format treats as a number
// format.
Kind kindOf(StringView section) {
    for (size_t i = 0; i < section.size(); ++i) {
        const char16_t c = section[i];
        const char16_t lc = lower(c);
        if (c == u'\\') {
            ++i;
        } else if (c == u'"') {
            while (++i < section.size() && section[i] != u'"') {}
        } else if (c == u'0' || c == u'#' || c == u'.' || c == u',' || c == u'%') {
            return Kind::Number;
        } else if ((lc == u'e') && i + 1 < section.size() &&
                   (section[i + 1] == u'+' || section[i + 1] == u'-')) {
            return Kind::Number;
        } else if (lc == u'd' || lc == u'm' || lc == u'y' || lc == u'h' || lc == u'n' ||
                   lc == u's' || lc == u'w' || lc == u'q' || lc == u'c') {
            return Kind::Date;
        } else if (lc == u't' && runLength(section, i) >= 5) {
            return Kind::Date;
        } else if (lc == u'a' && (ampmToken(section, i) > 0 || runLength(section, i) >= 4)) {
            return Kind::Date;
        } else if (lc == u'o' && runLength(section, i) >= 4) {
            return Kind::Date;
        } else if (c == u'@' || c == u'&' || c == u'<' || c == u'>' || c == u'!') {
            return Kind::Text;
        }
    }
    return Kind::None;
}

// ---------------------------------------------------------------------------------------
// Number formats.

struct NumToken {
    enum Type { Literal, Zero, Hash, Point, Comma, Percent, Exponent } type;
    String text;              // Literal: the text; Exponent: "E" or "e"
    bool exponentPlus = false;  // "E+" shows the sign of positive exponents
};

struct NumberSection {
    std::vector<NumToken> tokens;
    // SIZE_MAX means absent; only the first '.' before any exponent becomes the point, so later
    // dots and commas after the point or exponent are kept as literal text.
    size_t pointAt = SIZE_MAX;     // index of the Point token
    size_t exponentAt = SIZE_MAX;  // index of the Exponent token
    int integerPlaces = 0, fractionPlaces = 0, exponentPlaces = 0;
    bool grouping = false;
    // Each comma that ends the integer part divides the value by 1000, and each '%' multiplies it
    // by 100.
    int scaleThousands = 0;
    int percents = 0;
};

NumberSection compileNumber(StringView s) {
    NumberSection sec;
    // Adjacent literal pieces are merged into a single token.
    auto literal = [&](String text) {
        if (!sec.tokens.empty() && sec.tokens.back().type == NumToken::Literal)
            sec.tokens.back().text += text;
        else
            sec.tokens.push_back({NumToken::Literal, std::move(text)});
    };
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c == u'\\') {
            // A trailing backslash has nothing to escape and shows nothing.
            if (i + 1 < s.size()) literal(String(1, s[++i]));
        } else if (c == u'"') {
            // An unclosed quote runs to the end of the section.
            const size_t end = std::min(s.find(u'"', i + 1), s.size());
            literal(String(s.substr(i + 1, end - i - 1)));
            i = end;
        } else if (c == u'0' || c == u'#') {
            sec.tokens.push_back({c == u'0' ? NumToken::Zero : NumToken::Hash, {}});
        } else if (c == u'.' && sec.pointAt == SIZE_MAX && sec.exponentAt == SIZE_MAX) {
            sec.pointAt = sec.tokens.size();
            sec.tokens.push_back({NumToken::Point, {}});
        } else if (c == u',' && sec.pointAt == SIZE_MAX && sec.exponentAt == SIZE_MAX) {
            sec.tokens.push_back({NumToken::Comma, {}});
        } else if (c == u'%') {
            ++sec.percents;
            sec.tokens.push_back({NumToken::Percent, {}});
        } else if ((c == u'E' || c == u'e') && sec.exponentAt == SIZE_MAX && i + 1 < s.size() &&
                   (s[i + 1] == u'+' || s[i + 1] == u'-')) {
            sec.exponentAt = sec.tokens.size();
            sec.tokens.push_back({NumToken::Exponent, String(1, c), s[i + 1] == u'+'});
            ++i;
        } else {
            literal(String(1, c));
        }
    }
    // Commas between digit placeholders group the integer digits; commas after the last
    // integer placeholder scale by 1000 each; others are text.
    const size_t integerEnd = std::min({sec.pointAt, sec.exponentAt, sec.tokens.size()});
    auto isDigit = [](const NumToken& t) {
        return t.type == NumToken::Zero || t.type == NumToken::Hash;
    };
    // Where the last integer placeholder stands, so that each comma is judged in one step
    // (a format of many commas stays linear).
    size_t lastDigit = SIZE_MAX;
    for (size_t k = 0; k < integerEnd; ++k)
        if (isDigit(sec.tokens[k])) lastDigit = k;
    bool digitBefore = false;
    for (size_t k = 0; k < integerEnd; ++k) {
        NumToken& t = sec.tokens[k];
        if (isDigit(t)) {
            digitBefore = true;
            ++sec.integerPlaces;
        } else if (t.type == NumToken::Comma) {
            // In "#,##0" the comma has digits on both sides and turns on grouping. In "#,##0," the
            // last comma has none after it and scales, so 1234567 shows as 1,235. A leading comma
            // stays text.
            const bool digitAfter = lastDigit != SIZE_MAX && lastDigit > k;
            if (digitBefore && digitAfter) sec.grouping = true;
            else if (digitBefore) ++sec.scaleThousands;
            else t = {NumToken::Literal, u","};
        }
    }
    for (size_t k = integerEnd; k < sec.tokens.size(); ++k) {
        if (!isDigit(sec.tokens[k])) continue;
        // When there is no exponent, exponentAt is SIZE_MAX and every placeholder after the
        // integer part counts as a fraction place.
        if (k > sec.exponentAt) ++sec.exponentPlaces;
        else ++sec.fractionPlaces;
    }
    return sec;
}

// The text each digit placeholder of a run shows for the digits `digits`: the digits right-
// aligned, the first placeholder taking any extra, "0" padding and "#" showing nothing.
std::vector<std::string> placeDigits(const std::vector<NumToken>& tokens, size_t from, size_t to,
                                     const std::string& digits) {
    std::vector<bool> zero;
    for (size_t k = from; k < to; ++k) {
        if (tokens[k].type == NumToken::Zero) zero.push_back(true);
        else if (tokens[k].type == NumToken::Hash) zero.push_back(false);
    }
    // For digits "12345" in three places the first takes "123"; for digits "5" in "#00" the places
    // give "", "0" and "5". Zero has no digits at all, so "#" alone shows nothing.
    const size_t places = zero.size();
    std::vector<std::string> out(places);
    if (places == 0) return out;
    if (digits.size() >= places) {
        const size_t extra = digits.size() - places;
        out[0] = digits.substr(0, extra + 1);
        for (size_t k = 1; k < places; ++k) out[k] = digits.substr(extra + k, 1);
    } else {
        const size_t pad = places - digits.size();
        for (size_t k = 0; k < places; ++k)
            out[k] = k < pad ? (zero[k] ? "0" : "") : digits.substr(k - pad, 1);
    }
    return out;
}

String formatNumber(DecimalDigits x, const NumberSection& sec, bool showSign) {
    // Shifting the point applies percent and thousands scaling without arithmetic: 0.125 under
    // "0.0%" moves from intLen 0 to 2 and shows 12.5%.
    x.intLen += 2 * sec.percents - 3 * sec.scaleThousands;
    if (x.isZero()) x.intLen = 0;
    long exponent = 0;
    const bool scientific = sec.exponentAt != SIZE_MAX;
    if (scientific && !x.isZero()) {
        // The exponent is chosen so that integerPlaces digits stand before the point: 12345 under
        // "0.00E+00" gets exponent 4 and rounds to 1.23, giving "1.23E+04".
        exponent = x.intLen - sec.integerPlaces;
        x.intLen = sec.integerPlaces;
        x.roundTo(sec.fractionPlaces);
        if (x.intLen > sec.integerPlaces) {  // 9.99 rounded up to 10.0
            exponent += x.intLen - sec.integerPlaces;
            x.intLen = sec.integerPlaces;
        }
    } else {
        x.roundTo(sec.fractionPlaces);
    }

    std::string integerDigits;
    // Empty when the value is below 1; "0" placeholders then pad, so 0.5 under "#.##" gives ".5".
    for (long k = 0; k < x.intLen; ++k) integerDigits.push_back(x.digitAt(k));

    const size_t integerEnd = std::min({sec.pointAt, sec.exponentAt, sec.tokens.size()});
    const auto integerText = placeDigits(sec.tokens, 0, integerEnd, integerDigits);
    size_t totalIntegerDigits = 0;
    for (const auto& t : integerText) totalIntegerDigits += t.size();
    // Without integer placeholders the integer digits go before the point.
    const bool digitsAtBoundary = sec.integerPlaces == 0 && integerEnd < sec.tokens.size();
    if (digitsAtBoundary) totalIntegerDigits = integerDigits.size();

    // Fraction digits shown: up to the last "0" placeholder or the last non-zero digit.
    std::vector<char> fraction;
    size_t shown = 0;
    {
        size_t index = 0;
        const size_t fractionEnd = std::min(sec.exponentAt, sec.tokens.size());
        for (size_t k = integerEnd; k < fractionEnd; ++k) {
            const auto type = sec.tokens[k].type;
            if (type != NumToken::Zero && type != NumToken::Hash) continue;
            const char d = x.digitAt(x.intLen + long(index));
            fraction.push_back(d);
            ++index;
            // shown ends at the last "0" placeholder or non-zero digit, so trailing '#' zeros
            // drop: 1.5 under "0.0#" gives "1.5", while "0.#0" keeps the inner zero of 1.05.
            if (type == NumToken::Zero || d != '0') shown = index;
        }
    }

    std::string exponentDigits;
    // Only the magnitude is kept here, because the sign is written by the Exponent token; a zero
    // exponent gives no digits and relies on "0" placeholders for padding.
    if (exponent != 0) exponentDigits = std::to_string(exponent < 0 ? -exponent : exponent);
    const auto exponentText =
        scientific ? placeDigits(sec.tokens, sec.exponentAt + 1, sec.tokens.size(), exponentDigits)
                   : std::vector<std::string>{};

    String out;
    // The minus sign precedes everything, leading literals included, so -5 under "$0" gives "-$5".
    if (showSign) out.push_back(u'-');
    size_t emittedInteger = 0;
    auto emitIntegerDigits = [&](const std::string& digits) {
        for (char c : digits) {
            out.push_back(char16_t(c));
            ++emittedInteger;
            const size_t remaining = totalIntegerDigits - emittedInteger;
            // Padding zeros count towards the grouping: 5 under "0,000" is written as "0,005".
            if (sec.grouping && remaining > 0 && remaining % 3 == 0) out.push_back(u',');
        }
    };
    size_t integerPlace = 0, fractionPlace = 0, exponentPlace = 0;
    for (size_t k = 0; k < sec.tokens.size(); ++k) {
        const NumToken& t = sec.tokens[k];
        if (k == integerEnd && digitsAtBoundary) emitIntegerDigits(integerDigits);
        switch (t.type) {
            case NumToken::Literal: out += t.text; break;
            case NumToken::Comma: break;
            case NumToken::Percent: out.push_back(u'%'); break;
            case NumToken::Point: out.push_back(u'.'); break;
            case NumToken::Exponent:
                out += t.text;
                if (exponent < 0) out.push_back(u'-');
                else if (t.exponentPlus) out.push_back(u'+');
                // Without exponent placeholders the digits are written at the E itself, and "0"
                // when the exponent is zero.
                if (sec.exponentPlaces == 0)
                    for (char c : exponentDigits.empty() ? std::string("0") : exponentDigits)
                        out.push_back(char16_t(c));
                break;
            case NumToken::Zero:
            case NumToken::Hash:
                if (k < integerEnd) {
                    emitIntegerDigits(integerText[integerPlace++]);
                } else if (k > sec.exponentAt) {
                    for (char c : exponentText[exponentPlace++]) out.push_back(char16_t(c));
                } else {
                    // Fraction places past shown write nothing.
                    if (fractionPlace < shown) out.push_back(char16_t(fraction[fractionPlace]));
                    ++fractionPlace;
                }
                break;
        }
    }
    return out;
}

String formatNumberValue(const DecimalDigits& x, const std::vector<StringView>& sections) {
    // VB keeps the minus sign of a negative number that rounds to zero ("-0.00").
    StringView chosen = sections[0];
    // A non-empty second section shows negatives without their minus sign, and a non-empty third
    // is used for zero. The zero test uses the unrounded value, so 0.001 under "0;;\"zero\"" gives
    // "0".
    bool sign = x.negative;
    if (x.negative && sections.size() >= 2 && !sections[1].empty()) {
        chosen = sections[1];
        sign = false;
    } else if (x.isZero() && sections.size() >= 3 && !sections[2].empty()) {
        chosen = sections[2];
    }
    return formatNumber(x, compileNumber(chosen), sign);
}

// ---------------------------------------------------------------------------------------
// Date formats.

void appendNumber(String& out, long v, int minDigits) {
    // Zero padding goes after the sign: -5 with 2 digits gives "-05".
    const std::string digits = std::to_string(v < 0 ? -v : v);
    if (v < 0) out.push_back(u'-');
    for (int k = int(digits.size()); k < minDigits; ++k) out.push_back(u'0');
    for (char c : digits) out.push_back(char16_t(c));
}

// An AM/PM token anywhere in the section switches every hour token to the 12-hour clock.
bool hasAmPm(StringView s) {
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'\\') ++i;
        else if (s[i] == u'"') { while (++i < s.size() && s[i] != u'"') {} }
        else if (ampmToken(s, i) > 0) return true;
    }
    return false;
}

String formatDate(Date d, StringView s, int firstDayOfWeek, int firstWeekOfYear) {
    const DateParts p = splitDate(d);
    const bool twelveHour = hasAmPm(s);
    const bool afternoon = p.hour >= 12;
    String out;
    // Literals leave this unchanged, so in "hh:mm" the m's after ':' still read as minutes, while
    // in "yyyy/mm" they read as a month.
    bool afterHour = false;  // m/mm right after h/hh means minutes
    auto shortDate = [&] {
        appendNumber(out, p.year, 4);
        out.push_back(u'/');
        appendNumber(out, p.month, 1);
        out.push_back(u'/');
        appendNumber(out, p.day, 1);
    };
    auto longTime = [&] {
        appendNumber(out, p.hour, 1);
        out.push_back(u':');
        appendNumber(out, p.minute, 2);
        out.push_back(u':');
        appendNumber(out, p.second, 2);
    };
    for (size_t i = 0; i < s.size();) {
        const char16_t c = s[i];
        const char16_t lc = lower(c);
        const size_t run = runLength(s, i);
        size_t take = 1;
        bool dateToken = true;
        switch (lc) {
            case u'\\':
                if (i + 1 < s.size()) out.push_back(s[i + 1]);
                take = 2;
                dateToken = false;
                break;
            case u'"': {
                const size_t end = std::min(s.find(u'"', i + 1), s.size());
                out += s.substr(i + 1, end - i - 1);
                take = end - i + 1;
                dateToken = false;
                break;
            }
            case u'c': out += dateText(d); break;
            case u'd':
                // Runs of d from 1 to 6: day, two-digit day, short weekday, long weekday, the
                // short date, then the long date with 年, 月 and 日. Longer runs start a new token
                // after six.
                take = std::min<size_t>(run, 6);
                switch (take) {
                    case 1: appendNumber(out, p.day, 1); break;
                    case 2: appendNumber(out, p.day, 2); break;
                    case 3: out += WeekdayName(Weekday(d, vbSunday), true, vbSunday); break;
                    case 4: out += WeekdayName(Weekday(d, vbSunday), false, vbSunday); break;
                    case 5: shortDate(); break;
                    default:
                        appendNumber(out, p.year, 4);
                        out += u"年";
                        appendNumber(out, p.month, 1);
                        out += u"月";
                        appendNumber(out, p.day, 1);
                        out += u"日";
                        break;
                }
                break;
            case u'w':
                // A single w gives the weekday number under firstDayOfWeek, and ww gives the week
                // of the year.
                take = std::min<size_t>(run, 2);
                appendNumber(out,
                             take == 1 ? Weekday(d, firstDayOfWeek)
                                       : DatePart(u"ww", d, firstDayOfWeek, firstWeekOfYear),
                             1);
                break;
            case u'm':
                take = std::min<size_t>(run, 4);
                if (take <= 2 && afterHour) {
                    appendNumber(out, p.minute, int(take));
                } else if (take <= 2) {
                    appendNumber(out, p.month, int(take));
                } else {
                    out += MonthName(p.month, take == 3);
                }
                break;
            case u'q': appendNumber(out, (p.month - 1) / 3 + 1, 1); break;
            case u'y':
                // Four or more y's give the full year and two or three give two digits; a run of
                // three leaves its third 'y' to the next token, where a lone y gives DatePart's
                // "y" value.
                if (run >= 4) {
                    take = 4;
                    appendNumber(out, p.year, 4);
                } else if (run >= 2) {
                    take = 2;
                    appendNumber(out, p.year % 100, 2);
                } else {
                    appendNumber(out, DatePart(u"y", d), 1);
                }
                break;
            case u'h': {
                take = std::min<size_t>(run, 2);
                int h = p.hour;
                // Hours 0 and 12 show as 12, and 13 shows as 1.
                if (twelveHour) h = h % 12 == 0 ? 12 : h % 12;
                appendNumber(out, h, int(take));
                break;
            }
            case u'n':
                take = std::min<size_t>(run, 2);
                appendNumber(out, p.minute, int(take));
                break;
            case u's':
                take = std::min<size_t>(run, 2);
                appendNumber(out, p.second, int(take));
                break;
            case u't':
                if (run >= 5) {
                    take = 5;
                    longTime();
                } else {
                    out.push_back(c);
                    dateToken = false;
                }
                break;
            case u'a':
                if (size_t n = ampmToken(s, i)) {
                    take = n;
                    if (n == 4) {
                        // The four-letter ampm token writes fixed zh-CN words, 上午 before noon and
                        // 下午 from 12:00 onward.
                        out += afternoon ? u"下午" : u"上午";
                    } else {
                        // As written: "AM/PM" gives "PM", "am/pm" "pm", "A/P" "P".
                        const size_t half = n == 5 ? 2 : 1;
                        // For "am/pm", half is 2, and the afternoon text is taken at i+3 ("pm");
                        // for "a/p" it is taken at i+2.
                        out += afternoon ? s.substr(i + half + 1, half) : s.substr(i, half);
                    }
                } else if (run >= 4) {
                    take = 4;
                    out += WeekdayName(Weekday(d, vbSunday), false, vbSunday);
                } else {
                    out.push_back(c);
                    dateToken = false;
                }
                break;
            case u'o':
                if (run >= 4) {
                    take = 4;
                    out += MonthName(p.month);
                } else {
                    out.push_back(c);
                    dateToken = false;
                }
                break;
            default:
                out.push_back(c);
                dateToken = false;
                break;
        }
        // Only tokens that write a date part update afterHour, so quotes, escapes and literal
        // characters do not reset it.
        if (dateToken) afterHour = lc == u'h';
        i += take;
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// Named formats.

struct Named {
    const char16_t* name;
    const char16_t* pattern;  // nullptr: General Number
};

// Names are matched case-insensitively against the entire format text; General Number has no
// pattern and is handled by generalNumber.
constexpr Named kNamed[] = {
    {u"General Number", nullptr}, {u"Fixed", u"0.00"},         {u"Standard", u"#,##0.00"},
    {u"Percent", u"0.00%"},       {u"Scientific", u"0.00E+00"}, {u"General Date", u"c"},
    {u"Long Date", u"dddddd"},    {u"Short Date", u"ddddd"},    {u"Long Time", u"ttttt"},
    {u"Medium Time", u"hh:mm AMPM"}, {u"Short Time", u"hh:mm"},
};

// Booleans show as -1 or 0 and dates as their day serial; numeric text is shown as a number, while
// other text is returned unchanged.
String generalNumber(const Variant& v) {
    if (v.isNumber()) return CStr(v);
    switch (v.type()) {
        case vbEmpty: return {};
        case vbBoolean: return CStr(Variant(v.boolean() ? -1.0 : 0.0));
        case vbDate: return CStr(Variant(v.date().days));
        case vbString:
            if (auto x = numberOfText(v)) return CStr(Variant(*x));
            return String(v.str());
        default: return plainText(v);
    }
}

}  // namespace

String Format(const Variant& value, StringView format, int firstDayOfWeek, int firstWeekOfYear) {
    // The week arguments are checked before anything else, so out-of-range constants raise 5 even
    // for a Null value.
    if (firstDayOfWeek < vbUseSystemDayOfWeek || firstDayOfWeek > vbSaturday ||
        firstWeekOfYear < vbUseSystem || firstWeekOfYear > vbFirstFullWeek)
        raise(err::InvalidProcedureCall);
    if (value.isNull()) return {};
    if (format.empty()) return plainText(value);
    for (const Named& n : kNamed) {
        if (!equalsIgnoreCase(format, n.name)) continue;
        if (!n.pattern) return generalNumber(value);
        format = n.pattern;
        break;
    }

    const std::vector<StringView> sections = splitSections(format);
    // Only the first section decides the kind, and date formats use that section alone; values
    // that the kind cannot convert fall back to plain text.
    switch (kindOf(sections[0])) {
        case Kind::Date:
            if (auto d = dateOf(value))
                return formatDate(*d, sections[0], firstDayOfWeek, firstWeekOfYear);
            return plainText(value);
        case Kind::Text: return plainText(value);
        case Kind::Number:
        case Kind::None:
            if (auto x = numberOf(value)) return formatNumberValue(*x, sections);
            return plainText(value);
    }
    return plainText(value);
}

}  // namespace vb
