// timezone.h on Windows: the system's own conversion only, no calendar rules of ours.
#include <windows.h>

#include "platform/timezone.h"

namespace platform {

namespace {

// Fills the rule-of-the-month form that TIME_ZONE_INFORMATION uses: wYear stays 0 so the change
// recurs every year, wDay holds the week of the month and wDayOfWeek the weekday.
SYSTEMTIME transition(const ZoneTransition& t) {
    SYSTEMTIME s{};
    s.wMonth = WORD(t.month);
    s.wDay = WORD(t.week);
    s.wDayOfWeek = WORD(t.weekday);
    s.wHour = WORD(t.hour);
    s.wMinute = WORD(t.minute);
    return s;
}

}  // namespace

bool localToUtc(const CalendarTime& local, CalendarTime& utc, const TimeZoneRule* rule) {
    // SYSTEMTIME dates start in 1601, so earlier years are turned down before any system call.
    if (local.year < 1601) return false;
    TIME_ZONE_INFORMATION zone{};
    if (rule) {
        zone.Bias = rule->bias;
        zone.DaylightBias = rule->daylightBias;
        zone.StandardDate = transition(rule->standardStart);
        zone.DaylightDate = transition(rule->daylightStart);
    } else {
        // Without a rule, the system's current zone is used; which of its biases is active is not
        // needed here.
        GetTimeZoneInformation(&zone);
    }
    SYSTEMTIME l{};
    l.wYear = WORD(local.year);
    l.wMonth = WORD(local.month);
    l.wDay = WORD(local.day);
    l.wHour = WORD(local.hour);
    l.wMinute = WORD(local.minute);
    l.wSecond = WORD(local.second);
    SYSTEMTIME u{};
    // The system picks the standard or the daylight bias according to where the date falls between
    // the two transitions.
    if (!TzSpecificLocalTimeToSystemTime(&zone, &l, &u)) return false;
    utc = CalendarTime{u.wYear, u.wMonth, u.wDay, u.wHour, u.wMinute, u.wSecond};
    return true;
}

}  // namespace platform
