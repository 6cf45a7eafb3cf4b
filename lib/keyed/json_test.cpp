/*
 * Tests the JSON module end to end: the reader turns text into a tree of vb::Dictionary and
 * vb::Collection objects, and the writer turns trees back into compact or indented text. Most
 * reader cases are checked through readBack, which writes the tree out again, so a reader case
 * also depends on the writer's compact form. Further tests cover the low-level reading routines
 * over a 1-based position, the doubling text buffer, the conversion of dates to UTC ISO text under
 * a given zone rule, and a full round trip of a profile-shaped fixture whose output is left in the
 * reports folder.
 */
#include "lib/keyed/json.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "runtime/collection.h"
#include "runtime/datetime.h"
#include "runtime/dictionary.h"
#include "runtime/testing/test_support.h"
#include "runtime/variant.h"

namespace qm {
namespace {

using vb::String;
using vb::Variant;

// UTF-8 literals to the runtime's String, so that non-ASCII cases can be written as plain source
// text.
String u(const char* utf8) { return vb::fromUtf8(utf8); }
std::string u8(const String& s) { return vb::toUtf8(s); }

// The compact text of what the reader made of `text`, or "<none>" when it gave no object.
std::string readBack(const std::string& text) {
    Variant tree = JsonReadText(u(text.c_str()));
    if (tree.isNothing()) return "<none>";
    return u8(JsonWriteValue(tree));
}

// Each case pairs an input with the compact text of the tree read from it. The accepted cases show
// the reader's leniencies: optional and leading commas, single quotes, raw line breaks dropped
// from strings, unknown escapes such as \q read as the bare letter, surrogate escapes joined into
// one character, and numbers of 16 or more digits written back as they were. The rejected cases
// show its limits: capitalised literals, trailing commas, unquoted names, a bare top-level string,
// truncated input, an exponent that overflows (1e400, while 1e-400 becomes 0) and a number that
// starts with a point.
TEST(JsonReader, TextToTree) {
    struct Case {
        const char* text;
        const char* compact;
    } cases[] = {
        {R"({"a":1,"b":"x y"})", R"({"a":1,"b":"x y"})"},
        {R"(  {"a" : [1, 2 ,3] , "b":{}})", R"({"a":[1,2,3],"b":{}})"},
        {R"({"a":null,"b":true,"c":false})", R"({"a":null,"b":true,"c":false})"},
        {R"({"a":1 "b":2})", R"({"a":1,"b":2})"},        // commas are optional
        {R"([1 2 "x"])", R"([1,2,"x"])"},
        {R"({,"a":1})", R"({"a":1})"},                   // and may stand first
        {R"({"a":1,"a":2,"b":3})", R"({"a":2,"b":3})"},  // first place, last value
        {R"({'a':'b"c'})", R"({"a":"b\"c"})"},
        {"{\"a\":\"x\ny\",\r\n\t\"b\":1}", R"({"a":"xy","b":1})"},  // raw breaks are removed
        {R"({"a":"x\ny\r\tz"})", R"({"a":"x\ny\r\tz"})"},
        {R"(["\u4e2d\u6587","\/","\'","\q","\u00e9x"])", R"(["中文","/","'","q","éx"])"},
        {R"(["\ud83d\ude00"])", "[\"\xF0\x9F\x98\x80\"]"},
        {R"([123456789012345,12345678901234.5,-12345678901234])",
         R"([123456789012345,12345678901234.5,-12345678901234])"},
        {R"([1234567890123456,123456789012345.6,-123456789012345,1.3345678901234567e+16])",
         R"([1234567890123456,123456789012345.6,-123456789012345,1.3345678901234567e+16])"},
        {R"([1-2,+5,1e3,2.5E-1,-0])", R"([1,5,1000,0.25,0])"},
        {R"([007,-15,+0,-1.5e-3,1e-400])", R"([7,-15,0,-0.0015,0])"},
        {R"({"a":1}xyz)", R"({"a":1})"},                 // what follows is ignored
        {R"({"a":1}{"b":[2,3]})", R"({"a":1})"},
        // brackets, separators and quotes inside strings are text
        {R"({"a":"},{[,","b":['],[,"'],"c\"}":"\u005d,\""})", R"({"a":"},{[,","b":["],[,\""],"c\"}":"],\""})"},
        {R"([[[],{}],[{"a":[]}],{"b":{"c":[1,[2]]}}])", R"([[[],{}],[{"a":[]}],{"b":{"c":[1,[2]]}}])"},
        {R"([])", R"([])"},
        // no object
        {R"([True])", "<none>"},
        {R"({"a":NULL})", "<none>"},
        {R"({"a":1,})", "<none>"},
        {R"([1,])", "<none>"},
        {R"({a:1})", "<none>"},
        {R"("text")", "<none>"},
        {"", "<none>"},
        {"   ", "<none>"},
        {R"({"a":)", "<none>"},
        {R"([1)", "<none>"},
        {R"([1,2)", "<none>"},
        {R"(["abc)", "<none>"},
        {R"({"a")", "<none>"},
        {R"([1e400])", "<none>"},
        {R"([.5])", "<none>"},
    };
    // The streamed input names the failing case, since the table has no case names.
    for (const auto& c : cases) EXPECT_EQ(readBack(c.text), c.compact) << c.text;
}

// Checks the types the reader stores: null as Empty, every number of up to 15 digits as a Double
// (15 compares equal to 15.0), true as a Boolean, an object as a Dictionary, an array as a
// Collection, and a longer number as text carrying kJsonNumberTextMark.
TEST(JsonReader, ValuesAndTheirTypes) {
    Variant tree = JsonReadText(u(R"({"n":null,"i":15,"f":1.5,"t":true,"s":"x","l":12345678901234567,"o":{"k":[1]}})"));
    ASSERT_TRUE(tree.isObject());
    auto* d = dynamic_cast<vb::Dictionary*>(tree.objectPtr());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->count(), 7);
    ASSERT_NE(d->find(Variant(u"n")), nullptr);
    EXPECT_TRUE(d->find(Variant(u"n"))->isEmpty());
    EXPECT_EQ(*d->find(Variant(u"i")), Variant(15.0));
    EXPECT_EQ(*d->find(Variant(u"t")), Variant(true));
    const Variant& l = *d->find(Variant(u"l"));
    EXPECT_EQ(l, Variant(u"12345678901234567"));  // callers read a long number as text
    EXPECT_EQ(l.textMark(), kJsonNumberTextMark);
    EXPECT_EQ(d->find(Variant(u"N")), nullptr);  // names are case-sensitive
    const Variant& o = *d->find(Variant(u"o"));
    auto* inner = dynamic_cast<vb::Dictionary*>(o.objectPtr());
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(vb::TypeName(*inner->find(Variant(u"k"))), u"Collection");

    // A replaced long number is an ordinary text again.
    d->setItem(Variant(u"l"), Variant(u"12345678901234567"));
    // setItem stores a Variant with no number mark, so the writer now quotes the digits instead of
    // writing them bare.
    EXPECT_EQ(u8(JsonWriteValue(tree)).find(R"("l":"12345678901234567")") != std::string::npos, true);
}

// The filter picks top-level members by name and turns each picked value that is not an object
// into text, as 1.5 to "1.5", true to "True" and null to "". The names are split on "|" or on the
// full-width comma. Mode 1 matches whole names with case ignored, mode 2 matches names that
// contain the filter text, and mode is passed by reference, so 21 with a single name comes back as
// 2. An empty filter gives the unconverted tree, and a filter that matches nothing gives an empty
// object.
TEST(JsonReader, TopLevelKeyFilter) {
    const String text = u(R"({"a":1.5,"B":true,"c":{"a":1},"ab":null,"b":{"c":[1]},"d":12345678901234567})");
    struct Case {
        const char* filter;
        int16_t mode;
        const char* compact;
        int16_t modeAfter;
    } cases[] = {
        {"a|b", 1, R"({"a":"1.5","B":"True","b":{"c":[1]}})", 1},  // names, case ignored
        {"a，d", 1, R"({"a":"1.5","d":"12345678901234567"})", 1},   // a long number as a plain text
        {"a", 2, R"({"a":"1.5","ab":""})", 2},   // contains; c's inner a is not tested
        {"a", 21, R"({"a":"1.5","ab":""})", 2},  // 21 on one name becomes 2
        {"", 1, R"({"a":1.5,"B":true,"c":{"a":1},"ab":null,"b":{"c":[1]},"d":12345678901234567})", 1},
        {"zzz", 1, R"({})", 1},
    };
    for (const auto& c : cases) {
        int16_t mode = c.mode;
        // mode is an in-out argument, so each case works on its own copy and then checks what the
        // reader left in it.
        Variant tree = JsonReadText(text, u(c.filter), mode);
        ASSERT_TRUE(tree.isObject()) << c.filter;
        EXPECT_EQ(u8(JsonWriteValue(tree)), c.compact) << c.filter;
        EXPECT_EQ(mode, c.modeAfter) << c.filter;
    }
    int16_t mode = 1;
    // A top-level array comes back as an object even though the filter is given, and bad syntax
    // still gives Nothing under a filter.
    EXPECT_TRUE(JsonReadText(u("[1,2]"), u("a"), mode).isObject());  // arrays are not filtered
    EXPECT_TRUE(JsonReadText(u("{\"a\":}"), u("a"), mode).isNothing());
}

// Each record nests an object inside an array inside an object, so the reader's containers open
// and close many times between the members. The expected text puts "last" at k7's original place,
// which shows that a repeated name replaces the value in place and is not appended.
TEST(JsonReader, LargeObjectsKeepOrderAndTheLastValue) {
    // Many members with nested objects and arrays between them, and a name given again at
    // the end: the tree keeps the first place and the last value, at any size.
    const int members = 20000;
    auto record = [](int i) {
        const std::string n = std::to_string(i);
        return R"({"i":)" + n + R"(,"list":[)" + n + R"(,{"deep":"v)" + n + R"("}],"e":{}})";
    };
    std::string text = "{", expected = "{";
    for (int i = 0; i < members; ++i) {
        const std::string sep = i ? "," : "";
        text += sep + "\"k" + std::to_string(i) + "\":" + record(i);
        expected += sep + "\"k" + std::to_string(i) + "\":" + (i == 7 ? "\"last\"" : record(i));
    }
    text += R"(,"k7":"last"})";
    expected += "}";
    const String wide = u(text.c_str());
    Variant tree = JsonReadText(wide);
    ASSERT_TRUE(tree.isObject());
    // The count equals members and not members + 1, so the repeated k7 added no entry.
    EXPECT_EQ(dynamic_cast<vb::Dictionary*>(tree.objectPtr())->count(), members);
    // The comparison sits inside EXPECT_TRUE, so a failure does not print two texts of several
    // megabytes.
    EXPECT_TRUE(u8(JsonWriteValue(tree)) == expected);

    // A caller's text with line breaks is read from a copy and stays as it was.
    const String broken = u"[1,\r\n\t2]";
    // The reader drops the CRLF and tab between the items, and the next check shows that broken
    // itself is left unchanged.
    EXPECT_EQ(u8(JsonWriteValue(JsonReadText(broken))), "[1,2]");
    EXPECT_EQ(broken, u"[1,\r\n\t2]");
}

// Exactly kJsonMaxDepth nested arrays are accepted and one more is rejected. Both 100000 unclosed
// brackets and 5000 unclosed objects give Nothing.
TEST(JsonReader, NestingIsBounded) {
    auto nested = [](int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); };
    EXPECT_NE(readBack(nested(kJsonMaxDepth)), "<none>");
    EXPECT_EQ(readBack(nested(kJsonMaxDepth + 1)), "<none>");
    EXPECT_EQ(readBack(std::string(100000, '[')), "<none>");
    std::string objects;
    for (int i = 0; i < 5000; ++i) objects += "{\"a\":";
    EXPECT_EQ(readBack(objects), "<none>");
}

TEST(JsonReader, RoutinesOverTheWorkingText) {
    String text = u"  'ab\\u0041c'  :";
    int32_t p = 1;
    EXPECT_EQ(JsonReadString(text, p), u"abAc");
    EXPECT_EQ(p, 14);
    EXPECT_EQ(JsonPeekChars(text, p, 1), u":");
    EXPECT_EQ(p, 14);  // taken by value
    JsonSkipBlanks(text, p);
    EXPECT_EQ(p, 16);
    p = 100;
    JsonSkipBlanks(text, p);
    EXPECT_EQ(p, 100);

    text = u"\"\\u12\"";  // fewer than four hex digits: reading stops there, the position moves 4
    p = 1;
    EXPECT_EQ(JsonReadString(text, p), u"");  // the closing quote was taken as a digit's place

    String num = u"12";
    p = 1;
    EXPECT_TRUE(JsonReadNumber(num, p).isEmpty());  // up to the end of the text

    // The message shows a window of ten characters on each side of position 15: position 15 is
    // 'e', so the window runs from '4' to 'o'. The caret line has ten spaces, which puts the caret
    // under 'e', and the parts are joined by CRLF.
    EXPECT_EQ(JsonErrorText(u"0123456789abcdefghijklmnopqrstuvwxyz", 15, u"Expecting ':'"),
              u"Invalid JSON text:\r\n456789abcdefghijklmno\r\n          ^\r\nExpecting ':'");
    p = 1;
    // JsonReadObject reports the unquoted name by raising vb::Error 10001 with source
    // "JsonReader", not by returning Nothing as JsonReadText does.
    try {
        String bad = u"{a:1}";
        JsonReadObject(bad, p);
        FAIL() << "no error";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), 10001);
        EXPECT_EQ(e.source(), u"JsonReader");
        EXPECT_NE(e.description().find(u"Expecting '\"' or '''"), String::npos);
    }
}

// When an addition does not fit, capacity grows by the larger of the current capacity and the
// addition's length. From 0, "abc" grows it by 3 to 3. Then 3 + 1 > 3 grows it by 3 to 6, and 4 +
// 7 > 6 grows it by the larger value 7 to 13, with 11 in use.
TEST(JsonBuffer, DoublesWhenFull) {
    String buffer;
    int32_t used = 0, capacity = 0;
    JsonBufferAdd(buffer, u"abc", used, capacity);
    EXPECT_EQ(capacity, 3);
    JsonBufferAdd(buffer, u"d", used, capacity);
    EXPECT_EQ(capacity, 6);
    JsonBufferAdd(buffer, u"efghijk", used, capacity);
    EXPECT_EQ(capacity, 13);
    EXPECT_EQ(used, 11);
    EXPECT_EQ(JsonBufferText(buffer, used), u"abcdefghijk");
    EXPECT_EQ(JsonBufferText(buffer, 0), u"");
}

// Members are added in the order given, which the writer keeps.
Variant dict(std::initializer_list<std::pair<const char*, Variant>> members) {
    auto d = vb::Dictionary::create();
    for (const auto& [k, v] : members) d->add(Variant(k), v);
    return Variant(d);
}

Variant coll(std::initializer_list<Variant> items) {
    auto c = vb::Collection::create();
    for (const auto& v : items) c->add(v);
    return Variant(c);
}

// Bytes for the Byte() case, so that 0 and 255 are both written by value.
const uint8_t kBytes[] = {0, 1, 255};

// The grid is 2 by 2 with only three cells set, so the fourth is written as null. An array whose
// lower bound is negative, or one never sized, is written as []. Empty or Nothing on its own gives
// an empty text, but as a member or an item it gives null. Numbers that are not whole are written
// through CStr, as in 1E-05, while a Currency of 15000 is written as 1.5.
TEST(JsonWriter, TreeToText) {
    vb::Array grid = vb::Array::table(2, 2, 0);
    grid.set(0, 0, Variant(1));
    grid.set(0, 1, Variant(2));
    grid.set(1, 0, Variant(3));
    vb::Array negative(vb::vbVariant, {vb::Bound{-1, 1}});
    const Variant other = vb::boxed(Variant(1));  // an object with no JSON form
    struct Case {
        const char* name;
        Variant value;
        const char* text;
    } cases[] = {
        {"members in order", dict({{"a", Variant(1)}, {"b", Variant(u"x y")}}), R"({"a":1,"b":"x y"})"},
        {"escapes", Variant(u"q\" b\\ \b\f\n\r\t\x01\x1f /é"), R"("q\" b\\ \b\f\n\r\t\u0001\u001f /é")"},
        {"lone surrogates", Variant(String(u"a\xD800z\xDC00") + u"\U0001F600"), "\"a\\ud800z\\udc00\xF0\x9F\x98\x80\""},
        {"names escaped", dict({{"C:\\x", Variant(true)}}), R"({"C:\\x":true})"},
        {"32-bit integers are bare", coll({Variant(-1000000000), Variant(int32_t(-2147483647 - 1)), Variant(2147483647)}),
         "[-1000000000,-2147483648,2147483647]"},
        {"numbers", coll({Variant(int16_t(7)), Variant(0.5), Variant(-0.25), Variant(1e-05), Variant(1.5e300),
                          Variant(vb::Currency{15000}), Variant(uint8_t(255)), Variant(2.5f)}),
         "[7,0.5,-0.25,1E-05,1.5E+300,1.5,255,2.5]"},
        {"empty and nothing members are null", dict({{"e", Variant()}, {"n", Variant::nothing()}, {"z", Variant(vb::null)}}),
         R"({"e":null,"n":null,"z":null})"},
        {"no JSON form is null", coll({other, Variant(vb::ErrorValue{5}), Variant::missing(), Variant()}),
         "[null,null,null,null]"},
        {"empty containers", coll({coll({}), dict({}), Variant(vb::Array(vb::vbVariant, {vb::Bound{0, -1}}))}), "[[],{},[]]"},
        {"two dimensions", Variant(grid), "[[1,2],[3,null]]"},
        {"negative lower bound", Variant(negative), "[]"},
        {"never sized", Variant(vb::Array()), "[]"},
        {"Empty alone", Variant(), ""},
        {"Nothing alone", Variant::nothing(), ""},
        {"Null alone", Variant(vb::null), "null"},
        {"non-finite", coll({Variant(1.0 / 0.0)}), "[null]"},
        {"a Byte() by value", Variant(vb::Array::bytes(kBytes)), "[0,1,255]"},
    };
    for (const auto& c : cases) EXPECT_EQ(u8(JsonWriteValue(c.value)), c.text) << c.name;
}

// A numeric width indents each level by that many spaces, and a text indents by its first
// character only, so "\tx" indents with tabs. An empty text gives the compact form. A pretty empty
// container still breaks its line, as in "[\r\n]".
TEST(JsonWriter, Indentation) {
    Variant tree = dict({{"a", Variant(1)}, {"b", coll({Variant(u"x"), Variant()})}, {"c", coll({})}});
    EXPECT_EQ(u8(JsonWriteValue(tree, Variant(2))),
              "{\r\n  \"a\": 1,\r\n  \"b\": [\r\n    \"x\",\r\n    null\r\n  ],\r\n  \"c\": [\r\n  ]\r\n}");
    EXPECT_EQ(u8(JsonWriteValue(tree, Variant(u"\tx"))),
              "{\r\n\t\"a\": 1,\r\n\t\"b\": [\r\n\t\t\"x\",\r\n\t\tnull\r\n\t],\r\n\t\"c\": [\r\n\t]\r\n}");
    EXPECT_EQ(u8(JsonWriteValue(coll({}), Variant(2))), "[\r\n]");
    EXPECT_EQ(u8(JsonWriteValue(tree, Variant(u""))), R"({"a":1,"b":["x",null],"c":[]})");
    vb::Array grid = vb::Array::table(1, 2, 0);
    EXPECT_EQ(u8(JsonWriteValue(Variant(grid), Variant(1))), "[\r\n [\r\n  null,\r\n  null\r\n ]\r\n]");
}

// The writer raises error 28 as soon as the level passes kJsonMaxDepth, so the self-reference ends
// in an error instead of endless recursion.
TEST(JsonWriter, ACycleRaisesInsteadOfOverflowingTheStack) {
    auto d = vb::Dictionary::create();
    d->add(Variant(u"self"), Variant(d));
    EXPECT_EQ(vb::errorOf([&] { return JsonWriteValue(Variant(d)); }), 28);
    d->removeAll();  // break the cycle so that the dictionary is freed
}

// Writing, reading and writing again gives the same text. This covers backslashes and non-ASCII
// characters in names and values, an escaped quote, empty containers, and a 20-digit number kept
// as marked text.
TEST(JsonWriter, WhatItWritesReadsBack) {
    Variant tree = JsonReadText(u(R"({"p":"C:\\Users\\张三\\下载","q":"a\"b","n":null,"e":{},"l":[],"x":12345678901234567890})"));
    String once = JsonWriteValue(tree);
    String twice = JsonWriteValue(JsonReadText(once));
    EXPECT_EQ(once, twice);
    EXPECT_EQ(u8(once), R"({"p":"C:\\Users\\张三\\下载","q":"a\"b","n":null,"e":{},"l":[],"x":12345678901234567890})");
}

