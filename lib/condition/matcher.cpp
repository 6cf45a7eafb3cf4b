// The matcher of MyClass: the match-parameter grammar, the parse cache, the walk over the
// values, the match kinds and the regular-expression engine mode; and IsMatchAnyParam.
#include <algorithm>
#include <optional>

#include "lib/array/my_array.h"
#include "lib/condition/match_support.h"
#include "lib/condition/my_class_condition.h"
#include "lib/condition/my_class_evaluate.h"
#include "lib/condition/my_regexp.h"
#include "runtime/convert.h"
#include "runtime/datetime.h"
#include "runtime/dictionary.h"
#include "runtime/like.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

using vb::String;
using vb::StringView;
using vb::Variant;

namespace {

// The verdicts of ResultMode 1 are these texts, not Booleans. Only engineMode2 returns a Boolean,
// and only for a single value; isMatchTrue accepts either form.
const Variant kTrue(u"True");
const Variant kFalse(u"False");

// Negation flips the verdict, so it only ever affects these texts. For example, a match (true)
// with negate true gives "False", and no match with negate true gives "True". The ResultMode 2
// forms built elsewhere ignore negate.
Variant truthText(bool match, bool negate) { return (match != negate) ? kTrue : kFalse; }

bool contains(StringView s, StringView part) { return s.find(part) != StringView::npos; }

// A number as the host reads one from text (IsNumeric), else nothing.
std::optional<double> numberOf(StringView s) {
    // IsNumeric decides first, so CDbl only sees text the host already calls numeric. valueOr
    // supplies the empty optional if the lambda does not complete.
    return vb::valueOr(
        [&]() -> std::optional<double> {
            const Variant v(s);
            if (!vb::IsNumeric(v)) return std::nullopt;
            return vb::CDbl(v);
        },
        std::optional<double>());
}

// A date for kinds 10 and 11: the text as a number or a date, through the date texts' reader
// (form 5). Nothing when it is neither.
std::optional<double> dateOf(MyClassCondition& self, StringView s) {
    // Text that reads as a number is passed on as a Double, so the reader sees a number rather
    // than text. The result counts only when it comes back as a vbDate. It is then compared as a
    // linear number, which lets kinds 10 and 11 use plain > and <.
    return vb::valueOr(
        [&]() -> std::optional<double> {
            const auto n = numberOf(s);
            Variant v = n ? Variant(*n) : Variant(s);
            const Variant d = self.get_日期返回格式(v, 5, 1, 0, 1);
            if (d.type() != vb::vbDate) return std::nullopt;
            return vb::dateToLinear(d.date());
        },
        std::optional<double>());
}

// What a term's verdict does to the combination.
bool kindOneTerm(MyClassCondition& self, int16_t kind, StringView w, const String& t) {
    // The comparison itself is case-sensitive. Case folding has already happened when No2 is 2:
    // parseParameter lower-cases the terms and testValue lower-cases w. That is why "abc" as kind
    // 1 matches "ABC" under the default case mode.
    switch (kind) {
        case 1: return w == t;
        case 4:
        case 5: {
            // The term is the character count. "3" as kind 4 on "abcd" gives 4 > 3, which is true.
            // A term that is not a number, such as "x", never matches.
            const auto n = numberOf(t);
            if (!n) return false;
            const double len = double(w.size());
            return kind == 4 ? len > *n : len < *n;
        }
        case 6:
        case 7: {
            // Both sides must be numbers, so "9" as kind 6 on "abc" fails. Under the all
            // combination, a value without a number fails every term.
            const auto a = numberOf(w);
            const auto b = numberOf(t);
            if (!a || !b) return false;
            return kind == 6 ? *a > *b : *a < *b;
        }
        // Prefix and suffix tests. The size check comes first because substr on a longer term
        // would read past w.
        case 8: return w.size() >= t.size() && StringView(w).substr(0, t.size()) == t;
        case 9: return w.size() >= t.size() && StringView(w).substr(w.size() - t.size()) == t;
        case 10:
        case 11: {
            // The value itself must already look like a number or a date. Otherwise text such as
            // "no date" is rejected before the reader gets a chance to interpret it.
            if (!numberOf(w) && !vb::IsDate(Variant(w))) return false;
            const auto a = dateOf(self, w);
            const auto b = dateOf(self, t);
            if (!a || !b) return false;
            return kind == 10 ? *a > *b : *a < *b;
        }
        default: return false;
    }
}

// One member of a kind-2 test: "\!x" needs "!x", "!x" needs x absent, anything else present.
bool containsMember(StringView w, StringView m) {
    // substr(1) drops the backslash, so "\!ab" searches for "!ab". A bare "!" searches for the
    // empty text, which is always present, so it never matches. An empty member is always present,
    // so it always matches.
    if (m.size() >= 2 && m[0] == u'\\' && m[1] == u'!') return contains(w, m.substr(1));
    if (!m.empty() && m[0] == u'!') return !contains(w, m.substr(1));
    return contains(w, m);
}

}  // namespace

