/*
 * Evaluates a text as four-operation arithmetic followed by at most one comparison, and holds the
 * number-reading and unit-replacing helpers the evaluators share. The arithmetic works on the text
 * itself: reduce resolves innermost parenthesis groups, then operationPass replaces each
 * two-number operation by its result, one sign at a time, through replaceUnits. my表达式判断或四则运算 runs
 * reduce first and then looks for a comparison sign in the reduced text, judging it with
 * compareNumbers or as case-blind text. No state is kept between calls; every loop has a fixed
 * round limit, and what is left after it stays as text.
 */
#include "lib/condition/arith.h"

#include <cmath>

#include "lib/condition/my_class_evaluate.h"
#include "runtime/convert.h"
#include "runtime/operators.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm {

namespace evaluate {

bool isNumericText(vb::StringView text) {
    return !text.empty() && vb::IsNumeric(vb::Variant(text));
}

// The conversion runs under valueOr with an empty optional as fallback, so a text the runtime
// cannot convert, like an infinite result, reads as no number.
std::optional<double> numberOf(vb::StringView text) {
    if (!isNumericText(text)) return std::nullopt;
    return vb::valueOr(
        [&]() -> std::optional<double> {
            const double d = vb::CDbl(vb::Variant(text));
            if (!std::isfinite(d)) return std::nullopt;
            return d;
        },
        std::optional<double>());
}

bool isTruthWord(vb::StringView text) {
    return vb::equalsIgnoreCase(text, u"true") || vb::equalsIgnoreCase(text, u"false");
}

// -1 for true follows the runtime's own value of True.
std::optional<double> numberArg(vb::StringView text) {
    if (vb::equalsIgnoreCase(text, u"true")) return -1.0;
    if (vb::equalsIgnoreCase(text, u"false")) return 0.0;
    return numberOf(text);
}

// After a replacement the search resumes past the piece, so replaced text is never rescanned; a
// rejected position moves on by one, so an overlapping later occurrence is still tried. An empty
// piece returns the text unchanged, since find would otherwise keep hitting the same place.
vb::String replaceUnits(vb::StringView text, vb::StringView piece, vb::StringView by,
                        const std::function<bool(vb::StringView, size_t)>& standsAlone) {
    if (piece.empty()) return vb::String(text);
    vb::String out;
    size_t from = 0;
    for (size_t at = text.find(piece); at != vb::StringView::npos; at = text.find(piece, at)) {
        if (standsAlone(text, at)) {
            out.append(text.substr(from, at - from));
            out.append(by);
            at += piece.size();
            from = at;
        } else {
            ++at;
        }
    }
    out.append(text.substr(from));
    return out;
}

vb::String textForm(const vb::Variant& v) {
    // An error value of the host shows as "Error 2029", as CStr gives it.
    if (v.isError()) return vb::CStr(v);
    return vb::TextOf(v);
}

}  // namespace evaluate

