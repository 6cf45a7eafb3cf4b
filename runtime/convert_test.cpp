// Expected values are VB's results (VBA/VB6 on zh-CN Windows). Where VB's own result was
// not certain, oleaut32 under Wine was asked; the cases where Wine differs from VB say so.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <string>

#include "runtime/convert.h"
#include "runtime/datetime.h"
#include "runtime/number_text.h"
#include "runtime/testing/test_support.h"

namespace vb {
namespace {

// Checks the conversions declared in runtime/convert.h against fixed expectations: CStr's text for
// each subtype, how CDbl and the other numeric conversions read text, their half-to-even rounding
// and overflow errors, Val, IsNumeric and the number functions. Most tests are tables of cases run
// in a loop. Cases that carry an error number go through errorOf, and the value is compared only
// when that number is 0. The helpers here build Decimal and error values from short literals, and
// cstr turns CStr's String into UTF-8 so it compares with char literals and prints readably on
// failure.
Decimal dec(const char* text) { return CDec(Variant(text)); }
Variant errorValue(int32_t scode) { return ErrorValue{scode}; }

std::string cstr(const Variant& v) { return toUtf8(CStr(v)); }

// Each case pairs a Double with CStr's text. The value is rounded to 15 significant digits and
// trailing zeros are dropped. The exponent form, with a sign and at least two exponent digits,
// takes over once the rounded value reaches 1E+15 or falls below 0.0001.
TEST(CStr, DoubleHasFifteenDigitsAndVbsExponentForm) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {1e15, "1E+15"},
        {1e14, "100000000000000"},
        {999999999999999.0, "999999999999999"},
        {9999999999999999.0, "1E+16"},
        {99999999999999.95, "100000000000000"},  // rounding carries into a new digit
        {100000000000000.5, "100000000000001"},  // an exact tie goes away from zero
        {-100000000000000.5, "-100000000000001"},
        {3132374204575.2852, "3132374204575.29"},  // shortest digits end in 5; exact is above
        {0.00001, "1E-05"},
        {0.0001, "0.0001"},
        {0.000123456789012345678, "0.000123456789012346"},
        {123456789012345680.0, "1.23456789012346E+17"},
        {-1.5e-7, "-1.5E-07"},
        {1e100, "1E+100"},
        {1e-100, "1E-100"},
        {DBL_MAX, "1.79769313486232E+308"},
        {5e-324, "4.94065645841247E-324"},
        {12345678.9, "12345678.9"},
        {-123.456, "-123.456"},
        {100.0, "100"},
        {-0.0, "0"},
        {0.0, "0"},
    };
    // On a mismatch the failing Double is printed beside the two texts.
    for (const Case& c : cases) EXPECT_EQ(cstr(c.value), c.text) << c.value;
}

// Short decimals take a way of their own to their text; it must give what the digits of
// the binary value give, on them and on their neighbours.
TEST(CStr, ShortDecimalsAsTheDigitsOfTheBinaryValueGiveThem) {
    // A fixed seed makes every run draw the same values, so a failure can be repeated.
    std::mt19937_64 rng(3);
    // The reference text: formatDoubleByDigits writes into buf and returns the count of chars
    // used, and the string is built from exactly that many.
    auto byDigits = [](double v) {
        char buf[detail::kNumberTextMax];
        return std::string(buf, detail::formatDoubleByDigits(v, buf));
    };
    // Each value is checked with its negation and its two neighbouring doubles, so the short path
    // must agree where the shortest digits change. hexfloat prints a failing value's exact bits.
    // ASSERT returns only from this lambda, so the loop goes on.
    auto check = [&](double v) {
        for (double x : {v, -v, std::nextafter(v, 0.0), std::nextafter(v, 1e300)})
            ASSERT_EQ(cstr(x), byDigits(x)) << std::hexfloat << x;
    };
    // Integers divided by these scales give values with few decimals; 8 and 16 give binary
    // fractions whose decimal forms end in 5.
    const double scales[] = {1, 10, 100, 1000, 8, 16, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e12};
    for (int k = 0; k < 30000; ++k) {
        // n is below 2e15 and is then shifted right by 0 to 49 bits, so both small integers and
        // ones of up to 16 digits come up.
        const int64_t n = int64_t(rng() % 2000000000000000ull) >> (rng() % 50);
        check(double(n) / scales[rng() % std::size(scales)]);
        // rng() >> 11 keeps 53 random bits, a full Double mantissa, and the exponent from -100 to
        // 19 spreads them over many magnitudes.
        check(std::ldexp(double(rng() >> 11), int(rng() % 120) - 100));  // any double
    }
    // Hand-picked edges: where the fixed form turns into the exponent form and where the fifteenth
    // digit rounds up.
    for (double v : {1e-4, 1.5e-4, 0.1, 0.3, 0.7, 1e15, 999999999999999.0, 99999999999999.99,
                     9999999.99999999, 0.99999999, 123456789.12345678, 2.123456789})
        check(v);
}

