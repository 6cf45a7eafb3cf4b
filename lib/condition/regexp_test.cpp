// The engine's conformance table. Every row runs through our RegExp; on Windows each row
// also runs through the system's VBScript.RegExp (Wine's, under the test runner) and the two
// must agree, except for the rows marked with a known difference of Wine's engine.
#include "lib/condition/regexp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/com.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/testing/test_support.h"

// Rows name only the fields they need.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using qm::RegExp;
using qm::RegMatch;
using vb::String;
using vb::Variant;

// One expected match: index is the offset of its first code unit. Empty subs means the submatches
// are not checked; E marks a group that took no part.
struct M {
    int32_t index;
    String value;
    std::vector<Variant> subs;  // Empty: the group took no part
};

// Rows are written as aggregates in field order, so a row that needs error or wine writes {} for
// matches, replacement and replaced before them.
struct Row {
    const char* name;
    String pattern;
    const char* flags;  // "g" Global, "i" IgnoreCase
    String subject;
    bool test = false;
    std::vector<M> matches;
    std::optional<String> replacement;
    String replaced;
    // When nonzero, EveryRow checks only that all three calls raise this code, and the other
    // fields are ignored.
    int32_t error = 0;        // the error Test, Execute and Replace raise
    const char* wine = nullptr;  // a known difference of Wine's VBScript.RegExp
    bool wineHangs = false;      // Wine loops forever on this row: not run there
};

// Turns the UTF-8 text of the rejected patterns into String.
String u(const char* s) { return vb::fromUtf8(s); }

// A default Variant, which the comparisons and the JSON writer treat as Empty (isEmpty, null).
const Variant E;  // an Empty submatch