namespace {

using evaluate::numberOf;

bool isNumberChar(char16_t c) { return (c >= u'0' && c <= u'9') || c == u'.'; }

// Length of the digit-and-point run starting at `at`; 0 if none. Signs and exponents end a run, so
// "1e308" reads as two numbers.
size_t numberRun(vb::StringView s, size_t at) {
    size_t end = at;
    while (end < s.size() && isNumberChar(s[end])) ++end;
    return end - at;
}

// The first match of -?[.0-9]+ SIGN -?[.0-9]+ in s, as (position, length).
std::optional<std::pair<size_t, size_t>> firstOperation(vb::StringView s, char16_t sign,
                                                        size_t& signAt) {
    // Scans from the left. Example, sign '*' in "5-2*-3": at p=0 the '5' is followed by '-', not
    // '*'; at p=1 the '-' opens the left number "-2", '*' follows, and the right minus is kept
    // because '3' follows it, giving (1, 5), the match "-2*-3".
    for (size_t p = 0; p < s.size(); ++p) {
        const size_t digits = s[p] == u'-' ? p + 1 : p;
        const size_t left = numberRun(s, digits);
        if (left == 0) continue;
        size_t q = digits + left;
        if (q >= s.size() || s[q] != sign) continue;
        size_t r = q + 1;
        if (r < s.size() && s[r] == u'-' && numberRun(s, r + 1) > 0) ++r;
        const size_t right = numberRun(s, r);
        if (right == 0) continue;
        signAt = q;
        return std::make_pair(p, r + right - p);
    }
    return std::nullopt;
}

// One sign's loop of the operation pass: the leftmost operation of two numbers is
// computed and stands in for every occurrence that is a whole number term (touching no
// digit or point; a leading "-" may follow a digit), at most 100 times.
vb::String operationPass(vb::String s) {
    // "/" and "*" are reduced before "-" and "+", in that order: "8/2*4" becomes "4*4", then 16.
    for (char16_t sign : {u'/', u'*', u'-', u'+'}) {
        if (s.find(sign) == vb::String::npos) continue;
        // What stands in for a term whose operation fails: the previous result of this
        // call, or 0.
        vb::String previous = u"0";
        // At most 100 operations per sign; what remains after them stays in the text.
        for (int round = 0; round < 100; ++round) {
            if (s.find(sign) == vb::String::npos) break;
            size_t signAt = 0;
            const auto m = firstOperation(s, sign, signAt);
            if (!m) break;
            const vb::String match = s.substr(m->first, m->second);
            const size_t split = signAt - m->first;
            const auto left = numberOf(vb::StringView(match).substr(0, split));
            const auto right = numberOf(vb::StringView(match).substr(split + 1));
            vb::String result = previous;
            if (left && right) {
                double v = 0;
                bool ok = true;
                switch (sign) {
                case u'/':
                    // Division by zero fails, so `previous` (a prior result, or 0) stands in:
                    // "1/0" gives "0".
                    if (*right == 0) {
                        ok = false;
                    } else {
                        v = *left / *right;
                        // Rounded to 10 decimals: 1/3 gives 0.3333333333.
                        if (std::isfinite(v))
                            v = vb::CDbl(vb::Round(vb::Variant(v), 10));
                    }
                    break;
                case u'*': v = *left * *right; break;
                case u'-': v = *left - *right; break;
                default: v = *left + *right; break;
                }
                if (ok && std::isfinite(v)) {
                    result = vb::CStr(vb::Variant(v));
                    previous = result;
                }
                // Both numbers negative means the left minus was taken from a subtraction:
                // "5-2*-3" matches "-2*-3", whose 6 goes in as "+6", giving "5+6" and then 11.
                if (ok && std::isfinite(v) && *left < 0 && *right < 0) result = u"+" + result;
            }
            const bool leadingMinus = match.front() == u'-';
            // Replaces every whole occurrence in one step: in "1+2*3+12*3" the "2*3" inside "12*3"
            // follows a digit and stays, so the next round finds "12*3" and the sum is 43.
            s = evaluate::replaceUnits(s, match, result, [&](vb::StringView t, size_t at) {
                const size_t end = at + match.size();
                if (end < t.size() && isNumberChar(t[end])) return false;
                if (at == 0) return true;
                return leadingMinus ? t[at - 1] != u'.' : !isNumberChar(t[at - 1]);
            });
        }
    }
    return s;
}

vb::String reduce(const vb::String& expression) {
    // A text without parentheses is a single operation pass.
    if (expression.find(u'(') == vb::String::npos) return operationPass(expression);
    vb::String t = expression;
    for (int round = 0; round < 50; ++round) {
        // The first "(" run of digits, points and signs ")" with nothing nested.
        size_t open = vb::String::npos, close = vb::String::npos;
        // Picks the first "(" whose run of digits, points and signs closes with ")": in
        // "((2+3))*2" the outer "(" is skipped because "(" ends its run, and "(2+3)" becomes "5",
        // then "(5)" becomes "5".
        for (size_t i = 0; i < t.size() && close == vb::String::npos; ++i) {
            if (t[i] != u'(') continue;
            size_t j = i + 1;
            while (j < t.size() && (isNumberChar(t[j]) || t[j] == u'-' || t[j] == u'+' ||
                                    t[j] == u'*' || t[j] == u'/'))
                ++j;
            if (j > i + 1 && j < t.size() && t[j] == u')') {
                open = i;
                close = j;
            }
        }
        // No such group, as in a text of bare "(", ends the loop and leaves the rest to the final
        // pass.
        if (close == vb::String::npos) break;
        const vb::String match = t.substr(open, close - open + 1);
        const vb::String inner = operationPass(match.substr(1, match.size() - 2));
        t = vb::Replace(t, match, inner);
        if (t.find(u'(') == vb::String::npos) break;
    }
    // The right operand in firstOperation may start with "-" but not "+", so "/+-" becomes "/-"
    // for the divisor to be read.
    return operationPass(vb::Replace(t, u"/+-", u"/-"));
}

// Both sides must be numbers, else false: in "1<2<3" the right side "2<3" is not, so false. op 0
// to 5 stands for >=, <=, =, <>, > and <.
bool compareNumbers(const vb::String& s, size_t at, size_t width, int op) {
    const auto left = numberOf(vb::StringView(s).substr(0, at));
    const auto right = numberOf(vb::StringView(s).substr(at + width));
    if (!left || !right) return false;
    switch (op) {
    case 0: return *left >= *right;
    case 1: return *left <= *right;
    case 2: return *left == *right;
    case 3: return *left != *right;
    case 4: return *left > *right;
    default: return *left < *right;
    }
}

}  // namespace

// Numeric text, blanks included, comes back unchanged. "=" is checked first, with ">=" and "<="
// inside that branch, then "<>" before ">", and "<" last. A non-numeric left side of "=" compares
// as text ignoring case, so "a=A" is True. A text with no sign returns reduced; any error returns
// the original text.
vb::Variant MyClassEvaluate::my表达式判断或四则运算(vb::String& expression) {
    // An expression that does not reduce stays the text it was.
    return vb::valueOr(
        [&]() -> vb::Variant {
            if (evaluate::isNumericText(expression)) return expression;
            const vb::String s = reduce(expression);
            if (size_t at = s.find(u"="); at != vb::String::npos) {
                if (size_t ge = s.find(u">="); ge != vb::String::npos) return compareNumbers(s, ge, 2, 0);
                if (size_t le = s.find(u"<="); le != vb::String::npos) return compareNumbers(s, le, 2, 1);
                if (evaluate::isNumericText(vb::StringView(s).substr(0, at))) return compareNumbers(s, at, 1, 2);
                return vb::LCase(s.substr(0, at)) == vb::LCase(s.substr(at + 1));
            }
            if (s.find(u'>') != vb::String::npos) {
                if (size_t ne = s.find(u"<>"); ne != vb::String::npos) return compareNumbers(s, ne, 2, 3);
                return compareNumbers(s, s.find(u'>'), 1, 4);
            }
            if (size_t lt = s.find(u'<'); lt != vb::String::npos) return compareNumbers(s, lt, 1, 5);
            return s;
        },
        vb::Variant(expression));
}

}  // namespace qm