// Single keeps 7 significant digits and switches to the exponent form at 1E+07, so 16777216 shows
// as 1.677722E+07.
TEST(CStr, SingleHasSevenDigits) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {0.1f, "0.1"},
        {1.0f / 3, "0.3333333"},
        {1234567.0f, "1234567"},
        {1e7f, "1E+07"},
        {16777216.0f, "1.677722E+07"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {FLT_MAX, "3.402823E+38"},
        {-2.5f, "-2.5"},
        {1234568.5f, "1234569"},  // an exact tie goes away from zero
        {9999999.5f, "1E+07"},
    };
    for (const Case& c : cases) EXPECT_EQ(cstr(c.value), c.text) << c.value;
}

// Currency is stored scaled by 10000, so Currency{15000} is 1.5 and Currency{-1} is the smallest
// negative step. Its text and Decimal's drop trailing zeros, and a negative zero shows as 0.
TEST(CStr, OtherSubtypes) {
    EXPECT_EQ(cstr(Currency{15000}), "1.5");
    EXPECT_EQ(cstr(Currency{-1}), "-0.0001");
    EXPECT_EQ(cstr(Currency{10000}), "1");
    EXPECT_EQ(cstr(Currency{std::numeric_limits<int64_t>::max()}), "922337203685477.5807");
    EXPECT_EQ(cstr(Currency{std::numeric_limits<int64_t>::min()}), "-922337203685477.5808");
    EXPECT_EQ(cstr(dec("1.50")), "1.5");
    EXPECT_EQ(cstr(dec("-0.000")), "0");
    EXPECT_EQ(cstr(dec("0.05")), "0.05");
    EXPECT_EQ(cstr(dec("79228162514264337593543950335")), "79228162514264337593543950335");
    EXPECT_EQ(cstr(int16_t(-32768)), "-32768");
    EXPECT_EQ(cstr(int32_t(2147483647)), "2147483647");
    EXPECT_EQ(cstr(uint8_t(255)), "255");
    EXPECT_EQ(cstr(true), "True");
    EXPECT_EQ(cstr(false), "False");
    EXPECT_EQ(cstr(Variant()), "");
    EXPECT_EQ(cstr(u"abc"), "abc");
    // A Date's text is whatever dateText gives, so this case follows the date formatting instead
    // of fixing a text.
    EXPECT_EQ(cstr(Date{45296.5}), toUtf8(dateText(Date{45296.5})));
    // CVErr values keep the error number in the SCODE's low word.
    EXPECT_EQ(cstr(errorValue(int32_t(0x800A0005u))), "Error 5");
    EXPECT_EQ(cstr(errorValue(2042)), "Error 2042");
    // A missing argument is DISP_E_PARAMNOTFOUND, which VB reports as its error 448.
    EXPECT_EQ(cstr(Variant::missing()), "Error 448");
}

TEST(CStr, AsAHeldTextGivesTheSameText) {
    // Every number form (written in place, no String between), the extremes of each
    // width, and the subtypes that go through CStr.
    const Variant cases[] = {
        Variant(uint8_t(255)), Variant(int16_t(-32768)), Variant(int32_t(-2147483647 - 1)),
        Variant(1.5f), Variant(-1.23456789012346e+17), Variant(1e-5), Variant(0.1 + 0.2),
        Variant(Currency{std::numeric_limits<int64_t>::min()}), Variant(dec("-79228162514264337593543950335")),
        Variant(true), Variant(), Variant(Date{45296.5}), Variant(errorValue(2042)),
    };
    for (const Variant& v : cases) {
        const Variant text = CStrText(v);
        ASSERT_TRUE(text.isString());
        // Variant equality compares subtype too, so the in-place text must also be a String with
        // CStr's exact characters.
        EXPECT_EQ(text, Variant(CStr(v))) << cstr(v);
    }
    const Variant held(u"abc");
    // Equal data pointers show that the held text block itself is handed back.
    EXPECT_EQ(CStrText(held).str().data(), held.str().data());  // a text is shared
    // EXPECT_THROW checks only the Error type here, not the error number.
    EXPECT_THROW(CStrText(Variant(null)), Error);
}