// Built anew on each call, since EveryRow, the JSON writer and the system-engine test each walk
// it.
std::vector<Row> table() {
    std::vector<Row> t;
    auto add = [&](Row r) { t.push_back(std::move(r)); };
    add({"cjk class", u"[一-龥]+", "", u"ab中文cd", true, {{2, u"中文", {}}}});
    // Indexes count UTF-16 code units: the two CJK characters take one each and the emoji takes
    // two, so "12" starts at 4.
    add({"position after CJK and a surrogate pair", u"\\d+", "", u"中文😀12x", true,
         {{4, u"12", {}}}});
    add({"empty submatch", u"(a)|(b)", "", u"b", true, {{0, u"b", {E, Variant(u"b")}}}});
    // "$" holds only at the very end of the text, not before a final line feed.
    add({"dollar is the very end only", u"b$", "", u"ab\n", false, {}});
    add({"dot refuses CR", u".", "", u"\r", false, {}});
    // The match is at 6: "a" at 0, 2 and 4 is followed by a line terminator, and only the last "a"
    // is followed by "x".
    add({"dot refuses LF, U+2028 and U+2029", u"a.", "g", u"a\na\u2028a\u2029ax", true,
         {{6, u"ax", {}}}});
    add({"\\s refuses U+00A0", u"\\s", "", u"\u00a0", false, {}, {}, {}, 0,
         "Wine's \\s takes U+00A0"});
    add({"\\s refuses U+3000", u"\\s", "", u"\u3000", false, {}, {}, {}, 0,
         "Wine's \\s takes U+3000 (measured)"});
    add({"\\s takes the six", u"\\s", "g", u" \t\n\v\f\r", true,
         {{0, u" ", {}}, {1, u"\t", {}}, {2, u"\n", {}}, {3, u"\v", {}}, {4, u"\f", {}},
          {5, u"\r", {}}}});
    add({"lazy", u"a.*?b", "", u"aXbYb", true, {{0, u"aXb", {}}}});
    add({"greedy", u"a.*b", "", u"aXbYb", true, {{0, u"aXbYb", {}}}});
    add({"lookahead", u"\\d+(?=元)", "", u"12元34", true, {{0, u"12", {}}}});
    add({"negative lookahead", u"\\d+(?!\\d|元)", "", u"12元34", true, {{3, u"34", {}}}});
    add({"lookahead keeps its group", u"(?=(\\d))\\w", "", u"x5", true,
         {{1, u"5", {Variant(u"5")}}}});
    add({"backreference", u"(\\w)\\1", "", u"abccd", true, {{2, u"cc", {Variant(u"c")}}}});
    add({"backreference ignoring case", u"(a)\\1", "i", u"xaA", true,
         {{1, u"aA", {Variant(u"a")}}}});
    add({"backreference to a group that took no part", u"(x)?y\\1", "", u"y", true,
         {{0, u"y", {E}}}});
    add({"alternatives in order", u"a|ab", "", u"ab", true, {{0, u"a", {}}}});
    add({"alternatives in order, longer first", u"ab|a", "", u"ab", true, {{0, u"ab", {}}}});
    // $2$1 swaps the digits, $& inserts the whole match and $$ a single dollar.
    add({"replace with groups, match, dollar", u"(\\d)(\\d)", "g", u"12 34", true,
         {{0, u"12", {Variant(u"1"), Variant(u"2")}}, {3, u"34", {Variant(u"3"), Variant(u"4")}}},
         u"$2$1[$&]$$", u"21[12]$ 43[34]$"});
    add({"replace before and after", u"b", "", u"abc", true, {{1, u"b", {}}}, u"[$`|$']",
         u"a[a|c]c"});
    // A group number the pattern lacks ($2), and $0, stay literal text.
    add({"replace keeps an unknown group number", u"(a)", "", u"a", true,
         {{0, u"a", {Variant(u"a")}}}, u"$2$0$1", u"$2$0a"});
    // Empty matches step on one unit each: at 0, 1 and 2, so "-" goes before, between and after
    // the letters.
    add({"global empty matches step on", u"x*", "g", u"ab", true,
         {{0, u"", {}}, {1, u"", {}}, {2, u"", {}}}, u"-", u"-a-b-", 0, nullptr, true});
    add({"replace first only without Global", u"a", "", u"aaa", true, {{0, u"a", {}}}, u"x",
         u"xaa"});
    add({"bracket inside a class", u"[[0-9]]", "", u"5]", true, {{0, u"5]", {}}}});
    add({"bracket inside a class needs the bracket", u"[[0-9]]", "", u"5", false, {}});
    add({"ignore case", u"ABC", "i", u"xabc", true, {{1, u"abc", {}}}});
    add({"case counts by default", u"ABC", "", u"xabc", false, {}});
    add({"class ignoring case", u"[A-C]+", "i", u"xaBcd", true, {{1, u"aBc", {}}}});
    add({"global groups", u"([a-z])([0-9]+)", "g", u"a1b22", true,
         {{0, u"a1", {Variant(u"a"), Variant(u"1")}}, {2, u"b22", {Variant(u"b"), Variant(u"22")}}}});
    add({"start anchor", u"^b", "", u"ab", false, {}});
    add({"word boundary", u"\\bfoo\\b", "", u"afoo foo.", true, {{5, u"foo", {}}}});
    add({"not a word boundary", u"\\Boo", "", u"oo foo", true, {{4, u"oo", {}}}});
    add({"escapes", u"\\x41\\u0042\\t\\cJ", "", u"AB\t\n", true, {{0, u"AB\t\n", {}}}});
    add({"NUL escape", u"a\\0", "", String(u"a") + char16_t(0), true,
         {{0, String(u"a") + char16_t(0), {}}}, {}, {}, 0, "Wine's engine stops at a NUL"});
    add({"brace without a count is literal", u"a{", "", u"a{", true, {{0, u"a{", {}}}});
    add({"brace with a missing minimum is literal", u"a{,2}", "", u"a{,2}", true,
         {{0, u"a{,2}", {}}}});
    // The first run of five digits starts at 14; "11", "1" and "0" are too short.
    add({"counts", u"[0-9]{5}", "", u"C:\\WPS\\11.1.0.12345\\office6\\67890", true,
         {{14, u"12345", {}}}});
    add({"count range lazy", u"a{2,3}?", "", u"aaaa", true, {{0, u"aa", {}}}});
    // Greedy takes three, and the search resumes at 3 for the remaining two.
    add({"count range greedy", u"a{2,3}", "g", u"aaaaa", true,
         {{0, u"aaa", {}}, {3, u"aa", {}}}});
    // An empty pass of the outer loop is cut off, so the group keeps "aa" and "b" can still match.
    add({"empty loop ends", u"(a*)*b", "", u"aab", true, {{0, u"aab", {Variant(u"aa")}}}});
    add({"non-capturing group", u"(?:ab)+(c)", "", u"ababc", true,
         {{0, u"ababc", {Variant(u"c")}}}});
    add({"keywords of the pattern language", u"[a-zA-Z]{3}[0-9]+", "", u"型号ABC123", true,
         {{2, u"ABC123", {}}}});
    // The lookahead fits at 0, but \d{5} needs five digits from the same start and the text has
    // only three.
    add({"lookahead of the contained-text pattern", u"(?=(\\d{0,3}AB\\d{0,1}))\\d{5}", "",
         u"12AB3", false, {}});
    add({"EngineMode 2 group of lookaheads", u"^(?=.*a)(?=.*c).*", "", u"abc", true,
         {{0, u"abc", {}}}});
    // Rejected forms.
    const char* rejected[] = {"(?<=a)b", "(?<!a)b", "(?<n>a)", "(?i)a", "(?i:a)", "(?>a)",
                              "a*+", "a++", "*a", "a**", "a+{2}", "(a", "a)",
                              "[a", "a\\", "[z-a]", "a{2,1}", "\\s+?+", "^*"};
    for (const char* p : rejected)
        add({"rejected", u(p), "", u"a", false, {}, {}, {}, qm::regexp_err::Syntax});
    add({"rejected property class", u"\\p{L}", "", u"a", false, {}, {}, {},
         qm::regexp_err::Syntax, "Wine reads \\p{L} as literal text"});
    add({"rejected negative maximum", u"x{0,-1}", "", u"a", false, {}, {}, {},
         qm::regexp_err::Syntax, "Wine reads {0,-1} as a literal"});
    add({"rejected negative count", u"AB[a-zA-Z]{-1}", "", u"ABc", false, {}, {}, {},
         qm::regexp_err::Syntax, "Wine reads {-1} as a literal"});
    // 300 levels of nesting, past the parser's limit of 200.
    add({"rejected deep nesting", String(300, u'(') + u"a" + String(300, u')'), "", u"a",
         false, {}, {}, {}, qm::regexp_err::Syntax, "Wine has no nesting limit"});
    return t;
}

