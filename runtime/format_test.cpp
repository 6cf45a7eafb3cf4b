/*
 * Tests of Format, each one a table of cases run through check. A case gives a Variant value, a
 * UTF-16 format and the expected text in UTF-8, and check compares Format's result after
 * converting it to UTF-8. Each test groups one part of the format language: number placeholders
 * and rounding, grouping and scaling, sections, scientific notation, literals, numeric subtypes,
 * date tokens and the minute-or-month rule, weeks, value conversion, named formats and the empty
 * format. Two cases call Format directly: one times a long run of commas, and one checks the error
 * raised for a bad first day of the week.
 */
#include "runtime/format.h"

#include <gtest/gtest.h>

#include "runtime/convert.h"
#include "runtime/testing/test_support.h"

namespace vb {
namespace {

// One row of a table. The value is a Variant, so ints, doubles, dates, strings and null build it
// implicitly; the expected text is UTF-8 so a failure prints readably.
struct Case {
    Variant value;
    const char16_t* format;
    const char* expected;
};

// The defaults match Format's own, so only the week tests pass other settings; the streamed value
// and format name the failing row, since every test checks its rows in one loop.
void check(const Case& c, int firstDay = vbSunday, int firstWeek = vbFirstJan1) {
    EXPECT_EQ(toUtf8(Format(c.value, c.format, firstDay, firstWeek)), c.expected)
        << "Format(" << c.value << ", \"" << toUtf8(c.format) << "\")";
}

// "0" always shows a digit and "#" only a needed one. So 0.5 with "#.000" drops the leading zero
// and gives ".500", while 0 with "#.##" keeps only the point and gives ".".
TEST(Format, DigitPlaceholders) {
    const Case cases[] = {
        {5, u"0000000", "0000005"},
        {12, u"0000000", "0000012"},
        {12345678, u"0000000", "12345678"},  // more digits than places: all shown
        {-3, u"0000000", "-0000003"},
        {3.14159, u"0.00", "3.14"},
        {1.5, u"0.00###", "1.50"},
        {1.23456789, u"0.00###", "1.23457"},
        {1.2, u"0.00###", "1.20"},
        {0.5, u"#.000", ".500"},
        {12.5, u".00", "12.50"},
        {0, u"#.##", "."},
        {5, u"#.##", "5."},
        {0, u"#", ""},
        {0, u"0.0", "0.0"},
        {1, u"00", "01"},
        {17, u"#000", "017"},
        {17, u"#.00", "17.00"},
        {0.17, u"#.00", ".17"},
        {1.23456789, u"0#.0#0#0#0#0", "01.234567890"},
        {1.2, u"0#.0#0#0#0#0", "01.200000000"},
        {9.8, u"#0.#0#0#0#0#", "9.80000000"},
        {9.87654321, u"#0.#0#0#0#0#", "9.87654321"},
        {0.00000008, u"#0.#0#0#0#0#0", "0.0000000800"},
        {0.00010705, u"#0.##########", "0.00010705"},
        {9.9999999, u"#0.000000", "10.000000"},
        {0.0049, u"#.##", "."},
        {0.0995, u"#.##", ".1"},
        {8.0995, u"#.##", "8.1"},
        {-1.57, u"#.##", "-1.57"},
        {-0.1, u".#", "-.1"},
        {1234567, u"000-0000", "123-4567"},
        {1, u"1#####0000", "10001"},  // digits other than 0 are text
        {17, u"#3.33", "173.33"},
        {1, u"##abcdefghijklmnopqrstuvwxyz", "1abcdefghijklmnopqrstuvwxyz"},
        // Keys of 12 decimals, seven of them the position.
        {12.000000000003, u"#.000000000000", "12.000000000003"},
        {0.000000000003, u"#.000000000000", ".000000000003"},
        {-12.000000000003, u"#.000000000000", "-12.000000000003"},
        {3.5, u"#000000000000.0000#", "000000000003.5000"},
        {1.234567, u"#000000000000.0000#", "000000000001.23457"},
    };
    for (const Case& c : cases) check(c);
}

// Each Double is first cut to 15 significant digits. 1.005 reads as 1.00500000000000, so half away
// from zero gives 1.01; 12345678901234567 reads as 123456789012346 followed by two zeros, hence
// "12345678901234600".
TEST(Format, RoundsHalfAwayFromZeroOnTheShownDigits) {
    const Case cases[] = {
        {2.5, u"0", "3"},
        {3.5, u"0", "4"},
        {-2.5, u"0", "-3"},
        {0.125, u"0.00", "0.13"},
        {1.7, u"#0", "2"},
        {1.73245, u"0.0000", "1.7325"},
        // The doubles lie a little below 1.005 and 2.675; VB rounds the 15 digits it shows.
        {1.005, u"0.00", "1.01"},
        {2.675, u"0.00", "2.68"},
        {0.1 + 0.2, u"0.00000000000000000", "0.30000000000000000"},
        {12345678901234567.0, u"0", "12345678901234600"},
        // A negative number that rounds to zero keeps its sign.
        {-0.001, u"0.00", "-0.00"},
        {-0.0, u"0.00", "0.00"},
    };
    for (const Case& c : cases) check(c);
}

// In "#,##0," the last comma divides by 1000: 1234567 becomes 1234.567, rounds to 1235, and
// grouping gives "1,235".
TEST(Format, GroupingScalingAndPercent) {
    const Case cases[] = {
        {1234567.891, u"#,##0.00", "1,234,567.89"},
        {1, u"#,##0.00", "1.00"},
        {-1234.5, u"#,##0.00", "-1,234.50"},
        {100000, u"#,###,###,###", "100,000"},
        {1, u"0,000,000,000", "0,000,000,001"},
        {123456789, u"#,#.#", "123,456,789."},
        {123456789, u"###, ###, ###", "123, 456, 789"},
        // A comma after the last integer place divides by 1000.
        {1234567, u"#,##0,", "1,235"},
        {123456789, u"0,,", "123"},
        {0.256, u"0%", "26%"},
        {0.1234, u"0.00%", "12.34%"},
    };
    // Each case's value converts implicitly to a Variant, so ints and doubles share one table.
    for (const Case& c : cases) check(c);

    // Each comma is judged once: a long run of them takes milliseconds, not the minutes a
    // quadratic scan over the pattern needs.
    EXPECT_EQ(toUtf8(Format(1234567, u"#,##0" + String(300000, u','))), "0");
}

// A negative value in its own section is formatted without its minus, so -5 with "0;(0)" gives
// "(5)". An empty negative section falls back to the first section with a minus.
TEST(Format, Sections) {
    const Case cases[] = {
        {-5, u"0;(0)", "(5)"},
        {5, u"0;(0)", "5"},
        {0, u"0;(0);\"zero\"", "zero"},
        {-5, u"0;;", "-5"},  // an empty section uses the first
        {1, u"\"pos\";\"neg\"", "pos"},
        {0, u"\"pos\";\"neg\"", "pos"},
        {-1, u"\"pos\";\"neg\"", "neg"},
        {-1, u"\"pos\";\"neg\";\"zero\"", "neg"},
        {0, u"\"pos\";\"neg\";\"zero\"", "zero"},
        {-1, u"#;-#", "-1"},
    };
    for (const Case& c : cases) check(c);
}

// "E+" always shows the exponent's sign and "E-" only a minus. 9.999 with "0.00E+00" rounds its
// mantissa to 10.00, which is renormalized to 1.00 with exponent 1, giving "1.00E+01".
TEST(Format, Scientific) {
    const Case cases[] = {
        {12345, u"0.00E+00", "1.23E+04"},
        {0.0012, u"0.00E-00", "1.20E-03"},
        {9.999, u"0.00E+00", "1.00E+01"},
        {0, u"0.00E+00", "0.00E+00"},
        {1.7, u"0.0000E-000", "1.7000E000"},
        {1.7, u"0.0000e-1", "1.7000e01"},
        {86.936849, u"#0.000000000000e-000", "86.936849000000e000"},
        {1.73245, u"0.0000E+000", "1.7325E+000"},
        {1.7, u"0.0000e+0#", "1.7000e+0"},
        {100.0001, u"0.0000E+0", "1.0000E+2"},
        {1000001, u"0.0000e+1", "1.0000e+61"},
        {100.0001e+25, u"0.0000e+0", "1.0000e+27"},
        {450.0001e+43, u"#000.0000e+0", "4500.0010e+42"},
        {0.0001e-11, u"##00.0000e-0", "1000.0000e-18"},
        {0.0317e-11, u"0000.0000e-0", "3170.0000e-16"},
        {0.0021e-11, u"00##.0000e-0", "2100.0000e-17"},
        {1.0001e-27, u"##00.0000e-0", "1000.1000e-30"},
        {47.11, u".0000E+0", ".4711E+2"},
        {3.0401e-13, u"#####.####e-0%", "30401.e-15%"},
    };
    for (const Case& c : cases) check(c);
}

// Backslash escapes and quoted runs are copied as text, and so are CJK characters that are no
// number token.
TEST(Format, LiteralsAndEscapes) {
    const Case cases[] = {
        {5, u"0\\a\"xy\"", "5axy"},
        {1, u"00\\c\\o\\p\\y", "01copy"},
        {5, u"\"共\"0\"项\"", "共5项"},
        {5, u"0个", "5个"},
        {7, u"第0天", "第7天"},
    };
    for (const Case& c : cases) check(c);
}

// Currency counts units of 1/10000, so Currency{10050} is exactly 1.005 and rounds to 1.01 with no
// Double involved. True formats as -1, and a Date formats as its serial number.
TEST(Format, NumericSubtypes) {
    // With lo 12345, scale 2 and negative set, the Decimal is -123.45, which "0.0" rounds half
    // away from zero to -123.5.
    Decimal dec;
    dec.lo = 12345;
    dec.scale = 2;
    dec.negative = true;
    const Case cases[] = {
        {int16_t(1), u"00", "01"},
        {uint8_t(200), u"0.0", "200.0"},
        {Currency{10050}, u"0.00", "1.01"},  // 1.005 held exactly
        {Currency{INT64_MAX}, u"0.0000", "922337203685477.5807"},
        {dec, u"0.0", "-123.5"},
        {1.1f, u"0.000000000", "1.100000000"},  // a Single shows 7 digits
        {true, u"0", "-1"},
        {false, u"0.0", "0.0"},
        {Date{45296.5}, u"0.00", "45296.50"},
        {Variant(), u"0.00", "0.00"},
    };
    for (const Case& c : cases) check(c);
}

TEST(Format, DatePatterns) {
    // The fraction is 13:04:05 in seconds over 86400, after midnight of serial day 45296.
    const Variant d(Date{45296 + (13 * 3600 + 4 * 60 + 5) / 86400.0});  // 2024-01-05 13:04:05
    // The same day at 09:04:05 tests zero padding for hh and the morning forms of AM/PM.
    const Variant morning(Date{45296 + (9 * 3600 + 4 * 60 + 5) / 86400.0});
    const Case cases[] = {
        {d, u"yyyy-mm-ddTHH:mm:ss", "2024-01-05T13:04:05"},
        {d, u"yyyy-mm-ddTHH:mm:ss.000Z", "2024-01-05T13:04:05.000Z"},
        {d, u"yyyymmdd", "20240105"},
        {d, u"yyyy-mm-dd", "2024-01-05"},
        {d, u"hhmmss", "130405"},
        {d, u"hh:mm:ss", "13:04:05"},
        {morning, u"yyyy-mm-dd hh:mm:ss", "2024-01-05 09:04:05"},
        {morning, u"h:mm:ss", "9:04:05"},
        {d, u"yyyy年mm月dd日", "2024年01月05日"},
        {d, u"yyyy/m/d", "2024/1/5"},
        {d, u"YYYY/M/D H:N:S", "2024/1/5 13:4:5"},
        // m is the month unless an h or hh token comes right before it.
        {d, u"mm:ss", "01:05"},
        {d, u"nn:ss", "04:05"},
        {d, u"ddd dddd mmm mmmm", "周五 星期五 1月 一月"},
        {d, u"aaaa oooo", "星期五 一月"},
        {d, u"ddddd", "2024/1/5"},
        {d, u"dddddd", "2024年1月5日"},
        {d, u"ttttt", "13:04:05"},
        {d, u"c", "2024/1/5 13:04:05"},
        {Variant(Date{45296}), u"c", "2024/1/5"},
        {Variant(Date{0}), u"c", "0:00:00"},
        {d, u"hh:mm AM/PM", "01:04 PM"},
        {morning, u"hh:mm am/pm", "09:04 am"},
        {d, u"h:mm ampm", "1:04 下午"},
        {morning, u"h:mm AMPM", "9:04 上午"},
        {d, u"h:mm a/p", "1:04 p"},
        {d, u"w ww q y yy yyy", "6 1 1 5 24 245"},
        {d, u"\\h\\h hh \"mm\"", "hh 13 mm"},
        {Variant(Date{-1.25}), u"yyyy-mm-dd hh:nn:ss", "1899-12-29 06:00:00"},
        // Named formats.
        {d, u"Short Date", "2024/1/5"},
        {d, u"long date", "2024年1月5日"},
        {d, u"General Date", "2024/1/5 13:04:05"},
        {d, u"Long Time", "13:04:05"},
        {d, u"Medium Time", "01:04 下午"},
        {morning, u"Short Time", "09:04"},
    };
    // Every row uses d or morning, so any date token can be checked against the two fixed times.
    for (const Case& c : cases) check(c);
}

// A Decimal shown as a date is the Double nearest to its value. 0.0151562500000000000001
// days lies just past 00:21:49.5; its nearest Double shows 00:21:50, as the Double
// 0.01515625 does. Rounding the mantissa to a Double and then dividing it by 10^22 lands
// one step lower, on 00:21:49.
TEST(Format, DecimalDateIsItsNearestDouble) {
    // CDec keeps all 22 decimals, and the ASSERT stops the test if it did not, since both checks
    // rely on that mantissa.
    const Decimal dec = CDec(Variant(u"0.0151562500000000000001"));
    ASSERT_EQ(dec.scale, 22);
    check({Variant(Date{0.01515625}), u"hh:nn:ss", "00:21:50"});
    check({dec, u"hh:nn:ss", "00:21:50"});
}

// Date 2.525 is 12:36, because 0.525 days is 12.6 hours. Only the first m or mm after an h token
// is minutes. Another date token between them, as dd in "hh:dd :mm:mm", breaks the link, so both
// mm show the month.
TEST(Format, MinuteOrMonthAsVBDecides) {
    const Variant d(Date{2.525});  // 1900-01-01 12:36:00
    const Case cases[] = {
        {d, u"dd mm yyyy hh:mm:ss", "01 01 1900 12:36:00"},
        {d, u"dd mm yyyy mm", "01 01 1900 01"},
        {d, u"dd mm yyyy :mm", "01 01 1900 :01"},
        {d, u"dd mm yyyy hh:mm", "01 01 1900 12:36"},
        {d, u"mm mm", "01 01"},
        {d, u"mm :mm:ss", "01 :01:00"},
        {d, u"mm :ss:mm", "01 :00:01"},
        {d, u"hh:mm :ss:mm", "12:36 :00:01"},
        {d, u"hh:dd :mm:mm", "12:01 :01:01"},
        {d, u"dd:hh :mm:mm", "01:12 :36:01"},
        {d, u"hh :mm:mm", "12 :36:01"},
        {d, u"dd :mm:mm", "01 :01:01"},
        {d, u"dd :mm:nn", "01 :01:36"},
        {d, u"am/pm AM/PM A/P a/p", "pm PM P p"},
        {d, u"q d dd y yy yyy yyyy", "1 1 01 1 00 001 1900"},
        {Variant(Date{2.725}), u"hh:nn:ss A/P", "05:24:00 P"},
    };
    for (const Case& c : cases) check(c);
}

// Day 0 is a Saturday, the seventh day counted from Sunday (1) and the first counted from Saturday
// (7), hence 8 - first.
TEST(Format, WeeksFollowTheFirstDayAndFirstWeek) {
    // Day 0 is a Saturday: its weekday counted from each first day of the week.
    for (int first = vbSunday; first <= vbSaturday; ++first)
        check({Variant(Date{0}), u"w", std::to_string(8 - first).c_str()}, first);
    // 2024-01-05 is a Friday and the first full week starting Sunday begins on 7 January, so the
    // day falls into 2023's last week, number 53.
    check({Variant(DateSerial(2024, 1, 5)), u"ww", "53"}, vbSunday, vbFirstFullWeek);
    // Under vbFirstJan1 week 1 is the one holding 1 January; Sunday 7 January starts week 2.
    check({Variant(DateSerial(2024, 1, 7)), u"ww", "2"}, vbSunday, vbFirstJan1);
    // A first day of 8 lies outside vbSunday to vbSaturday, so Format raises error 5 before it
    // formats anything.
    EXPECT_EQ(errorOf([] { Format(Variant(5), u"0", 8); }), 5);
}

// The format's kind decides the conversion: the number 45296 becomes a date, Empty becomes day 0
// in 1899, and a text that fits neither kind comes back unchanged.
TEST(Format, ValuesConvertToWhatTheFormatShows) {
    const Case cases[] = {
        {45296, u"yyyy-mm-dd", "2024-01-05"},
        {Variant(), u"yyyy", "1899"},
        {u"2024-01-05", u"yyyymmdd", "20240105"},
        {u"2024年1月5日 13:04", u"yyyy-mm-dd hh:mm", "2024-01-05 13:04"},
        // A text that is neither comes back as it is.
        {u"abc", u"yyyy", "abc"},
        {u"abc", u"0.00", "abc"},
        {u"testing", u"@", "testing"},
        {Variant(null), u"0.00", ""},
        {Variant(null), u"", ""},
    };
    for (const Case& c : cases) check(c);
}

// These read numbers from text and write numbers as text through CDbl and CStr.
TEST(Format, NumericTextsAndPlainText) {
    // CDbl trims " 1,234.5 " and drops its grouping comma. "39697.11" in a time format is 0.11
    // days, 2.64 hours, shown as 02:38. With no format, CStr gives 1e15 as "1E+15".
    const Case cases[] = {
        {u"12.5", u"0.00", "12.50"},
        {u" 1,234.5 ", u"0.00", "1234.50"},
        {u"0012", u"0000000", "0000012"},
        {u"39697.11", u"hh:mm", "02:38"},
        {u"45000", u"yyyy-mm-dd", "2023-03-15"},
        {0.1 + 0.2, u"", "0.3"},
        {1e15, u"", "1E+15"},
        {1234.5, u"General Number", "1234.5"},
        {u"1234.50", u"general number", "1234.5"},
        {1234.5, u"Fixed", "1234.50"},
        {1234.5, u"Standard", "1,234.50"},
        {0.1234, u"Percent", "12.34%"},
        {1234.5, u"Scientific", "1.23E+03"},
    };
    for (const Case& c : cases) check(c);
}

// A Date whose time is midnight shows only its date, and one with a time shows both. A numeric
// text such as "007" stays text, leading zeros included.
TEST(Format, WithoutAFormat) {
    const Case cases[] = {
        {Date{45296}, u"", "2024/1/5"},
        {Date{45296 + 0.5}, u"", "2024/1/5 12:00:00"},
        {u"007", u"", "007"},
        {Variant(), u"", ""},
        {true, u"", "True"},
        {false, u"", "False"},
    };
    for (const Case& c : cases) check(c);
}

}  // namespace
}  // namespace vb