// Objects convert through their default member: a nested object is followed again, no default
// member gives 438, and Nothing gives 91.
TEST(CStr, NullArraysAndObjects) {
    EXPECT_EQ(errorOf([] { CStr(null); }), err::InvalidUseOfNull);
    EXPECT_EQ(errorOf([] { CStr(anArray()); }), err::TypeMismatch);
    EXPECT_EQ(cstr(boxed(2.5)), "2.5");
    EXPECT_EQ(cstr(boxed(boxed(u"inner"))), "inner");  // a default member that is an object
    EXPECT_EQ(errorOf([] { CStr(boxedWithoutDefault()); }), err::NoSuchMember);
    EXPECT_EQ(errorOf([] { CStr(Variant::nothing()); }), err::ObjectVariableNotSet);
}

// Every source that makes CStr raise gives "" here, including an object whose default value is
// Null; numbers and Booleans keep CStr's text.
TEST(TextOf, GivesEmptyTextWhereCStrRaises) {
    EXPECT_EQ(TextOf(null), u"");
    EXPECT_EQ(TextOf(Variant::missing()), u"");
    EXPECT_EQ(TextOf(errorValue(int32_t(0x800A0005u))), u"");
    EXPECT_EQ(TextOf(anArray()), u"");
    EXPECT_EQ(TextOf(boxedWithoutDefault()), u"");
    EXPECT_EQ(TextOf(Variant::nothing()), u"");
    EXPECT_EQ(TextOf(boxed(null)), u"");
    EXPECT_EQ(TextOf(boxed(int32_t(7))), u"7");
    EXPECT_EQ(TextOf(0.1 + 0.2), u"0.3");
    EXPECT_EQ(TextOf(true), u"True");
}

// Text read by the number conversion (CDbl and the others).
TEST(CDbl, ReadsTextAsVbDoes) {
    // error is the VB error number the text must raise (0 where it converts). The cases show what
    // CDbl allows. A trailing sign or parentheses make a value negative. "," groups are skipped
    // unchecked, ¥ may lead, and D marks an exponent as E does. &H/&O text is a 32-bit pattern, so
    // &HFFFFFFFF is -1 and one more digit raises 6. 1E-400 underflows to 0 without error.
    struct Case {
        const char16_t* text;
        double value;
        int32_t error;
    } cases[] = {
        {u"1,234", 1234, 0},
        {u"1,234.5", 1234.5, 0},
        {u"1,2,3", 123, 0},  // group sizes are not checked
        {u"1,", 1, 0},
        {u",5", 0, 13},
        {u"5-", -5, 0},
        {u"5 -", -5, 0},
        {u"(5)", -5, 0},
        {u"(5", 0, 13},
        {u"+5", 5, 0},
        {u"- 5", -5, 0},
        {u"--5", 0, 13},
        {u" 5 ", 5, 0},
        {u"\t5\r\n", 5, 0},
        {u"\u30005", 5, 0},  // ideographic space
        {u"1e3", 1000, 0},
        {u"1E+3", 1000, 0},
        {u"1D3", 1000, 0},
        {u"1.5d-1", 0.15, 0},
        {u"1e", 0, 13},
        {u".5", 0.5, 0},
        {u"5.", 5, 0},
        {u".", 0, 13},
        {u"", 0, 13},
        {u" ", 0, 13},
        {u"1.2.3", 0, 13},
        {u"1 000", 0, 13},
        {u"&H1F", 31, 0},
        {u"&h1f", 31, 0},
        {u" &H1F ", 31, 0},
        {u"&HFFFF", 65535, 0},
        {u"&HFFFFFFFF", -1, 0},
        {u"&H80000000", -2147483648.0, 0},
        {u"&H100000000", 0, 6},
        {u"&H", 0, 13},
        {u"&H1G", 0, 13},
        {u"&O17", 15, 0},
        {u"&O18", 0, 13},
        {u"0x10", 0, 13},
        {u"\u00A55", 5, 0},  // the zh-CN currency sign
        {u"-\u00A55", -5, 0},
        {u"$5", 0, 13},
        {u"\uFF11\uFF12", 0, 13},  // full-width digits
        {u"1e400", 0, 6},
        {u"1E-400", 0, 0},
        {u"abc", 0, 13},
        {u"True", 0, 13},
    };
    for (const Case& c : cases) {
        double got = 0;
        int32_t e = errorOf([&] { got = CDbl(String(c.text)); });
        EXPECT_EQ(e, c.error) << toUtf8(c.text);
        if (!c.error) {
            EXPECT_EQ(got, c.value) << toUtf8(c.text);
        }
    }
    // Digits beyond the fifteenth are still read, and the value rounds as the 30-digit number
    // does.
    EXPECT_EQ(cstr(CDbl(u"123456789012345678901234567890")), "1.23456789012346E+29");
    // A short text and a 17-digit text must read to the nearest Double, bit for bit.
    EXPECT_EQ(CDbl(u"0.1"), 0.1);
    EXPECT_EQ(CDbl(u"0.30000000000000004"), 0.1 + 0.2);
}