// Global and IgnoreCase come from the letters g and i in flags.
void setUp(RegExp& re, const Row& r) {
    re.setPattern(r.pattern);
    re.setGlobal(std::string(r.flags).find('g') != std::string::npos);
    re.setIgnoreCase(std::string(r.flags).find('i') != std::string::npos);
}

// For every row that raises no error, Test, Execute and, when a replacement is given, Replace are
// compared. Each match's submatch count must equal groupCount even when subs is not listed.
TEST(RegExpConformance, EveryRow) {
    for (const Row& r : table()) {
        SCOPED_TRACE(std::string(r.name) + ": " + vb::toUtf8(r.pattern));
        auto re = RegExp::create();
        setUp(*re, r);
        if (r.error) {
            EXPECT_EQ(vb::errorOf([&] { return re->test(r.subject); }), r.error);
            EXPECT_EQ(vb::errorOf([&] { return re->execute(r.subject); }), r.error);
            EXPECT_EQ(vb::errorOf([&] { return re->replace(r.subject, u"x"); }), r.error);
            continue;
        }
        EXPECT_EQ(re->test(r.subject), r.test);
        const std::vector<RegMatch> got = re->execute(r.subject);
        // An ASSERT failure returns from the whole test, so the remaining rows are not run.
        ASSERT_EQ(got.size(), r.matches.size());
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].firstIndex, r.matches[k].index);
            EXPECT_EQ(got[k].length, int32_t(r.matches[k].value.size()));
            EXPECT_EQ(got[k].value, r.matches[k].value);
            ASSERT_EQ(got[k].subMatches.size(), size_t(re->groupCount()));
            if (!r.matches[k].subs.empty()) {
                EXPECT_EQ(got[k].subMatches, r.matches[k].subs);
            }
        }
        if (r.replacement) {
            EXPECT_EQ(re->replace(r.subject, *r.replacement), r.replaced);
        }
    }
}