// Accepts a Boolean, or the text "True" in any case. Arrays, Empty and other types count as false.
bool isMatchTrue(const Variant& result) {
    if (result.isBoolean()) return result.boolean();
    if (result.isString()) return vb::equalsIgnoreCase(result.str(), u"True");
    return false;
}

// A term with fewer than two "|" is returned untouched. A lone "|" used as a separator therefore
// survives. "|^|" is replaced last and becomes whatever separator this call uses. For example,
// "a|^|b" with separator ";" becomes "a;b".
String readBackTokens(const String& term, const String& separator, bool fullWidth) {
    size_t bars = 0;
    for (char16_t c : term)
        if (c == u'|') ++bars;
    if (bars < 2) return term;
    String t = vb::Replace(term, u"|~|", u",");
    t = vb::Replace(t, u"|*|", u";");
    if (fullWidth) {
        t = vb::Replace(t, u"|~1|", u",");
        t = vb::Replace(t, u"|*1|", u";");
    }
    t = vb::Replace(t, u"|!|", u"-");
    t = vb::Replace(t, u"|^|", separator);
    return t;
}

// Only a group when `groups` is set; combineReadTerms sets it for every combination except 2. For
// example, "a;;c" is tested as the members "a", "", "c". The empty member always passes, and the
// first member that fails ends the test.
bool containsTerm(StringView w, StringView t, bool groups) {
    if (groups && contains(t, u";")) {
        // The members between the ";", empty ones included, each tested where it lies.
        size_t start = 0;
        for (;;) {
            const size_t end = t.find(u';', start);
            // The length is end - start, or the rest of the text after the last ";".
            if (!containsMember(w, t.substr(start, end == StringView::npos ? StringView::npos : end - start)))
                return false;
            if (end == StringView::npos) return true;
            start = end + 1;
        }
    }
    return containsMember(w, t);
}

// Uses the same two-bar threshold as readBackTokens. The empty result tells combineReadTerms to
// compare the terms as they are, so terms without tokens are never copied.
std::vector<String> readBackAll(const std::vector<String>& terms, const String& separator,
                                bool fullWidth) {
    std::vector<String> out;
    bool tokens = false;
    for (const String& t : terms)
        if (std::count(t.begin(), t.end(), u'|') >= 2) tokens = true;
    if (!tokens) return out;
    out.reserve(terms.size());
    for (const String& t : terms) out.push_back(readBackTokens(t, separator, fullWidth));
    return out;
}

// There are two walks. Under all (2), the first failing term gives False, or with ResultMode 2
// that term as parsed; if every term passes, the result is "" or True. Under any, the first
// passing term gives True or the pair {position from 0, read-back term}. If none passes, the pair
// is {term count, last read-back term}, with Empty when there are no terms. For example, "a,b" on
// "z" gives {2, "b"}.
Variant combineReadTerms(const std::vector<String>& terms, const std::vector<String>& tokensReadBack,
                         int combination, int16_t kind, StringView w, int16_t No3, bool negate,
                         MyClassCondition* self) {
    const std::vector<String>& readBack = tokensReadBack.empty() ? terms : tokensReadBack;
    auto verdict = [&](const String& t) {
        // Under the all combination ";" has already split the terms, so groups apply only to the
        // other combinations.
        if (kind == 2) return containsTerm(w, t, combination != 2);
        return kindOneTerm(*self, kind, w, t);
    };
    if (combination == 2) {
        for (size_t k = 0; k < terms.size(); ++k) {
            if (!verdict(readBack[k])) return No3 == 1 ? truthText(false, negate) : Variant(terms[k]);
        }
        return No3 == 1 ? truthText(true, negate) : Variant(String());
    }
    for (size_t k = 0; k < terms.size(); ++k) {
        if (verdict(readBack[k])) {
            if (No3 == 1) return truthText(true, negate);
            return vb::Array::vector({Variant(int32_t(k)), Variant(readBack[k])});
        }
    }
    if (No3 == 1) return truthText(false, negate);
    return vb::Array::vector({Variant(int32_t(terms.size())), terms.empty() ? Variant() : Variant(readBack.back())});
}