TEST(CDbl, OtherSubtypes) {
    // True converts to -1, Empty to 0, and a Date to its day count with the time as a fraction.
    EXPECT_EQ(CDbl(true), -1);
    EXPECT_EQ(CDbl(Variant()), 0);
    EXPECT_EQ(CDbl(Currency{15000}), 1.5);
    EXPECT_EQ(CDbl(Date{45296.25}), 45296.25);
    EXPECT_EQ(CDbl(dec("2.5")), 2.5);
    // A Single widens exactly, so 0.1f gives double(0.1f), not 0.1.
    EXPECT_EQ(CDbl(0.1f), double(0.1f));
    EXPECT_EQ(CDbl(boxed(u"12")), 12);
    EXPECT_EQ(errorOf([] { CDbl(null); }), err::InvalidUseOfNull);
    EXPECT_EQ(errorOf([] { CDbl(errorValue(5)); }), err::TypeMismatch);
    EXPECT_EQ(errorOf([] { CDbl(anArray()); }), err::TypeMismatch);
    EXPECT_EQ(errorOf([] { CDbl(Variant::nothing()); }), err::ObjectVariableNotSet);
}

TEST(IntegerConversions, RoundHalfToEvenAndOverflow) {
    // One Case type serves the three tables; expected is int64_t so it holds every target's range.
    struct Case {
        Variant value;
        int64_t expected;
        int32_t error;
    };
    // Halves go to the even integer: 2.5 gives 2 and -3.5 gives -4. 32767.5 rounds to 32768 and
    // overflows, while -32768.5 rounds to -32768 and fits. For an Integer, &H text is a 16-bit
    // pattern.
    const Case cints[] = {
        {2.5, 2, 0},
        {3.5, 4, 0},
        {-2.5, -2, 0},
        {-3.5, -4, 0},
        {32767.4, 32767, 0},
        {32767.5, 0, 6},
        {-32768.5, -32768, 0},
        {int32_t(32768), 0, 6},
        {2.5f, 2, 0},
        {Currency{25000}, 2, 0},
        {Currency{35000}, 4, 0},
        {Currency{-25000}, -2, 0},
        {dec("3.5"), 4, 0},
        {true, -1, 0},
        {Variant(), 0, 0},
        {u"2.5", 2, 0},
        {u" 3.5 ", 4, 0},
        {u"&HFFFF", -1, 0},  // a 16-bit pattern for an Integer
        {u"&H10000", 0, 6},
        {u"&HFFFFFFFF", 0, 6},
        {u"abc", 0, 13},
        {null, 0, 94},
        {anArray(), 0, 13},
        {Date{1.5}, 2, 0},
    };
    for (const Case& c : cints) {
        int16_t got = 0;
        int32_t e = errorOf([&] { got = CInt(c.value); });
        EXPECT_EQ(e, c.error) << c.value;
        if (!c.error) {
            EXPECT_EQ(got, c.expected) << c.value;
        }
    }
    // For a Long the same &HFFFF is 65535, and only &HFFFFFFFF is -1; a Decimal rounds half to
    // even just as a Double does.
    const Case clngs[] = {
        {2147483647.4, 2147483647, 0},
        {2147483647.5, 0, 6},
        {-2147483648.5, -2147483648LL, 0},
        {1e10, 0, 6},
        {u"1,234.5", 1234, 0},
        {u"&HFFFF", 65535, 0},
        {u"&HFFFFFFFF", -1, 0},
        {u"&O37777777777", -1, 0},
        {u"5-", -5, 0},
        {dec("-2147483648.5"), -2147483648LL, 0},
        {dec("2147483648"), 0, 6},
    };
    for (const Case& c : clngs) {
        int32_t got = 0;
        int32_t e = errorOf([&] { got = CLng(c.value); });
        EXPECT_EQ(e, c.error) << c.value;
        if (!c.error) {
            EXPECT_EQ(got, c.expected) << c.value;
        }
    }
    // Byte has no negatives: -0.5 rounds to 0 and fits, but -1 and True (which is -1) overflow.
    const Case cbytes[] = {
        {-0.5, 0, 0},
        {254.5, 254, 0},
        {255.5, 0, 6},
        {int16_t(-1), 0, 6},
        {u"&HFF", 255, 0},
        {u"&H100", 0, 6},
        {true, 0, 6},
    };
    for (const Case& c : cbytes) {
        uint8_t got = 0;
        int32_t e = errorOf([&] { got = CByte(c.value); });
        EXPECT_EQ(e, c.error) << c.value;
        if (!c.error) {
            EXPECT_EQ(got, c.expected) << c.value;
        }
    }
}

