/*
 * Checks the date runtime against what its header promises: DateSerial and TimeSerial rollover and
 * their serial numbers, the zh-CN text form, the conversion between VB's stored value and a
 * continuous day count, the field readers and Weekday, DateAdd, DateDiff, DatePart, DateValue and
 * TimeValue, tryParseDate and IsDate, the zh-CN names and the clock functions. Most tests fill a
 * table of cases and loop over it, streaming each row's inputs into the failure message so a
 * failing row can be told apart. Results are mostly compared through dateText, so its form runs
 * through many tests; errors are compared by the VB error number errorOf gives for the lambda it
 * is handed.
 */
#include "runtime/datetime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/testing/test_support.h"

namespace vb {
namespace {

// Compared as UTF-8 so the expected texts can be plain narrow literals and gtest prints both sides
// readably.
std::string text(Date d) { return toUtf8(dateText(d)); }

// 2024-01-05 and 13:04:05 as VB stores them.
constexpr double kJan5 = 45296;
// The fraction of a day VB stores for a time: 13:04:05 is 47045 seconds, and 47045 / 86400 is
// about 0.5445.
double timeOf(int h, int m, int s) { return (h * 3600 + m * 60 + s) / 86400.0; }

// Each row pairs raw DateSerial arguments with the text form of the result.
TEST(DateTime, DateSerialRollsOverAsVB) {
    struct Case {
        int y, m, d;
        const char* expected;
    };
    // Month 13 of 2024 carries one year (2025/1/1) and month 25 two (2026/1/1); day 0 of March is
    // February's last day, 29 in 2024 and 28 in 2023; month 0 is December of the year before. {99,
    // 13, 1} first makes 99 into 1999, then rolls month 13 into 2000. Year 100 is taken as it
    // stands and printed with four digits.
    const Case cases[] = {
        {2024, 1, 5, "2024/1/5"},     {2024, 13, 1, "2025/1/1"},   {2024, 25, 1, "2026/1/1"},
        {2024, 3, 0, "2024/2/29"},    {2023, 3, 0, "2023/2/28"},   {2024, 1, 0, "2023/12/31"},
        {2024, 1, -1, "2023/12/30"},  {2024, 0, 1, "2023/12/1"},   {2024, -1, 1, "2023/11/1"},
        {2024, 2, 30, "2024/3/1"},    {2024, 12, 32, "2025/1/1"},  {1900, 2, 29, "1900/3/1"},
        // Two-digit years: 0-29 are the 2000s, 30-99 the 1900s; the month rolls after that.
        {0, 1, 1, "2000/1/1"},        {29, 12, 31, "2029/12/31"},  {30, 1, 1, "1930/1/1"},
        {99, 13, 1, "2000/1/1"},      {100, 1, 1, "0100/1/1"},     {9999, 12, 31, "9999/12/31"},
    };
    // The arguments go into the message so a failing row names itself.
    for (const Case& c : cases)
        EXPECT_EQ(text(DateSerial(c.y, c.m, c.d)), c.expected) << c.y << "-" << c.m << "-" << c.d;

    // The serial numbers themselves: VB has no 1900 leap day, 1899-12-30 is day 0.
    EXPECT_EQ(DateSerial(1899, 12, 30).days, 0);
    // One day before day 0 is 1899-12-29.
    EXPECT_EQ(DateSerial(1899, 12, 29).days, -1);
    // 1899-12-30 is 0 and 1899-12-31 is 1, so 1900-01-01 is 2.
    EXPECT_EQ(DateSerial(1900, 1, 1).days, 2);
    // 2 + 31 days of January + 28 of February = 61: February 1900 is counted with 28 days.
    EXPECT_EQ(DateSerial(1900, 3, 1).days, 61);
    EXPECT_EQ(DateSerial(2024, 1, 5).days, kJan5);
    // The first and last days of VB's range; later tests reuse these two numbers.
    EXPECT_EQ(DateSerial(100, 1, 1).days, -657434);
    EXPECT_EQ(DateSerial(9999, 12, 31).days, 2958465);

    // Year 10000 is a valid Integer argument but a result outside the range, so 5 rather than 6.
    EXPECT_EQ(errorOf([] { DateSerial(10000, 1, 1); }), 5);
    // Day 32 rolls into 10000-01-01, past the range.
    EXPECT_EQ(errorOf([] { DateSerial(9999, 12, 32); }), 5);
    // Day 0 rolls back to 99-12-31, below the range; year 100 is not read as a two-digit year.
    EXPECT_EQ(errorOf([] { DateSerial(100, 1, 0); }), 5);
    // The arguments are VB Integers.
    EXPECT_EQ(errorOf([] { DateSerial(2024, 1, 40000); }), 6);
}

// TimeSerial rolls over like DateSerial, and results past a day or before midnight carry into the
// date part.
TEST(DateTime, TimeSerialRollsOver) {
    EXPECT_EQ(TimeSerial(13, 4, 0).days, timeOf(13, 4, 0));
    // 6 hours minus 15 minutes gives 5:45.
    EXPECT_EQ(text(TimeSerial(12 - 6, -15, 0)), "5:45:00");
    // 75 minutes carries into the hour: 1:15.
    EXPECT_EQ(text(TimeSerial(0, 75, 0)), "1:15:00");
    // 3661 seconds is 1 hour, 1 minute and 1 second.
    EXPECT_EQ(text(TimeSerial(0, 0, 3661)), "1:01:01");
    // 25 hours passes midnight of day 0, so the result is day 1 and its text gains a date.
    EXPECT_EQ(text(TimeSerial(25, 0, 0)), "1899/12/31 1:00:00");
    // Before midnight of day 0 the time line goes into 1899-12-29.
    EXPECT_EQ(text(TimeSerial(-1, 0, 0)), "1899/12/29 23:00:00");
    // The stored value is -1 - 23/24, about -1.9583: day -1 with its 23:00 written with the day's
    // sign, not -1/24.
    EXPECT_EQ(TimeSerial(-1, 0, 0).days, -1 - timeOf(23, 0, 0));
    // 40000 minutes exceeds VB's Integer (at most 32767), hence 6.
    EXPECT_EQ(errorOf([] { TimeSerial(0, 40000, 0); }), 6);
}

// Each row is a stored value and its expected text; day 0 shows only the time, midnight only the
// date.
TEST(DateTime, TextFormOnZhCN) {
    struct Case {
        double days;
        const char* expected;
    };
    // -0.5 is day 0 at 12:00, shown with no date. Half a second less than 13:04:05 rounds up to
    // it. 0.99999999 of a day is about 86399.9991 seconds, which would round to midnight of
    // 10000-01-01, yet the text stays at 9999/12/31 23:59:59. At the low end the same fraction
    // counts forward from 0100/1/1, and rounding up to 0100/1/2 is kept since that day is in
    // range.
    const Case cases[] = {
        {kJan5 + timeOf(13, 4, 0), "2024/1/5 13:04:00"},
        {kJan5, "2024/1/5"},
        {timeOf(9, 4, 0), "9:04:00"},
        {0, "0:00:00"},  // CStr(#00:00:00#)
        {-1.25, "1899/12/29 6:00:00"},
        {-0.5, "12:00:00"},  // day 0: the same moment as 0.5
        {36.5, "1900/2/4 12:00:00"},
        {kJan5 + (47045 - 0.4) / 86400, "2024/1/5 13:04:05"},  // rounded to the second
        {-657434, "0100/1/1"},
        {2958465 + timeOf(23, 59, 59), "9999/12/31 23:59:59"},
        // Within the last half second of VB's range: no rounding into the year 10000.
        {2958465.99999999, "9999/12/31 23:59:59"},
        {-657434.99999999, "0100/1/2"},
    };
    // Each stored value goes into the message so a failing row names itself.
    for (const Case& c : cases) EXPECT_EQ(text(Date{c.days}), c.expected) << c.days;
    // The split fields stop at 23:59:59 too, matching the text.
    EXPECT_EQ(splitDate(Date{2958465.99999999}), (DateParts{9999, 12, 31, 23, 59, 59}));
    // One day back gives exactly 2958464 plus 23:59:59, so DateAdd works from the second-rounded
    // time and not the raw fraction.
    EXPECT_EQ(DateAdd(u"d", -1, Date{2958465.99999999}).days, 2958464 + timeOf(23, 59, 59));

    // 2958466 is the day after 9999-12-31 and -657435 the day before 0100-01-01; both are 5, and
    // so is NaN.
    EXPECT_EQ(errorOf([] { dateText(Date{2958466}); }), 5);
    EXPECT_EQ(errorOf([] { dateText(Date{-657435}); }), 5);
    EXPECT_EQ(errorOf([] { dateText(Date{std::numeric_limits<double>::quiet_NaN()}); }), 5);
}

// Each row is a stored value and its continuous count, checked both ways.
TEST(DateTime, NegativeDatesCountTheTimeForward) {
    struct Case {
        double stored, linear;
    };
    // Negative stored days count the time forward: -1.25 is day -1 plus 0.25, so -0.75; -2.75 is
    // -2 + 0.75 = -1.25. Non-negative values are the same in both forms.
    const Case cases[] = {
        {kJan5 + 0.25, kJan5 + 0.25}, {0.5, 0.5}, {-1, -1}, {-1.25, -0.75}, {-2.75, -1.25},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dateToLinear(Date{c.stored}), c.linear) << c.stored;
        EXPECT_EQ(dateFromLinear(c.linear).days, c.stored) << c.linear;
    }
    // Only this direction is checked: -0.5 and 0.5 are one moment, and the tests expect
    // dateFromLinear(0.5) to give 0.5.
    EXPECT_EQ(dateToLinear(Date{-0.5}), 0.5);