// The empty pattern matches, and an invalid pattern fails only when it is used.
TEST(RegExpConformance, NewEngineSettings) {
    auto re = RegExp::create();
    EXPECT_EQ(re->pattern(), u"");
    EXPECT_FALSE(re->global());
    EXPECT_FALSE(re->ignoreCase());
    // The empty pattern matches the empty text at the start.
    EXPECT_TRUE(re->test(u"abc"));
    // Setting an invalid pattern does not fail; using it does.
    re->setPattern(u"(");
    EXPECT_EQ(vb::errorOf([&] { return re->test(u"x"); }), qm::regexp_err::Syntax);
    re->setPattern(u"x");
    EXPECT_TRUE(re->test(u"x"));
}

// A lazy pattern over a text of a million characters must finish within the default budget. The
// match starts at 1, the first quote after "{".
TEST(RegExpConformance, LazyPatternOverAMillionCharacters) {
    String subject = u"{\"id\": \"7\", \"filler\": \"";
    subject.append(1'000'000, u'a');
    subject += u"\", \"title\": \"tab one\"}";
    auto re = RegExp::create();
    re->setPattern(u"\"(id\": \".*?)\",.*?\"(title\": \".*?)\"");
    const auto got = re->execute(subject);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].firstIndex, 1);
    EXPECT_EQ(got[0].subMatches[0], Variant(u"id\": \"7"));
    EXPECT_EQ(got[0].subMatches[1], Variant(u"title\": \"tab one"));
}