TEST(CSng, RangeAndText) {
    // A Double rounds to the nearest Single; 1e39 lies beyond the Single range and raises 6.
    EXPECT_EQ(CSng(0.1), 0.1f);
    EXPECT_EQ(CSng(u"2.5"), 2.5f);
    EXPECT_EQ(errorOf([] { CSng(1e39); }), err::Overflow);
    EXPECT_EQ(errorOf([] { CSng(u"x"); }), err::TypeMismatch);
}

TEST(CCur, KeepsFourDecimalsRoundingHalfToEven) {
    // scaled is the Currency times 10000, its four decimals kept as an integer. Doubles and
    // Decimals round half to even at the fourth decimal, so 1.23455 gives 12346. Text rounds from
    // its exact digits, so 0.00015 is a tie that goes to 2 and 0.00005 goes to 0.
    struct Case {
        Variant value;
        int64_t scaled;
        int32_t error;
    } cases[] = {
        {1.23456, 12346, 0},
        {2.5, 25000, 0},
        {u"1,234.5", 12345000, 0},
        // Text is rounded exactly from its digits.
        {u"0.00005", 0, 0},
        {u"0.00015", 2, 0},
        {u"0.00025", 2, 0},
        {u"-0.00015", -2, 0},
        {u"922337203685477.5807", std::numeric_limits<int64_t>::max(), 0},
        {u"-922337203685477.5808", std::numeric_limits<int64_t>::min(), 0},
        {u"922337203685477.5808", 0, 6},
        {1e16, 0, 6},
        {true, -10000, 0},
        {dec("1.23455"), 12346, 0},
        {u"&H10", 160000, 0},
        {null, 0, 94},
    };
    for (const Case& c : cases) {
        Currency got;
        int32_t e = errorOf([&] { got = CCur(c.value); });
        EXPECT_EQ(e, c.error) << c.value;
        if (!c.error) {
            EXPECT_EQ(got.scaled, c.scaled) << c.value;
        }
    }
}

TEST(CDec, FromEverySource) {
    EXPECT_EQ(cstr(CDec(0.1 + 0.2)), "0.3");  // through 15 digits, as VB converts a Double
    EXPECT_EQ(cstr(CDec(1.0 / 3)), "0.333333333333333");
    EXPECT_EQ(cstr(CDec(0.1f)), "0.1");
    EXPECT_EQ(cstr(CDec(Currency{15000})), "1.5");
    EXPECT_EQ(cstr(CDec(int32_t(-5))), "-5");
    // Text with more digits than Decimal keeps is rounded to 28 decimals, and a 5 just past the
    // 28th place rounds the last digit up.
    EXPECT_EQ(cstr(CDec(u"1.23456789012345678901234567890123")), "1.2345678901234567890123456789");
    EXPECT_EQ(cstr(CDec(u"0.00000000000000000000000000015")), "0.0000000000000000000000000002");
    EXPECT_EQ(cstr(CDec(u"1,000.25")), "1000.25");
    EXPECT_EQ(cstr(CDec(u"-7.9228162514264337593543950335E+28")), "-79228162514264337593543950335");
    // One above the largest Decimal overflows, and so does a Double of 1e29.
    EXPECT_EQ(errorOf([] { CDec(u"79228162514264337593543950336"); }), err::Overflow);
    EXPECT_EQ(errorOf([] { CDec(1e29); }), err::Overflow);
    EXPECT_EQ(errorOf([] { CDec(u"x"); }), err::TypeMismatch);
}

