/*
 * Implements VB's Variant operators. Each public entry first swaps an object operand for its
 * default value through resolve, then deals with Null, then dispatches by subtype. Add, Subtract
 * and Multiply turn both sides into a Num tagged with its widening kind, and arith picks the
 * result subtype by testing Decimal, then Date, Currency, Double, Single and finally the integer
 * ranks. Divide and Power start from the same Num, while IntDivide and Mod round both sides to an
 * IntOperand. The logical operators classify each side as an LK and combine the converted integers
 * bitwise, and every comparison operator runs through compareValues.
 */
#include "runtime/operators.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "runtime/convert.h"
#include "runtime/number_decimal.h"
#include "runtime/number_text.h"
#include "runtime/text.h"

namespace vb {
namespace {

// Both helpers are noreturn, so callers can end a switch default with them and need no return
// value after them.
[[noreturn]] void typeMismatch() { raise(err::TypeMismatch); }
[[noreturn]] void overflow() { raise(err::Overflow); }

// Both bounds are exclusive: arith hands back a plain Double for a result at or beyond either one,
// so -657435 is a number while -657434.5 is still a Date.
constexpr double kMinDateExclusive = -657435.0;  // 100-01-01 23:59:59 is -657434.99999
constexpr double kMaxDateExclusive = 2958466.0;

// An object operand stands for its default value; other operands are used in place.
const Variant& resolve(const Variant& v, Variant& holder) {
    if (!v.isObject()) return v;
    holder = defaultValue(v);
    return holder;
}

// The numeric subtypes in the order VB widens them.
enum class K : uint8_t { Empty, Bool, Byte, Int, Long, Single, Double, Currency, Decimal, Date };

// One numeric operand. Integer kinds (Empty, Bool, Byte, Int, Long) use i, Single,
// Double and Date use d, Currency cy, Decimal dec.
struct Num {
    // k alone says which of i, d, cy or dec carries the value; the other fields keep their zero
    // defaults.
    K k = K::Empty;
    int64_t i = 0;
    double d = 0;
    int64_t cy = 0;
    Decimal dec;
};

bool isIntegerKind(K k) { return k <= K::Long; }
bool isFloatKind(K k) { return k == K::Single || k == K::Double || k == K::Date; }

// Texts are read as Doubles (error 13 when they are no number).
Num toNum(const Variant& v) {
    Num n;
    switch (v.type()) {
        case vbEmpty: n.k = K::Empty; break;
        case vbBoolean: n.k = K::Bool; n.i = v.boolean() ? -1 : 0; break;
        case vbByte: n.k = K::Byte; n.i = v.byte(); break;
        case vbInteger: n.k = K::Int; n.i = v.integer(); break;
        case vbLong: n.k = K::Long; n.i = v.lng(); break;
        case vbSingle: n.k = K::Single; n.d = v.single(); break;
        case vbDouble: n.k = K::Double; n.d = v.dbl(); break;
        case vbDate: n.k = K::Date; n.d = v.date().days; break;
        case vbCurrency: n.k = K::Currency; n.cy = v.currency().scaled; break;
        case vbDecimal: n.k = K::Decimal; n.dec = v.decimal(); break;
        case vbString: n.k = K::Double; n.d = CDbl(v); break;
        default: typeMismatch();  // Error values, arrays
    }
    return n;
}

// Currency holds its value times 10000, so a scaled 25000 yields 2.5; whatever is neither integer,
// float nor Currency is treated as Decimal.
double asDouble(const Num& n) {
    if (isIntegerKind(n.k)) return double(n.i);
    if (isFloatKind(n.k)) return n.d;
    if (n.k == K::Currency) return double(n.cy) / 10000.0;
    return detail::decToDouble(n.dec);
}

// A Single is narrowed back to float so that it goes through decFromSingle, the conversion meant
// for a Single's precision, and not through decFromDouble.
Decimal asDecimal(const Num& n) {
    if (isIntegerKind(n.k)) return detail::decFromInt64(n.i);
    if (n.k == K::Single) return detail::decFromSingle(float(n.d));
    if (isFloatKind(n.k)) return detail::decFromDouble(n.d);
    if (n.k == K::Currency) return detail::decFromCurrency(Currency{n.cy});
    return n.dec;
}

// An integer kind is scaled by 10000 (Long 1 gives 10000), and even the largest Long times 10000
// fits in 64 bits; float and Decimal values go through CCur.
int64_t asCurrencyScaled(const Num& n) {
    if (n.k == K::Currency) return n.cy;
    if (isIntegerKind(n.k)) return n.i * 10000;
    if (isFloatKind(n.k)) return CCur(n.d).scaled;
    return CCur(n.dec).scaled;
}

// Infinity or NaN from any Double operation becomes error 6, so 1e308 + 1e308 raises instead of
// returning infinity.
double checkedDouble(double r) {
    if (!std::isfinite(r)) overflow();
    return r;
}

// The integer kinds' rank for the result subtype: Empty takes the other side's.
int intRank(K k) {
    switch (k) {
        case K::Empty: return 0;
        case K::Byte: return 1;
        case K::Bool: case K::Int: return 2;
        default: return 3;
    }
}

// An integer result in the narrowest of the given rank and wider ones that holds it:
// Byte → Integer → Long → Double, as VB widens a Variant result that overflows.
Variant widenedInteger(int64_t v, int rank) {
    if (rank <= 1 && v >= 0 && v <= 255) return uint8_t(v);
    if (rank <= 2 && v >= -32768 && v <= 32767) return int16_t(v);
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
        return int32_t(v);
    return double(v);
}

enum class Op { Add, Sub, Mul };

// Every op other than Add and Sub multiplies, matching the three values of Op.
double applyDouble(Op op, double x, double y) {
    switch (op) {
        case Op::Add: return x + y;
        case Op::Sub: return x - y;
        default: return x * y;
    }
}

// The tests run in order of precedence: Decimal beats everything, then Date (except in a product),
// then Currency, Double, Single and last the integer kinds. Each later branch may therefore assume
// that the kinds tested before it are absent from both sides.
Variant arith(Op op, Num x, Num y) {
    if (x.k == K::Decimal || y.k == K::Decimal) {
        Decimal dx = asDecimal(x), dy = asDecimal(y);
        switch (op) {
            case Op::Add: return detail::decAdd(dx, dy);
            case Op::Sub: return detail::decSub(dx, dy);
            default: return detail::decMul(dx, dy);
        }
    }
    // A product relabels its Date operand as Double and falls through to the later branches; a sum
    // or difference is decided right here in Double arithmetic.
    if (x.k == K::Date || y.k == K::Date) {
        if (op == Op::Mul) {
            // A date in a product is just its number of days.
            if (x.k == K::Date) x.k = K::Double;
            if (y.k == K::Date) y.k = K::Double;
        } else {
            double r = checkedDouble(applyDouble(op, asDouble(x), asDouble(y)));
            // Only Date minus Date gives a plain day count. Any other sum or difference with a
            // Date stays a Date while in range: Date 1 + Integer 1 gives Date 2.
            if (op == Op::Sub && x.k == K::Date && y.k == K::Date) return r;
            // A date result outside the dates VB can hold stays a number.
            if (r <= kMinDateExclusive || r >= kMaxDateExclusive) return r;
            return Date{r};
        }
    }
    // other is the non-Currency side, or y when both sides are Currency.
    if (x.k == K::Currency || y.k == K::Currency) {
        const Num& other = x.k == K::Currency ? y : x;
        if (op == Op::Mul) {
            // In a product, Currency with Single or Double yields a Double; a Date reaches this
            // test already relabelled as Double.
            if (other.k == K::Single || other.k == K::Double)
                return checkedDouble(asDouble(x) * asDouble(y));
            if (x.k == K::Currency && y.k == K::Currency)
                return detail::cyMul(Currency{x.cy}, Currency{y.cy});
            // The only kinds left for other are the integer kinds, so the scaled Currency times
            // the plain integer is already scaled: 20000 × 3 = 60000, which is Currency 6. A
            // 64-bit overflow raises 6.
            int64_t r;
            if (__builtin_mul_overflow(x.k == K::Currency ? x.cy : x.i,
                                       y.k == K::Currency ? y.cy : y.i, &r))
                overflow();
            return Currency{r};
        }
        // A sum or difference brings both sides to the 10000 scale first: Currency 1 + Double 1.5
        // is 10000 + 15000 = Currency 2.5.
        int64_t cx = asCurrencyScaled(x), cy = asCurrencyScaled(y), r;
        bool bad = op == Op::Add ? __builtin_add_overflow(cx, cy, &r)
                                 : __builtin_sub_overflow(cx, cy, &r);
        if (bad) overflow();
        return Currency{r};
    }
    if (x.k == K::Double || y.k == K::Double)
        return checkedDouble(applyDouble(op, asDouble(x), asDouble(y)));
    // A Single with a Long yields a Double. Otherwise the operation is redone in float precision,
    // and a float that overflows returns the wider Double result instead, as 3e38f + 3e38f does.
    if (x.k == K::Single || y.k == K::Single) {
        const Num& other = x.k == K::Single ? y : x;
        double wide = applyDouble(op, asDouble(x), asDouble(y));
        if (other.k == K::Long) return checkedDouble(wide);
        float r = float(applyDouble(op, x.k == K::Single ? float(x.d) : float(x.i),
                                    y.k == K::Single ? float(y.d) : float(y.i)));
        if (std::isinf(r)) return checkedDouble(wide);  // a Single that overflows widens
        return r;
    }
    // Only integer kinds are left, all within 32 bits, so the 64-bit sum, difference or product
    // cannot overflow; widenedInteger then picks the subtype, and Integer 32767 + 1 becomes Long
    // 32768.
    int rank = std::max(intRank(x.k), intRank(y.k));
    if (rank == 0) rank = 2;  // Empty with Empty is an Integer
    int64_t r = op == Op::Add ? x.i + y.i : op == Op::Sub ? x.i - y.i : x.i * y.i;
    return widenedInteger(r, rank);
}

// Add calls this before its text shortcuts examine either side.
void checkOperand(const Variant& v) {
    if (v.isError() || v.isArray()) typeMismatch();
}

// The arithmetic operators' common start: objects stand for their default values, and Null
// on either side makes the result Null before anything else is looked at.
template <class Body>
Variant arithmetic(const Variant& a0, const Variant& b0, Body body) {
    Variant ha, hb;
    const Variant& a = resolve(a0, ha);
    const Variant& b = resolve(b0, hb);
    if (a.isNull() || b.isNull()) return null;
    return body(a, b);
}

// Integer operands of \ and Mod: the value rounded to a Long and the result rank.
struct IntOperand {
    int64_t v;
    int rank;  // 1 Byte, 2 Integer, 3 Long
};

// Byte, Integer, Boolean and Empty keep a narrow rank. Every other subtype, text included, goes
// through CLng and ranks as Long even when small: 7.5 becomes 8, and 3e9 raises 6 in the
// conversion.
IntOperand intOperand(const Variant& v) {
    switch (v.type()) {
        case vbEmpty: return {0, 2};
        case vbBoolean: return {v.boolean() ? -1 : 0, 2};
        case vbByte: return {v.byte(), 1};
        case vbInteger: return {v.integer(), 2};
        case vbError: case vbArray: typeMismatch();
        default: return {CLng(v), 3};
    }
}

// The logical operators' operand kinds: texts rank with Booleans (two texts give a
// Boolean), Empty with Integers, every non-integer subtype with Longs.
enum class LK { Bool = 0, Byte = 1, Int = 2, Long = 3 };

// Long, Single, Double, Date, Currency and Decimal all rank as Long.
LK logicalKind(const Variant& v) {
    switch (v.type()) {
        case vbBoolean: case vbString: return LK::Bool;
        case vbByte: return LK::Byte;
        case vbEmpty: case vbInteger: return LK::Int;
        case vbError: case vbArray: typeMismatch();
        default: return LK::Long;
    }
}

// Equal kinds keep their kind, and any Long side wins. Every other mix (Boolean with Byte, Byte
// with Integer, Boolean with Integer) gives Integer, so False Or Byte 3 is Integer 3.
LK logicalResult(LK a, LK b) {
    if (a == b) return a;
    if (a == LK::Long || b == LK::Long) return LK::Long;
    return LK::Int;
}

// Under a numeric kind a text goes through CByte, CInt or CLng, so the words True and False are
// caught first: "True" And 3 gives 3. A value outside the kind's range raises 6, as "70000" And 1
// does.
int64_t logicalValue(const Variant& v, LK kind) {
    // The words True and False count as Booleans whatever the other side is.
    if (v.isString() && kind != LK::Bool) {
        if (equalsIgnoreCase(v.str(), u"True")) return -1;
        if (equalsIgnoreCase(v.str(), u"False")) return 0;
    }
    switch (kind) {
        case LK::Bool: return CBool(v) ? -1 : 0;
        case LK::Byte: return CByte(v);
        case LK::Int: return CInt(v);
        default: return CLng(v);
    }
}

// A Byte is masked because ~ on a value from 0 to 255 is negative: Not-like results such as ~12
// would otherwise leave the range. For Integer and Long, bitwise results of in-range operands are
// already in range.
Variant logicalVariant(int64_t v, LK kind) {
    switch (kind) {
        case LK::Bool: return v != 0;
        case LK::Byte: return uint8_t(v & 0xFF);
        case LK::Int: return int16_t(v);
        default: return int32_t(v);
    }
}

// This is True in the kind's width: -1 for Boolean, Integer and Long, and 255 for a Byte.
int64_t allOnes(LK kind) { return kind == LK::Byte ? 0xFF : -1; }

enum class Logic { And, Or, Xor, Eqv, Imp };

Variant logical(Logic op, const Variant& a0, const Variant& b0) {
    Variant ha, hb;
    const Variant& a = resolve(a0, ha);
    const Variant& b = resolve(b0, hb);
    const bool na = a.isNull(), nb = b.isNull();
    if (na && nb) return null;
    // With one Null side, only the known side x is looked at, and it also fixes the result kind. A
    // result comes back only when the unknown side cannot change it: x = 0 with And, x ≠ 0 with
    // Or, Null Imp a nonzero x, and a zero x Imp Null, which gives all ones (True). Xor and Eqv
    // always give Null.
    if (na || nb) {
        // What is known of the result despite the unknown side.
        const Variant& x = na ? b : a;
        const LK kind = logicalKind(x);
        const int64_t v = logicalValue(x, kind);
        switch (op) {
            case Logic::And:
                if (v == 0) return logicalVariant(0, kind);
                break;
            case Logic::Or:
                if (v != 0) return logicalVariant(v, kind);
                break;
            case Logic::Imp:
                if (na && v != 0) return logicalVariant(v, kind);
                if (nb && v == 0) return logicalVariant(allOnes(kind), kind);
                break;
            default: break;
        }
        return null;
    }
    // Both kinds combine first, then both values convert to the common kind: Byte 12 And Integer
    // 10 gives kind Integer, and 12 & 10 = 8 is returned as Integer 8.
    const LK kind = logicalResult(logicalKind(a), logicalKind(b));
    const int64_t x = logicalValue(a, kind), y = logicalValue(b, kind);
    int64_t r = 0;
    switch (op) {
        case Logic::And: r = x & y; break;
        case Logic::Or: r = x | y; break;
        case Logic::Xor: r = x ^ y; break;
        case Logic::Eqv: r = ~(x ^ y); break;
        case Logic::Imp: r = ~x | y; break;
    }
    return logicalVariant(r, kind);
}

// Uses only operator<, so it serves doubles, 64-bit integers and scodes alike; its -1, 0 or 1 maps
// straight onto CompareResult.
template <class T>
int threeWay(T x, T y) {
    return x < y ? -1 : (y < x ? 1 : 0);
}

// Any float kind (Date included) forces a Double comparison, even beside a Decimal or Currency.
// Otherwise Decimal compares exactly, then Currency by scaled integers, then integer kinds by i.
// Currency 1 against Decimal 0.0002 takes the Decimal branch: 0.0001 < 0.0002 gives Less.
int compareNumbers(const Num& x, const Num& y) {
    if (x.k == K::Decimal || y.k == K::Decimal) {
        if (isFloatKind(x.k) || isFloatKind(y.k)) return threeWay(asDouble(x), asDouble(y));
        return detail::decCompare(asDecimal(x), asDecimal(y));
    }
    if (x.k == K::Currency || y.k == K::Currency) {
        if (isFloatKind(x.k) || isFloatKind(y.k)) return threeWay(asDouble(x), asDouble(y));
        return threeWay(asCurrencyScaled(x), asCurrencyScaled(y));
    }
    if (isFloatKind(x.k) || isFloatKind(y.k)) return threeWay(asDouble(x), asDouble(y));
    return threeWay(x.i, y.i);
}

}  // namespace

// Text plus text concatenates, and a text with Empty returns that text unchanged; every other
// pairing, text with number included, goes to arith.
Variant Add(const Variant& a0, const Variant& b0) {
    return arithmetic(a0, b0, [](const Variant& a, const Variant& b) -> Variant {
        checkOperand(a);
        checkOperand(b);
        if (a.isString()) {
            if (b.isString()) {
                const StringView x = a.str(), y = b.str();
                // textOf sizes the buffer to both lengths; x is copied first and y starts where
                // that copy ended.
                return Variant::textOf(x.size() + y.size(), [&](char16_t* out) {
                    std::copy(y.begin(), y.end(), std::copy(x.begin(), x.end(), out));
                });
            }
            if (b.isEmpty()) return a;
        } else if (b.isString() && a.isEmpty()) {
            return b;
        }
        return arith(Op::Add, toNum(a), toNum(b));
    });
}

// Unlike Add there is no text shortcut, so Empty - "x" reaches CDbl and raises 13.
Variant Subtract(const Variant& a0, const Variant& b0) {
    return arithmetic(a0, b0, [](const Variant& a, const Variant& b) {
        return arith(Op::Sub, toNum(a), toNum(b));
    });
}

Variant Multiply(const Variant& a0, const Variant& b0) {
    return arithmetic(a0, b0, [](const Variant& a, const Variant& b) {
        return arith(Op::Mul, toNum(a), toNum(b));
    });
}

Variant Divide(const Variant& a0, const Variant& b0) {
    return arithmetic(a0, b0, [](const Variant& a, const Variant& b) -> Variant {
        const Num x = toNum(a), y = toNum(b);
        // For a zero Decimal divisor, 0 / 0 raises 6 and any other dividend raises 11, the same as
        // the Double path below.
        if (x.k == K::Decimal || y.k == K::Decimal) {
            Decimal dx = asDecimal(x), dy = asDecimal(y);
            if (detail::decIsZero(dy))
                raise(detail::decIsZero(dx) ? err::Overflow : err::DivisionByZero);
            return detail::decDiv(dx, dy);
        }
        const double dx = asDouble(x), dy = asDouble(y);
        // VB reports 0 / 0 as an overflow, any other division by zero as such.
        if (dy == 0) raise(dx == 0 ? err::Overflow : err::DivisionByZero);
        // A Single result is allowed only when every side is Single or at most Integer-wide. A
        // Long, Double, Currency or Date side makes the result a Double, so Long 5 / Single 2
        // gives Double 2.5.
        auto narrow = [](K k) {
            return k == K::Single || k == K::Int || k == K::Byte || k == K::Bool || k == K::Empty;
        };
        if ((x.k == K::Single || y.k == K::Single) && narrow(x.k) && narrow(y.k)) {
            float r = float(dx) / float(dy);
            // A float quotient that overflows falls through to the Double quotient, which
            // checkedDouble still checks.
            if (!std::isinf(r)) return r;
        }
        return checkedDouble(dx / dy);
    });
}

Variant IntDivide(const Variant& a0, const Variant& b0) {
    return arithmetic(a0, b0, [](const Variant& a, const Variant& b) {
        const IntOperand x = intOperand(a), y = intOperand(b);
        if (y.v == 0) raise(err::DivisionByZero);
        const int rank = std::max(x.rank, y.rank);
        const int64_t q = x.v / y.v;
        if (rank == 3 && q > std::numeric_limits<int32_t>::max()) overflow();  // MinLong \ -1
        return widenedInteger(q, rank);
    });
}

// C++ % takes the sign of the dividend, which is what VB's Mod does (-7 Mod 2 = -1). Because the
// values are 64-bit, MinLong Mod -1 simply gives 0.
Variant Mod(const Variant& a0, const Variant& b0) {
    return arithmetic(a0, b0, [](const Variant& a, const Variant& b) {
        const IntOperand x = intOperand(a), y = intOperand(b);
        if (y.v == 0) raise(err::DivisionByZero);
        return widenedInteger(x.v % y.v, std::max(x.rank, y.rank));
    });
}

Variant Power(const Variant& a0, const Variant& b0) {
    return arithmetic(a0, b0, [](const Variant& a, const Variant& b) -> Variant {
        const double x = asDouble(toNum(a)), y = asDouble(toNum(b));
        // A whole exponent of a negative base is allowed, so -2 ^ 3 = -8; 10 ^ 400 passes this
        // test and raises 6 in checkedDouble.
        if ((x < 0 && y != std::trunc(y)) || (x == 0 && y < 0)) raise(err::InvalidProcedureCall);
        return checkedDouble(std::pow(x, y));
    });
}

// Negation of True (-1) gives Integer 1. Integer -32768 widens to Long 32768, and MinLong widens
// to a Double. A text goes through CDbl, so "abc" raises 13.
Variant Negate(const Variant& a0) {
    Variant ha;
    const Variant& a = resolve(a0, ha);
    switch (a.type()) {
        case vbNull: return a;
        case vbEmpty: return int16_t(0);
        case vbBoolean: return int16_t(a.boolean() ? 1 : 0);
        case vbByte: return int16_t(-int(a.byte()));
        case vbInteger: return widenedInteger(-int64_t(a.integer()), 2);
        case vbLong: return widenedInteger(-int64_t(a.lng()), 3);
        case vbSingle: return -a.single();
        case vbDouble: return -a.dbl();
        case vbDate: return Date{-a.date().days};
        case vbCurrency:
            // The smallest scaled Currency has no positive counterpart in 64 bits, so negating it
            // raises 6.
            if (a.currency().scaled == std::numeric_limits<int64_t>::min()) overflow();
            return Currency{-a.currency().scaled};
        case vbDecimal: return detail::decNegate(a.decimal());
        case vbString: return -CDbl(a);
        default: typeMismatch();
    }
}

Variant Not(const Variant& a0) {
    Variant ha;
    const Variant& a = resolve(a0, ha);
    switch (a.type()) {
        case vbNull: return a;
        case vbBoolean: return !a.boolean();
        case vbEmpty: return int16_t(-1);
        // The uint8_t conversion keeps the complement in Byte range: Not 5 gives 250.
        case vbByte: return uint8_t(~a.byte());
        case vbInteger: return int16_t(~a.integer());
        case vbString: {
            // The words True and False stay Booleans; a numeric text is a Long.
            const StringView s = a.str();
            if (equalsIgnoreCase(s, u"True")) return false;
            if (equalsIgnoreCase(s, u"False")) return true;
            // CLng rounds and range-checks the text, so "5" gives ~5 = -6 as a Long, while
            // "3000000000" raises 6.
            return int32_t(~CLng(a));
        }
        case vbError: case vbArray: typeMismatch();
        // The remaining subtypes are rounded to Long first: 2.5 becomes 2, and ~2 = -3.
        default: return int32_t(~CLng(a));
    }
}

Variant And(const Variant& a, const Variant& b) { return logical(Logic::And, a, b); }
Variant Or(const Variant& a, const Variant& b) { return logical(Logic::Or, a, b); }
Variant Xor(const Variant& a, const Variant& b) { return logical(Logic::Xor, a, b); }
Variant Eqv(const Variant& a, const Variant& b) { return logical(Logic::Eqv, a, b); }
Variant Imp(const Variant& a, const Variant& b) { return logical(Logic::Imp, a, b); }

Variant Concat(const Variant& a0, const Variant& b0) {
    Variant ha, hb;
    const Variant& a = resolve(a0, ha);
    const Variant& b = resolve(b0, hb);
    // Null on only one side is dropped, and the result is then the other side's text alone.
    if (a.isNull() && b.isNull()) return null;
    // CStr would give "Error 5"; VB refuses Error values in a concatenation.
    if (a.isError() || b.isError()) typeMismatch();
    if (a.isNull()) return CStr(b);
    if (b.isNull()) return CStr(a);
    // Two texts are joined directly without going through CStr.
    if (a.isString() && b.isString()) return a.str() + b.str();
    return CStr(a) + CStr(b);
}

// The order of the tests matters: Null wins over everything, arrays are refused next, and Error
// values compare only with each other, by scode. Texts follow, then Empty against text, and
// numbers come last.
CompareResult compareValues(const Variant& a0, const Variant& b0, CompareMethod method) {
    Variant ha, hb;
    const Variant& a = resolve(a0, ha);
    const Variant& b = resolve(b0, hb);
    if (a.isNull() || b.isNull()) return CompareResult::Null;
    if (a.isArray() || b.isArray()) typeMismatch();
    if (a.isError() || b.isError()) {
        if (!(a.isError() && b.isError())) typeMismatch();
        return CompareResult(threeWay(a.scode(), b.scode()));
    }
    if (a.isString() && b.isString()) return CompareResult(StrComp(a.str(), b.str(), method));
    // Empty is "" against a text and 0 against a number.
    if (a.isEmpty() && b.isString()) return b.str().empty() ? CompareResult::Equal : CompareResult::Less;
    if (b.isEmpty() && a.isString()) return a.str().empty() ? CompareResult::Equal : CompareResult::Greater;
    // A number (Boolean and Date included) is less than any text.
    if (a.isString()) return CompareResult::Greater;
    if (b.isString()) return CompareResult::Less;
    return CompareResult(compareNumbers(toNum(a), toNum(b)));
}

// CompareResult's Less, Equal and Greater are -1, 0 and 1, so the cast gives the Integer directly;
// Null has been returned by then.
Variant compare(const Variant& a, const Variant& b, CompareMethod method) {
    CompareResult r = compareValues(a, b, method);
    if (r == CompareResult::Null) return null;
    return int16_t(r);
}

namespace {

// pred receives -1, 0 or 1 and returns the Boolean, which becomes the resulting Variant.
template <class Pred>
Variant relation(const Variant& a, const Variant& b, CompareMethod method, Pred pred) {
    CompareResult r = compareValues(a, b, method);
    if (r == CompareResult::Null) return null;
    return pred(int(r));
}

}  // namespace

Variant Equal(const Variant& a, const Variant& b, CompareMethod m) {
    return relation(a, b, m, [](int c) { return c == 0; });
}
Variant NotEqual(const Variant& a, const Variant& b, CompareMethod m) {
    return relation(a, b, m, [](int c) { return c != 0; });
}
Variant Less(const Variant& a, const Variant& b, CompareMethod m) {
    return relation(a, b, m, [](int c) { return c < 0; });
}
Variant LessEqual(const Variant& a, const Variant& b, CompareMethod m) {
    return relation(a, b, m, [](int c) { return c <= 0; });
}
Variant Greater(const Variant& a, const Variant& b, CompareMethod m) {
    return relation(a, b, m, [](int c) { return c > 0; });
}
Variant GreaterEqual(const Variant& a, const Variant& b, CompareMethod m) {
    return relation(a, b, m, [](int c) { return c >= 0; });
}

}  // namespace vb
