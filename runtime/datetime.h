// Dates as VB keeps them: days since 1899-12-30, the fraction the time of day.
//
// Before 1899-12-30 VB stores the day as a negative whole number and the time of day as a
// positive fraction counted forward from that day's midnight, written with the day's sign:
// -1.25 is 1899-12-29 06:00 (not 1899-12-28 18:00). So -0.5 and 0.5 are the same moment,
// and plain arithmetic on such values is not arithmetic on time; dateToLinear and
// dateFromLinear convert to and from a continuous count of days where it matters.
//
// Every function here splits a date with its time rounded to the whole second, as VB's date
// functions and its text forms do. Dates outside VB's range (years 100 to 9999) raise 5.
//
// The typed functions take and give vb::Date; the Variant overloads read their argument as
// CDate does, give Null for Null (as VB's do) and raise 13 for what is no date.
#pragma once

#include <cstdint>

#include "runtime/string.h"
#include "runtime/variant.h"

namespace vb {

// VbDayOfWeek: the firstdayofweek argument of Weekday, DateDiff, DatePart and Format.
// vbUseSystemDayOfWeek is Monday, as on the users' zh-CN Windows.
enum VbDayOfWeek : int {
    vbUseSystemDayOfWeek = 0,
    vbSunday = 1,
    vbMonday = 2,
    vbTuesday = 3,
    vbWednesday = 4,
    vbThursday = 5,
    vbFriday = 6,
    vbSaturday = 7,
};

// VbFirstWeekOfYear: which week is week 1 for DatePart("ww") and Format's "ww".
// vbUseSystem is vbFirstJan1, as on the users' zh-CN Windows.
enum VbFirstWeekOfYear : int {
    vbUseSystem = 0,
    vbFirstJan1 = 1,
    vbFirstFourDays = 2,
    vbFirstFullWeek = 3,
};

// A date split into calendar fields, the time rounded to the whole second.
struct DateParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
    friend bool operator==(const DateParts&, const DateParts&) = default;
};

// True when the date lies in VB's range, 100-01-01 to 9999-12-31 23:59:59.
bool isValidDate(Date d) noexcept;
// The fields of a date; raises 5 outside VB's range.
DateParts splitDate(Date d);
// The date of exact fields (no rollover): 5 when a field is out of its range.
Date makeDate(const DateParts& p);

// VB's stored value and a continuous count of days since 1899-12-30 00:00, both ways:
// dateToLinear(Date{-1.25}) is -0.75, dateFromLinear(-0.75) is Date{-1.25}.
double dateToLinear(Date d) noexcept;
Date dateFromLinear(double days) noexcept;

// DateSerial and TimeSerial with VB's rollover: month 13 is January of the next year, day 0
// the last day of the month before, negative values count back; years 0 to 29 are 2000 to
// 2029 and 30 to 99 are 1930 to 1999. An argument beyond VB's Integer raises 6, a result
// outside VB's range 5.
Date DateSerial(int32_t year, int32_t month, int32_t day);
Date TimeSerial(int32_t hour, int32_t minute, int32_t second);

int Year(Date d);
int Month(Date d);
int Day(Date d);
int Hour(Date d);
int Minute(Date d);
int Second(Date d);
// 1 to 7, counted from firstDayOfWeek (Weekday(#2024/1/5#) = 6, a Friday).
int Weekday(Date d, int firstDayOfWeek = vbSunday);
Variant Year(const Variant& v);
Variant Month(const Variant& v);
Variant Day(const Variant& v);
Variant Hour(const Variant& v);
Variant Minute(const Variant& v);
Variant Second(const Variant& v);
Variant Weekday(const Variant& v, int firstDayOfWeek = vbSunday);

// DateAdd with the intervals "yyyy", "q", "m", "y", "d", "w" (days, as VB adds them),
// "ww", "h", "n", "s" (letter case ignored; anything else raises 5). number is rounded to a
// whole number as CLng rounds it. Adding months keeps the day when the month has it and
// otherwise gives the month's last day: DateAdd("m", 1, #2024/1/31#) = #2024/2/29#.
Date DateAdd(StringView interval, double number, Date d);
Variant DateAdd(StringView interval, double number, const Variant& v);

// DateDiff counts the boundaries crossed between date1 and date2, as VB does: "yyyy" year
// ends, "q" quarters, "m" months, "d"/"y" midnights, "w" whole weeks (days \ 7), "ww" week
// starts (Sundays by default; date2's counts, date1's does not), "h"/"n"/"s" hour, minute
// and second boundaries. Negative when date2 is earlier; 6 when the count exceeds a Long.
int32_t DateDiff(StringView interval, Date date1, Date date2, int firstDayOfWeek = vbSunday,
                 int firstWeekOfYear = vbFirstJan1);
Variant DateDiff(StringView interval, const Variant& date1, const Variant& date2,
                 int firstDayOfWeek = vbSunday, int firstWeekOfYear = vbFirstJan1);

// DatePart: "yyyy", "q", "m", "y" (day of the year), "d", "w" (weekday), "ww" (week of the
// year), "h", "n", "s".
int32_t DatePart(StringView interval, Date d, int firstDayOfWeek = vbSunday,
                 int firstWeekOfYear = vbFirstJan1);
Variant DatePart(StringView interval, const Variant& v, int firstDayOfWeek = vbSunday,
                 int firstWeekOfYear = vbFirstJan1);

// DateValue and TimeValue read a text (or a date) and keep only its date or only its time:
// a Date, Null for Null, 13 for a text that is no date. Numbers are read as their text, as
// VB reads them, so DateValue(45000) is 13 like any other non-date text.
Variant DateValue(const Variant& v);
Variant TimeValue(const Variant& v);

// The local clock: Now to the whole second; Today is VB's Date (midnight today); TimeNow is
// VB's Time (today's time on day 0); Timer the seconds since midnight with their fraction,
// at the precision of VB's Single.
Date Now();
Date Today();
Date TimeNow();
double Timer();

// True for a Date and for a text that tryParseDate accepts; false for numbers (IsDate(45000)
// is False), Empty, Null and everything else.
bool IsDate(const Variant& v);

// The zh-CN names: MonthName(1) = "一月", MonthName(1, true) = "1月"; WeekdayName(1) is the
// first day of the week (Monday under vbUseSystemDayOfWeek, as on zh-CN), "星期一", and
// abbreviated "周一".
String MonthName(int month, bool abbreviate = false);
String WeekdayName(int weekday, bool abbreviate = false,
                   int firstDayOfWeek = vbUseSystemDayOfWeek);

// The text form of a date on the users' zh-CN Windows: "2024/1/5 13:04:00", "2024/1/5"
// at midnight, "9:04:00" for a time without a date (day 0), "0:00:00" for day 0 at midnight.
String dateText(Date d);
// Reads the date texts VB's CDate accepts on zh-CN Windows; false when the text is no date.
// Accepted, with blanks around: a date "2024-01-05", "2024/1/5" or "2024年1月5日" (the
// year of 3 or 4 digits, 100 to 9999); a time "13:04" or "13:04:05", optionally followed by
// AM/PM, A/P (any case), 上午 or 下午, or an hour with one of those ("1 PM"); a date, blanks
// and a time. Impossible dates (2024/2/30) and times (24:00) are no dates.
bool tryParseDate(StringView text, Date& out);

}  // namespace vb