// The rule's bias is the number of minutes added to local time to get UTC. For example, 13:04
// local with a bias of -480 gives 05:04Z. In the summer case the New York rule's daylight part of
// -60 gives 300 - 60 = 240 minutes, so 12:00 local is written as 16:00Z. The cases straddle both
// daylight changes and a year boundary.
TEST(JsonDates, IsoTextInUtcAgainstTheZoneDatabase) {
    // Expected values from Python's zoneinfo (Asia/Shanghai, America/New_York).
    platform::TimeZoneRule beijing{-480, 0, {}, {}};
    platform::TimeZoneRule newYork{300, -60, {11, 1, 0, 2, 0}, {3, 2, 0, 2, 0}};
    struct Case {
        const platform::TimeZoneRule* zone;
        vb::DateParts local;
        const char* iso;
    } cases[] = {
        {&beijing, {2024, 1, 5, 13, 4, 0}, "2024-01-05T05:04:00.000Z"},
        {&beijing, {2024, 7, 1, 0, 30, 0}, "2024-06-30T16:30:00.000Z"},
        {&beijing, {1999, 12, 31, 23, 59, 59}, "1999-12-31T15:59:59.000Z"},
        {&beijing, {1700, 3, 1, 6, 0, 0}, "1700-02-28T22:00:00.000Z"},  // before 1899-12-30
        {&newYork, {2024, 3, 10, 1, 59, 59}, "2024-03-10T06:59:59.000Z"},
        {&newYork, {2024, 3, 10, 3, 0, 0}, "2024-03-10T07:00:00.000Z"},
        {&newYork, {2024, 7, 1, 12, 0, 0}, "2024-07-01T16:00:00.000Z"},
        {&newYork, {2024, 11, 3, 0, 30, 0}, "2024-11-03T04:30:00.000Z"},
        {&newYork, {2024, 11, 3, 2, 30, 0}, "2024-11-03T07:30:00.000Z"},
        {&newYork, {2024, 12, 31, 23, 30, 0}, "2025-01-01T04:30:00.000Z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(u8(DateToIsoText(vb::makeDate(c.local), c.zone)), c.iso) << c.iso;
}

// DateToUtc raises 10012 for a date too early for the system calendar. DateToIsoText wraps that as
// 10014 and starts its description with the inner number and text.
TEST(JsonDates, BeforeTheSystemCalendarRaises) {
    platform::TimeZoneRule utc{};
    try {
        DateToIsoText(vb::makeDate({1600, 12, 31, 0, 0, 0}), &utc);
        FAIL() << "no error";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), 10014);
        EXPECT_EQ(e.source(), u"DateUtc.ToIso");
        EXPECT_EQ(e.description().rfind(u"Cannot write the date as ISO text: 10012 - Cannot convert the date to UTC: ", 0), 0u);
    }
    EXPECT_EQ(vb::errorOf([&] { return DateToUtc(vb::makeDate({1500, 1, 1, 0, 0, 0}), &utc); }), 10012);
    // The writer hands the error on.
    EXPECT_EQ(vb::errorOf([&] { return JsonWriteValue(coll({Variant(vb::makeDate({1600, 1, 1, 0, 0, 0}))})); }),
              10014);
}