// Reads the terms back once with this call's separator, then runs the same walk.
Variant combineTerms(const std::vector<String>& terms, int combination, int16_t kind,
                     const String& w, const String& separator, bool fullWidth, int16_t No3,
                     bool negate, MyClassCondition* self) {
    return combineReadTerms(terms, readBackAll(terms, separator, fullWidth), combination, kind, w,
                            No3, negate, self);
}

namespace {

// Only these kinds have a one-pattern form. Any other kind falls through to the term walk even
// when No4 is 2, so it answers with the "True"/"False" texts.
bool engineModeKind(int16_t kind) {
    return kind == 1 || kind == 2 || kind == 4 || kind == 5 || kind == 8 || kind == 9;
}

// numberText converts a Double to text via CStr.
String numberText(double n) { return vb::CStr(Variant(n)); }

// The one pattern of EngineMode 2 built from the parameter text.
String engineModePattern(int16_t kind, const String& p) {
    switch (kind) {
        // Alternatives join inside one anchored group. For example, "a,b" becomes "^(a|b)$", so
        // "ab" and "xa" both fail.
        case 1: {
            if (!contains(p, u",")) return u"^" + p + u"$";
            return u"^(" + vb::Replace(p, u",", u"|") + u")$";
        }
        case 2: {
            // "\," and "\;" are literal and take no part in the splitting.
            String q = vb::Replace(p, u"\\,", u"\x01");
            q = vb::Replace(q, u"\\;", u"\x02");
            // Each ";" member becomes one lookahead, so the members may occur in any order. For
            // example, "a;b" becomes "^(?=.*a)(?=.*b).*" and matches "b;a".
            auto lookaheads = [](const String& part) {
                return u"^(?=.*" + vb::Replace(part, u";", u")(?=.*") + u").*";
            };
            String out;
            if (contains(q, u",")) {
                const vb::Array parts = vb::Split(q, u",");
                for (size_t k = 0; k < parts.size(); ++k) {
                    const String part(parts.getLinear(k).str());
                    if (k > 0) out += u"|";
                    out += contains(part, u";") ? lookaheads(part) : part;
                }
            } else if (contains(q, u";")) {
                out = lookaheads(q);
            } else {
                out = q;
            }
            out = vb::Replace(out, u"\x01", u"\\,");
            return vb::Replace(out, u"\x02", u"\\;");
        }
        // The pattern needs at least n+1 characters anywhere in the value. For example, "3"
        // becomes ".{4,}", which "abcd" satisfies. A non-numeric parameter makes CDbl fail inside
        // the caller's resume.
        case 4: return u".{" + numberText(vb::CDbl(Variant(p)) + 1) + u",}";
        // For example, "3" becomes "^.{0,2}$". "0" gives the quantifier {0,-1}, and the test
        // expects every value to fail against it.
        case 5: return u"^.{0," + numberText(vb::CDbl(Variant(p)) - 1) + u"}$";
        case 8: return u"^" + p;
        default: return p + u"$";  // kind 9
    }
}

}  // namespace

// A single RegExp, created on first use and kept in state_, serves both engine mode 2 and kind 3.
// Each parse reconfigures this same object, so the last one to set it wins.
RegExp& MyClassCondition::matchEngine() {
    if (!state_.re) state_.re = RegExp::create();
    return *state_.re;
}

