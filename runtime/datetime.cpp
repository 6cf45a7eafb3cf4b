/*
 * Implements VB's date functions on its stored day count: days from 1899-12-30, with the time of
 * day as a fraction whose sign follows the day's, so -1.25 is 6:00 of day -1. momentOf splits a
 * Date into a whole day and a second of that day. The civil helpers turn days into year, month and
 * day and back, and dateOf builds the stored value again. The week rules, DateAdd, DateDiff and
 * DatePart, the local clock and the text form and reader of dates all work on that day-and-second
 * pair. Range errors raise 5 and Long overflows raise 6.
 */
#include "runtime/datetime.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

#include "runtime/convert.h"

namespace vb {

namespace {

constexpr int64_t kSecondsPerDay = 86400;
// 1970-01-01 is day 25569; the civil algorithms below count from 1970.
constexpr int64_t kUnixEpochDay = 25569;
constexpr int64_t kMinDay = -657434;   // 100-01-01
constexpr int64_t kMaxDay = 2958465;   // 9999-12-31

// Division rounded toward minus infinity, where C++ truncates toward zero: floorDiv(-1, 86400) is
// -1, so a negative second count lands on the day before.
int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
// The remainder that goes with floorDiv, in 0..b-1 for a positive b: floorMod(-1, 7) is 6.
int64_t floorMod(int64_t a, int64_t b) { return a - floorDiv(a, b) * b; }

bool isLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int64_t y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// Day number (VB's serial) of a proleptic Gregorian date; month 1..12, any day.
int64_t serialOf(int64_t y, int m, int64_t d) {
    // Howard Hinnant's days_from_civil, shifted to VB's epoch.
    y -= m <= 2;
    // Counting years from March 1 puts the leap day at a year's end. Years are grouped into
    // 400-year eras of 146097 days, rounded toward minus infinity for negative years.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Worked number for 1970-01-01: y is 1969, era 4, yoe 369, doy 306, doe 135080, and 4 * 146097
    // + 135080 - 719468 is 0, giving 25569. d - 1 is added as plain days, so a day past the
    // month's end runs into the next month.
    return era * 146097 + doe - 719468 + kUnixEpochDay + (d - 1);
}

struct Civil {
    int64_t year;
    int month;
    int day;
};

// The inverse of serialOf: the serial becomes days from 0000-03-01, split into an era, the year of
// the era and the day of a March-based year. Its months 11 and 12, January and February, belong to
// the next calendar year.
Civil civilOf(int64_t serial) {
    const int64_t z = serial - kUnixEpochDay + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (m <= 2), m, d};
}

// A date as a calendar day and the second of that day (0 to 86399).
struct Moment {
    int64_t day;
    int64_t second;
};

// Invalid dates raise 5. The time is the fraction's magnitude whatever the day's sign, rounded to
// the nearest second: -1.25 gives day -1 and second 21600, and -0.25 and 0.25 both give day 0 and
// second 21600.
Moment momentOf(Date d) {
    if (!isValidDate(d)) raise(err::InvalidProcedureCall);
    const double day = std::trunc(d.days);
    const double fraction = std::fabs(d.days - day);
    Moment m{int64_t(day), std::llround(fraction * double(kSecondsPerDay))};
    // A time that rounds up to midnight is the next day's midnight on the time line, for
    // days before 1899-12-30 too. The last half second of 9999-12-31 stays its last second:
    // there is no next day to show (it would be the year 10000, which no date text reads).
    if (m.second >= kSecondsPerDay) {
        if (m.day == kMaxDay) {
            m.second = kSecondsPerDay - 1;
        } else {
            m.day += 1;
            m.second -= kSecondsPerDay;
        }
    }
    return m;
}

// VB's stored value of a calendar day and a second of that day.
Date dateOf(int64_t day, int64_t second) {
    // The time is added to a day from 0 up and taken off a negative day, which undoes momentOf:
    // day -1 with second 21600 gives -1.25.
    const double time = double(second) / double(kSecondsPerDay);
    return Date{day >= 0 ? double(day) + time : double(day) - time};
}

// Days outside 100-01-01..9999-12-31 raise 5; the second is taken as given.
Date checkedDate(int64_t day, int64_t second) {
    if (day < kMinDay || day > kMaxDay) raise(err::InvalidProcedureCall);
    return dateOf(day, second);
}

// Seconds on the linear time line, split by floor division: -3600 gives day -1 and second 82800,
// 23:00 of the day before day 0.
Date momentToDate(int64_t totalSeconds) {
    return checkedDate(floorDiv(totalSeconds, kSecondsPerDay),
                       floorMod(totalSeconds, kSecondsPerDay));
}

// Sunday 0 … Saturday 6; 1899-12-30 was a Saturday.
int dayOfWeekSunday0(int64_t day) { return int(floorMod(day + 6, 7)); }

// Values outside vbUseSystemDayOfWeek..vbSaturday raise 5, and the system choice is taken as
// vbMonday.
int checkedFirstDay(int firstDayOfWeek) {
    if (firstDayOfWeek < vbUseSystemDayOfWeek || firstDayOfWeek > vbSaturday)
        raise(err::InvalidProcedureCall);
    return firstDayOfWeek == vbUseSystemDayOfWeek ? vbMonday : firstDayOfWeek;
}

int weekdayOf(int64_t day, int firstDayOfWeek) {
    const int first = checkedFirstDay(firstDayOfWeek);
    // Gives 1 for the first day and 7 for the last. first - 1 is the first day's Sunday-based
    // index (vbSunday being 1). With vbMonday first, a Saturday (index 6) gives floorMod(6 - 1, 7)
    // + 1 = 6.
    return int(floorMod(dayOfWeekSunday0(day) - (first - 1), 7)) + 1;
}

// The day that starts the week holding `day`.
int64_t weekStart(int64_t day, int firstDayOfWeek) {
    // Steps back by the days since the week's first day, so each day of a week gives the same
    // start.
    return day - (weekdayOf(day, firstDayOfWeek) - 1);
}

// Day that starts week 1 of a year.
int64_t firstWeekStart(int64_t year, int firstDayOfWeek, int firstWeekOfYear) {
    const int64_t jan1 = serialOf(year, 1, 1);
    const int64_t index = weekdayOf(jan1, firstDayOfWeek) - 1;  // days of the week before Jan 1
    // vbFirstFourDays: Jan 1's week is week 1 when at most 3 of its days fall in the old year,
    // otherwise the week after is. vbFirstFullWeek: the first week starting on or after Jan 1. The
    // default case, reached for vbUseSystem and vbFirstJan1, takes the week holding Jan 1.
    switch (firstWeekOfYear) {
        case vbFirstFourDays: return index <= 3 ? jan1 - index : jan1 - index + 7;
        case vbFirstFullWeek: return index == 0 ? jan1 : jan1 - index + 7;
        default: return jan1 - index;
    }
}

int weekOfYear(int64_t day, int firstDayOfWeek, int firstWeekOfYear) {
    // After the range check, whole weeks are counted from the start of week 1, so the start itself
    // is week 1.
    if (firstWeekOfYear < vbUseSystem || firstWeekOfYear > vbFirstFullWeek)
        raise(err::InvalidProcedureCall);
    const int64_t year = civilOf(day).year;
    int64_t start = firstWeekStart(year, firstDayOfWeek, firstWeekOfYear);
    // Days before week 1 belong to the last week of the year before.
    if (day < start) start = firstWeekStart(year - 1, firstDayOfWeek, firstWeekOfYear);
    return int((day - start) / 7 + 1);
}

enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

// Letters are matched whole and in any case, so "W" is Weekday and "ww" is Week; anything else
// raises 5.
Interval intervalOf(StringView s) {
    auto is = [&](StringView name) { return equalsIgnoreCase(s, name); };
    if (is(u"yyyy")) return Interval::Year;
    if (is(u"q")) return Interval::Quarter;
    if (is(u"m")) return Interval::Month;
    if (is(u"y")) return Interval::DayOfYear;
    if (is(u"d")) return Interval::Day;
    if (is(u"w")) return Interval::Weekday;
    if (is(u"ww")) return Interval::Week;
    if (is(u"h")) return Interval::Hour;
    if (is(u"n")) return Interval::Minute;
    if (is(u"s")) return Interval::Second;
    raise(err::InvalidProcedureCall);
}

// number as CLng rounds it: half to even, 6 beyond a Long.
int64_t wholeNumber(double number) {
    if (!(number > -2147483648.5 && number < 2147483647.5)) raise(err::Overflow);
    double r = std::round(number);
    // std::round takes halves away from zero, so an exact half uses twice the rounded half: 2.5
    // gives 2 * round(1.25) = 2, and -3.5 gives 2 * round(-1.75) = -4.
    if (std::fabs(number - std::trunc(number)) == 0.5) r = 2.0 * std::round(number / 2.0);
    return int64_t(r);
}

// Months are added on the count year * 12 + month - 1, so a negative total carries into earlier
// years. A day the new month lacks is cut to its last day: January 31, 2024 plus one month is
// February 29. The second is kept, and a year outside 100..9999 raises 5.
Date addMonths(const Moment& m, int64_t months) {
    const Civil c = civilOf(m.day);
    const int64_t total = c.year * 12 + (c.month - 1) + months;
    const int64_t year = floorDiv(total, 12);
    const int month = int(floorMod(total, 12)) + 1;
    if (year < 100 || year > 9999) raise(err::InvalidProcedureCall);
    const int day = std::min(c.day, daysInMonth(year, month));
    return checkedDate(serialOf(year, month, day), m.second);
}

int32_t checkedLong(int64_t v) {
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        raise(err::Overflow);
    return int32_t(v);
}

// A Variant argument read as a date, as CDate reads it.
Date toDate(const Variant& v) { return CDate(v); }

// Line breaks are not blanks to the date reader.
bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000'; }

// A small cursor over the text for tryParseDate.
struct Reader {
    StringView s;
    size_t i = 0;

