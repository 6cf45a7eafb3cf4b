// The JSON module: JSON text to a tree of dictionaries and collections and back.
//
// The tree (a JsonValue): an object is a Dictionary (keys compared case-sensitively, members
// in document order), an array a Collection (items from 1), a string a text, a number a
// Double, true and false Booleans, null Empty. A number of 16 or more characters (17 with a
// point) is kept as its text, so that long identifiers and timestamps survive; such a text
// is marked, and the writer writes it back as the number it was, unless a caller replaced it.
//
// The reader never raises: text that is not JSON (or nests deeper than kJsonMaxDepth) gives
// no object (Nothing). The writer escapes texts and member names as JSON requires, writes an
// Empty or Nothing member as null, and writes null for a value that has no JSON form, so a
// written tree always reads back.
#pragma once

#include <cstdint>

#include "platform/timezone.h"
#include "runtime/string.h"
#include "runtime/variant.h"

namespace qm {

// Deeper trees are refused by the reader (no object) and by the writer (error 28).
constexpr int32_t kJsonMaxDepth = 1000;
// The mark (Variant::textMark) of a long number the reader kept as text.
constexpr uint8_t kJsonNumberTextMark = 1;

// ---- the text buffer: a reserved text that doubles when full ----
// Appends `addition` after the first `inUse` characters of `buffer`, growing it by its own
// capacity (or by the addition when that is longer) when it runs out.
void JsonBufferAdd(vb::String& buffer, vb::StringView addition, int32_t& inUse, int32_t& capacity);
// The first `inUse` characters, or "" when inUse <= 0.
vb::String JsonBufferText(const vb::String& buffer, int32_t inUse);

// ---- the reader ----
// The Dictionary of a text starting with "{", the Collection of one starting with "[",
// otherwise Nothing. Every CR, LF and TAB is removed first (from a copy when the caller
// keeps the text and it holds any). Time and memory grow linearly with the text.
vb::Variant JsonReadText(const vb::String& text);
vb::Variant JsonReadText(vb::String&& text);
// With a key filter (a MatchParam; "" means none) under the MatchType `filterMode`: only the
// top-level members whose names pass IsMatchAnyParam (case ignored) are kept, their values
// as text unless they are objects or arrays. A mode of 21 becomes 2 in the caller's
// variable at the first member tested.
vb::Variant JsonReadText(const vb::String& text, const vb::String& keyFilter, int16_t& filterMode);
vb::Variant JsonReadText(vb::String&& text, const vb::String& keyFilter, int16_t& filterMode);

// The routines of one read, over the working text; `position` counts from 1 and moves past
// what was read. Parse errors raise 10001 from "JsonReader" with JsonErrorText's text.
vb::Variant JsonReadObject(const vb::String& text, int32_t& position);
vb::Variant JsonReadObject(const vb::String& text, int32_t& position, const vb::String& keyFilter,
                           int16_t& filterMode);
vb::Variant JsonReadArray(const vb::String& text, int32_t& position);
vb::Variant JsonReadValue(const vb::String& text, int32_t& position);
vb::String JsonReadString(const vb::String& text, int32_t& position);
vb::Variant JsonReadNumber(const vb::String& text, int32_t& position);
vb::String JsonReadKey(const vb::String& text, int32_t& position);
vb::String JsonPeekChars(const vb::String& text, int32_t position, int32_t count);
void JsonSkipBlanks(const vb::String& text, int32_t& position);
vb::String JsonErrorText(const vb::String& text, int32_t position, vb::StringView message);

// ---- the writer ----
// `whitespace`: Missing (or the empty text) for compact output; a number for that many
// spaces per level; a text for its first character once per level. Pretty output puts
// every member and item on its own line (CR LF). A Date is written as UTC ISO text (errors
// 10014); a tree deeper than kJsonMaxDepth (a cycle) raises 28.
vb::String JsonWriteValue(const vb::Variant& value,
                          const vb::Variant& whitespace = vb::Variant::missing(),
                          int32_t level = 0);
// True for Empty and Nothing.
bool JsonIsEmptyValue(const vb::Variant& value);

// ---- dates ----
// The operating system's SYSTEMTIME layout.
struct SystemTimeRecord {
    uint16_t wYear = 0, wMonth = 0, wDayOfWeek = 0, wDay = 0;
    uint16_t wHour = 0, wMinute = 0, wSecond = 0, wMilliseconds = 0;
    friend bool operator==(const SystemTimeRecord&, const SystemTimeRecord&) = default;
};
SystemTimeRecord DateToSystemTimeRecord(vb::Date date);
vb::Date SystemTimeRecordToDate(const SystemTimeRecord& record);
// Local date-time to UTC, in the machine's zone or in `zone`; a date the system cannot
// convert (before 1601) raises 10012 from "DateUtc.ToUtc".
vb::Date DateToUtc(vb::Date date, const platform::TimeZoneRule* zone = nullptr);
// "yyyy-mm-ddTHH:mm:ss.000Z" of DateToUtc; errors are raised again as 10014 from
// "DateUtc.ToIso".
vb::String DateToIsoText(vb::Date date, const platform::TimeZoneRule* zone = nullptr);

}  // namespace qm