// The pattern and case mode are set only when Items is below 2; later positions reuse them. A
// non-array value gives a bare Boolean. An array gives "True"/"False" texts, even for a single
// element, because this path never unwraps.
Variant MyClassCondition::engineMode2(const Variant& text_arr, const Variant& cond, int16_t No,
                                      int16_t No2, int32_t Items) {
    RegExp& re = matchEngine();
    bool usable = true;
    if (Items < 2) {
        if (!vb::resume([&] { re.setPattern(engineModePattern(No, vb::TextOf(cond))); }))
            re.setPattern(u"(");  // a parameter without a pattern matches nothing
        re.setIgnoreCase(No2 == 2);
    }
    auto test = [&](const Variant& v) {
        if (!usable) return false;
        // A value without a text form, or a test that does not complete, counts as no match.
        return vb::valueOr([&] { return re.test(vb::CStr(v)); }, false);
    };
    if (!text_arr.isArray()) return Variant(test(text_arr));
    const std::vector<Variant> values = valueList(text_arr);
    std::vector<Variant> out;
    out.reserve(values.size());
    for (const Variant& v : values) out.push_back(test(v) ? kTrue : kFalse);
    return vb::Array::vector(std::move(out));
}

// Fills state_.terms and state_.combination. The parse can be reused by later calls with Items of
// 2 or more. Kinds from 12 up take the whole text as their single term: an expression, a count or
// a Like pattern.
void MyClassCondition::parseParameter(const Variant& cond, int16_t No, int16_t No1,
                                      const String& 分隔符, int16_t No2) {
    if (No == 3) {
        parseKind3(cond, No2);
        return;
    }
    std::vector<String> terms;
    int combination = 1;
    if (No >= 12) {
        terms.push_back(vb::TextOf(cond));
    } else if (cond.isArray()) {
        // An array parameter keeps combination 1, so its elements are combined as any, whatever
        // No1 says.
        for (const Variant& v : valueList(cond)) terms.push_back(vb::TextOf(v));
    } else {
        const String text = vb::TextOf(cond);
        if (No1 == 1 || No1 == 2) {
            combination = No1;
            // With an explicit CombineMode the text is split only at 分隔符, and bracket escapes stay
            // literal. For example, "x[,]y" with "|" is the one term "x[,]y".
            if (!分隔符.empty() && contains(text, 分隔符)) {
                const vb::Array parts = vb::Split(text, 分隔符);
                for (size_t k = 0; k < parts.size(); ++k) terms.emplace_back(parts.getLinear(k).str());
            } else {
                terms.push_back(text);
            }
        } else {
            String t = text;
            // For date kinds and kind 9 every "-" is wrapped first, so the next replacement turns
            // it into a token. This keeps "2024-01-31" and "a-c" as one term rather than a number
            // range.
            if (No == 9 || No == 10 || No == 11) t = vb::Replace(t, u"-", u"[-]");
            // The bracket escapes become "|~|", "|*|" and "|!|" tokens, which splitAndExpand does
            // not split at. For example, "x[,]y" stays one term and is read back as "x,y" when the
            // walk starts.
            t = vb::Replace(t, u"[,]", u"|~|");
            t = vb::Replace(t, u"[;]", u"|*|");
            t = vb::Replace(t, u"[-]", u"|!|");
            terms = splitAndExpand(t, combination);
        }
    }
    // Terms are lower-cased here, once per parse. testValue lower-cases each value to match.
    if (No2 == 2)
        for (String& t : terms) t = vb::LCase(t);
    state_.terms = std::move(terms);
    state_.combination = combination;
}

