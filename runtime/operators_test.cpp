// Expected values are VB's results, subtype included (Variant's `==` compares the subtype).
// Where VB's result was not certain, oleaut32 under Wine (VarAdd, VarCmp, …) was asked;
// the cases where Wine's answer is not VB's say why.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "runtime/convert.h"
#include "runtime/operators.h"
#include "runtime/testing/test_support.h"

namespace vb {
namespace {

// Decimal operands are built from text through CDec, so tests can state values like 0.1 or
// 28-digit numbers that a double cannot hold.
Variant dec(const char* text) { return CDec(Variant(text)); }
// Decimal results are checked through their CStr text, so 1.10 - 0.1 is expected as "1" whatever
// scale the Decimal carries.
std::string text(const Variant& v) { return toUtf8(CStr(v)); }

using BinaryOp = Variant (*)(const Variant&, const Variant&);

// One call of a binary operator: when error is nonzero the call must raise that error number and
// expected is ignored, so those rows put E there.
struct Case {
    Variant a, b;
    Variant expected;  // not looked at when error is set
    int32_t error = 0;
};

// Each case runs inside errorOf, which gives the raised error number or 0. The value is compared
// only when no error is expected, and both messages name the operator and its operands.
void check(BinaryOp op, const char* name, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        Variant got;
        int32_t e = errorOf([&] { got = op(c.a, c.b); });
        EXPECT_EQ(e, c.error) << name << "(" << c.a << ", " << c.b << ")";
        if (!c.error) {
            EXPECT_EQ(got, c.expected) << name << "(" << c.a << ", " << c.b << ")";
        }
    }
}

// A default Variant is Empty; the short aliases below let each literal state its subtype, as in
// I(5) for an Integer.
const Variant E;  // Empty
using I = int16_t;
using L = int32_t;
using B = uint8_t;

// Notable rows: "5" + True is 4 because True is -1, and True + Byte 1 is Integer 0 because Boolean
// ranks with Integer. Date rows cover both exclusive date bounds, where an out-of-range sum stays
// a Double.
TEST(Add, NumbersTextsEmptyAndNull) {
    check(Add, "Add", {
        {u"5", I(2), 7.0},  // the text is read as a Double
        {u"5", u"a", u"5a"},
        {u"5", u"", u"5"},
        {u"a", I(2), E, 13},
        {u"5", true, 4.0},
        {u"1,234", I(1), 1235.0},
        {u"&H10", I(1), 17.0},
        {null, u"x", null},
        {null, E, null},
        {E, E, I(0)},
        {E, L(5), L(5)},
        {E, u"x", u"x"},
        {E, B(5), B(5)},
        {I(32767), I(1), L(32768)},  // an Integer result that overflows becomes a Long
        {I(-32768), I(-1), L(-32769)},
        {L(2147483647), L(1), 2147483648.0},  // a Long one a Double
        {B(255), B(1), I(256)},
        {B(1), B(1), B(2)},
        {true, true, I(-2)},
        {true, B(1), I(0)},
        {2.5f, I(1), 3.5f},
        {1.0f, L(1), 2.0},  // Single with Long is a Double
        {1.0f, 1.0, 2.0},
        {3e38f, 3e38f, double(3e38f) + double(3e38f)},  // a Single that overflows widens
        {1e308, 1e308, E, 6},  // Wine answers infinity; VB raises overflow
        {Currency{10000}, 1.5, Currency{25000}},
        {Currency{10000}, 1.5f, Currency{25000}},
        {Currency{10000}, L(1), Currency{20000}},
        {Currency{std::numeric_limits<int64_t>::max()}, Currency{1}, E, 6},
        {Date{1}, I(1), Date{2}},
        {Date{1}, Date{1}, Date{2}},
        {u"5", Date{1}, Date{6}},
        {Currency{10000}, Date{1}, Date{2}},
        {true, Date{1}, Date{0}},
        {Date{2958465}, I(1), 2958466.0},  // beyond the last date it stays a number
        {Date{-657434}, -0.5, Date{-657434.5}},  // 100-01-01 12:00 is still a date
        {Date{-657434}, I(-1), -657435.0},
        {ErrorValue{5}, I(1), E, 13},
        {anArray(), I(1), E, 13},
        {boxed(I(2)), I(3), I(5)},
    });
    // Decimal wins over every other subtype.
    EXPECT_EQ(text(Add(dec("1.5"), L(1))), "2.5");
    // Decimal with Double stays Decimal, and 0.1 + 0.2 comes out exactly 0.3.
    EXPECT_EQ(text(Add(dec("1.5"), 1.0)), "2.5");
    EXPECT_EQ(text(Add(dec("0.1"), dec("0.2"))), "0.3");
    EXPECT_EQ(Add(dec("1.5"), Date{1}).type(), vbDecimal);
    // Adding 1 to the largest Decimal must raise 6 rather than wrap.
    EXPECT_EQ(errorOf([] { Add(dec("79228162514264337593543950335"), dec("1")); }), err::Overflow);
}

// Byte 0 - Byte 1 widens to Integer -1, Empty - Date 1 is Date -1, and Date - Currency 2 stays a
// Date.
TEST(Subtract, TextsAreNumbersAndDatesSubtract) {
    check(Subtract, "Subtract", {
        {u"5", u"2", 3.0},
        {u"5", u"a", E, 13},
        {E, u"x", E, 13},
        {E, E, I(0)},
        {I(-32768), I(1), L(-32769)},  // Wine wraps to 32767
        {L(std::numeric_limits<int32_t>::min()), L(1), -2147483649.0},  // Wine wraps too
        {B(0), B(1), I(-1)},  // Wine answers Byte 255
        {Date{2}, Date{1}, 1.0},  // two dates: a number of days
        {Date{1}, I(1), Date{0}},
        {u"5", Date{2}, Date{3}},
        {Date{5}, Currency{20000}, Date{3}},
        {E, Date{1}, Date{-1}},
        {Currency{10000}, 0.5, Currency{5000}},
        {null, I(1), null},
    });
    EXPECT_EQ(text(Subtract(dec("1.10"), dec("0.1"))), "1");
}

// Currency 12345 × 12345 is 1.2345 × 1.2345 = 1.52399025, rounded to four places as 15240. Integer
// -1 × -32768 widens to Long 32768.
TEST(Multiply, Subtypes) {
    check(Multiply, "Multiply", {
        {I(200), I(200), L(40000)},
        {L(100000), L(100000), 1e10},
        {B(16), B(16), I(256)},
        {u"2", u"3", 6.0},
        {true, true, I(1)},
        {Date{2}, I(2), 4.0},  // a date in a product is a number
        {Date{2}, Currency{30000}, 6.0},
        {2.0f, L(3), 6.0},
        {2.0f, I(3), 6.0f},
        {Currency{20000}, Currency{30000}, Currency{60000}},
        {Currency{12345}, Currency{12345}, Currency{15240}},  // 1.52399025 to four decimals
        {Currency{20000}, L(3), Currency{60000}},
        {Currency{20000}, 3.0, 6.0},  // Currency with a Double is a Double
        {Currency{9223372036854770000}, I(2), E, 6},
        {E, E, I(0)},
        {I(-1), I(-32768), L(32768)},
        {null, E, null},
    });
    EXPECT_EQ(text(Multiply(dec("1.5"), dec("1.5"))), "2.25");
    // A product of two 1e-16 values, 1e-32, is below Decimal's smallest step and comes out "0".
    EXPECT_EQ(text(Multiply(dec("0.0000000000000001"), dec("0.0000000000000001"))), "0");
}

// Empty / 1 is Double 0 because Empty counts as 0, which also makes 1 / Empty raise 11; 1e308 /
// 1e-308 is infinite and raises 6.
TEST(Divide, DoubleResultAndDivisionByZero) {
    check(Divide, "Divide", {
        {I(5), I(2), 2.5},
        {B(5), B(2), 2.5},
        {L(1), L(3), 1.0 / 3},
        {u"5", u"2", 2.5},
        {2.5f, I(2), 1.25f},  // a Single with a Single, Integer, Byte or Boolean stays Single
        {5.0f, 2.0f, 2.5f},
        {L(5), 2.0f, 2.5},
        {Currency{50000}, Currency{20000}, 2.5},
        {Date{5}, L(2), 2.5},
        {E, I(1), 0.0},
        {I(1), E, E, 11},
        {1.0, 0.0, E, 11},
        {I(0), I(0), E, 6},  // VB reports 0 / 0 as an overflow
        {1e308, 1e-308, E, 6},
        {null, I(0), null},
        {u"x", I(1), E, 13},
    });
    EXPECT_EQ(text(Divide(dec("1"), dec("3"))), "0.3333333333333333333333333333");
    // The last digit of 2/3 rounds up to 7, showing that Decimal division rounds and does not
    // truncate.
    EXPECT_EQ(text(Divide(dec("2"), dec("3"))), "0.6666666666666666666666666667");
    EXPECT_EQ(text(Divide(dec("1"), L(4))), "0.25");
    EXPECT_EQ(text(Divide(dec("10"), dec("0.04"))), "250");
    EXPECT_EQ(errorOf([] { Divide(dec("79228162514264337593543950335"), dec("0.5")); }),
              err::Overflow);
    EXPECT_EQ(errorOf([] { Divide(dec("1"), dec("0")); }), err::DivisionByZero);
}

TEST(IntDivideAndMod, RoundOperandsFirst) {
    check(IntDivide, "IntDivide", {
        {I(7), I(2), I(3)},
        {7.5, I(2), L(4)},  // 7.5 rounds to 8
        {6.5, I(2), L(3)},  // 6.5 rounds to 6
        {B(7), B(2), B(3)},
        {B(5), I(1), I(5)},
        {E, B(5), I(0)},
        {L(7), I(2), L(3)},
        {true, true, I(1)},
        {u"7", I(2), L(3)},
        {Currency{70000}, I(2), L(3)},
        {I(-7), I(2), I(-3)},
        {I(-32768), I(-1), L(32768)},
        {L(std::numeric_limits<int32_t>::min()), L(-1), E, 6},  // Wine crashes here
        {3e9, I(2), E, 6},
        {I(2), E, E, 11},
        {I(2), 0.4, E, 11},  // the divisor rounds to 0
        {null, I(1), null},
    });
    check(Mod, "Mod", {
        {I(-7), I(2), I(-1)},  // the sign of the dividend
        {I(7), I(-2), I(1)},
        {7.5, I(2), L(0)},
        {5.5, 2.5, L(0)},  // 6 Mod 2
        {B(7), B(2), B(1)},
        {B(7), I(2), I(1)},
        {true, B(2), I(-1)},
        {u"7", u"2", L(1)},
        {L(std::numeric_limits<int32_t>::min()), L(-1), L(0)},
        {I(7), I(0), E, 11},
        {E, I(3), I(0)},
        {null, I(0), null},
    });
}

// Empty ^ Empty is 0 ^ 0 = 1.0; 10 ^ 400 is infinite and raises 6.
TEST(Power, AlwaysDouble) {
    check(Power, "Power", {
        {I(2), I(3), 8.0},
        {u"2", u"3", 8.0},
        {E, E, 1.0},
        {I(0), I(0), 1.0},
        {-8.0, 1.0 / 3, E, 5},
        {-2.0, I(3), -8.0},
        {I(0), I(-1), E, 5},
        {10.0, 400.0, E, 6},
        {Currency{20000}, I(2), 4.0},
        {null, I(0), null},
    });
}

// Negate never raises for these rows, so the table holds only a value and its result; the text
// error is checked separately below.
TEST(Negate, KeepsOrWidensTheSubtype) {
    struct C {
        Variant a, expected;
    } cases[] = {
        {I(5), I(-5)},
        {I(-32768), L(32768)},
        {L(std::numeric_limits<int32_t>::min()), 2147483648.0},
        {B(5), I(-5)},
        {true, I(1)},
        {E, I(0)},
        {u"5", -5.0},
        {Date{5}, Date{-5}},
        {1.5f, -1.5f},
        {Currency{50000}, Currency{-50000}},
        {null, null},
    };
    for (const C& c : cases) EXPECT_EQ(Negate(c.a), c.expected) << c.a;
    EXPECT_EQ(text(Negate(dec("1.5"))), "-1.5");
    EXPECT_EQ(errorOf([] { Negate(u"abc"); }), err::TypeMismatch);
}

// Empty & Empty gives the empty text, not Null, because only Null on both sides gives Null.
TEST(Concat, TextOfBothSides) {
    check(Concat, "Concat", {
        {null, u"x", u"x"},
        {u"x", null, u"x"},
        {null, null, null},
        {E, E, u""},
        {I(5), true, u"5True"},  // VB's Boolean text; Wine writes the locale's word
        {0.1 + 0.2, u"x", u"0.3x"},
        {1.0f / 3, E, u"0.3333333"},
        {Currency{15000}, u"", u"1.5"},
        {boxed(u"a"), u"b", u"ab"},
        {ErrorValue{5}, u"x", E, 13},
        {anArray(), u"x", E, 13},
    });
}

// With Null on one side, the known side keeps its own kind: Null And Empty gives Integer 0, and
// Null Or Byte 255 stays Byte 255. True Xor 5 is -1 ^ 5 = -6.
TEST(Logical, BitwiseWithBooleansKept) {
    check(And, "And", {
        {true, false, false},
        {true, I(3), I(3)},
        {B(12), B(10), B(8)},
        {B(12), I(10), I(8)},
        {I(12), L(10), L(8)},
        {2.5, I(3), L(2)},  // 2.5 rounds to 2
        {u"6", I(3), I(2)},
        {u"6", u"3", true},  // two texts are Booleans
        {u"True", I(3), I(3)},
        {u"0", u"3", false},
        {E, E, I(0)},
        {E, true, I(0)},
        {u"abc", I(1), E, 13},
        {u"70000", I(1), E, 6},
        {null, false, false},
        {null, true, null},
        {null, I(0), I(0)},
        {null, I(5), null},
        {null, E, I(0)},
        {null, null, null},
    });
    check(Or, "Or", {
        {false, B(3), I(3)},
        {I(5), I(2), I(7)},
        {null, true, true},
        {null, false, null},
        {null, I(-1), I(-1)},
        {null, B(255), B(255)},
        {null, E, null},
        {E, E, I(0)},
    });
    check(Xor, "Xor", {
        {true, I(5), I(-6)},
        {true, true, false},
        {null, true, null},
    });
    check(Eqv, "Eqv", {
        {true, false, false},
        {false, false, true},
        {null, true, null},
    });
    check(Imp, "Imp", {
        {true, false, false},
        {false, false, true},
        {null, true, true},
        {null, false, null},
        {false, null, true},
        {true, null, null},
    });
}

// Date 1 and Currency 2.5 both round to a Long first (2.5 half to even gives 2), so their
// complements are -2 and -3.
TEST(Logical, Not) {
    struct C {
        Variant a, expected;
    } cases[] = {
        {true, false},
        {I(5), I(-6)},
        {B(5), B(250)},
        {B(0), B(255)},
        {E, I(-1)},
        {u"5", L(-6)},
        {u"True", false},
        {2.5, L(-3)},
        {Date{1}, L(-2)},
        {Currency{25000}, L(-3)},
        {null, null},
    };
    for (const C& c : cases) EXPECT_EQ(Not(c.a), c.expected) << c.a;
    EXPECT_EQ(errorOf([] { Not(u"3000000000"); }), err::Overflow);
}

// Each row is checked under both Binary and Text comparison; rows with text on both sides show
// where case or width folding changes the order.
TEST(Compare, VariantRules) {
    using R = CompareResult;
    struct C {
        Variant a, b;
        R binary;
        R text;
    } cases[] = {
        // A number is less than any text, even a numeric one.
        {I(5), u"5", R::Less, R::Less},
        {u"5", I(5), R::Greater, R::Greater},
        {I(5), u"a", R::Less, R::Less},
        {true, u"a", R::Less, R::Less},
        {Date{1}, u"a", R::Less, R::Less},
        // Empty is "" against a text and 0 against a number.
        {E, u"", R::Equal, R::Equal},
        {E, u"a", R::Less, R::Less},
        {u"a", E, R::Greater, R::Greater},
        {E, I(0), R::Equal, R::Equal},
        {E, I(-1), R::Greater, R::Greater},
        {E, false, R::Equal, R::Equal},
        {E, E, R::Equal, R::Equal},
        {null, I(1), R::Null, R::Null},
        {E, null, R::Null, R::Null},
        {null, null, R::Null, R::Null},
        // Texts as StrComp compares them: code units, or folded. Wine's VarCmp orders by
        // the locale's collation even without a flag; VB's binary compare is by code unit.
        {u"a", u"B", R::Greater, R::Less},
        {u"a", u"A", R::Greater, R::Equal},
        {u"abc", u"ABD", R::Greater, R::Less},
        {u"a", u"a ", R::Less, R::Less},
        {u"\uFF21", u"\uFF41", R::Less, R::Equal},  // full-width letters fold too
        {u"_", u"a", R::Less, R::Less},
        {u"\u4E2D", u"\u6587", R::Less, R::Less},
        // Numbers by value, whatever the subtype.
        {true, I(-1), R::Equal, R::Equal},
        {Date{1}, I(1), R::Equal, R::Equal},
        {Currency{15000}, 1.5, R::Equal, R::Equal},
        {0.1f, 0.1, R::Greater, R::Greater},  // a Single's 0.1 is not the Double's
        {I(2), L(3), R::Less, R::Less},
        {B(200), I(-1), R::Greater, R::Greater},
        {L(1), dec("1.0"), R::Equal, R::Equal},
        {dec("0.1"), dec("0.10"), R::Equal, R::Equal},
        {Currency{1}, dec("0.0002"), R::Less, R::Less},
        {boxed(I(5)), I(5), R::Equal, R::Equal},
        {ErrorValue{5}, ErrorValue{5}, R::Equal, R::Equal},
    };
    for (const C& c : cases) {
        EXPECT_EQ(compareValues(c.a, c.b), c.binary) << c.a << " vs " << c.b;
        EXPECT_EQ(compareValues(c.a, c.b, CompareMethod::Text), c.text) << c.a << " vs " << c.b;
    }
    // An array on either side, or an Error value against a number, raises 13.
    EXPECT_EQ(errorOf([] { compareValues(anArray(), I(1)); }), err::TypeMismatch);
    EXPECT_EQ(errorOf([] { compareValues(ErrorValue{5}, I(5)); }), err::TypeMismatch);
}

// compare yields an Integer -1, 0 or 1, while the six operators yield a Boolean; all of them give
// Null when a side is Null.
TEST(Compare, OperatorsGiveBooleanOrNull) {
    EXPECT_EQ(Equal(I(5), 5.0), Variant(true));
    EXPECT_EQ(Equal(I(5), u"5"), Variant(false));
    EXPECT_EQ(NotEqual(u"a", u"A", CompareMethod::Text), Variant(false));
    EXPECT_EQ(Less(u"a", u"b"), Variant(true));
    EXPECT_EQ(LessEqual(I(2), I(2)), Variant(true));
    EXPECT_EQ(Greater(u"b", u"a"), Variant(true));
    EXPECT_EQ(GreaterEqual(I(1), I(2)), Variant(false));
    EXPECT_EQ(Equal(null, null), Variant(null));
    EXPECT_EQ(Less(null, I(1)), Variant(null));
    EXPECT_EQ(compare(I(1), I(2)), Variant(I(-1)));
    EXPECT_EQ(compare(u"b", u"a"), Variant(I(1)));
    EXPECT_EQ(compare(null, I(2)), Variant(null));
}

}  // namespace
}  // namespace vb