TEST(CBool, WordsNumbersAndNumericText) {
    // Text converts as a word (True or False in any case, #TRUE# too) or as a number, zero being
    // False. Blanks around a word are refused, and a number that overflows raises 6.
    struct Case {
        Variant value;
        bool expected;
        int32_t error;
    } cases[] = {
        {u"True", true, 0},
        {u"false", false, 0},
        {u"TRUE", true, 0},
        {u"#TRUE#", true, 0},
        {u"0", false, 0},
        {u"1.5", true, 0},
        {u"-1", true, 0},
        {u"&H0", false, 0},
        {u"0.0e5", false, 0},
        {u"1E-400", false, 0},
        {u"1E400", false, 6},
        {u"&H100000000", false, 6},
        {u" True ", false, 13},
        {u"yes", false, 13},
        {u"", false, 13},
        {Variant(), false, 0},
        {0.0, false, 0},
        {0.5, true, 0},
        {Currency{1}, true, 0},
        {null, false, 94},
    };
    for (const Case& c : cases) {
        bool got = false;
        int32_t e = errorOf([&] { got = CBool(c.value); });
        EXPECT_EQ(e, c.error) << c.value;
        if (!c.error) {
            EXPECT_EQ(got, c.expected) << c.value;
        }
    }
}

TEST(CDate, NumbersAreDaysAndTextIsParsed) {
    EXPECT_EQ(CDate(45296.5).days, 45296.5);
    EXPECT_EQ(CDate(true).days, -1);
    EXPECT_EQ(CDate(Variant()).days, 0);
    EXPECT_EQ(CDate(Currency{15000}).days, 1.5);
    EXPECT_EQ(CDate(u"2024/1/5").days, 45296);
    // The range is days -657434 to 2958465, so a day below it raises 6. Noon of the first day,
    // -657434.5, is valid because only its whole-day part is checked.
    EXPECT_EQ(errorOf([] { CDate(3e6); }), err::Overflow);
    EXPECT_EQ(errorOf([] { CDate(-657435.0); }), err::Overflow);
    // 100-01-01 12:00 is stored as -657434.5: the first day's times are in range.
    EXPECT_EQ(CDate(-657434.5).days, -657434.5);
    // Text parsed, taken as a Double and converted back must land on the same stored value.
    EXPECT_EQ(CDate(CDbl(CDate(u"0100/1/1 12:00"))).days, -657434.5);
    EXPECT_EQ(errorOf([] { CDate(u"not a date"); }), err::TypeMismatch);
    EXPECT_EQ(errorOf([] { CDate(null); }), err::InvalidUseOfNull);
}

TEST(Coerce, ConvertsToTheElementType) {
    // coerce converts as the matching C function does: 2.5 to an Integer gives 2, and Null to a
    // String raises 94.
    EXPECT_EQ(coerce(2.5, vbInteger), Variant(int16_t(2)));
    EXPECT_EQ(coerce(u"5", vbLong), Variant(int32_t(5)));
    EXPECT_EQ(coerce(int32_t(5), vbString), Variant(u"5"));
    EXPECT_EQ(coerce(Variant(), vbDouble), Variant(0.0));
    EXPECT_EQ(coerce(u"1", vbBoolean), Variant(true));
    EXPECT_EQ(coerce(1.5, vbCurrency), Variant(Currency{15000}));
    EXPECT_EQ(coerce(null, vbVariant), Variant(null));
    EXPECT_EQ(errorOf([] { coerce(null, vbString); }), err::InvalidUseOfNull);
    EXPECT_EQ(errorOf([] { coerce(int32_t(5), vbObject); }), err::TypeMismatch);
    EXPECT_EQ(errorOf([] { coerce(u"x", vbByte); }), err::TypeMismatch);
}