Variant MyClassCondition::is_True_文本与参数判断(const Variant& text_arr,
                                                 const Variant& str_arr_判断条件, int16_t No,
                                                 int16_t No1, const String& 分隔符, int16_t No2,
                                                 int16_t No3, int32_t Items, bool 取反,
                                                 int32_t No4) {
    // Engine mode 2 is checked before the parse cache, so it neither reads nor writes
    // state_.terms.
    if (No4 == 2 && engineModeKind(No)) return engineMode2(text_arr, str_arr_判断条件, No, No2, Items);
    // Only positions 0 and 1 (Items below 2) parse. Higher Items reuse whatever the last parse of
    // this shared instance left, even when the parameter passed is different.
    if (Items < 2 && !vb::resume([&] { parseParameter(str_arr_判断条件, No, No1, 分隔符, No2); })) {
        // A parameter that does not parse leaves no terms to match.
        state_.terms.clear();
        state_.combination = 1;
    }
    // Kinds 13 and 14 judge the values together rather than one at a time, and ignore ResultMode.
    if (No == 13 || No == 14) {
        std::vector<Variant> results = largestOrSmallest(valueList(text_arr), No, 取反);
        if (results.size() == 1) return results[0];
        return vb::Array::vector(std::move(results));
    }
    // Kinds outside 1 to 15 still give one verdict per value: "False", or "True" when negated.
    const bool known = (No >= 1 && No <= 15);
    const String condition12 = (No == 12 && !state_.terms.empty()) ? state_.terms[0] : String();
    // The terms as this walk compares them, read back once for the walk. Kinds 1, 2 and 4
    // to 11 call nothing that parses again, so the parse stays in place while they walk.
    Walk walk{state_.terms, {}, state_.combination, {}};
    // fullWidth is false here: the full-width escape tokens are not read back on this path.
    if (No != 3 && No < 12) walk.readBack = readBackAll(state_.terms, 分隔符, false);
    std::vector<Variant> results;
    auto test = [&](const Variant& value, size_t k) {
        if (!known) {
            results.push_back(truthText(false, 取反));
            return;
        }
        // The evaluator may choose the spreadsheet host, whose process test runs the matcher
        // again and replaces its parse: the condition expression is restored for each value.
        if (No == 12) state_.terms = {condition12};
        results.push_back(testValue(value, int32_t(k), No, No2, No3, 取反, walk));
    };
    // A 1-D array that is not a byte array is read through cat(i) without building a value list.
    // Positions count from 0 whatever the lower bound is, so a vector based at 1 still yields
    // results from 0.
    if (text_arr.isArray() && text_arr.array().dims() == 1 && text_arr.array().elemType() != vb::vbByte) {
        // A vector is its own value list: walked in place, its handle held for the walk.
        const vb::Array a = text_arr.array();
        const int32_t lower = a.lbound(), upper = a.ubound();
        results.reserve(a.size());
        for (int32_t i = lower; i <= upper; ++i) test(a.cat(i), size_t(i - lower));
    } else {
        const std::vector<Variant> values = valueList(text_arr);
        results.reserve(values.size());
        for (size_t k = 0; k < values.size(); ++k) test(values[k], k);
    }
    // A single result is unwrapped, so a one-element array gives a plain verdict. No values gives
    // an empty array.
    if (results.size() == 1) return results[0];
    return vb::Array::vector(std::move(results));
}

// Kind 3 keeps its own state and skips the text buffer entirely.
Variant MyClassCondition::testValue(const Variant& value, int32_t position, int16_t No,
                                    int16_t No2, int16_t No3, bool 取反, Walk& walk) {
    if (No == 3) return testKind3(value, No3, 取反);
    // The value's text, in a buffer that the walk reuses from value to value.
    String& w = walk.text;
    const bool hasText = vb::resume([&] {
        if (value.isString())
            w.assign(value.str());
        else
            w = vb::CStr(value);
    });
    // The fallback follows the ResultMode 2 shape of each combination: under all, the first term
    // stands as the failing one; under any, the pair has the term count and Empty.
    if (!hasText) {
        // No text form: the value does not match.
        if (No3 == 1 || No == 15) return truthText(false, 取反);
        return state_.combination == 2 ? Variant(state_.terms.empty() ? String() : state_.terms[0])
                                       : vb::Array::vector({Variant(int32_t(state_.terms.size())),
                                                            Variant()});
    }
    // The position is passed both as text (from 1) and as the number (from 0).
    if (No == 12) {
        // The value and its 1-based position enter the condition expression as literals;
        // the evaluator lower-cases the whole text itself.
        const String expression = state_.terms.empty() ? String() : state_.terms[0];
        const Variant result = myClassEvaluate().MyEvaluate_fast(
            expression, w, vb::CStr(Variant(position + 1)), position);
        const bool m = vb::valueOr([&] { return vb::CBool(result); }, false);
        return truthText(m, 取反);
    }
    if (No2 == 2)
        for (char16_t& c : w) c = vb::lowerChar(c);  // LCase, in place
    // For kind 15, ResultMode 2 returns the pattern itself, lower-cased when No2 is 2. For
    // example, "A*" comes back as "a*".
    if (No == 15) {
        const String p = state_.terms.empty() ? String() : state_.terms[0];
        if (No3 != 1) return Variant(p);
        const bool m = vb::valueOr([&] { return vb::Like(w, p); }, false);  // an unclosed "[" fails the test
        return truthText(m, 取反);
    }
    return combineReadTerms(walk.terms, walk.readBack, walk.combination, No, w, No3, 取反, this);
}