// The record round trips to the same date. The third and last fields come out 0 for this date.
TEST(JsonDates, RecordsAndTheMachinesZone) {
    const vb::Date d = vb::makeDate({2024, 1, 5, 13, 4, 5});
    SystemTimeRecord r = DateToSystemTimeRecord(d);
    EXPECT_EQ(r, (SystemTimeRecord{2024, 1, 0, 5, 13, 4, 5, 0}));
    EXPECT_EQ(SystemTimeRecordToDate(r), d);
    // Whatever the machine's zone, a date is written as UTC text of the fixed form.
    String iso = JsonWriteValue(Variant(d));
    // 26 characters are the two quotes around the 24-character form, and index 20 is where the
    // point before the milliseconds stands.
    ASSERT_EQ(iso.size(), 26u) << u8(iso);
    EXPECT_EQ(iso.substr(20), u".000Z\"");
}

// The Preferences round trip: a profile-shaped file is read, one member is changed, and
// the whole tree is written back compactly. The result goes next to the test reports,
// where the Python check (preferences_check.py, run by ctest after this program) compares
// it with the fixture: the new value, and every other member equal, in order, by type.
TEST(JsonPreferences, RoundTripChangesOnlyTheDownloadFolder) {
    // QM_TESTDATA names the fixture folder. Without it, "testdata" is taken relative to the
    // working directory.
    const char* testdata = std::getenv("QM_TESTDATA");
    std::ifstream in(std::string(testdata ? testdata : "testdata") + "/Preferences", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Variant tree = JsonReadText(vb::fromUtf8(bytes));
    ASSERT_TRUE(tree.isObject());
    auto* root = dynamic_cast<vb::Dictionary*>(tree.objectPtr());
    ASSERT_NE(root, nullptr);
    auto* download = dynamic_cast<vb::Dictionary*>(root->find(Variant(u"download"))->objectPtr());
    ASSERT_NE(download, nullptr);
    download->setItem(Variant(u"default_directory"), Variant(u"D:\\Chrome下载"));
    const std::string out = vb::toUtf8(JsonWriteValue(tree));
    EXPECT_NE(out.find(R"("default_directory":"D:\\Chrome下载")"), std::string::npos);

    // GTEST_OUTPUT is "xml:<reports folder>/".
    const char* report = std::getenv("GTEST_OUTPUT");
    // Without the "xml:" form there is no folder to write to, so the check on the written text
    // above still counts but the file is skipped.
    if (!report || std::string(report).rfind("xml:", 0) != 0) GTEST_SKIP() << "no reports folder";
    // report + 4 drops the "xml:" prefix, leaving the folder path.
    const std::filesystem::path folder(std::string(report + 4));
    std::filesystem::create_directories(folder);
    std::ofstream file(folder / "Preferences.written.json", std::ios::binary | std::ios::trunc);
    file << out;
    ASSERT_TRUE(file.good());
}

}  // namespace
}  // namespace qm