// The budget is process-wide, so each change is followed by resetBudget to leave defaults for
// later tests. A failing EXPECT does not return early, so the reset still runs.
TEST(RegExpConformance, RunawayPatternEndsWithTheEngineError) {
    RegExp::setBudget(200'000, 10);
    auto re = RegExp::create();
    re->setPattern(u"(a|aa)*c");
    const String subject(10'000, u'a');
    EXPECT_EQ(vb::errorOf([&] { return re->test(subject); }), qm::regexp_err::Runaway);
    RegExp::resetBudget();
    // A pattern that needs only a little work still runs under a small budget.
    RegExp::setBudget(1'000, 10);
    re->setPattern(u"a+c");
    EXPECT_FALSE(re->test(u"aaab"));
    RegExp::resetBudget();
}

// The table as JSON for the second oracle (tools/regexp_oracle.js): written to the file that
// QM_REGEXP_TABLE_JSON names.
std::string jsonText(const String& s) {
    std::string out = "\"";
    for (char16_t c : s) {
        if (c == u'"' || c == u'\\') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x7f) {
            out += char(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(c));
            out += buf;
        }
    }
    return out + "\"";
}

// Writes one object per row. A submatch that is Empty becomes null, subs is left out when
// unlisted, and replacement is null when absent; the wine notes are not written.
std::string tableAsJson() {
    std::string j = "[";
    bool firstRow = true;
    for (const Row& r : table()) {
        j += firstRow ? "\n" : ",\n";
        firstRow = false;
        j += "{\"name\":" + jsonText(vb::fromUtf8(r.name)) + ",\"pattern\":" + jsonText(r.pattern) +
             ",\"flags\":\"" + r.flags + "\",\"subject\":" + jsonText(r.subject) +
             ",\"error\":" + std::to_string(r.error) + ",\"test\":" + (r.test ? "true" : "false") +
             ",\"matches\":[";
        for (size_t k = 0; k < r.matches.size(); ++k) {
            const M& m = r.matches[k];
            j += (k ? "," : "") + std::string("{\"index\":") + std::to_string(m.index) +
                 ",\"value\":" + jsonText(m.value);
            if (!m.subs.empty()) {
                j += ",\"subs\":[";
                for (size_t s = 0; s < m.subs.size(); ++s)
                    j += (s ? "," : "") + (m.subs[s].isEmpty() ? std::string("null")
                                                               : jsonText(m.subs[s].str()));
                j += "]";
            }
            j += "}";
        }
        j += "],\"replacement\":" + (r.replacement ? jsonText(*r.replacement) : std::string("null")) +
             ",\"replaced\":" + jsonText(r.replaced) + "}";
    }
    return j + "\n]\n";
}

TEST(RegExpConformance, TableAsJsonForTheSecondOracle) {
    const std::string j = tableAsJson();
    // A quick check that a known pattern appears escaped as expected; the file is written only
    // when the variable is set.
    EXPECT_NE(j.find("\"pattern\":\"(a)|(b)\""), std::string::npos);
    if (const char* path = std::getenv("QM_REGEXP_TABLE_JSON")) {
        std::ofstream(path, std::ios::binary) << j;
    }
}

#ifdef _WIN32
// The same rows through the system's VBScript.RegExp.
Variant call(const Variant& target, vb::StringView name, std::vector<Variant> args = {},
             vb::CallKind kind = vb::CallKind::Method) {
    // Calls a member of a system object by name; kind selects method call, property get or
    // property let.
    return vb::callByName(target, name, kind, vb::Args(args));
}

// Skipped when the object cannot be created. Rows with a known difference or a hang are left out,
// and for error rows any nonzero error counts.
TEST(RegExpConformance, SystemEngineAgrees) {
    Variant sys;
    try {
        sys = platform::createObject(u"VBScript.RegExp");
    } catch (const vb::Error&) {
        GTEST_SKIP() << "VBScript.RegExp cannot be created here";
    }
    for (const Row& r : table()) {
        if (r.wine || r.wineHangs) continue;
        SCOPED_TRACE(std::string(r.name) + ": " + vb::toUtf8(r.pattern));
        call(sys, u"Pattern", {Variant(r.pattern)}, vb::CallKind::Let);
        call(sys, u"Global", {Variant(std::string(r.flags).find('g') != std::string::npos)},
             vb::CallKind::Let);
        call(sys, u"IgnoreCase", {Variant(std::string(r.flags).find('i') != std::string::npos)},
             vb::CallKind::Let);
        if (r.error) {
            EXPECT_NE(vb::errorOf([&] { return call(sys, u"Test", {Variant(r.subject)}); }), 0);
            continue;
        }
        EXPECT_EQ(call(sys, u"Test", {Variant(r.subject)}), Variant(r.test));
        const Variant ms = call(sys, u"Execute", {Variant(r.subject)});
        const int32_t count = vb::CLng(call(ms, u"Count", {}, vb::CallKind::Get));
        ASSERT_EQ(size_t(count), r.matches.size());
        for (int32_t k = 0; k < count; ++k) {
            const Variant m = call(ms, u"Item", {Variant(k)}, vb::CallKind::Get);
            EXPECT_EQ(vb::CLng(call(m, u"FirstIndex", {}, vb::CallKind::Get)), r.matches[size_t(k)].index);
            EXPECT_EQ(vb::CStr(call(m, u"Value", {}, vb::CallKind::Get)), r.matches[size_t(k)].value);
            const Variant subs = call(m, u"SubMatches", {}, vb::CallKind::Get);
            const auto& want = r.matches[size_t(k)].subs;
            for (size_t j = 0; j < want.size(); ++j) {
                const Variant s = call(subs, u"Item", {Variant(int32_t(j))}, vb::CallKind::Get);
                if (want[j].isEmpty()) {
                    // The system engine may report a group that took no part either as Empty or as
                    // an empty string.
                    EXPECT_TRUE(s.isEmpty() || s == Variant(u""));
                } else {
                    EXPECT_EQ(s, want[j]);
                }
            }
        }
        if (r.replacement) {
            EXPECT_EQ(vb::CStr(call(sys, u"Replace", {Variant(r.subject), Variant(*r.replacement)})),
                      r.replaced);
        }
    }
}
#endif

}  // namespace