// The count is the first term. The sort's order is sliced up to position last, and every position
// in that slice is marked. For example, with "5", "9", "7" and n 2 as kind 13, last is 1, the two
// positions holding 9 and 7 are taken, and the result is False, True, True.
std::vector<Variant> MyClassCondition::largestOrSmallest(const std::vector<Variant>& values,
                                                         int16_t No, bool 取反) {
    std::vector<bool> taken(values.size(), false);
    // A count that is no number, or a failed sort: nothing more is taken.
    vb::resume([&] {
        const auto n = numberOf(state_.terms.empty() ? String() : state_.terms[0]);
        // n below 1 selects nothing (an end position of -1 would take every value).
        if (n && *n >= 1 && !values.empty()) {
            Variant data = vb::Array::vector(values);
            Variant order = myArray().mySort函数(data, Variant(int32_t(1)), No == 13 ? 4 : 3, 1, 2);
            // The end is capped at the value count, so n 5 over three values takes all three.
            const double last = std::min(*n, double(values.size())) - 1;
            const Variant first = myArray().mySlice函数(order, Variant(u""), Variant(last),
                                                        Variant(u""), Variant(u""), 2, 1);
            auto take = [&](const Variant& p) {
                const int32_t k = vb::CLng(p);
                // Positions outside the value list are ignored rather than marked.
                if (k >= 0 && size_t(k) < taken.size()) taken[size_t(k)] = true;
            };
            if (first.isArray()) {
                const vb::Array& a = first.array();
                for (size_t k = 0; k < a.size(); ++k) take(a.getLinear(k));
            } else if (!first.isEmpty()) {
                take(first);
            }
        }
    });
    std::vector<Variant> out;
    out.reserve(values.size());
    for (bool t : taken) out.push_back(truthText(t, 取反));
    return out;
}

// The expression is split into pattern, operator word and comparison value (items 1 to 3). Only
// the translated pattern goes to the engine. Global mode makes execute return every match, which
// testKind3 walks.
void MyClassCondition::parseKind3(const Variant& cond, int16_t No2) {
    const String text = vb::TextOf(cond);
    const Variant parts = myRegExp().get_patt_带值比较的表达式(text);
    const String pattern = vb::TextOf(parts.array().get(1));
    const String word = vb::TextOf(parts.array().get(2));
    const String value = vb::TextOf(parts.array().get(3));
    // The translation may test its escapes through this matcher, which replaces the terms:
    // nothing of the state is held across it.
    const String translated = vb::TextOf(myRegExp().get_patt(String(pattern), 1, 1));
    RegExp& re = matchEngine();
    re.setGlobal(true);
    re.setIgnoreCase(No2 == 2);
    re.setPattern(translated);
    state_.kind3Pattern = pattern;
    state_.kind3Translated = translated;
    state_.kind3Operator = word;
    state_.kind3Value = value;
}

// ResultMode other than 1 returns the untranslated pattern. With no operator word, the verdict is
// a plain engine test of the value.
Variant MyClassCondition::testKind3(const Variant& value, int16_t No3, bool 取反) {
    if (No3 != 1) return Variant(state_.kind3Pattern);
    bool matched = false;
    const bool completed = vb::resume([&] {
        const String w = vb::CStr(value);
        RegExp& re = matchEngine();
        const String& word = state_.kind3Operator;
        if (word.empty()) {
            matched = re.test(w);
        } else {
            const String wanted = vb::LCase(state_.kind3Value);
            for (const RegMatch& m : re.execute(w)) {
                // These two words compare the length of the whole value, not of a match. They
                // decide on the first match, so a value with no match stays false.
                if (word == u"大于字符数" || word == u"小于字符数") {
                    const auto n = numberOf(state_.kind3Value);
                    const double len = double(w.size());
                    matched = n && (word == u"大于字符数" ? len > *n : len < *n);
                    break;
                }
                // The first capture group, when the pattern has one, is the part compared;
                // otherwise the whole match is.
                const String tested = m.subMatches.empty() ? m.value : vb::TextOf(m.subMatches[0]);
                if (word == u"大于" || word == u"小于") {
                    const auto a = numberOf(tested);
                    const auto b = numberOf(state_.kind3Value);
                    if (a && b && (word == u"大于" ? *a > *b : *a < *b)) {
                        matched = true;
                        break;
                    }
                } else if (word == u"包含") {
                    if (contains(vb::LCase(tested), wanted)) {
                        matched = true;
                        break;
                    }
                } else if (word == u"不含") {
                    if (contains(vb::LCase(tested), wanted)) {
                        matched = false;
                        break;
                    }
                    matched = true;
                }
            }
        }
    });
    if (!completed) matched = false;  // no text form, a rejected or runaway pattern
    return truthText(matched, 取反);
}