    bool atEnd() const { return i >= s.size(); }
    char16_t peek() const { return atEnd() ? 0 : s[i]; }
    bool accept(char16_t c) {
        if (peek() != c) return false;
        ++i;
        return true;
    }
    // Returns the count skipped, which tryParseDate uses to tell whether a time is set apart from
    // the date.
    size_t skipBlanks() {
        size_t start = i;
        while (!atEnd() && isBlank(s[i])) ++i;
        return i - start;
    }
    // 1 to maxDigits ASCII digits; false (and nothing consumed) otherwise.
    bool number(int minDigits, int maxDigits, int& value) {
        size_t start = i;
        int v = 0;
        // At most maxDigits digits are taken. Fewer than minDigits, or another digit right after
        // them, fails and puts the cursor back, so "12345" is no 4-digit year.
        while (!atEnd() && s[i] >= u'0' && s[i] <= u'9' && int(i - start) < maxDigits) {
            v = v * 10 + (s[i] - u'0');
            ++i;
        }
        // A longer run of digits is no field of ours.
        if (int(i - start) < minDigits || (!atEnd() && s[i] >= u'0' && s[i] <= u'9')) {
            i = start;
            return false;
        }
        value = v;
        return true;
    }
    bool acceptIgnoreCase(StringView word) {
        if (s.size() - i < word.size() || !equalsIgnoreCase(s.substr(i, word.size()), word))
            return false;
        i += word.size();
        return true;
    }
};

// 0 none, 1 morning, 2 afternoon.
int readDesignator(Reader& r) {
    // 上 or 下 without 午 is stepped back over, so nothing is consumed.
    if (r.accept(u'上')) {
        if (r.accept(u'午')) return 1;
        --r.i;
        return 0;
    }
    if (r.accept(u'下')) {
        if (r.accept(u'午')) return 2;
        --r.i;
        return 0;
    }
    // AM and PM are tried before A and P so the two-letter form is taken whole.
    if (r.acceptIgnoreCase(u"AM")) return 1;
    if (r.acceptIgnoreCase(u"PM")) return 2;
    if (r.acceptIgnoreCase(u"A")) return 1;
    if (r.acceptIgnoreCase(u"P")) return 2;
    return 0;
}

// Reads a 3- or 4-digit year, then either month 月 and day 日 after 年, or month and day after "/" or
// "-" (the two may be mixed). A year below 100 or a month or day that does not exist puts the
// cursor back, so "2024/2/30" is not a date.
bool readDate(Reader& r, int64_t& day) {
    const size_t start = r.i;
    int y, m, d;
    bool ok = false;
    if (r.number(3, 4, y)) {
        if (r.accept(u'年')) {
            ok = r.number(1, 2, m) && r.accept(u'月') && r.number(1, 2, d) && r.accept(u'日');
        } else if (r.peek() == u'/' || r.peek() == u'-') {
            ++r.i;
            ok = r.number(1, 2, m) && (r.accept(u'/') || r.accept(u'-')) && r.number(1, 2, d);
        }
    }
    if (!ok || y < 100 || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) {
        r.i = start;
        return false;
    }
    day = serialOf(y, m, d);
    return true;
}

// Reads hours, optional :minutes and :seconds of 1 or 2 digits each, then optional blanks and an
// AM/PM sign. Without a sign, those blanks are given back. Any failure puts the cursor at the
// start.
bool readTime(Reader& r, int64_t& second) {
    const size_t start = r.i;
    int h = 0, n = 0, s = 0;
    if (!r.number(1, 2, h)) return false;
    bool hasMinutes = false;
    if (r.accept(u':')) {
        if (!r.number(1, 2, n)) {
            r.i = start;
            return false;
        }
        hasMinutes = true;
        if (r.accept(u':') && !r.number(1, 2, s)) {
            r.i = start;
            return false;
        }
    }
    const size_t beforeDesignator = r.i;
    r.skipBlanks();
    const int designator = readDesignator(r);
    if (designator == 0) r.i = beforeDesignator;
    // A bare number is a time only with AM/PM ("1 PM").
    if ((!hasMinutes && designator == 0) || h > 23 || n > 59 || s > 59) {
        r.i = start;
        return false;
    }
    // AM/PM counts for hours up to 12 only; 13:00 PM is 13:00.
    if (h <= 12) {
        // 12 AM becomes 0:00, 1 PM to 11 PM add 12, and 12 PM stays 12:00.
        if (designator == 1 && h == 12) h = 0;
        if (designator == 2 && h < 12) h += 12;
    }
    second = h * 3600 + n * 60 + s;
    return true;
}

const char16_t* const kMonthNames[] = {u"一月", u"二月", u"三月", u"四月",   u"五月",   u"六月",
                                       u"七月", u"八月", u"九月", u"十月", u"十一月", u"十二月"};
const char16_t* const kMonthShortNames[] = {u"1月", u"2月", u"3月",  u"4月",  u"5月",  u"6月",
                                            u"7月", u"8月", u"9月", u"10月", u"11月", u"12月"};
// Sunday first.
const char16_t* const kDayNames[] = {u"星期日", u"星期一", u"星期二", u"星期三",
                                     u"星期四", u"星期五", u"星期六"};
const char16_t* const kDayShortNames[] = {u"周日", u"周一", u"周二", u"周三",
                                          u"周四", u"周五", u"周六"};

// Writes v with at least minDigits digits, the zeros after any minus sign. The negation is done
// unsigned so the smallest int64_t is written too, and its 19 digits fit in buf.
void appendNumber(String& out, int64_t v, int minDigits) {
    char buf[24];
    int n = 0;
    const bool negative = v < 0;
    uint64_t u = negative ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    do {
        buf[n++] = char('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (negative) out.push_back(u'-');
    for (int k = n; k < minDigits; ++k) out.push_back(u'0');
    while (n > 0) out.push_back(char16_t(buf[--n]));
}

}  // namespace

// Only the whole-day part is checked against the range, so -657434.5 is valid; NaN and infinities
// are not.
bool isValidDate(Date d) noexcept {
    if (!std::isfinite(d.days)) return false;
    const double day = std::trunc(d.days);
    return day >= double(kMinDay) && day <= double(kMaxDay);
}

DateParts splitDate(Date d) {
    const Moment m = momentOf(d);
    const Civil c = civilOf(m.day);
    return DateParts{int(c.year),          c.month,
                     c.day,                int(m.second / 3600),
                     int(m.second / 60 % 60), int(m.second % 60)};
}

// Fields outside their ranges raise 5 instead of carrying over as in DateSerial.
Date makeDate(const DateParts& p) {
    if (p.year < 100 || p.year > 9999 || p.month < 1 || p.month > 12 || p.day < 1 ||
        p.day > daysInMonth(p.year, p.month) || p.hour < 0 || p.hour > 23 || p.minute < 0 ||
        p.minute > 59 || p.second < 0 || p.second > 59)
        raise(err::InvalidProcedureCall);
    return dateOf(serialOf(p.year, p.month, p.day), p.hour * 3600 + p.minute * 60 + p.second);
}

// Puts the stored value on a straight time line: day plus the time's magnitude, so -1.25 (6:00 of
// day -1) becomes -0.75.
double dateToLinear(Date d) noexcept {
    const double day = std::trunc(d.days);
    return day + std::fabs(d.days - day);
}

// The inverse of dateToLinear: -0.75 floors to day -1 with time 0.25, stored as -1.25.
Date dateFromLinear(double days) noexcept {
    const double day = std::floor(days);
    const double time = days - day;
    return Date{day >= 0 ? day + time : day - time};
}

// Each argument must fit an Integer (6 otherwise). Years 0..29 become 2000..2029 and 30..99 become
// 1930..1999. Months carry into the year and days into the next months, so DateSerial(2024, 13, 0)
// is 2024-12-31.
Date DateSerial(int32_t year, int32_t month, int32_t day) {
    for (int32_t v : {year, month, day})
        if (v < -32768 || v > 32767) raise(err::Overflow);
    int64_t y = year;
    if (y >= 0 && y < 30) y += 2000;
    else if (y >= 30 && y < 100) y += 1900;
    const int64_t months = y * 12 + (month - 1);
    y = floorDiv(months, 12);
    const int m = int(floorMod(months, 12)) + 1;
    // Far outside the range: stop before the day arithmetic can misbehave.
    if (y < 0 || y > 20000) raise(err::InvalidProcedureCall);
    return checkedDate(serialOf(y, m, 1) + (day - 1), 0);
}

// The total may run into other days: TimeSerial(25, 0, 0) is 1:00 of day 1.
Date TimeSerial(int32_t hour, int32_t minute, int32_t second) {
    for (int32_t v : {hour, minute, second})
        if (v < -32768 || v > 32767) raise(err::Overflow);
    // On the time line: TimeSerial(-1, 0, 0) is 23:00 of the day before 1899-12-30.
    return momentToDate(int64_t(hour) * 3600 + int64_t(minute) * 60 + second);
}

int Year(Date d) { return splitDate(d).year; }
int Month(Date d) { return splitDate(d).month; }
int Day(Date d) { return splitDate(d).day; }
int Hour(Date d) { return splitDate(d).hour; }
int Minute(Date d) { return splitDate(d).minute; }
int Second(Date d) { return splitDate(d).second; }
int Weekday(Date d, int firstDayOfWeek) { return weekdayOf(momentOf(d).day, firstDayOfWeek); }

namespace {
// Null gives Null without a conversion; other values are read by CDate and the part returned as an
// Integer.
template <class F>
Variant nullOr(const Variant& v, F f) {
    if (v.isNull()) return Variant(null);
    return Variant(int16_t(f(toDate(v))));
}
}  // namespace

Variant Year(const Variant& v) { return nullOr(v, [](Date d) { return Year(d); }); }
Variant Month(const Variant& v) { return nullOr(v, [](Date d) { return Month(d); }); }
Variant Day(const Variant& v) { return nullOr(v, [](Date d) { return Day(d); }); }
Variant Hour(const Variant& v) { return nullOr(v, [](Date d) { return Hour(d); }); }
Variant Minute(const Variant& v) { return nullOr(v, [](Date d) { return Minute(d); }); }
Variant Second(const Variant& v) { return nullOr(v, [](Date d) { return Second(d); }); }
Variant Weekday(const Variant& v, int firstDayOfWeek) {
    return nullOr(v, [&](Date d) { return Weekday(d, firstDayOfWeek); });
}

// number is first rounded half to even to a Long. The y, d and w letters all add days, while h, n
// and s add to the total seconds, so an hour after 23:30 falls on the next day. A result out of
// range raises 5.
Date DateAdd(StringView interval, double number, Date d) {
    const Interval iv = intervalOf(interval);
    const int64_t n = wholeNumber(number);
    const Moment m = momentOf(d);
    switch (iv) {
        case Interval::Year: return addMonths(m, n * 12);
        case Interval::Quarter: return addMonths(m, n * 3);
        case Interval::Month: return addMonths(m, n);
        case Interval::DayOfYear:
        case Interval::Day:
        case Interval::Weekday: return checkedDate(m.day + n, m.second);
        case Interval::Week: return checkedDate(m.day + 7 * n, m.second);
        case Interval::Hour: return momentToDate(m.day * kSecondsPerDay + m.second + n * 3600);
        case Interval::Minute: return momentToDate(m.day * kSecondsPerDay + m.second + n * 60);
        case Interval::Second: return momentToDate(m.day * kSecondsPerDay + m.second + n);
    }
    raise(err::InvalidProcedureCall);
}

Variant DateAdd(StringView interval, double number, const Variant& v) {
    if (v.isNull()) return Variant(null);
    return Variant(DateAdd(interval, number, toDate(v)));
}

int32_t DateDiff(StringView interval, Date date1, Date date2, int firstDayOfWeek,
                 int firstWeekOfYear) {
    const Interval iv = intervalOf(interval);
    if (firstWeekOfYear < vbUseSystem || firstWeekOfYear > vbFirstFullWeek)
        raise(err::InvalidProcedureCall);
    checkedFirstDay(firstDayOfWeek);
    const Moment a = momentOf(date1), b = momentOf(date2);
    const Civil ca = civilOf(a.day), cb = civilOf(b.day);
    // Counts boundaries crossed, not elapsed periods: months come from the calendar fields, so
    // 2024-01-31 to 2024-02-01 is 1. Hours and minutes come from the hour or minute each moment
    // falls in. w counts whole 7-day spans, truncated toward zero.
    switch (iv) {
        case Interval::Year: return checkedLong(cb.year - ca.year);
        case Interval::Quarter:
            return checkedLong((cb.year * 4 + (cb.month - 1) / 3) -
                               (ca.year * 4 + (ca.month - 1) / 3));
        case Interval::Month:
            return checkedLong((cb.year * 12 + cb.month) - (ca.year * 12 + ca.month));
        case Interval::DayOfYear:
        case Interval::Day: return checkedLong(b.day - a.day);
        case Interval::Weekday: return checkedLong((b.day - a.day) / 7);
        case Interval::Week:
            // The two week starts are whole weeks apart, so this division is exact.
            return checkedLong(
                (weekStart(b.day, firstDayOfWeek) - weekStart(a.day, firstDayOfWeek)) / 7);
        case Interval::Hour:
            return checkedLong((b.day * 24 + b.second / 3600) - (a.day * 24 + a.second / 3600));
        case Interval::Minute:
            return checkedLong((b.day * 1440 + b.second / 60) - (a.day * 1440 + a.second / 60));
        case Interval::Second:
            return checkedLong((b.day * kSecondsPerDay + b.second) -
                               (a.day * kSecondsPerDay + a.second));
    }
    raise(err::InvalidProcedureCall);
}

Variant DateDiff(StringView interval, const Variant& date1, const Variant& date2,
                 int firstDayOfWeek, int firstWeekOfYear) {
    if (date1.isNull() || date2.isNull()) return Variant(null);
    return Variant(
        DateDiff(interval, toDate(date1), toDate(date2), firstDayOfWeek, firstWeekOfYear));
}

int32_t DatePart(StringView interval, Date d, int firstDayOfWeek, int firstWeekOfYear) {
    const Interval iv = intervalOf(interval);
    const Moment m = momentOf(d);
    const Civil c = civilOf(m.day);
    switch (iv) {
        case Interval::Year: return int32_t(c.year);
        case Interval::Quarter: return (c.month - 1) / 3 + 1;
        case Interval::Month: return c.month;
        // Day of the year from 1, counted from the year's January 1.
        case Interval::DayOfYear: return int32_t(m.day - serialOf(c.year, 1, 1) + 1);
        case Interval::Day: return c.day;
        case Interval::Weekday: return weekdayOf(m.day, firstDayOfWeek);
        case Interval::Week: return weekOfYear(m.day, firstDayOfWeek, firstWeekOfYear);
        case Interval::Hour: return int32_t(m.second / 3600);
        case Interval::Minute: return int32_t(m.second / 60 % 60);
        case Interval::Second: return int32_t(m.second % 60);
    }
    raise(err::InvalidProcedureCall);
}

Variant DatePart(StringView interval, const Variant& v, int firstDayOfWeek,
                 int firstWeekOfYear) {
    if (v.isNull()) return Variant(null);
    return Variant(DatePart(interval, toDate(v), firstDayOfWeek, firstWeekOfYear));
}

namespace {
// DateValue/TimeValue take a String in VB: the argument is read as its text.
Moment momentOfText(const Variant& v) {
    Date d;
    // A Date is taken as it is, a String is parsed directly, and other values are parsed from
    // their CStr text; text that is no date raises 13.
    if (v.type() == vbDate) {
        d = v.date();
    } else {
        String scratch;
        if (!tryParseDate(v.isString() ? StringView(v.str()) : StringView(scratch = CStr(v)), d)) raise(err::TypeMismatch);
    }
    return momentOf(d);
}
}  // namespace

Variant DateValue(const Variant& v) {
    if (v.isNull()) return Variant(null);
    // The day is kept and the time dropped; TimeValue below keeps the second on day 0.
    return Variant(dateOf(momentOfText(v).day, 0));
}

Variant TimeValue(const Variant& v) {
    if (v.isNull()) return Variant(null);
    return Variant(dateOf(0, momentOfText(v).second));
}

namespace {
struct LocalClock {
    std::tm tm;
    double fraction;  // of the current second
};

// One clock reading gives both the whole seconds for localtime and the fraction of a second, so
// they match. If localtime fails, the fields stay zero.
LocalClock localClock() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto whole = floor<seconds>(now);
    const std::time_t t = system_clock::to_time_t(whole);
    LocalClock c{};
    // One thread uses the clock (the window's); localtime's shared buffer is copied at once.
    if (const std::tm* tm = std::localtime(&t)) c.tm = *tm;
    c.fraction = duration<double>(now - whole).count();
    return c;
}

int64_t secondOfDay(const std::tm& tm) {
    // A leap second (tm_sec 60) is shown as the last second of its minute.
    return tm.tm_hour * 3600 + tm.tm_min * 60 + std::min(tm.tm_sec, 59);
}

int64_t dayOf(const std::tm& tm) {
    return serialOf(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}
}  // namespace

Date Now() {
    const LocalClock c = localClock();
    return dateOf(dayOf(c.tm), secondOfDay(c.tm));
}

Date Today() { return dateOf(dayOf(localClock().tm), 0); }

Date TimeNow() { return dateOf(0, secondOfDay(localClock().tm)); }

// Seconds since local midnight with their fraction, rounded through a float to Single precision,
// as VB's Timer returns.
double Timer() {
    const LocalClock c = localClock();
    return double(float(double(secondOfDay(c.tm)) + c.fraction));
}

// Only a Date or a String that tryParseDate reads counts; a number is not a date here.
bool IsDate(const Variant& v) {
    if (v.type() == vbDate) return true;
    Date d;
    return v.isString() && tryParseDate(v.str(), d);
}

String MonthName(int month, bool abbreviate) {
    if (month < 1 || month > 12) raise(err::InvalidProcedureCall);
    return abbreviate ? kMonthShortNames[month - 1] : kMonthNames[month - 1];
}

String WeekdayName(int weekday, bool abbreviate, int firstDayOfWeek) {
    if (weekday < 1 || weekday > 7) raise(err::InvalidProcedureCall);
    const int first = checkedFirstDay(firstDayOfWeek);
    // weekday counts from the first day: with vbMonday (2) first, weekday 1 gives (1 + 0) % 7 = 1,
    // 星期一.
    const int sunday0 = (first - 1 + weekday - 1) % 7;
    return abbreviate ? kDayShortNames[sunday0] : kDayNames[sunday0];
}

// Writes the year with at least 4 digits, month and day without zeros, and the time as h:mm:ss.
// Day 0 shows only the time and midnight shows only the date: 45296.5 gives "2024/1/5 12:00:00",
// 45296 gives "2024/1/5" and 0 gives "0:00:00".
String dateText(Date d) {
    const Moment m = momentOf(d);
    String out;
    if (m.day != 0) {
        const Civil c = civilOf(m.day);
        appendNumber(out, c.year, 4);
        out.push_back(u'/');
        appendNumber(out, c.month, 1);
        out.push_back(u'/');
        appendNumber(out, c.day, 1);
        if (m.second == 0) return out;
        out.push_back(u' ');
    }
    appendNumber(out, m.second / 3600, 1);
    out.push_back(u':');
    appendNumber(out, m.second / 60 % 60, 2);
    out.push_back(u':');
    appendNumber(out, m.second % 60, 2);
    return out;
}

// The whole text must be a date, a time or both, with blanks around them, or the result is false.
// A date alone gives 0:00 of that day, and a time alone gives day 0.
bool tryParseDate(StringView text, Date& out) {
    Reader r{text};
    r.skipBlanks();
    int64_t day = 0, second = 0;
    const bool hasDate = readDate(r, day);
    bool hasTime = false;
    if (hasDate) {
        const size_t beforeBlanks = r.i;
        // A time after the Chinese form may follow without a blank; after the numeric forms
        // a blank must separate them.
        const bool separated = r.skipBlanks() > 0 || text[beforeBlanks - 1] == u'日';
        if (separated) hasTime = readTime(r, second);
    } else {
        hasTime = readTime(r, second);
    }
    // When a time fails to read, its text is still there, so the end check below fails the parse.
    r.skipBlanks();
    if ((!hasDate && !hasTime) || !r.atEnd()) return false;
    out = dateOf(day, second);
    return true;
}

}  // namespace vb