TEST(Val, ReadsTheLeadingNumber) {
    // Val returns what it has read so far, so the cases show where reading stops: at a comma, a
    // carriage return, a second point, or an exponent without digits. Four or fewer hex digits are
    // a 16-bit pattern. &, &H and &X1 give 0, and unlike CDbl, Val takes no ¥ sign.
    struct Case {
        const char16_t* text;
        double value;
        int32_t error;
    } cases[] = {
        {u" 12 34x", 1234, 0},
        {u"\t1\n2", 12, 0},
        {u"1\r2", 1, 0},  // carriage return is not a blank to Val
        {u"1,234", 1, 0},
        {u"&H1F", 31, 0},
        {u"&h1 f", 31, 0},
        {u" & H 1F", 31, 0},
        {u"&HFFFF", -1, 0},  // four hex digits are an Integer
        {u"&H8000", -32768, 0},
        {u"&H10000", 65536, 0},
        {u"&HFFFFFFFF", -1, 0},
        {u"&H100000000", 0, 6},
        {u"&O17", 15, 0},
        {u"&O177777", -1, 0},
        {u"&H", 0, 0},
        {u"&", 0, 0},
        {u"&X1", 0, 0},
        {u"1e3", 1000, 0},
        {u"1D3", 1000, 0},
        {u"1e", 1, 0},
        {u"1e+", 1, 0},
        {u"1e5x", 100000, 0},
        {u"  -1.5e-2xyz", -0.015, 0},
        {u"- 1", -1, 0},
        {u"-", 0, 0},
        {u"+-1", 0, 0},
        {u".5", 0.5, 0},
        {u"1.2.3", 1.2, 0},
        {u"abc", 0, 0},
        {u"", 0, 0},
        {u"\u00A55", 0, 0},
        {u"1e400", 0, 6},
        {u"0.1", 0.1, 0},
    };
    for (const Case& c : cases) {
        double got = 0;
        int32_t e = errorOf([&] { got = Val(c.text); });
        EXPECT_EQ(e, c.error) << toUtf8(c.text);
        if (!c.error) {
            EXPECT_EQ(got, c.value) << toUtf8(c.text);
        }
    }
}