// Arrays and Null are never single values. Any other value whose text has no comma is, including a
// number such as 3. A value without a text form counts as neither single nor multi.
bool MyClassCondition::is_单值参数(const Variant& arg) {
    if (arg.isArray() || arg.isNull()) return false;
    return vb::valueOr([&] { return !contains(vb::CStr(arg), u","); }, false);
}

bool MyClassCondition::is_多值参数(const Variant& arg) {
    if (arg.isArray() || arg.isNull()) return false;
    return vb::valueOr([&] { return contains(vb::CStr(arg), u","); }, false);
}

// Clears the terms, the kind-3 fields and the shared engine together.
void MyClassCondition::resetForTests() { state_ = MatchState{}; }

// A single process-wide instance, so every caller shares one parse cache. This is what lets a call
// with a high Items reuse another caller's parse.
MyClassCondition& myClassCondition() {
    static MyClassCondition instance;
    return instance;
}

namespace kj {

// No is passed by reference. Mode 21 needs array values and a string parameter with a comma.
// Otherwise the call writes 2 back into No so the caller sees the fallback, and runs the contains
// test.
Variant IsMatchAnyParam(const Variant& text_arr, const Variant& str_arr_判断条件, int16_t& No,
                        int16_t No1, const String& 分隔符, int16_t No2, int16_t No3,
                        int32_t Items, bool 取反) {
    MyClassCondition& mc = myClassCondition();
    if (No == 21) {
        const bool list = str_arr_判断条件.isString() && contains(str_arr_判断条件.str(), u",");
        if (!text_arr.isArray() || !list) {
            No = 2;
        } else {
            auto dict = vb::Dictionary::create();
            const vb::Array& a = text_arr.array();
            if (a.dims() != 1) return Variant(dict);
            const vb::Array terms = vb::Split(str_arr_判断条件.str(), u",");
            const int32_t upper = a.ubound();
            // The walk goes term by term, skipping positions already bound. Each position
            // therefore binds to the first term it contains, and the dictionary's key order groups
            // positions by term. For example, "wps,exe" gives 2, then 0 and 1.
            for (size_t ti = 0; ti < terms.size(); ++ti) {
                const Variant term = terms.getLinear(ti);
                // Positions run from 0 to the upper bound. For a vector based at 1, position 0
                // fails the read and is skipped.
                for (int32_t k = 0; k <= upper; ++k) {
                    const Variant key(k);
                    if (dict->exists(key)) continue;
                    Variant element;
                    if (!vb::resume([&] { element = a.get(k); })) continue;  // a position below the lower bound
                    const Variant r = mc.is_True_文本与参数判断(element, term, 2, No1, 分隔符, No2,
                                                                1, Items, 取反, 1);
                    if (isMatchTrue(r))
                        dict->add(key, vb::Array::vector({Variant(int32_t(ti)), term}));
                }
            }
            return Variant(dict);
        }
    }
    return mc.is_True_文本与参数判断(text_arr, str_arr_判断条件, No, No1, 分隔符, No2, No3, Items,
                                     取反, 1);
}

// Takes a literal kind. The copy receives any fallback write and is then discarded.
Variant IsMatchAnyParam(const Variant& text_arr, const Variant& str_arr_判断条件, int16_t&& No,
                        int16_t No1, const String& 分隔符, int16_t No2, int16_t No3,
                        int32_t Items, bool 取反) {
    int16_t kind = No;
    return IsMatchAnyParam(text_arr, str_arr_判断条件, kind, No1, 分隔符, No2, No3, Items, 取反);
}

}  // namespace kj

}  // namespace qm