    EXPECT_EQ(splitDate(Date{-1.25}), (DateParts{1899, 12, 29, 6, 0, 0}));
    // -0.75 truncates to day 0 and reads as 1899-12-30 18:00, not as a day before 1899-12-30.
    EXPECT_EQ(splitDate(Date{-0.75}), (DateParts{1899, 12, 30, 18, 0, 0}));
    // makeDate gives back the stored form with the day's sign.
    EXPECT_EQ(makeDate(DateParts{1899, 12, 29, 6, 0, 0}).days, -1.25);
    EXPECT_EQ(makeDate(DateParts{2024, 1, 5, 13, 4, 5}).days, kJan5 + timeOf(13, 4, 5));
    // Unlike DateSerial, makeDate has no rollover: February 30 and hour 24 raise 5.
    EXPECT_EQ(errorOf([] { makeDate(DateParts{2024, 2, 30, 0, 0, 0}); }), 5);
    EXPECT_EQ(errorOf([] { makeDate(DateParts{2024, 1, 5, 24, 0, 0}); }), 5);
}

TEST(DateTime, Fields) {
    const Date d{kJan5 + timeOf(13, 4, 5)};
    EXPECT_EQ(Year(d), 2024);
    EXPECT_EQ(Month(d), 1);
    EXPECT_EQ(Day(d), 5);
    EXPECT_EQ(Hour(d), 13);
    EXPECT_EQ(Minute(d), 4);
    EXPECT_EQ(Second(d), 5);
    // A stored time a little below the whole second still reads as that second.
    EXPECT_EQ(Second(Date{kJan5 + (47045 - 1e-6) / 86400}), 5);
    // -1.25 counts forward from midnight of the 29th: 06:00.
    EXPECT_EQ(Hour(Date{-1.25}), 6);
    EXPECT_EQ(Day(Date{-1.25}), 29);

    // The Variant field readers give an Integer Variant.
    EXPECT_EQ(Year(Variant(Date{kJan5})), Variant(int16_t(2024)));
    EXPECT_TRUE(Month(Variant(null)).isNull());
    // Text is read as CDate reads it.
    EXPECT_EQ(Day(Variant(u"2024年1月5日")), Variant(int16_t(5)));
    // A Double 45296.5 is taken as a date here, noon of 2024-01-05.
    EXPECT_EQ(Hour(Variant(kJan5 + 0.5)), Variant(int16_t(12)));
    EXPECT_EQ(errorOf([] { Year(Variant(u"abc")); }), 13);
}

// kJan5 is a Friday: Sunday-first gives 6, Monday-first 5, Friday-first 1, Saturday-first 7, and
// vbUseSystemDayOfWeek gives Monday's count.
TEST(DateTime, WeekdayCountsFromTheFirstDay) {
    struct Case {
        double days;
        int firstDay, expected;
    };
    // -1.25 is 1899-12-29, a Friday, so 6; kJan5 + 2 is a Sunday, so 1.
    const Case cases[] = {
        {kJan5, vbSunday, 6},  // a Friday
        {kJan5, vbMonday, 5},
        {kJan5, vbFriday, 1},
        {kJan5, vbSaturday, 7},
        {kJan5, vbUseSystemDayOfWeek, 5},  // Monday on zh-CN
        {0, vbSunday, 7},                  // 1899-12-30 was a Saturday
        {-1.25, vbSunday, 6},
        {kJan5 + 2, vbSunday, 1},
    };
    // The date and first day go into the message so a failing row names itself.
    for (const Case& c : cases)
        EXPECT_EQ(Weekday(Date{c.days}, c.firstDay), c.expected) << c.days << " " << c.firstDay;
    EXPECT_EQ(Weekday(Variant(Date{kJan5})), Variant(int16_t(6)));
    // 8 lies outside 0 to 7, hence 5.
    EXPECT_EQ(errorOf([] { Weekday(Date{kJan5}, 8); }), 5);
}

TEST(DateTime, DateAdd) {
    struct Case {
        const char16_t* interval;
        double number;
        Date date;
        const char* expected;
    };
    // A time of day on the base date shows that day-sized intervals keep it.
    const Date jan5{kJan5 + timeOf(13, 4, 0)};
    // Adding 13 months to January 31 lands on February 2025 and takes its last day, 28; a year
    // from 2024/2/29 and a quarter from 11/30 do the same. "ww" 2 adds 14 days: the 5th becomes
    // the 19th. -1 day from -1.25 keeps 06:00 (1899/12/28). 44 hours from -1.25: -0.75 + 44/24 ≈
    // 1.0833, day 1 at 02:00. The number rounds first: 1.5 to 2, 0.6 to 1, 0.4 to 0, -1.5 to -2.
    const Case cases[] = {
        {u"m", 1, DateSerial(2024, 1, 31), "2024/2/29"},
        {u"m", 1, DateSerial(2023, 1, 31), "2023/2/28"},
        {u"m", -1, DateSerial(2024, 3, 31), "2024/2/29"},
        {u"m", 13, DateSerial(2024, 1, 31), "2025/2/28"},
        {u"yyyy", 1, DateSerial(2024, 2, 29), "2025/2/28"},
        {u"YYYY", -24, jan5, "2000/1/5 13:04:00"},
        {u"q", 1, DateSerial(2024, 11, 30), "2025/2/28"},
        {u"d", 1, DateSerial(2024, 12, 31), "2025/1/1"},
        {u"d", 27, jan5, "2024/2/1 13:04:00"},
        {u"y", -5, jan5, "2023/12/31 13:04:00"},
        {u"w", 1, jan5, "2024/1/6 13:04:00"},  // days, not working days
        {u"ww", 2, jan5, "2024/1/19 13:04:00"},
        {u"h", 12, jan5, "2024/1/6 1:04:00"},
        {u"n", -65, DateSerial(2024, 1, 5), "2024/1/4 22:55:00"},
        {u"s", 86400, Date{0}, "1899/12/31"},
        {u"h", -1, Date{0}, "1899/12/29 23:00:00"},
        {u"d", -1, Date{-1.25}, "1899/12/28 6:00:00"},
        {u"h", 44, Date{-1.25}, "1899/12/31 2:00:00"},
        // The number is rounded to a whole number first.
        {u"d", 1.5, DateSerial(2024, 1, 5), "2024/1/7"},
        {u"d", 0.6, DateSerial(2024, 1, 5), "2024/1/6"},
        {u"d", 0.4, DateSerial(2024, 1, 5), "2024/1/5"},
        {u"d", -1.5, DateSerial(2024, 1, 5), "2024/1/3"},
    };
    // The interval, number and date go into the message so a failing row names itself.
    for (const Case& c : cases)
        EXPECT_EQ(text(DateAdd(c.interval, c.number, c.date)), c.expected)
            << toUtf8(c.interval) << " " << c.number << " " << c.date.days;

    // The exact stored value matches TimeSerial(-1, 0, 0).
    EXPECT_EQ(DateAdd(u"h", -1, Date{0}).days, -1 - timeOf(23, 0, 0));
    // Text is read as a date, then rolled to February's last day.
    EXPECT_EQ(DateAdd(u"m", 1, Variant(u"2024/1/31")), Variant(DateSerial(2024, 2, 29)));
    EXPECT_TRUE(DateAdd(u"m", 1, Variant(null)).isNull());

    // An unknown interval and an empty one both raise 5.
    EXPECT_EQ(errorOf([] { DateAdd(u"x", 1, Date{kJan5}); }), 5);
    EXPECT_EQ(errorOf([] { DateAdd(u"", 1, Date{kJan5}); }), 5);
    // 9999/6/1 plus a year is 10000, outside the range.
    EXPECT_EQ(errorOf([] { DateAdd(u"yyyy", 1, DateSerial(9999, 6, 1)); }), 5);
    EXPECT_EQ(errorOf([] { DateAdd(u"d", -1, DateSerial(100, 1, 1)); }), 5);
    // 3e9 is beyond a Long (at most 2147483647), hence 6 before any date arithmetic.
    EXPECT_EQ(errorOf([] { DateAdd(u"d", 3e9, Date{kJan5}); }), 6);
}

TEST(DateTime, DateDiffCountsBoundaries) {
    struct Case {
        const char16_t* interval;
        Date a, b;
        int firstDay;
        int32_t expected;
    };
    // Built with makeDate, so a mistyped field raises instead of rolling to another day.
    auto at = [](int y, int m, int d, int h = 0, int n = 0, int s = 0) {
        return makeDate(DateParts{y, m, d, h, n, s});
    };
    const Case cases[] = {
        {u"d", at(2024, 1, 1), at(2024, 3, 1), vbSunday, 60},
        {u"d", at(2024, 3, 1), at(2024, 1, 1), vbSunday, -60},
        {u"d", at(2024, 1, 1, 23), at(2024, 1, 2, 1), vbSunday, 1},
        {u"y", at(2024, 1, 1, 1), at(2024, 1, 1, 23), vbSunday, 0},
        {u"yyyy", at(2023, 12, 31), at(2024, 1, 1), vbSunday, 1},
        {u"yyyy", at(2024, 1, 1), at(2024, 12, 31), vbSunday, 0},
        {u"q", at(2024, 3, 31), at(2024, 4, 1), vbSunday, 1},
        {u"q", at(2024, 1, 1), at(2024, 3, 31), vbSunday, 0},
        {u"m", at(2024, 1, 31), at(2024, 2, 1), vbSunday, 1},
        {u"m", at(2024, 3, 1), at(2023, 3, 31), vbSunday, -12},
        // "w": whole weeks of days; "ww": week starts passed (date2's counts, date1's not).
        {u"w", at(2024, 1, 1), at(2024, 1, 14), vbSunday, 1},
        {u"w", at(2024, 1, 1), at(2024, 1, 15), vbSunday, 2},
        {u"w", at(2024, 1, 15), at(2024, 1, 1), vbSunday, -2},
        {u"ww", at(2024, 1, 6), at(2024, 1, 7), vbSunday, 1},
        {u"ww", at(2024, 1, 7), at(2024, 1, 13), vbSunday, 0},
        {u"ww", at(2024, 1, 7), at(2024, 1, 14), vbSunday, 1},
        {u"ww", at(2024, 1, 7), at(2024, 1, 8), vbMonday, 1},
        {u"ww", at(2024, 1, 1), at(2024, 3, 1), vbSunday, 8},
        {u"h", at(2024, 1, 5, 1, 59), at(2024, 1, 5, 2, 0), vbSunday, 1},
        {u"h", at(2024, 1, 5, 23, 30), at(2024, 1, 6, 0, 10), vbSunday, 1},
        {u"n", at(2024, 1, 5, 13, 4, 59), at(2024, 1, 5, 13, 5, 0), vbSunday, 1},
        {u"s", Date{0}, Date{1}, vbSunday, 86400},
        // Before 1899-12-30: 1899-12-29 06:00 to 1899-12-30 18:00.
        {u"h", Date{-1.25}, Date{-0.75}, vbSunday, 36},
        {u"d", Date{-1.25}, Date{0.5}, vbSunday, 1},
    };
    // The interval and both stored values go into the message so a failing row names itself.
    for (const Case& c : cases)
        EXPECT_EQ(DateDiff(c.interval, c.a, c.b, c.firstDay), c.expected)
            << toUtf8(c.interval) << " " << c.a.days << " " << c.b.days;

    // 2024/1/1 to the 5th crosses 4 midnights.
    EXPECT_EQ(DateDiff(u"d", Variant(u"2024/1/1"), Variant(Date{kJan5})), Variant(4));
    EXPECT_TRUE(DateDiff(u"d", Variant(null), Variant(Date{kJan5})).isNull());
    // About 3.6 million days times 86400 is some 3.1e11 seconds, beyond a Long.
    EXPECT_EQ(errorOf([] { DateDiff(u"s", DateSerial(100, 1, 1), DateSerial(9999, 1, 1)); }), 6);
    // "dd" is no interval, hence 5.
    EXPECT_EQ(errorOf([] { DateDiff(u"dd", Date{0}, Date{1}); }), 5);
}

TEST(DateTime, DatePart) {
    struct Case {
        const char16_t* interval;
        Date date;
        int firstDay, firstWeek;
        int32_t expected;
    };
    // 2024-12-31 is day 366 of a leap year. Under vbFirstJan1 Saturday Jan 6 is still week 1 and
    // Sunday Jan 7 starts week 2. Under vbFirstFullWeek week 1 starts Sunday Jan 7, so Jan 5 is
    // week 53 of 2023. Monday-first with vbFirstFourDays: Dec 28 2020 to Jan 3 2021 holds 3 days
    // of 2021, so Jan 3 is week 53; Dec 30 2019 to Jan 5 2020 holds 5 of 2020, so Jan 1 2020 is
    // week 1.
    const Case cases[] = {
        {u"yyyy", DateSerial(2024, 8, 1), vbSunday, vbFirstJan1, 2024},
        {u"q", DateSerial(2024, 8, 1), vbSunday, vbFirstJan1, 3},
        {u"y", DateSerial(2024, 12, 31), vbSunday, vbFirstJan1, 366},
        {u"w", DateSerial(2024, 1, 5), vbMonday, vbFirstJan1, 5},
        {u"ww", DateSerial(2024, 1, 6), vbSunday, vbFirstJan1, 1},
        {u"ww", DateSerial(2024, 1, 7), vbSunday, vbFirstJan1, 2},
        {u"ww", DateSerial(2024, 12, 31), vbSunday, vbFirstJan1, 53},
        // Days before week 1 belong to the last week of the year before.
        {u"ww", DateSerial(2024, 1, 5), vbSunday, vbFirstFullWeek, 53},
        {u"ww", DateSerial(2024, 1, 7), vbSunday, vbFirstFullWeek, 1},
        {u"ww", DateSerial(2021, 1, 3), vbMonday, vbFirstFourDays, 53},
        {u"ww", DateSerial(2021, 1, 4), vbMonday, vbFirstFourDays, 1},
        {u"ww", DateSerial(2020, 1, 1), vbMonday, vbFirstFourDays, 1},
        {u"h", Date{kJan5 + timeOf(13, 4, 5)}, vbSunday, vbFirstJan1, 13},
        {u"n", Date{kJan5 + timeOf(13, 4, 5)}, vbSunday, vbFirstJan1, 4},
        {u"s", Date{kJan5 + timeOf(13, 4, 5)}, vbSunday, vbFirstJan1, 5},
    };
    // The interval and stored value go into the message so a failing row names itself.
    for (const Case& c : cases)
        EXPECT_EQ(DatePart(c.interval, c.date, c.firstDay, c.firstWeek), c.expected)
            << toUtf8(c.interval) << " " << c.date.days;
    // firstWeekOfYear 4 is outside 0 to 3, hence 5.
    EXPECT_EQ(errorOf([] { DatePart(u"ww", Date{kJan5}, vbSunday, 4); }), 5);
}

TEST(DateTime, DateValueAndTimeValue) {
    EXPECT_EQ(DateValue(Variant(u"2024/1/5 13:04")), Variant(Date{kJan5}));
    EXPECT_EQ(TimeValue(Variant(u"2024/1/5 13:04")), Variant(Date{timeOf(13, 4, 0)}));
    EXPECT_EQ(DateValue(Variant(u" 2024-01-05 ")), Variant(Date{kJan5}));
    EXPECT_EQ(TimeValue(Variant(u"1:04 PM")), Variant(Date{timeOf(13, 4, 0)}));
    // -1.25 splits into its day, -1 (1899-12-29), and its time, a positive 0.25 on day 0.
    EXPECT_EQ(DateValue(Variant(Date{-1.25})), Variant(Date{-1}));
    EXPECT_EQ(TimeValue(Variant(Date{-1.25})), Variant(Date{0.25}));
    EXPECT_TRUE(DateValue(Variant(null)).isNull());
    EXPECT_TRUE(TimeValue(Variant(null)).isNull());
    EXPECT_EQ(errorOf([] { DateValue(Variant(u"abc")); }), 13);
    EXPECT_EQ(errorOf([] { DateValue(Variant(u"")); }), 13);
    // Hour 25 makes the text no date, hence 13.
    EXPECT_EQ(errorOf([] { TimeValue(Variant(u"25:00")); }), 13);
    // VB reads the argument as text, and "45000" is no date text.
    EXPECT_EQ(errorOf([] { DateValue(Variant(45000)); }), 13);
}

TEST(DateTime, ParsesTheDateTextsOfZhCN) {
    struct Case {
        const char16_t* text;
        const char* expected;  // nullptr: no date
    };
    const Case cases[] = {
        {u"2024-01-05", "2024/1/5"},
        {u"2024/1/5", "2024/1/5"},
        {u"2024年1月5日", "2024/1/5"},
        {u"2024-1-5", "2024/1/5"},
        {u"2024/01/05", "2024/1/5"},
        {u"2024/1-5", "2024/1/5"},
        {u"  2024-01-05  ", "2024/1/5"},
        {u"\t2024/1/5\u3000", "2024/1/5"},
        {u"2024/1/5 13:04", "2024/1/5 13:04:00"},
        {u"2024-01-05 13:04:05", "2024/1/5 13:04:05"},
        {u"2024年1月5日 13:04:05", "2024/1/5 13:04:05"},
        {u"2024/1/5  1:04 PM", "2024/1/5 13:04:00"},
        {u"2024/1/5 1:04 下午", "2024/1/5 13:04:00"},
        {u"2024/1/5\u30001:20:34", "2024/1/5 1:20:34"},
        {u"13:04", "13:04:00"},
        {u"9:04:05", "9:04:05"},
        {u"3:5", "3:05:00"},
        {u"1:04 下午", "13:04:00"},
        {u"11:04 上午", "11:04:00"},
        {u"12:30 AM", "0:30:00"},
        {u"12:59 pm", "12:59:00"},
        {u"00:00 p", "12:00:00"},
        {u"13:00 PM", "13:00:00"},  // AM/PM counts for hours up to 12 only
        {u"1 pm", "13:00:00"},
        {u"0:00", "0:00:00"},
        {u"100/1/1", "0100/1/1"},
        {u"9999-12-31 23:59:59", "9999/12/31 23:59:59"},
        // Impossible dates and times are no dates.
        {u"2024/2/30", nullptr},
        {u"2023/2/29", nullptr},
        {u"2024/13/1", nullptr},
        {u"2024/0/1", nullptr},
        {u"24:00", nullptr},
        {u"13:60", nullptr},
        {u"0:0:60", nullptr},
        {u"13:00 PX", nullptr},
        {u"2024/1/5 13:04 x", nullptr},
        // Numbers are no dates.
        {u"45000", nullptr},
        {u"2024", nullptr},
        {u"0", nullptr},
        {u"-1.1", nullptr},
        {u"", nullptr},
        {u"   ", nullptr},
        {u"abc", nullptr},
        {u"2013-05-14 02:04:12.017", nullptr},
        {u"2024-01-05T13:04:05", nullptr},
        {u"20240/1/5", nullptr},
        {u"2024/123/5", nullptr},
    };
    for (const Case& c : cases) {
        // d is read only when parsing succeeds, so what it holds after a failure is not checked.
        Date d{-1};
        const bool ok = tryParseDate(c.text, d);
        EXPECT_EQ(ok, c.expected != nullptr) << toUtf8(c.text);
        // Checking c.expected as well keeps a wrongly accepted text from passing a null pointer to
        // the comparison; the line above already reports it.
        if (ok && c.expected) {
            EXPECT_EQ(text(d), c.expected) << toUtf8(c.text);
        }
    }
}

TEST(DateTime, FormsLeftUnreadOnPurpose) {
    // VB on zh-CN reads these too (as times with "." separators, a month-day-year order,
    // a year-month pair, a day of the current year, two-digit years, a designator first);
    // the runtime keeps them no dates so that numbers and version texts do not turn into
    // dates. Listed so that a change of mind is a deliberate one.
    for (const char16_t* t : {u"2.5", u"1.5.2", u"2024.1.5", u"1/5/2024", u"2024/1", u"1/5",
                              u"24/1/5", u"下午 1:04", u"Jan 5, 2024", u"1月5日"}) {
        // Left unset: only the return value is checked.
        Date d;
        EXPECT_FALSE(tryParseDate(t, d)) << toUtf8(t);
    }
}

TEST(DateTime, IsDate) {
    EXPECT_TRUE(IsDate(Variant(Date{kJan5})));
    // Day 0 is still a date: for a Date it is the type that counts, not the value.
    EXPECT_TRUE(IsDate(Variant(Date{0})));
    EXPECT_TRUE(IsDate(Variant(u"2024/1/5")));
    EXPECT_TRUE(IsDate(Variant(u"13:04")));
    EXPECT_FALSE(IsDate(Variant(u"2024/2/30")));
    // Numbers are never dates here, whole or not, though CDate could convert them.
    EXPECT_FALSE(IsDate(Variant(45000)));
    EXPECT_FALSE(IsDate(Variant(45000.5)));
    EXPECT_FALSE(IsDate(Variant(u"45000")));
    EXPECT_FALSE(IsDate(Variant()));
    EXPECT_FALSE(IsDate(Variant(null)));
    EXPECT_FALSE(IsDate(Variant(true)));
    EXPECT_FALSE(IsDate(Variant(u"")));
}

TEST(DateTime, Names) {
    EXPECT_EQ(toUtf8(MonthName(1)), "一月");
    EXPECT_EQ(toUtf8(MonthName(12)), "十二月");
    EXPECT_EQ(toUtf8(MonthName(12, true)), "12月");
    EXPECT_EQ(toUtf8(WeekdayName(1)), "星期一");  // the system's first day: Monday
    EXPECT_EQ(toUtf8(WeekdayName(1, false, vbSunday)), "星期日");
    // Counted from Sunday the seventh day is Saturday, 周六; from Monday it is Sunday, 周日.
    EXPECT_EQ(toUtf8(WeekdayName(7, true, vbSunday)), "周六");
    EXPECT_EQ(toUtf8(WeekdayName(7, true, vbMonday)), "周日");
    // Month 13 and weekday 0 are out of range, hence 5.
    EXPECT_EQ(errorOf([] { MonthName(13); }), 5);
    EXPECT_EQ(errorOf([] { WeekdayName(0); }), 5);
}

TEST(DateTime, ClockFunctions) {
    // Retried so that a second or midnight passing between the calls does not fail it.
    bool agreed = false;
    for (int attempt = 0; attempt < 3 && !agreed; ++attempt) {
        const Date now = Now();
        const Date today = Today();
        const Date time = TimeNow();
        const double timer = Timer();
        // Now's time of day in seconds; it must be whole to within 1e-4.
        const double seconds = (now.days - std::trunc(now.days)) * 86400;
        EXPECT_NEAR(seconds, std::round(seconds), 1e-4) << "Now has whole seconds";
        EXPECT_EQ(today.days, std::trunc(today.days));
        EXPECT_GE(time.days, 0);
        EXPECT_LT(time.days, 1);
        EXPECT_GE(timer, 0);
        EXPECT_LE(timer, 86400);  // a Single rounds the last milliseconds up
        // Agreement means Today is Now's day, Now is Today plus TimeNow within 1.5 seconds, and
        // Timer matches TimeNow's seconds within 1.5; a second or midnight passing between the
        // four calls can break it, so up to three attempts are made.
        agreed = today.days == std::trunc(now.days) &&
                 std::fabs(now.days - today.days - time.days) < 1.5 / 86400 &&
                 std::fabs(timer - time.days * 86400) < 1.5;
    }
    // Fails only when all three attempts disagreed.
    EXPECT_TRUE(agreed);
    EXPECT_TRUE(isValidDate(Now()));
    EXPECT_GE(Year(Now()), 2024);
}

}  // namespace
}  // namespace vb