TEST(IsNumeric, NumbersAndTextsCDblAccepts) {
    // Empty counts as numeric but the empty text does not. A text must be read whole by CDbl, so
    // 12abc and the overflowing 1e400 are not numeric.
    struct Case {
        Variant value;
        bool expected;
    } cases[] = {
        {u"", false},
        {Variant(), true},
        {true, true},
        {null, false},
        {Date{1}, false},
        {int32_t(5), true},
        {Currency{1}, true},
        {u" 12 ", true},
        {u"1,234", true},
        {u"-1", true},
        {u"1-", true},
        {u"(1)", true},
        {u"&H1F", true},
        {u"1e3", true},
        {u"\u00A512", true},
        {u"abc", false},
        {u"12abc", false},
        {u"1e400", false},
        {errorValue(5), false},
        {anArray(), false},
        {Variant::nothing(), false},
        {boxed(u"12"), true},
        {boxedWithoutDefault(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsNumeric(c.value), c.expected) << c.value;
}

// Int, Fix, Abs and Round keep VB's result subtypes; `==` on Variants compares subtype too.
TEST(NumberFunctions, IntAndFix) {
    // Int goes toward minus infinity and Fix toward zero, so they differ only on negative
    // fractions; a Single, Date or Currency keeps its subtype.
    EXPECT_EQ(Int(-1.5), Variant(-2.0));
    EXPECT_EQ(Fix(-1.5), Variant(-1.0));
    EXPECT_EQ(Int(1.5), Variant(1.0));
    EXPECT_EQ(Int(-1.5f), Variant(-2.0f));
    EXPECT_EQ(Int(u"-1.5"), Variant(-2.0));
    EXPECT_EQ(Fix(u"-1.5"), Variant(-1.0));
    EXPECT_EQ(Int(Variant()), Variant(int16_t(0)));
    EXPECT_EQ(Int(true), Variant(int16_t(-1)));
    EXPECT_EQ(Int(int16_t(5)), Variant(int16_t(5)));
    EXPECT_EQ(Int(Date{-1.5}), Variant(Date{-2}));
    EXPECT_EQ(Int(Currency{-15000}), Variant(Currency{-20000}));
    EXPECT_EQ(Fix(Currency{-15000}), Variant(Currency{-10000}));
    EXPECT_EQ(cstr(Int(dec("-1.5"))), "-2");
    EXPECT_EQ(cstr(Fix(dec("-1.5"))), "-1");
    EXPECT_EQ(Int(null), Variant(null));
    EXPECT_EQ(errorOf([] { Int(u"x"); }), err::TypeMismatch);
}

TEST(NumberFunctions, AbsAndSgn) {
    EXPECT_EQ(Abs(int16_t(-5)), Variant(int16_t(5)));
    // Abs widens when the result does not fit: Integer -32768 becomes a Long, and the smallest
    // Long becomes a Double.
    EXPECT_EQ(Abs(int16_t(-32768)), Variant(int32_t(32768)));
    EXPECT_EQ(Abs(int32_t(std::numeric_limits<int32_t>::min())), Variant(2147483648.0));
    EXPECT_EQ(Abs(true), Variant(int16_t(1)));
    EXPECT_EQ(Abs(u"-5"), Variant(5.0));
    EXPECT_EQ(Abs(Variant()), Variant(int16_t(0)));
    EXPECT_EQ(Abs(Currency{-15000}), Variant(Currency{15000}));
    EXPECT_EQ(Abs(-2.5f), Variant(2.5f));
    EXPECT_EQ(Abs(null), Variant(null));
    EXPECT_EQ(cstr(Abs(dec("-1.5"))), "1.5");

    // Sgn gives an Integer even for Empty (0) and True (-1).
    EXPECT_EQ(Sgn(-2.5), -1);
    EXPECT_EQ(Sgn(0.0), 0);
    EXPECT_EQ(Sgn(u"3"), 1);
    EXPECT_EQ(Sgn(Variant()), 0);
    EXPECT_EQ(Sgn(true), -1);
    EXPECT_EQ(Sgn(dec("-0.1")), -1);
    EXPECT_EQ(errorOf([] { Sgn(null); }), err::InvalidUseOfNull);
}

TEST(NumberFunctions, RoundHalfToEven) {
    // The expected Variants carry the subtype: Empty and Boolean give Integers. Currency rounds in
    // its own four decimals, so 2.345 goes to the even 2.34, and 6 digits, more than Currency
    // keeps, change nothing.
    struct Case {
        Variant value;
        int32_t digits;
        Variant expected;
    } cases[] = {
        {2.5, 0, 2.0},
        {3.5, 0, 4.0},
        {-2.5, 0, -2.0},
        {0.125, 2, 0.12},
        {2.675, 2, 2.68},  // 2.675 × 100 is 267.5 in binary arithmetic, a tie to even
        {0.285, 2, 0.28},  // 0.285 × 100 is 28.499999999999996
        {1.005, 2, 1.0},
        {1234.5678, 2, 1234.57},
        {1e300, 2, 1e300},
        {u"2.5", 0, 2.0},
        {2.5f, 0, 2.0f},
        {Variant(), 0, int16_t(0)},
        {int16_t(5), 0, int16_t(5)},
        {true, 0, int16_t(-1)},
        {Currency{25556}, 2, Currency{25600}},
        {Currency{23450}, 2, Currency{23400}},
        {Currency{23450}, 6, Currency{23450}},
        {Date{1.5}, 0, Date{2}},
        {null, 0, null},
    };
    for (const Case& c : cases) EXPECT_EQ(Round(c.value, c.digits), c.expected) << c.value;
    // A Decimal ties in its decimal digits: 2.25 goes down to 2.2 and 2.35 up to 2.4, each to the
    // even digit.
    EXPECT_EQ(cstr(Round(dec("2.25"), 1)), "2.2");
    EXPECT_EQ(cstr(Round(dec("2.35"), 1)), "2.4");
    EXPECT_EQ(errorOf([] { Round(1.5, -1); }), err::InvalidProcedureCall);
}

TEST(NumberFunctions, HexAndOct) {
    // A Double is rounded half to even to a Long before its digits are written: 2.5 gives 2, 3.5
    // gives 4, and 65535.0 stays FFFF. True is written as a 16-bit Boolean.
    struct Case {
        Variant value;
        const char* hex;
        const char* oct;
    } cases[] = {
        {int32_t(255), "FF", "377"},
        {int16_t(-1), "FFFF", "177777"},
        {int32_t(-1), "FFFFFFFF", "37777777777"},
        {-1.0, "FFFFFFFF", "37777777777"},  // a Double is rounded to a Long first
        {65535.0, "FFFF", "177777"},
        {2.5, "2", "2"},
        {3.5, "4", "4"},
        {true, "FFFF", "177777"},
        {uint8_t(255), "FF", "377"},
        {Variant(), "0", "0"},
        {u"31", "1F", "37"},
        {int32_t(8), "8", "10"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hex(c.value), Variant(c.hex)) << c.value;
        EXPECT_EQ(Oct(c.value), Variant(c.oct)) << c.value;
    }
    EXPECT_EQ(Hex(null), Variant(null));
    // 3e9 lies beyond a Long, so the rounding raises 6.
    EXPECT_EQ(errorOf([] { Hex(3e9); }), err::Overflow);
}

}  // namespace
}  // namespace vb
