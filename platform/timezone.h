// Local time to UTC as the operating system converts it: GetTimeZoneInformation and
// TzSpecificLocalTimeToSystemTime on Windows, the tz database (TZ, /etc/localtime) on Linux.
#pragma once

#include <cstdint>

namespace platform {

struct CalendarTime {
    int32_t year = 1601, month = 1, day = 1;
    int32_t hour = 0, minute = 0, second = 0;
    friend bool operator==(const CalendarTime&, const CalendarTime&) = default;
};

// A change between standard and daylight time in Windows' yearly form: the `week`-th
// `weekday` (0 Sunday) of `month` (week 5: the last one), at hour:minute local time.
// Month 0: the zone has no daylight time.
struct ZoneTransition {
    int32_t month = 0, week = 0, weekday = 0, hour = 0, minute = 0;
};

// A time zone as Windows describes one: UTC = local time + bias (minutes; UTC+8 is -480),
// + daylightBias during daylight time (usually -60).
struct TimeZoneRule {
    int32_t bias = 0;
    int32_t daylightBias = 0;
    ZoneTransition standardStart;  // daylight time ends
    ZoneTransition daylightStart;  // daylight time begins
};

// Converts a local time of the machine's zone, or of `rule` when given, to UTC. False when
// the system cannot convert it (before the year 1601, as Windows' calendar starts there).
bool localToUtc(const CalendarTime& local, CalendarTime& utc, const TimeZoneRule* rule = nullptr);

}  // namespace platform
