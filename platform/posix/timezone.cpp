// timezone.h on Linux: the C library's conversion (a given rule as a POSIX TZ text), no
// calendar rules of ours.
#include <errno.h>
#include <stdlib.h>
#include <time.h>

#include <cstdio>
#include <optional>
#include <string>

#include "platform/timezone.h"

namespace platform {

namespace {

std::string offsetText(int32_t minutes) {
    char buf[16];
    const char* sign = minutes < 0 ? "-" : "";
    if (minutes < 0) minutes = -minutes;
    std::snprintf(buf, sizeof buf, "%s%02d:%02d", sign, int(minutes / 60), int(minutes % 60));
    return buf;
}

std::string transitionText(const ZoneTransition& t) {
    char buf[40];
    std::snprintf(buf, sizeof buf, ",M%d.%d.%d/%d:%02d", int(t.month), int(t.week), int(t.weekday),
                  int(t.hour), int(t.minute));
    return buf;
}

// The rule as a POSIX TZ text: the same offsets (POSIX counts them as Windows' bias does,
// west positive) and the same "n-th weekday of the month" transitions.
std::string posixZone(const TimeZoneRule& r) {
    std::string s = "QMS" + offsetText(r.bias);
    if (r.daylightStart.month != 0 && r.standardStart.month != 0)
        s += "QMD" + offsetText(r.bias + r.daylightBias) + transitionText(r.daylightStart) +
             transitionText(r.standardStart);
    return s;
}

// Sets TZ for the life of the object and puts the previous value back afterwards.
class ZoneOverride {
public:
    explicit ZoneOverride(const TimeZoneRule* rule) : active_(rule != nullptr) {
        if (!active_) return;
        if (const char* old = getenv("TZ")) saved_ = std::string(old);
        setenv("TZ", posixZone(*rule).c_str(), 1);
        tzset();
    }
    ~ZoneOverride() {
        if (!active_) return;
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ZoneOverride(const ZoneOverride&) = delete;
    ZoneOverride& operator=(const ZoneOverride&) = delete;

private:
    bool active_;
    std::optional<std::string> saved_;
};

}  // namespace

bool localToUtc(const CalendarTime& local, CalendarTime& utc, const TimeZoneRule* rule) {
    if (local.year < 1601) return false;
    time_t t = 0;
    {
        ZoneOverride zone(rule);
        tm fields{};
        fields.tm_year = local.year - 1900;
        fields.tm_mon = local.month - 1;
        fields.tm_mday = local.day;
        fields.tm_hour = local.hour;
        fields.tm_min = local.minute;
        fields.tm_sec = local.second;
        fields.tm_isdst = -1;
        errno = 0;
        t = mktime(&fields);
        if (t == time_t(-1) && errno != 0) return false;
    }
    tm u{};
    if (!gmtime_r(&t, &u)) return false;
    utc = CalendarTime{u.tm_year + 1900, u.tm_mon + 1, u.tm_mday, u.tm_hour, u.tm_min, u.tm_sec};
    return true;
}

}  // namespace platform
