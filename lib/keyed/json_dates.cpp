// The dates of the JSON module (json.h): the SYSTEMTIME layout, local time to UTC, and the
// ISO text a Date is written as.
#include "lib/keyed/json.h"

#include <cstdio>

#include "runtime/convert.h"
#include "runtime/datetime.h"
#include "runtime/error.h"

namespace qm {

using vb::String;
using vb::Variant;

SystemTimeRecord DateToSystemTimeRecord(vb::Date date) {
    const vb::DateParts p = vb::splitDate(date);
    SystemTimeRecord r;
    r.wYear = uint16_t(p.year);
    r.wMonth = uint16_t(p.month);
    r.wDay = uint16_t(p.day);
    r.wHour = uint16_t(p.hour);
    r.wMinute = uint16_t(p.minute);
    r.wSecond = uint16_t(p.second);
    return r;
}

vb::Date SystemTimeRecordToDate(const SystemTimeRecord& record) {
    // The day and the time are joined on a continuous count of days: a plain sum of the two
    // would put a time before 1899-12-30 on the wrong side of its midnight.
    const vb::Date day = vb::DateSerial(record.wYear, record.wMonth, record.wDay);
    const vb::Date time = vb::TimeSerial(record.wHour, record.wMinute, record.wSecond);
    return vb::dateFromLinear(vb::dateToLinear(day) + time.days);
}

vb::Date DateToUtc(vb::Date date, const platform::TimeZoneRule* zone) {
    try {
        const SystemTimeRecord local = DateToSystemTimeRecord(date);
        platform::CalendarTime in{local.wYear, local.wMonth, local.wDay,
                                  local.wHour, local.wMinute, local.wSecond};
        platform::CalendarTime out;
        if (!platform::localToUtc(in, out, zone)) vb::raise(vb::err::InvalidProcedureCall);
        SystemTimeRecord utc;
        utc.wYear = uint16_t(out.year);
        utc.wMonth = uint16_t(out.month);
        utc.wDay = uint16_t(out.day);
        utc.wHour = uint16_t(out.hour);
        utc.wMinute = uint16_t(out.minute);
        utc.wSecond = uint16_t(out.second);
        return SystemTimeRecordToDate(utc);
    } catch (const vb::Error& e) {
        // Raised again under the module's own number, with the cause in the description.
        vb::raise(10012,
                  u"Cannot convert the date to UTC: " + vb::CStr(Variant(e.number())) + u" - " +
                      e.description(),
                  u"DateUtc.ToUtc");
    }
}

String DateToIsoText(vb::Date date, const platform::TimeZoneRule* zone) {
    try {
        const vb::DateParts p = vb::splitDate(DateToUtc(date, zone));
        char buf[40];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.000Z", p.year, p.month, p.day,
                      p.hour, p.minute, p.second);
        return vb::fromUtf8(buf);
    } catch (const vb::Error& e) {
        // Raised again under the module's own number, with the cause in the description.
        vb::raise(10014,
                  u"Cannot write the date as ISO text: " + vb::CStr(Variant(e.number())) + u" - " +
                      e.description(),
                  u"DateUtc.ToIso");
    }
}

}  // namespace qm
